// SPDX-License-Identifier: MIT
#pragma once

#include "formats/photo_format.h"

#include <QImage>

namespace mirale {

class JpegPhoto;
struct CoverFit;

// The cell bitmap of a smooth fit: the same geometry `f` as the plain fit
// (the scaled size, the band kept, the cell), its pixels filtered rather
// than picked. `photo` has not started decoding.
QImage fitSmooth(JpegPhoto &photo, const CoverFit &f, int cellWidth, int cellHeight);
// The same for a photo decoded whole, resampled from its full size.
QImage fitSmooth(const DecodedPhoto &photo, const CoverFit &f, int cellWidth, int cellHeight);

} // namespace mirale
