// SPDX-License-Identifier: MIT
#include "photos/photo_placement.h"
#include "photos/cell_bitmap.h"
#include "photos/colour_profile.h"
#include "photos/page_memory.h"
#include "photos/photo_look.h"
#include "photos/photo_source.h"
#include "photos/smooth_fit.h"

#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"
#include "model/rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace mirale {

namespace {

// Where every pixel of a CW x CH cell comes from in the stored picture, with
// the EXIF turn, the scale and the crop folded in. Each stored row feeds
// whole cell rows (orientations 1 to 4) or whole cell columns (5 to 8): a
// "cell line" is one such row or column.
struct GatherPlan
{
    bool transposed = false; // cell lines are cell columns
    int lineLength = 0; // pixels along a cell line
    std::vector<int> lineRow; // the stored row that cell line k comes from
    std::vector<int> pick; // the stored column for position m along a line
    std::vector<int> order; // the cell lines by stored row, equal rows in line order
    bool direct = false; // rows decode straight into the cell (set once decoding starts)
};

// The plan for a picture stored sw x sh, to be turned by `o`.
GatherPlan planGather(int sw, int sh, Orientation o, const CoverFit &f, int CW, int CH)
{
    const int W = swapsSides(o) ? sh : sw, H = swapsSides(o) ? sw : sh;

    // Upright source column of each cell column, upright source row of each
    // cell row: the band copy and the stretch folded into one lookup.
    std::vector<int> columnOf(CW), rowOf(CH);
    // 64-bit: a thin photo in a wide cell scales beyond int.
    const auto source = [](std::int64_t i, std::int64_t from, std::int64_t to) {
        return (2 * i + 1) * from / (2 * to);
    };
    for (int i = 0; i < CW; ++i)
        columnOf[i] = int(source(f.bandX + source(i, f.bandWidth, CW), W, f.redimWidth));
    for (int j = 0; j < CH; ++j)
        rowOf[j] = int(source(f.bandY + source(j, f.bandHeight, CH), H, f.redimHeight));

    // The same lookups in stored pixels.
    GatherPlan plan;
    plan.transposed = swapsSides(o);
    const int lineCount = plan.transposed ? CW : CH;
    plan.lineLength = plan.transposed ? CH : CW;
    plan.lineRow.resize(lineCount);
    plan.pick.resize(plan.lineLength);
    for (int k = 0; k < lineCount; ++k)
        plan.lineRow[k] =
            plan.transposed ? storedPixel(o, columnOf[k], 0, sw, sh).y() : storedPixel(o, 0, rowOf[k], sw, sh).y();
    for (int m = 0; m < plan.lineLength; ++m)
        plan.pick[m] =
            plan.transposed ? storedPixel(o, 0, rowOf[m], sw, sh).x() : storedPixel(o, columnOf[m], 0, sw, sh).x();

    plan.order.resize(lineCount);
    std::iota(plan.order.begin(), plan.order.end(), 0);
    std::stable_sort(plan.order.begin(), plan.order.end(),
                     [&](int a, int b) { return plan.lineRow[a] < plan.lineRow[b]; });
    return plan;
}

// Starts decoding only the stored columns the plan samples, and makes its
// column picks relative to the first decoded column. libjpeg upsamples the
// chroma of a cropped row as if the crop were the picture's edge: one block
// column more on each side keeps the sampled columns identical to a full
// decode.
void startCroppedDecode(JpegPhoto &photo, GatherPlan &plan)
{
    const auto [minIt, maxIt] = std::minmax_element(plan.pick.begin(), plan.pick.end());
    const int first = *minIt, last = *maxIt;
    const int margin = photo.columnGroup();
    const int cropFirst = std::max(0, first - margin);
    photo.start(cropFirst, std::min(photo.storedWidth() - 1, last + margin) - cropFirst + 1);
    const int x0 = photo.firstColumn();
    for (int &p : plan.pick)
        p -= x0;
    // Scale 1, no turn: rows decode straight into the cell.
    plan.direct = !plan.transposed && photo.rowWidth() == plan.lineLength;
    for (int m = 0; plan.direct && m < plan.lineLength; ++m)
        plan.direct = plan.pick[m] == m;
}

// Turned photos fill cell columns. Writing each column on its own would
// touch one cache line per pixel, so up to kTile columns are gathered first
// and then written out together, row by row of the cell.
class ColumnTile
{
public:
    ColumnTile(QRgb *bits, qsizetype stride, int lineLength)
        : bits_(bits), stride_(stride), lineLength_(lineLength), tile_(std::size_t(kTile) * std::size_t(lineLength))
    { }

    // Where cell column k is gathered; written out once the tile is full.
    QRgb *column(int k)
    {
        column_[std::size_t(tiled_)] = k;
        return tile_.data() + std::size_t(tiled_) * std::size_t(lineLength_);
    }

    void gathered()
    {
        if (++tiled_ == kTile)
            flush();
    }

    void flush()
    {
        // Locals: the pixel writes cannot then be taken to change the counts.
        const int tiled = tiled_, lineLength = lineLength_;
        const std::array<int, kTile> column = column_;
        for (int m = 0; m < lineLength; ++m) {
            QRgb *dst = bits_ + stride_ * m;
            const QRgb *src = tile_.data() + m;
            for (int t = 0; t < tiled; ++t)
                dst[column[std::size_t(t)]] = src[std::size_t(t) * std::size_t(lineLength)];
        }
        tiled_ = 0;
    }

private:
    static constexpr int kTile = 16;
    QRgb *bits_;
    qsizetype stride_;
    int lineLength_;
    std::vector<QRgb> tile_;
    std::array<int, kTile> column_{};
    int tiled_ = 0;
};

// One cell line: the picked pixels of a decoded row.
inline void pickInto(QRgb *dst, const QRgb *src, const int *pick, int lineLength)
{
    for (int m = 0; m < lineLength; ++m)
        dst[m] = src[pick[m]];
}

// The same from a row of packed 8-bit RGB.
inline void pickRgb888Into(QRgb *dst, const uchar *src, const int *pick, int lineLength)
{
    for (int m = 0; m < lineLength; ++m) {
        const uchar *p = src + 3 * std::ptrdiff_t(pick[m]);
        dst[m] = qRgb(p[0], p[1], p[2]);
    }
}

// Decodes the stored rows of the plan in order, each once, and copies the
// picked pixels of each into every cell line it feeds.
void gatherIntoCell(JpegPhoto &photo, const GatherPlan &plan, QImage &cell)
{
    const std::vector<int> &order = plan.order;
    const int lineLength = plan.lineLength;
    const int *pick = plan.pick.data();
    std::vector<QRgb> row(plan.direct ? 0 : photo.rowWidth()), discard(photo.rowWidth());
    auto *bits = reinterpret_cast<QRgb *>(cell.bits());
    const qsizetype stride = cell.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::optional<ColumnTile> tile;
    if (plan.transposed)
        tile.emplace(bits, stride, plan.lineLength);

    for (std::size_t n = 0; n < order.size();) {
        const int r = plan.lineRow[order[n]];
        advanceTo(photo, r, discard);
        std::size_t end = n;
        while (end < order.size() && plan.lineRow[order[end]] == r)
            ++end;
        if (plan.direct) {
            QRgb *target = bits + stride * order[n];
            photo.readRow(reinterpret_cast<uchar *>(target));
            for (std::size_t e = n + 1; e < end; ++e)
                std::memcpy(bits + stride * order[e], target, sizeof(QRgb) * std::size_t(lineLength));
        } else {
            photo.readRow(reinterpret_cast<uchar *>(row.data()));
            for (std::size_t e = n; e < end; ++e) {
                const int k = order[e];
                pickInto(tile ? tile->column(k) : bits + stride * k, row.data(), pick, lineLength);
                if (tile)
                    tile->gathered();
            }
        }
        n = end;
    }
    if (tile)
        tile->flush(); // the last, partly filled tile
}

} // namespace

// The plain fit: one pass gathers the nearest decoded pixels into the cell.
QImage fitPlain(JpegPhoto &photo, const CoverFit &f, int CW, int CH)
{
    GatherPlan plan = planGather(photo.storedWidth(), photo.storedHeight(), photo.orientation(), f, CW, CH);
    QImage cell = newBitmap(CW, CH);
    startCroppedDecode(photo, plan);
    gatherIntoCell(photo, plan, cell);
    return cell;
}

QImage fitPlain(const DecodedPhoto &photo, const CoverFit &f, int CW, int CH)
{
    const QImage &stored = photo.stored;
    const GatherPlan plan = planGather(stored.width(), stored.height(), photo.orientation, f, CW, CH);
    QImage cell = newBitmap(CW, CH);
    auto *bits = reinterpret_cast<QRgb *>(cell.bits());
    const qsizetype stride = cell.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::optional<ColumnTile> tile;
    if (plan.transposed)
        tile.emplace(bits, stride, plan.lineLength);
    const bool packed = stored.format() == QImage::Format_RGB888;
    for (std::size_t k = 0; k < plan.lineRow.size(); ++k) {
        QRgb *dst = tile ? tile->column(int(k)) : bits + stride * qsizetype(k);
        const uchar *src = stored.constScanLine(plan.lineRow[k]);
        if (packed)
            pickRgb888Into(dst, src, plan.pick.data(), plan.lineLength);
        else
            pickInto(dst, reinterpret_cast<const QRgb *>(src), plan.pick.data(), plan.lineLength);
        if (tile)
            tile->gathered();
    }
    if (tile)
        tile->flush();
    return cell;
}

// Moves the decoder to stored row `r`. Only whole block rows (iMCU rows)
// well above `r` are skipped; the block row just above and the rows of `r`'s
// own block row are decoded, since libjpeg's skip leaves the chroma context
// of the next rows unset for some samplings (4:1:0, grey declaring 2x2...).
void advanceTo(JpegPhoto &photo, int r, std::vector<QRgb> &discard)
{
    const int group = photo.rowGroup();
    const int block = r / group * group;
    if (block - group > photo.nextRow())
        photo.skipRows(block - group - photo.nextRow());
    while (photo.nextRow() < r)
        photo.readRow(reinterpret_cast<uchar *>(discard.data()));
}

CoverFit coverFit(std::int64_t W, std::int64_t H, std::int64_t CW, std::int64_t CH)
{
    CoverFit f;
    bool cropRows;
    if (W >= H) {
        f.redimHeight = CH;
        f.redimWidth = roundScaled(CH, W, H);
        cropRows = f.redimWidth < CW;
        if (cropRows) {
            f.redimWidth = CW;
            f.redimHeight = roundScaled(CW, H, W);
        }
    } else {
        f.redimWidth = CW;
        f.redimHeight = roundScaled(CW, H, W);
        cropRows = f.redimHeight >= CH;
        if (!cropRows) {
            f.redimHeight = CH;
            f.redimWidth = roundScaled(CH, W, H);
        }
    }
    if (cropRows) {
        f.delta = (f.redimHeight - CH) / 2;
        f.bandY = f.delta;
    } else {
        f.delta = (f.redimWidth - CW) / 2;
        f.bandX = f.delta;
    }
    f.bandWidth = f.redimWidth - 2 * f.bandX;
    f.bandHeight = f.redimHeight - 2 * f.bandY;
    return f;
}

CoverFit framedFit(std::int64_t W, std::int64_t H, std::int64_t CW, std::int64_t CH, const Framing &framing)
{
    CoverFit f = coverFit(W, H, CW, CH);
    if (framing.isCentred())
        return f;
    // Scaled up from the cover fit, never below it, and the cell's own size
    // taken at the framing's place in the overflow.
    const double zoom = std::clamp(framing.zoom, 1.0, kMaxFramingZoom);
    f.redimWidth = std::max<std::int64_t>(CW, std::llround(double(f.redimWidth) * zoom));
    f.redimHeight = std::max<std::int64_t>(CH, std::llround(double(f.redimHeight) * zoom));
    f.bandWidth = CW;
    f.bandHeight = CH;
    f.bandX = std::llround(std::clamp(framing.x, 0.0, 1.0) * double(f.redimWidth - CW));
    f.bandY = std::llround(std::clamp(framing.y, 0.0, 1.0) * double(f.redimHeight - CH));
    f.delta = 0;
    return f;
}

QImage fitReference(const QImage &upright, std::int64_t cellWidth, std::int64_t cellHeight)
{
    const int W = upright.width(), H = upright.height();
    const CoverFit f = coverFit(W, H, cellWidth, cellHeight);
    QImage redim = newBitmap(f.redimWidth, f.redimHeight);
    for (int y = 0; y < redim.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(upright.constScanLine(nearestSource(y, H, redim.height())));
        auto *dst = reinterpret_cast<QRgb *>(redim.scanLine(y));
        for (int x = 0; x < redim.width(); ++x)
            dst[x] = src[nearestSource(x, W, redim.width())];
    }
    QImage cell = newBitmap(cellWidth, cellHeight);
    const int CW = cell.width(), CH = cell.height();
    for (int j = 0; j < CH; ++j) {
        const int ry = int(f.bandY) + nearestSource(j, int(f.bandHeight), CH);
        const auto *src = reinterpret_cast<const QRgb *>(redim.constScanLine(ry));
        auto *dst = reinterpret_cast<QRgb *>(cell.scanLine(j));
        for (int i = 0; i < CW; ++i)
            dst[i] = src[int(f.bandX) + nearestSource(i, int(f.bandWidth), CW)];
    }
    return cell;
}

namespace {

// The cell bitmap of `photo` framed by `framing`, before any colour change.
QImage fitFramed(PhotoSource &photo, int CW, int CH, Resampling resampling, const Framing &framing)
{
    const QSize upright = photo.uprightSize();
    return photo.fit(framedFit(upright.width(), upright.height(), CW, CH, framing), CW, CH, resampling);
}

} // namespace

void checkCellSize(std::int64_t cellWidth, std::int64_t cellHeight)
{
    if (!limits::fits(cellWidth, cellHeight, limits::kMaxPagePixels))
        throw Error(cellTooLargeMessage(cellWidth, cellHeight));
}

QImage fitPhoto(const QByteArray &photoBytes, std::int64_t cellWidth, std::int64_t cellHeight, Resampling resampling,
                const Framing &framing, const PhotoLook &look)
{
    checkCellSize(cellWidth, cellHeight);
    PhotoSource photo(photoBytes, look);
    QImage cell = fitFramed(photo, int(cellWidth), int(cellHeight), resampling, framing);
    convertToSrgb(cell, photo.iccProfile());
    applyTone(cell, look.tone);
    return cell;
}

namespace {

// The record of `photo` (opened with `look`) fitted to the area of `target`,
// framed by `framing`.
image placed(PhotoSource &photo, const PhotoTarget &target, Resampling resampling, const Framing &framing,
             const PhotoLook &look, const QString &source, QByteArray bytes)
{
    const CellBounds &area = target.area;
    QImage bitmap = fitFramed(photo, int(area.width()), int(area.height()), resampling, framing);
    convertToSrgb(bitmap, photo.iccProfile());
    applyTone(bitmap, look.tone);
    const CellBounds &cell = target.cell;
    image out{std::move(bitmap),
              TPoint(cell.gauche, cell.haut),
              TPoint(cell.droite, cell.bas),
              source,
              std::move(bytes),
              framing};
    out.look = look;
    out.photoSize = photo.uprightSize();
    return out;
}

PhotoTarget wholeCell(const CellBounds &cell) { return {cell, cell}; }

} // namespace

image photoIntoCell(const QByteArray &photoBytes, const QString &source, const PhotoTarget &target,
                    Resampling resampling)
{
    checkCellSize(target.area.width(), target.area.height());
    PhotoSource photo(photoBytes);
    return placed(photo, target, resampling, Framing{}, PhotoLook{}, source, {});
}

image photoIntoCell(const QByteArray &photoBytes, const QString &source, const CellBounds &cell, Resampling resampling)
{
    return photoIntoCell(photoBytes, source, wholeCell(cell), resampling);
}

image keptPhotoIntoCell(QByteArray photoBytes, const QString &source, const PhotoTarget &target, Resampling resampling)
{
    checkCellSize(target.area.width(), target.area.height());
    PhotoSource photo(photoBytes);
    return placed(photo, target, resampling, Framing{}, PhotoLook{}, source, std::move(photoBytes));
}

image keptPhotoIntoCell(QByteArray photoBytes, const QString &source, const CellBounds &cell, Resampling resampling)
{
    return keptPhotoIntoCell(std::move(photoBytes), source, wholeCell(cell), resampling);
}

image refitPhoto(const image &from, const PhotoTarget &target, Resampling resampling, const Framing &framing,
                 const PhotoLook &look)
{
    checkCellSize(target.area.width(), target.area.height());
    PhotoSource photo(from.photo, look);
    image out = placed(photo, target, resampling, framing, look, from.source, from.photo);
    out.digest = from.digest;
    out.unknownMembers = from.unknownMembers;
    return out;
}

image refitPhoto(const image &from, const PhotoTarget &target, Resampling resampling, const Framing &framing)
{
    return refitPhoto(from, target, resampling, framing, from.look);
}

image refitPhoto(const image &from, const CellBounds &cell, Resampling resampling, const Framing &framing)
{
    return refitPhoto(from, wholeCell(cell), resampling, framing, from.look);
}

} // namespace mirale
