// SPDX-License-Identifier: MIT
#include "photos/framing.h"

#include "model/rounding.h"
#include "photos/photo_look.h"
#include "photos/photo_placement.h"
#include "photos/photo_source.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

namespace mirale {

namespace {

// Where a band starting at `bandFirst` lies in an overflow of `overflow`
// pixels, as a framing's x or y.
double placeInOverflow(double bandFirst, std::int64_t overflow)
{
    if (overflow <= 0)
        return 0.5;
    return std::clamp(bandFirst / double(overflow), 0.0, 1.0);
}

// The band at `bandFirst` moved by `by`, as a framing's x or y; `was` when
// it cannot move that way (nothing overflows, or it is at the end already),
// so that a drag along one side leaves the other as it was.
double moved(double was, std::int64_t bandFirst, double by, std::int64_t overflow)
{
    const double to = std::clamp(double(bandFirst) - by, 0.0, double(std::max<std::int64_t>(overflow, 0)));
    return to == double(bandFirst) ? was : placeInOverflow(to, overflow);
}

} // namespace

QSize uprightPhotoSize(const QByteArray &photoBytes) { return PhotoSource(photoBytes).uprightSize(); }

Framing pannedFraming(const Framing &start, QSize photo, QSize cell, double dx, double dy)
{
    const CoverFit f = framedFit(photo.width(), photo.height(), cell.width(), cell.height(), start);
    Framing out = start;
    out.x = moved(start.x, f.bandX, dx, f.redimWidth - cell.width());
    out.y = moved(start.y, f.bandY, dy, f.redimHeight - cell.height());
    return out;
}

Framing zoomedFraming(const Framing &start, QSize photo, QSize cell, double factor, QPointF at)
{
    const CoverFit before = framedFit(photo.width(), photo.height(), cell.width(), cell.height(), start);
    // The photo point under `at`, as a share of the photo's sides.
    const double u = (double(before.bandX) + at.x()) / double(before.redimWidth);
    const double v = (double(before.bandY) + at.y()) / double(before.redimHeight);
    Framing out = start;
    out.zoom = std::clamp(start.zoom * factor, 1.0, kMaxFramingZoom);
    if (out.zoom == start.zoom)
        return start;
    const CoverFit after = framedFit(photo.width(), photo.height(), cell.width(), cell.height(), out);
    out.x = placeInOverflow(u * double(after.redimWidth) - at.x(), after.redimWidth - cell.width());
    out.y = placeInOverflow(v * double(after.redimHeight) - at.y(), after.redimHeight - cell.height());
    return out;
}

QImage framingPreview(const QByteArray &photoBytes, QSize atLeast, const PhotoLook &look)
{
    QImage preview = quickPreview(photoBytes, atLeast, look);
    applyTone(preview, look.tone);
    return preview;
}

QRectF previewBand(QSize preview, QSize photo, QSize cell, const Framing &framing)
{
    const CoverFit f = framedFit(photo.width(), photo.height(), cell.width(), cell.height(), framing);
    const double sx = double(preview.width()) / double(f.redimWidth);
    const double sy = double(preview.height()) / double(f.redimHeight);
    return {double(f.bandX) * sx, double(f.bandY) * sy, double(f.bandWidth) * sx, double(f.bandHeight) * sy};
}

int printResolution(const image &photo, int dotsPerInch)
{
    return printResolution(photo, rectangleOf(photo), dotsPerInch);
}

int printResolution(const image &photo, const CellBounds &cell, int dotsPerInch)
{
    const double cw = double(cell.width()), ch = double(cell.height());
    double perCellPixel;
    if (photo.photoSize.isEmpty()) {
        perCellPixel = std::min(double(photo.bitmap.width()) / cw, double(photo.bitmap.height()) / ch);
    } else {
        const QSize p = photo.photoSize;
        const CoverFit f = framedFit(p.width(), p.height(), cell.width(), cell.height(), photo.framing);
        perCellPixel = std::min(double(p.width()) / double(f.redimWidth), double(p.height()) / double(f.redimHeight));
    }
    return roundHalfEven(double(dotsPerInch) * perCellPixel);
}

bool printsBelowMinimum(const TemplateModel &page, const image &photo, const PrintSettings &print)
{
    return printResolution(photo, photoArea(page, rectangleOf(photo)), print.jpeg.dotsPerInch)
        < print.minimumDotsPerInch;
}

std::size_t photosBelowMinimum(const TemplateModel &page, const PrintSettings &print)
{
    return std::size_t(std::count_if(page.images.begin(), page.images.end(),
                                     [&](const image &photo) { return printsBelowMinimum(page, photo, print); }));
}

QString lowResolutionWarning(int printed, int wanted)
{
    return QCoreApplication::translate("framing", "Résolution faible : %1 dpi à l'impression (%2 dpi demandés)")
        .arg(printed)
        .arg(wanted);
}

} // namespace mirale
