// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

namespace mirale {

// Whether every picture a HEIF's derived pictures (grids, identities,
// overlays) are made of is an item of a picture type that libheif knows:
// false for a file whose references name an item that is missing or of
// another kind, which libheif would abort the program on. A file whose
// boxes cannot be read this far is left to libheif to refuse.
bool heifDerivedPicturesHold(const QByteArray &bytes);

} // namespace mirale
