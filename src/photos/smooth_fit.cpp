// SPDX-License-Identifier: MIT
#include "photos/smooth_fit.h"

#include "jpeg/jpeg_photo.h"
#include "photos/cell_bitmap.h"
#include "photos/page_memory.h"
#include "photos/photo_placement.h"
#include "photos/resampler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The smooth fit decodes at a reduced size with libjpeg-turbo's scaled IDCT
// and resamples the decoded rows as they come with resampler.h (Lanczos-3
// when shrinking, bicubic when enlarging). The filter was measured with a
// 6000 x 4000 zone plate shrunk to 1200 x 800 and 24-megapixel photos:
// - Qt's smooth scaling averages areas: the fine rings alias (standard
//   deviation 8.1 grey levels over a flat-looking area, 4 at most wanted)
//   and it stays 26.6 dB away from a Lanczos resize;
// - libswscale's Lanczos leaves no aliasing but took 195 to 280 ms for the
//   3555 x 4000 band of a 2000 x 2250 cell (93 to 118 ms in planar RGB), as
//   long as decoding it: a 12-photo page took twice as long smooth as plain,
//   2.2 times faster than libvips where 3 times was wanted; libvips' own
//   Lanczos-3 reduce is slower still;
// - our Lanczos-3 in fixed point does that band in 35 ms (AVX2, 60 ms SSE2),
//   the page 1.1 times the plain one, 4 times faster than libvips; from a
//   half-size decode it leaves 0.03 grey levels of aliasing, keeps all the
//   coarse contrast and is 49 dB from libvips' Lanczos-3 resize.

namespace mirale {

namespace {

// Picks the decoding scale. Only 1/8, 1/4, 1/2 and 1/1 are used: libjpeg-turbo
// has SIMD code for these, and 3/8, 5/8... cost more than a full decode. The
// smallest one that leaves at least twice the scaled size (redim) in both
// directions is taken, since the reduced IDCT is a poor low-pass filter:
// measured on a zone plate 6000 x 4000 into 1200 x 800, a 1/4 decode then
// Lanczos-3 left fine rings of 15.5 grey levels standard deviation
// (aliasing), a 1/2 decode then Lanczos-3 0.03; on real photos the 1/4
// decode fell to 31.6 dB from a Lanczos-3 resize, where 35 is wanted.
void chooseScale(JpegPhoto &photo, std::int64_t storedRedimWidth, std::int64_t storedRedimHeight)
{
    for (const int eighths : {1, 2, 4}) {
        photo.setScale(eighths);
        if (photo.scaledWidth() >= 2 * storedRedimWidth && photo.scaledHeight() >= 2 * storedRedimHeight)
            return;
    }
    photo.setScale(8);
}

// The part [first, last) of a side of `scaled` pixels that shows the band
// [bandFirst, bandFirst + bandLength) of a side of `redim` pixels. Rounded
// to whole scaled pixels (the resampler takes whole pixels): the band may move
// by up to half a scaled pixel. Never empty.
std::pair<int, int> sourceSpan(std::int64_t bandFirst, std::int64_t bandLength, std::int64_t redim, int scaled)
{
    const auto map = [&](std::int64_t v) {
        // v * scaled can reach 2^32 * 2^16: fits in 64 bits.
        return int(std::clamp<std::int64_t>((2 * v * scaled + redim) / (2 * redim), 0, scaled));
    };
    int first = map(bandFirst), last = map(bandFirst + bandLength);
    if (last <= first) {
        first = std::min(first, scaled - 1);
        last = first + 1;
    }
    return {first, last};
}

// The picture resampled in stored orientation, turned upright into the cell.
QImage turnIntoCell(const QImage &stored, Orientation o, int CW, int CH)
{
    QImage cell = newBitmap(CW, CH);
    const int sw = stored.width(), sh = stored.height();
    for (int y = 0; y < CH; ++y) {
        auto *line = reinterpret_cast<QRgb *>(cell.scanLine(y));
        for (int x = 0; x < CW; ++x) {
            const QPoint s = storedPixel(o, x, y, sw, sh);
            line[x] = reinterpret_cast<const QRgb *>(stored.constScanLine(s.y()))[s.x()];
        }
    }
    return cell;
}

// The stored pixels (of a picture stored sw x sh, turned by `o`) that show
// the band of `f`: the band in upright pixels, then in stored pixels. The
// corners of a whole-pixel rectangle map exactly, flips included.
QRect storedRegion(const CoverFit &f, Orientation o, int sw, int sh)
{
    const bool turned = swapsSides(o);
    const auto [ux0, ux1] = sourceSpan(f.bandX, f.bandWidth, f.redimWidth, turned ? sh : sw);
    const auto [uy0, uy1] = sourceSpan(f.bandY, f.bandHeight, f.redimHeight, turned ? sw : sh);
    const QPoint a = storedPixel(o, ux0, uy0, sw, sh), b = storedPixel(o, ux1 - 1, uy1 - 1, sw, sh);
    return {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
}

} // namespace

QImage fitSmooth(JpegPhoto &photo, const CoverFit &f, int CW, int CH)
{
    const Orientation o = photo.orientation();
    const bool turned = swapsSides(o);
    chooseScale(photo, turned ? f.redimHeight : f.redimWidth, turned ? f.redimWidth : f.redimHeight);
    const QRect region = storedRegion(f, o, photo.scaledWidth(), photo.scaledHeight());

    // The cell in stored orientation. The resampler maps the region onto the
    // whole cell, centre on centre, and repeats the region's edge pixels
    // where its filter reaches past them: the cut-away parts of the photo do
    // not weigh in on the cell's outermost pixel or two.
    const int ow = turned ? CH : CW, oh = turned ? CW : CH;

    // Only the block columns around the region are decoded: libjpeg upsamples
    // the chroma of a cropped row as if the crop were the picture's edge, so
    // one block column more on each side keeps the region's pixels as in a
    // full decode.
    const int margin = photo.columnGroup();
    const int cropFirst = std::max(0, region.left() - margin);
    photo.start(cropFirst, std::min(photo.scaledWidth() - 1, region.right() + margin) - cropFirst + 1);

    std::vector<QRgb> discard(std::size_t(photo.rowWidth()));
    advanceTo(photo, region.top(), discard);
    QImage out = newBitmap(ow, oh);
    resample(
        region.width(), region.height(), photo.rowWidth(), region.left() - photo.firstColumn(),
        [&](QRgb *row) { photo.readRow(reinterpret_cast<uchar *>(row)); }, out);
    return o == Orientation::Normal ? out : turnIntoCell(out, o, CW, CH);
}

QImage fitSmooth(const DecodedPhoto &photo, const CoverFit &f, int CW, int CH)
{
    const Orientation o = photo.orientation;
    const QImage &stored = photo.stored;
    const QRect region = storedRegion(f, o, stored.width(), stored.height());
    const bool turned = swapsSides(o);
    QImage out = newBitmap(turned ? CH : CW, turned ? CW : CH);
    int y = region.top();
    const bool packed = stored.format() == QImage::Format_RGB888;
    resample(
        region.width(), region.height(), region.width(), 0,
        [&](QRgb *row) {
            const uchar *line = stored.constScanLine(y++);
            if (packed) {
                const uchar *p = line + 3 * std::ptrdiff_t(region.left());
                for (int x = 0; x < region.width(); ++x, p += 3)
                    row[x] = qRgb(p[0], p[1], p[2]);
            } else {
                std::memcpy(row, reinterpret_cast<const QRgb *>(line) + region.left(),
                            sizeof(QRgb) * std::size_t(region.width()));
            }
        },
        out);
    return o == Orientation::Normal ? out : turnIntoCell(out, o, CW, CH);
}

} // namespace mirale
