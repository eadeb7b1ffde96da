// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>

namespace mirale {

// Turns the Format_RGB32 pixels of a photo tagged with the ICC profile `icc`
// into sRGB, the colours the result image declares. An untagged photo (empty
// profile) is left as it is, bit for bit, and so is one whose profile cannot
// be used (unreadable, not RGB, a device link...): it is then shown as if
// untagged, with no message. The unused fourth byte of each pixel stays 0xFF.
// Safe to call from several threads at once.
void convertToSrgb(QImage &rgb32, const QByteArray &icc);

} // namespace mirale
