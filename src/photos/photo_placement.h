// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace mirale {

// The rectangle a photo fills, both bounding lines included.
struct PhotoCell
{
    int gauche = 0;
    int droite = 0;
    int haut = 0;
    int bas = 0;
    // 64-bit: the sides of a page of 2^31 - 1 pixels are one more than int holds.
    std::int64_t width() const { return std::int64_t(droite) - gauche + 1; }
    std::int64_t height() const { return std::int64_t(bas) - haut + 1; }
    friend bool operator==(const PhotoCell &, const PhotoCell &) = default;
};

// The rectangle around (X, Y): the full lines first, then the cell lines and
// then the sub-cell lines that span exactly from one side of the rectangle
// found so far to the opposite side. Never fails: without lines it is the page.
PhotoCell findPhotoCell(const TemplateModel &m, int X, int Y);

// How an upright W x H photo covers a CW x CH cell bitmap: it is scaled to
// `redim` and the band of `redim` (overflow cut equally on both sides) is
// stretched onto the cell. The band is the cell's size, or one pixel longer
// when the overflow is odd. Sizes are 64-bit: a very thin photo in a large
// cell scales beyond int.
struct CoverFit
{
    std::int64_t redimWidth = 0;
    std::int64_t redimHeight = 0;
    std::int64_t delta = 0;
    std::int64_t bandX = 0;
    std::int64_t bandY = 0;
    std::int64_t bandWidth = 0;
    std::int64_t bandHeight = 0;
};
CoverFit coverFit(std::int64_t W, std::int64_t H, std::int64_t CW, std::int64_t CH);

// The cell bitmap done the plain way: stretch the whole upright photo to
// `redim`, then copy the band. Same sampling rule as everywhere (nearestSource).
// Materialises `redim`, so it is for checking the fast path, not for use.
QImage fitReference(const QImage &upright, std::int64_t CW, std::int64_t CH);

// The cell bitmap straight from the file, pixel-identical to fitReference on
// the upright photo: one pass gathers the decoded rows into the cell, with the
// EXIF turn, the scale and the crop folded into two index maps, and only the
// rows and columns that are sampled are decoded.
// Throws Error for a cell beyond the page limits before anything is read.
QImage fitPhoto(const QString &jpegPath, std::int64_t CW, std::int64_t CH);

// The record for a photo placed into `cell` (not yet appended to `images`).
image photoIntoCell(const QString &jpegPath, const PhotoCell &cell);

// The record for a photo placed by a press at (X, Y). Throws mirale::Error
// with the decoder's reason when the file cannot be read.
image placePhoto(const TemplateModel &m, int X, int Y, const QString &jpegPath);

} // namespace mirale
