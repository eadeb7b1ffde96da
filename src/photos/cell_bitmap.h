// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace mirale {

class JpegPhoto;

// Helpers shared by the plain and the smooth fit (photo_placement.cpp).

// A Format_RGB32 bitmap for a cell, refused beyond the page limits; large
// ones get their own mapping (reused inside a BitmapReuse scope).
QImage newBitmap(std::int64_t width, std::int64_t height);

// Moves the started decoder to (scaled) stored row `r`; `discard` holds one
// decoded row.
void advanceTo(JpegPhoto &photo, int r, std::vector<QRgb> &discard);

} // namespace mirale
