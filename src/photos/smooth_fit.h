// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace mirale {

class JpegPhoto;
struct CoverFit;

// The cell bitmap of a smooth fit: the same geometry `f` as the plain fit
// (the scaled size, the band kept, the cell), its pixels filtered rather
// than picked. `photo` has not started decoding.
QImage fitSmooth(JpegPhoto &photo, const CoverFit &f, int cellWidth, int cellHeight);

} // namespace mirale
