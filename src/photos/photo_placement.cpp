// SPDX-License-Identifier: MIT
#include "photos/photo_placement.h"

#include "model/error.h"
#include "model/limits.h"
#include "model/rounding.h"
#include "jpeg/jpeg_photo.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <numeric>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace mirale {

namespace {

QString tooLarge(std::int64_t w, std::int64_t h)
{
    return QCoreApplication::translate("mirale", "Case trop grande : %1 x %2 pixels.").arg(w).arg(h);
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

// Large bitmaps get their own mapping, backed by huge pages where the
// system allows and filled in one call: a cell of a few megapixels would
// otherwise take thousands of page faults as it is first written, which
// costs more than gathering its pixels. The mapping's length sits in front
// of the pixels, for the unmapping.
constexpr std::size_t kMappedBitmapBytes = std::size_t(4) << 20;
constexpr std::size_t kMappingHeader = 64;

// Mappings given back while a BitmapReuse scope is open, for the next
// bitmaps: memory that was never touched costs far more to hand out than
// memory used before.
struct SparePool
{
    std::mutex mutex;
    int scopes = 0;
    std::vector<std::pair<void *, std::size_t>> spare;
};
SparePool &sparePool()
{
    static SparePool pool;
    return pool;
}
constexpr std::size_t kMaxSpareMappings = 16;

void unmapBitmap(void *pixels)
{
    auto *base = static_cast<uchar *>(pixels) - kMappingHeader;
    std::size_t length;
    std::memcpy(&length, base, sizeof length);
    {
        SparePool &pool = sparePool();
        const std::lock_guard lock(pool.mutex);
        if (pool.scopes > 0 && pool.spare.size() < kMaxSpareMappings) {
            pool.spare.emplace_back(base, length);
            return;
        }
    }
    munmap(base, length);
}

// A spare mapping that holds `length` bytes without wasting more than a
// quarter of itself.
void *takeSpare(std::size_t length)
{
    SparePool &pool = sparePool();
    const std::lock_guard lock(pool.mutex);
    for (auto it = pool.spare.begin(); it != pool.spare.end(); ++it) {
        if (it->second >= length && it->second - length <= it->second / 4) {
            void *base = it->first;
            pool.spare.erase(it);
            return base;
        }
    }
    return nullptr;
}

QImage mappedBitmap(int w, int h)
{
    const qsizetype stride = qsizetype(w) * 4;
    const std::size_t needed = kMappingHeader + std::size_t(stride) * std::size_t(h);
    std::size_t length = needed;
    void *base = takeSpare(needed);
    if (base) {
        std::memcpy(&length, base, sizeof length);
    } else {
        base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return {};
#ifdef MADV_HUGEPAGE
        madvise(base, length, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        madvise(base, length, MADV_POPULATE_WRITE); // older kernels refuse it: pages then come on first write
#endif
        std::memcpy(base, &length, sizeof length);
    }
    uchar *pixels = static_cast<uchar *>(base) + kMappingHeader;
    QImage out(pixels, w, h, stride, QImage::Format_RGB32, unmapBitmap, pixels);
    if (out.isNull())
        munmap(base, length);
    return out;
}

QImage newBitmap(std::int64_t width, std::int64_t height)
{
    if (!limits::fits(width, height, limits::kMaxPagePixels))
        throw Error(tooLarge(width, height));
    const int w = int(width), h = int(height);
    QImage out = std::size_t(w) * std::size_t(h) * 4 >= kMappedBitmapBytes ? mappedBitmap(w, h) : QImage();
    if (out.isNull())
        out = QImage(w, h, QImage::Format_RGB32);
    if (out.isNull())
        throw Error(QCoreApplication::translate("mirale", "Mémoire insuffisante pour la photo."));
    return out;
}

} // namespace

BitmapReuse::BitmapReuse()
{
    SparePool &pool = sparePool();
    const std::lock_guard lock(pool.mutex);
    ++pool.scopes;
}

BitmapReuse::~BitmapReuse()
{
    SparePool &pool = sparePool();
    std::vector<std::pair<void *, std::size_t>> released;
    {
        const std::lock_guard lock(pool.mutex);
        if (--pool.scopes == 0)
            released.swap(pool.spare);
    }
    for (const auto &[base, length] : released)
        munmap(base, length);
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

QImage fitPhoto(const QString &jpegPath, std::int64_t cellWidth, std::int64_t cellHeight)
{
    if (!limits::fits(cellWidth, cellHeight, limits::kMaxPagePixels))
        throw Error(tooLarge(cellWidth, cellHeight));
    const int CW = int(cellWidth), CH = int(cellHeight);
    JpegPhoto photo(jpegPath);
    const int W = photo.uprightWidth(), H = photo.uprightHeight();
    const int sw = photo.storedWidth(), sh = photo.storedHeight();
    const Orientation o = photo.orientation();
    const CoverFit f = coverFit(W, H, CW, CH);

    // Upright source column of each cell column, upright source row of each
    // cell row: the band copy and the stretch folded into one lookup.
    std::vector<int> columnOf(CW), rowOf(CH);
    // 64-bit: a thin photo in a wide cell scales beyond int.
    const auto source = [](std::int64_t i, std::int64_t from, std::int64_t to) { return (2 * i + 1) * from / (2 * to); };
    for (int i = 0; i < CW; ++i)
        columnOf[i] = int(source(f.bandX + source(i, f.bandWidth, CW), W, f.redimWidth));
    for (int j = 0; j < CH; ++j)
        rowOf[j] = int(source(f.bandY + source(j, f.bandHeight, CH), H, f.redimHeight));

    // In stored pixels, each stored row feeds whole cell rows (orientations
    // 1 to 4) or whole cell columns (5 to 8). `lineRow[k]` is the stored row
    // that cell line k comes from, `pick[m]` the stored column for position m
    // along that line.
    const bool transposed = swapsSides(o);
    const int lineCount = transposed ? CW : CH;
    const int lineLength = transposed ? CH : CW;
    std::vector<int> lineRow(lineCount), pick(lineLength);
    for (int k = 0; k < lineCount; ++k)
        lineRow[k] = transposed ? storedPixel(o, columnOf[k], 0, sw, sh).y() : storedPixel(o, 0, rowOf[k], sw, sh).y();
    for (int m = 0; m < lineLength; ++m)
        pick[m] = transposed ? storedPixel(o, 0, rowOf[m], sw, sh).x() : storedPixel(o, columnOf[m], 0, sw, sh).x();

    const auto [minIt, maxIt] = std::minmax_element(pick.begin(), pick.end());
    const int first = *minIt, last = *maxIt;
    std::vector<int> order(lineCount);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lineRow[a] < lineRow[b]; });

    QImage cell = newBitmap(CW, CH);
    // libjpeg upsamples the chroma of a cropped row as if the crop were the
    // picture's edge: one block column more on each side keeps the sampled
    // columns identical to a full decode.
    const int margin = photo.columnGroup();
    const int cropFirst = std::max(0, first - margin);
    photo.start(cropFirst, std::min(sw - 1, last + margin) - cropFirst + 1);
    const int x0 = photo.firstColumn();
    for (int &p : pick)
        p -= x0;
    // Scale 1, no turn: rows decode straight into the cell.
    bool direct = !transposed && photo.rowWidth() == CW;
    for (int m = 0; direct && m < lineLength; ++m)
        direct = pick[m] == m;

    std::vector<QRgb> row(direct ? 0 : photo.rowWidth()), discard(photo.rowWidth());
    auto *bits = reinterpret_cast<QRgb *>(cell.bits());
    const qsizetype stride = cell.bytesPerLine() / qsizetype(sizeof(QRgb));

    // Turned photos fill cell columns. Writing each column on its own would
    // touch one cache line per pixel, so up to kTile columns are gathered
    // first and then written out together, row by row of the cell.
    constexpr int kTile = 16;
    std::vector<QRgb> tile(transposed ? std::size_t(kTile) * std::size_t(lineLength) : 0);
    std::array<int, kTile> tileColumn{};
    int tiled = 0;
    const auto flushTile = [&] {
        for (int m = 0; m < lineLength; ++m) {
            QRgb *dst = bits + stride * m;
            const QRgb *src = tile.data() + m;
            for (int t = 0; t < tiled; ++t)
                dst[tileColumn[std::size_t(t)]] = src[std::size_t(t) * std::size_t(lineLength)];
        }
        tiled = 0;
    };

    for (std::size_t n = 0; n < order.size();) {
        const int r = lineRow[order[n]];
        advanceTo(photo, r, discard);
        std::size_t end = n;
        while (end < order.size() && lineRow[order[end]] == r)
            ++end;
        if (direct) {
            QRgb *target = bits + stride * order[n];
            photo.readRow(reinterpret_cast<uchar *>(target));
            for (std::size_t e = n + 1; e < end; ++e)
                std::memcpy(bits + stride * order[e], target, sizeof(QRgb) * std::size_t(CW));
        } else {
            photo.readRow(reinterpret_cast<uchar *>(row.data()));
            const QRgb *src = row.data();
            for (std::size_t e = n; e < end; ++e) {
                const int k = order[e];
                QRgb *dst = transposed ? tile.data() + std::size_t(tiled) * std::size_t(lineLength) : bits + stride * k;
                for (int m = 0; m < lineLength; ++m)
                    dst[m] = src[pick[m]];
                if (transposed) {
                    tileColumn[std::size_t(tiled++)] = k;
                    if (tiled == kTile)
                        flushTile();
                }
            }
        }
        n = end;
    }
    if (tiled > 0)
        flushTile();
    return cell;
}

image photoIntoCell(const QString &jpegPath, const CellBounds &cell)
{
    return image{fitPhoto(jpegPath, cell.width(), cell.height()), TPoint(cell.gauche, cell.haut),
                 TPoint(cell.droite, cell.bas)};
}

} // namespace mirale
