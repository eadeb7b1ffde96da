// SPDX-License-Identifier: MIT
#include "photos/smooth_fit.h"

#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "photos/cell_bitmap.h"
#include "photos/photo_placement.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

// The smooth fit decodes at a reduced size with libjpeg-turbo's scaled IDCT
// and resamples with libswscale (Lanczos when shrinking, bicubic when
// enlarging). libswscale was chosen by measurement, with a 6000 x 4000 zone
// plate shrunk to 1200 x 800 and 24-megapixel photos:
// - Qt's smooth scaling averages areas: the fine rings alias (standard
//   deviation 8.1 grey levels over a flat-looking area, 4 at most wanted)
//   and it stays 26.6 dB away from a Lanczos resize;
// - libvips' Lanczos-3 reduce is as good but slower (431 ms against 394 ms
//   for 24 MP into 3375 x 2250 on one core);
// - libswscale's Lanczos from a half-size decode leaves 0.05 grey levels of
//   aliasing, keeps all the coarse contrast and is 49 dB from libvips'
//   Lanczos-3 resize.

namespace mirale {

namespace {

struct SwsContextDeleter
{
    void operator()(SwsContext *c) const { sws_freeContext(c); }
};

QString smoothFailed() { return QCoreApplication::translate("mirale", "Lissage impossible pour cette photo."); }

QString outOfMemory() { return QCoreApplication::translate("mirale", "Mémoire insuffisante pour la photo."); }

// Picks the decoding scale. Only 1/8, 1/4, 1/2 and 1/1 are used: libjpeg-turbo
// has SIMD code for these, and 3/8, 5/8... cost more than a full decode. The
// smallest one that leaves at least twice the scaled size (redim) in both
// directions is taken, since the reduced IDCT is a poor low-pass filter:
// measured on a zone plate 6000 x 4000 into 1200 x 800, a 1/4 decode then
// Lanczos left fine rings of 15 grey levels standard deviation (aliasing),
// a 1/2 decode then Lanczos 0.05.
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
// to whole scaled pixels (libswscale takes whole pixels): the band may move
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

// How many decoded rows are handed to libswscale at a time. libswscale 6
// (seen with SWS_ACCURATE_RND) reads out of bounds on input given in slices once
// a side shrinks more than about 25 times; up to 16 times slices are safe.
// Beyond, the region is given whole: that happens only with the 1/8 decode
// (any larger scale leaves less than 4 times the cell), so it holds at most
// 1/64 of the photo.
int sliceHeight(const QRect &region, QSize out)
{
    constexpr int kSliceRows = 16;
    constexpr int kMaxSlicedShrink = 16;
    const bool steep = std::int64_t(region.width()) > std::int64_t(kMaxSlicedShrink) * out.width()
        || std::int64_t(region.height()) > std::int64_t(kMaxSlicedShrink) * out.height();
    return steep ? region.height() : std::min(kSliceRows, region.height());
}

// Feeds the decoded rows [region.top(), region.bottom()] of the columns of
// `region` to `scaler`, a few rows at a time, from the top; `out` receives
// the resampled picture.
void resampleRows(JpegPhoto &photo, SwsContext *scaler, const QRect &region, QImage &out)
{
    std::vector<QRgb> discard(std::size_t(photo.rowWidth()));
    advanceTo(photo, region.top(), discard);

    // Rows 64-byte aligned, so that libswscale reads them at full speed.
    const int sliceRows = sliceHeight(region, out.size());
    const std::size_t rowPixels = (std::size_t(photo.rowWidth()) + 15) / 16 * 16;
    std::vector<QRgb> slice;
    try {
        slice.resize(rowPixels * std::size_t(sliceRows) + 16);
    } catch (const std::bad_alloc &) {
        throw Error(outOfMemory());
    }
    QRgb *base = slice.data() + (16 - (reinterpret_cast<std::uintptr_t>(slice.data()) / sizeof(QRgb)) % 16) % 16;
    const int offset = region.left() - photo.firstColumn();
    const int srcStride[4] = {int(rowPixels * sizeof(QRgb)), 0, 0, 0};
    uint8_t *const dst[4] = {out.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(out.bytesPerLine()), 0, 0, 0};

    for (int y = region.top(); y <= region.bottom();) {
        const int rows = std::min(sliceRows, region.bottom() + 1 - y);
        for (int i = 0; i < rows; ++i)
            photo.readRow(reinterpret_cast<uchar *>(base + rowPixels * std::size_t(i)));
        const uint8_t *const src[4] = {reinterpret_cast<const uint8_t *>(base + offset), nullptr, nullptr, nullptr};
        if (sws_scale(scaler, src, srcStride, y - region.top(), rows, dst, dstStride) < 0)
            throw Error(smoothFailed());
        y += rows;
    }

    // libswscale leaves the unused byte of BGR0 with any value (not even the
    // same in every pixel); Format_RGB32 wants 0xFF there.
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] |= 0xFF000000u;
    }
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

} // namespace

QImage fitSmooth(JpegPhoto &photo, const CoverFit &f, int CW, int CH)
{
    const Orientation o = photo.orientation();
    const bool turned = swapsSides(o);
    chooseScale(photo, turned ? f.redimHeight : f.redimWidth, turned ? f.redimWidth : f.redimHeight);

    // The band in upright scaled pixels, then in stored scaled pixels: the
    // corners of a whole-pixel rectangle map exactly, flips included.
    const int sw = photo.scaledWidth(), sh = photo.scaledHeight();
    const auto [ux0, ux1] = sourceSpan(f.bandX, f.bandWidth, f.redimWidth, turned ? sh : sw);
    const auto [uy0, uy1] = sourceSpan(f.bandY, f.bandHeight, f.redimHeight, turned ? sw : sh);
    const QPoint a = storedPixel(o, ux0, uy0, sw, sh), b = storedPixel(o, ux1 - 1, uy1 - 1, sw, sh);
    const QRect region(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                       QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));

    // The cell in stored orientation. libswscale maps the region onto the
    // whole cell, centre on centre, and repeats the region's edge pixels
    // where its filter reaches past them: the cut-away parts of the photo do
    // not weigh in on the cell's outermost pixel or two.
    const int ow = turned ? CH : CW, oh = turned ? CW : CH;
    const bool shrinks = ow < region.width() || oh < region.height();
    // Colour kept at full resolution inside libswscale. SWS_ACCURATE_RND is
    // left out: it made a 12-photo page 7 % slower and changed none of the
    // quality figures (zone plate, PSNR against Lanczos-3).
    const int flags = (shrinks ? SWS_LANCZOS : SWS_BICUBIC) | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
    const std::unique_ptr<SwsContext, SwsContextDeleter> scaler(sws_getContext(
        region.width(), region.height(), AV_PIX_FMT_BGR0, ow, oh, AV_PIX_FMT_BGR0, flags, nullptr, nullptr, nullptr));
    if (!scaler)
        throw Error(smoothFailed());

    // Only the block columns around the region are decoded: libjpeg upsamples
    // the chroma of a cropped row as if the crop were the picture's edge, so
    // one block column more on each side keeps the region's pixels as in a
    // full decode.
    const int margin = photo.columnGroup();
    const int cropFirst = std::max(0, region.left() - margin);
    photo.start(cropFirst, std::min(sw - 1, region.right() + margin) - cropFirst + 1);

    QImage out = newBitmap(ow, oh);
    resampleRows(photo, scaler.get(), region, out);
    return o == Orientation::Normal ? out : turnIntoCell(out, o, CW, CH);
}

} // namespace mirale
