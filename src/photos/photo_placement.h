// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace mirale {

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

// The cover fit moved and scaled by `framing`: the centred framing gives
// coverFit exactly; any other scales `redim` by its zoom (1 to
// kMaxFramingZoom) and keeps a band of exactly the cell's size at its place
// in the overflow, so the cell is always covered.
inline constexpr double kMaxFramingZoom = 10.0;
CoverFit framedFit(std::int64_t W, std::int64_t H, std::int64_t CW, std::int64_t CH, const Framing &framing);

// The cell bitmap done the plain way: stretch the whole upright photo to
// `redim`, then copy the band. Same sampling rule as everywhere (nearestSource).
// Materialises `redim`, so it is for checking the fast path, not for use.
QImage fitReference(const QImage &upright, std::int64_t CW, std::int64_t CH);

// Throws Error (cellTooLargeMessage) for a cell beyond the page limits:
// checked before anything of a photo is read.
void checkCellSize(std::int64_t cellWidth, std::int64_t cellHeight);

// The cell bitmap of a photo from its file's bytes, framed by `framing`,
// pixel-identical to fitReference on the upright photo for the centred
// framing: one pass gathers the decoded rows into the cell, with the EXIF
// turn, the scale and the crop folded into two index maps, and only the rows
// and columns that are sampled are decoded. A photo of another format (HEIF,
// PNG, WebP, TIFF: photo_source.h) is decoded whole, then sampled the same
// way. A photo with an ICC profile is then turned into sRGB
// (colour_profile.h). With a `look`, the photo is turned and mirrored as it
// asks before the fit (the turns folded into the same maps), and its tone is
// applied to the cell last. Throws Error for a cell beyond the page limits
// before anything is decoded. io/photo_file.h has the same from a file's path.
QImage fitPhoto(const QByteArray &photoBytes, std::int64_t CW, std::int64_t CH, Resampling resampling,
                const Framing &framing, const PhotoLook &look = {});

// The rectangle a placed photo fills, sides in order whichever corner is which.
inline CellBounds rectangleOf(const image &photo)
{
    return {std::min(photo.hautGauche.x(), photo.basdroit.x()), std::max(photo.hautGauche.x(), photo.basdroit.x()),
            std::min(photo.hautGauche.y(), photo.basdroit.y()), std::max(photo.hautGauche.y(), photo.basdroit.y())};
}

// Where a photo goes on its page: the cell its record keeps (hautGauche,
// basdroit), and the part of it that its bitmap is fitted to, the page's
// margin taken off (photoArea, template_model.h). Both are the cell on a
// page without margin.
struct PhotoTarget
{
    CellBounds cell;
    CellBounds area;
};
// The target of a photo placed into `cell` of `page`, with its decor's style.
inline PhotoTarget photoTarget(const TemplateModel &page, const CellBounds &cell)
{
    return {cell, photoArea(page, cell)};
}

// The record for a photo placed at `target` (not yet appended to `images`),
// from its file's bytes; `source` is the file's path, kept in the record.
// The cell of a press comes from findPhotoCell (editing/cells.h), its target
// from photoTarget. Throws mirale::Error with the decoder's reason.
// io/photo_file.h has the same from a file's path, read there once. The
// overloads taking a cell alone fit the photo to the whole cell.
image photoIntoCell(const QByteArray &photoBytes, const QString &source, const PhotoTarget &target,
                    Resampling resampling = Resampling::Plain);
image photoIntoCell(const QByteArray &photoBytes, const QString &source, const CellBounds &cell,
                    Resampling resampling = Resampling::Plain);
// The same, keeping the bytes in the record (the editor's way), so that the
// photo can be fitted again later without its file.
image keptPhotoIntoCell(QByteArray photoBytes, const QString &source, const PhotoTarget &target,
                        Resampling resampling = Resampling::Plain);
image keptPhotoIntoCell(QByteArray photoBytes, const QString &source, const CellBounds &cell,
                        Resampling resampling = Resampling::Plain);
// `photo` (which keeps its bytes) fitted anew at `target`, framed by
// `framing`, with its own look or with `look` (which the record then keeps).
image refitPhoto(const image &photo, const PhotoTarget &target, Resampling resampling, const Framing &framing,
                 const PhotoLook &look);
image refitPhoto(const image &photo, const PhotoTarget &target, Resampling resampling, const Framing &framing = {});
image refitPhoto(const image &photo, const CellBounds &cell, Resampling resampling, const Framing &framing = {});

} // namespace mirale
