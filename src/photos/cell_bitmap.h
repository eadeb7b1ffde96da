// SPDX-License-Identifier: MIT
#pragma once

#include "formats/photo_format.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace mirale {

class JpegPhoto;
struct CoverFit;

// Helpers shared by the plain and the smooth fit (photo_placement.cpp).

// Moves the started decoder to (scaled) stored row `r`; `discard` holds one
// decoded row.
void advanceTo(JpegPhoto &photo, int r, std::vector<QRgb> &discard);

// The plain fit of a JPEG, decoding only the rows and columns it samples.
QImage fitPlain(JpegPhoto &photo, const CoverFit &f, int cellWidth, int cellHeight);
// The plain fit of a photo decoded whole (another format than JPEG): the
// same nearest-pixel sampling as the JPEG path's, the turn folded in.
QImage fitPlain(const DecodedPhoto &photo, const CoverFit &f, int cellWidth, int cellHeight);

} // namespace mirale
