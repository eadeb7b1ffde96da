// SPDX-License-Identifier: MIT
#include "view/picture_scaling.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__SSE2__)
#define MIRALE_SCALE_SSE2 1
#include <emmintrin.h>
#endif

namespace mirale {

namespace {

// Weights are in 2^14ths; a row filtered across holds each channel in
// 2^7ths (at most 255 * 2^7, a 16-bit value), and the rows combined down
// in 2^21sts, within 32 bits.
constexpr int kWeightBits = 14;
constexpr int kAcrossBits = 7;

// Which picture pixels each target pixel of one side weighs, and how much:
// for target pixel d, `count[d]` weights from picture pixel `first[d]` on,
// in `weights` from `offset[d]`. Picture pixels beyond the edges count as
// the edge pixel.
struct SideTaps
{
    std::vector<int> first, count, offset;
    std::vector<std::int32_t> weights;
};

// The taps of target pixels [from, to) of a side of `target` pixels showing
// `source` picture pixels.
SideTaps sideTaps(int source, int target, int from, int to)
{
    SideTaps taps;
    const double scale = double(source) / double(target);
    const double radius = std::max(1.0, scale);
    std::vector<double> raw;
    for (int d = from; d < to; ++d) {
        const double centre = (d + 0.5) * scale - 0.5;
        const int low = int(std::floor(centre - radius)) + 1, high = int(std::ceil(centre + radius)) - 1;
        const int first = std::clamp(low, 0, source - 1), last = std::clamp(high, 0, source - 1);
        const int count = last - first + 1;
        raw.assign(std::size_t(count), 0.0);
        double sum = 0;
        for (int i = low; i <= high; ++i) {
            const double w = std::max(0.0, 1.0 - std::abs(i - centre) / radius);
            raw[std::size_t(std::clamp(i, first, last) - first)] += w;
            sum += w;
        }
        // Whole 2^14ths, the rounding left to the heaviest.
        taps.first.push_back(first);
        taps.count.push_back(count);
        taps.offset.push_back(int(taps.weights.size()));
        std::int32_t total = 0;
        std::size_t heaviest = 0;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            const auto w = std::int32_t(std::lround(raw[k] / sum * (1 << kWeightBits)));
            taps.weights.push_back(w);
            total += w;
            if (raw[k] > raw[heaviest])
                heaviest = k;
        }
        taps.weights[std::size_t(taps.offset.back()) + heaviest] += (1 << kWeightBits) - total;
    }
    return taps;
}

// The taps of sideTaps, the last few kept by each thread: a picture drawn
// band by band asks for the same columns in every band.
const SideTaps &keptSideTaps(int source, int target, int from, int to)
{
    struct Kept
    {
        std::array<int, 4> key{-1, -1, -1, -1};
        SideTaps taps;
    };
    thread_local std::array<Kept, 16> kept;
    thread_local std::size_t next = 0;
    const std::array<int, 4> key{source, target, from, to};
    for (const Kept &k : kept)
        if (k.key == key)
            return k.taps;
    Kept &slot = kept[next++ % kept.size()];
    slot.key = key;
    slot.taps = sideTaps(source, target, from, to);
    return slot.taps;
}

// One picture row filtered across into the visible columns: four 16-bit
// channels a pixel, in 2^7ths.
void filterAcross(const QRgb *row, const SideTaps &across, std::uint16_t *out)
{
    constexpr int shift = kWeightBits - kAcrossBits, half = 1 << (shift - 1);
    const std::size_t columns = across.first.size();
    for (std::size_t k = 0; k < columns; ++k) {
        const QRgb *in = row + across.first[k];
        const std::int32_t *w = across.weights.data() + across.offset[k];
        std::uint16_t *o = out + 4 * k;
        const int count = across.count[k];
#ifdef MIRALE_SCALE_SSE2
        if (count == 2) { // two neighbours: their channel pairs times the weights' pair
            const __m128i two =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(in)), _mm_setzero_si128());
            const __m128i pairs = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
            const __m128i weights = _mm_set1_epi32(std::int32_t(std::uint32_t(w[0]) | (std::uint32_t(w[1]) << 16)));
            const __m128i sum =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), _mm_set1_epi32(half)), shift);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packs_epi32(sum, sum));
            continue;
        }
#endif
        if (count == 1) { // a whole weight: no rounding
            const QRgb p = in[0];
            o[0] = std::uint16_t((p & 0xFF) << kAcrossBits);
            o[1] = std::uint16_t(((p >> 8) & 0xFF) << kAcrossBits);
            o[2] = std::uint16_t(((p >> 16) & 0xFF) << kAcrossBits);
            o[3] = std::uint16_t((p >> 24) << kAcrossBits);
            continue;
        }
        std::int32_t b = 0, g = 0, r = 0, a = 0;
        for (int t = 0; t < count; ++t) {
            const QRgb p = in[t];
            b += std::int32_t(p & 0xFF) * w[t];
            g += std::int32_t((p >> 8) & 0xFF) * w[t];
            r += std::int32_t((p >> 16) & 0xFF) * w[t];
            a += std::int32_t(p >> 24) * w[t];
        }
        o[0] = std::uint16_t((b + half) >> shift);
        o[1] = std::uint16_t((g + half) >> shift);
        o[2] = std::uint16_t((r + half) >> shift);
        o[3] = std::uint16_t((a + half) >> shift);
    }
}

void packPixels(const std::vector<std::uint8_t> &channels, bool opaque, QRgb *out);

// The filtered rows a target row combines, weighted, into premultiplied
// pixels: the channels first, in the order a QRgb holds them in memory
// (blue, green, red, alpha), then each colour held to the alpha, which
// rounding may have passed by one, unless the picture is opaque.
void combineDown(const std::deque<std::vector<std::uint16_t>> &rows, std::size_t firstRow, int count,
                 const std::int32_t *weights, std::vector<std::int32_t> &sum, std::vector<std::uint8_t> &channels,
                 bool opaque, QRgb *out)
{
    constexpr int shift = kWeightBits + kAcrossBits, half = 1 << (shift - 1);
    const std::size_t n = channels.size();
    std::uint8_t *c = channels.data();
    const std::uint16_t *r0 = rows[firstRow].data();
    if (count == 1) { // a whole weight
        std::size_t i = 0;
#ifdef MIRALE_SCALE_SSE2
        const __m128i round = _mm_set1_epi16(1 << (kAcrossBits - 1));
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + i + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(c + i),
                             _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(a, round), kAcrossBits),
                                              _mm_srli_epi16(_mm_add_epi16(b, round), kAcrossBits)));
        }
#endif
        for (; i < n; ++i)
            c[i] = std::uint8_t(std::min(255, (int(r0[i]) + (1 << (kAcrossBits - 1))) >> kAcrossBits));
    } else if (count == 2) {
        const std::uint16_t *r1 = rows[firstRow + 1].data();
        const std::int32_t w0 = weights[0], w1 = weights[1];
        std::size_t i = 0;
#ifdef MIRALE_SCALE_SSE2
        // Two pixels at a time: the two rows' channels paired, times the
        // weights' pair, packed to bytes as the loop below rounds them.
        const __m128i pair = _mm_set1_epi32(std::int32_t(std::uint32_t(w0) | (std::uint32_t(w1) << 16)));
        const __m128i round = _mm_set1_epi32(half);
        for (; i + 8 <= n; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r1 + i));
            const __m128i lo =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair), round), shift);
            const __m128i hi =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair), round), shift);
            const __m128i words = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(c + i), _mm_packus_epi16(words, words));
        }
#endif
        for (; i < n; ++i)
            c[i] = std::uint8_t(std::min(255, (std::int32_t(r0[i]) * w0 + std::int32_t(r1[i]) * w1 + half) >> shift));
    } else {
        std::fill(sum.begin(), sum.end(), 0);
        for (int t = 0; t < count; ++t) {
            const std::uint16_t *row = rows[firstRow + std::size_t(t)].data();
            const std::int32_t w = weights[t];
            for (std::size_t i = 0; i < n; ++i)
                sum[i] += std::int32_t(row[i]) * w;
        }
        for (std::size_t i = 0; i < n; ++i)
            c[i] = std::uint8_t(std::min(255, (sum[i] + half) >> shift));
    }
    packPixels(channels, opaque, out);
}

// The channels (blue, green, red, alpha for each pixel) as premultiplied
// pixels, each colour held to its alpha (an opaque picture's alpha is 255).
void packPixels(const std::vector<std::uint8_t> &channels, bool opaque, QRgb *out)
{
    const std::size_t n = channels.size();
    const std::uint8_t *c = channels.data();
    std::size_t k = 0;
#ifdef MIRALE_SCALE_SSE2
    // Four pixels at a time: the alpha spread over each pixel's bytes, each
    // byte held to it (an opaque picture's alpha is 255 already).
    const __m128i opaqueAlpha = _mm_set1_epi32(std::int32_t(0xFF000000u));
    for (; opaque && k + 4 <= n / 4; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c + 4 * k)), opaqueAlpha));
    for (; k + 4 <= n / 4; k += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + 4 * k));
        __m128i alpha = _mm_srli_epi32(pixels, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), _mm_min_epu8(pixels, alpha));
    }
#endif
    for (; k < n / 4; ++k) {
        const std::uint32_t a = opaque ? 255u : c[4 * k + 3];
        out[k] = (a << 24) | (std::min<std::uint32_t>(a, c[4 * k + 2]) << 16)
            | (std::min<std::uint32_t>(a, c[4 * k + 1]) << 8) | std::min<std::uint32_t>(a, c[4 * k]);
    }
}

// Row `y` of `picture` as premultiplied pixels: its own for RGB32 and
// premultiplied ARGB32, converted into `buffer` otherwise.
const QRgb *premultipliedRow(const QImage &picture, int y, std::vector<QRgb> &buffer)
{
    const QImage::Format format = picture.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)
        return reinterpret_cast<const QRgb *>(picture.constScanLine(y));
    buffer.resize(std::size_t(picture.width()));
    if (format == QImage::Format_ARGB32) {
        const auto *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (std::size_t x = 0; x < buffer.size(); ++x)
            buffer[x] = qPremultiply(in[x]);
    } else {
        const QImage row = picture.copy(0, y, picture.width(), 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::copy_n(reinterpret_cast<const QRgb *>(row.constScanLine(0)), buffer.size(), buffer.begin());
    }
    return buffer.data();
}

} // namespace

namespace {

// The part `part` of the target (inside it, not empty) into the rows at
// `out`, `stride` pixels apart.
void scaleInto(const QImage &picture, QSize target, const QRect &part, QRgb *out, qsizetype stride)
{
    const SideTaps &across = keptSideTaps(picture.width(), target.width(), part.left(), part.right() + 1);
    const SideTaps down = sideTaps(picture.height(), target.height(), part.top(), part.bottom() + 1);
    const std::size_t width = std::size_t(part.width()) * 4;
    const bool opaque = !picture.hasAlphaChannel();
    std::vector<std::uint8_t> channels(width);
    // The filtered rows from picture row `base` on: the rows a target row
    // weighs never go back up, so those above it are let go (their memory
    // kept for the next ones).
    std::deque<std::vector<std::uint16_t>> rows;
    std::vector<std::vector<std::uint16_t>> spare;
    int base = down.first.front();
    std::vector<std::int32_t> sum(width);
    std::vector<QRgb> converted;
    for (int j = 0; j < part.height(); ++j) {
        const int first = down.first[std::size_t(j)], count = down.count[std::size_t(j)];
        while (base < first && !rows.empty()) {
            spare.push_back(std::move(rows.front()));
            rows.pop_front();
            ++base;
        }
        if (rows.empty())
            base = first;
        while (base + int(rows.size()) < first + count) {
            std::vector<std::uint16_t> row;
            if (!spare.empty()) {
                row = std::move(spare.back());
                spare.pop_back();
            }
            row.resize(width);
            filterAcross(premultipliedRow(picture, base + int(rows.size()), converted), across, row.data());
            rows.push_back(std::move(row));
        }
        combineDown(rows, std::size_t(first - base), count, down.weights.data() + down.offset[std::size_t(j)], sum,
                    channels, opaque, out + stride * j);
    }
}

} // namespace

QImage scaledPart(const QImage &picture, QSize target, const QRect &visible)
{
    const QRect part = visible & QRect(QPoint(0, 0), target);
    if (part.isEmpty() || picture.isNull())
        return {};
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    if (!out.isNull())
        scaleInto(picture, target, part, reinterpret_cast<QRgb *>(out.bits()), out.bytesPerLine() / 4);
    return out;
}

namespace {

// The pictures kept by keptPicture, the most recently used first.
class PictureStore
{
public:
    static PictureStore &instance()
    {
        static PictureStore store;
        return store;
    }

    bool find(const QByteArray &key, QImage &out)
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->first == key) {
                m_kept.splice(m_kept.begin(), m_kept, it);
                out = it->second;
                return true;
            }
        return false;
    }

    void keep(const QByteArray &key, const QImage &picture)
    {
        const qsizetype bytes = picture.sizeInBytes();
        if (bytes > kBudget / 4)
            return;
        const std::lock_guard lock(m_mutex);
        m_kept.emplace_front(key, picture);
        m_bytes += bytes;
        while (m_bytes > kBudget && !m_kept.empty()) {
            m_bytes -= m_kept.back().second.sizeInBytes();
            m_kept.pop_back();
        }
    }

private:
    static constexpr qsizetype kBudget = qsizetype(256) << 20;
    std::mutex m_mutex;
    std::list<std::pair<QByteArray, QImage>> m_kept;
    qsizetype m_bytes = 0;
};

// A picture scaled once whole when its target has no more pixels than this.
constexpr std::int64_t kScaledWhole = std::int64_t(16) << 20;

QByteArray pictureKey(const char *what, const QImage &picture, QSize size = {})
{
    return QByteArray(what) + ':' + QByteArray::number(picture.cacheKey()) + ':' + QByteArray::number(size.width())
        + 'x' + QByteArray::number(size.height());
}

} // namespace

QImage keptPicture(const QByteArray &key, const std::function<QImage()> &make)
{
    QImage out;
    if (PictureStore::instance().find(key, out))
        return out;
    out = make();
    if (!out.isNull())
        PictureStore::instance().keep(key, out);
    return out;
}

QImage drawablePicture(const QImage &picture)
{
    const QImage::Format format = picture.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied || picture.isNull())
        return picture;
    return keptPicture(pictureKey("drawable", picture), [&picture] {
        return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    });
}

namespace {

// Blocks of a picture's pixels, told wholly see-through or not.
constexpr int kBlock = 16;

// One pixel a block of kBlock x kBlock pixels of `picture`: 255 where one
// of them is not wholly see-through, 0 elsewhere. Kept with the picture.
QImage inkedBlocks(const QImage &picture)
{
    return keptPicture(pictureKey("blocks", picture), [&picture] {
        QImage blocks((picture.width() + kBlock - 1) / kBlock, (picture.height() + kBlock - 1) / kBlock,
                      QImage::Format_Grayscale8);
        blocks.fill(0);
        std::vector<QRgb> buffer;
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb *row = premultipliedRow(picture, y, buffer);
            uchar *inked = blocks.scanLine(y / kBlock);
            for (int bx = 0; bx < blocks.width(); ++bx) {
                const int end = std::min(picture.width(), (bx + 1) * kBlock);
                for (int x = bx * kBlock; x < end && inked[bx] == 0; ++x)
                    if (qAlpha(row[x]) != 0)
                        inked[bx] = 255;
            }
        }
        return blocks;
    });
}

// The picture pixels [first, last] (clamped to `source`) that target pixels
// [from, to] of a side may weigh: a little more than their taps.
std::pair<int, int> reach(int source, int target, int from, int to)
{
    const double scale = double(source) / double(target), radius = std::max(1.0, scale);
    return {std::clamp(int(std::floor((from + 0.5) * scale - 0.5 - radius)), 0, source - 1),
            std::clamp(int(std::ceil((to + 0.5) * scale - 0.5 + radius)), 0, source - 1)};
}

// The runs [from, to) of the columns of `part` (target pixels) where
// `picture` stretched onto `target` inks something; all of them for an
// opaque picture.
std::vector<std::pair<int, int>> inkedColumns(const QImage &picture, QSize target, const QRect &part)
{
    if (!picture.hasAlphaChannel())
        return {{part.left(), part.right() + 1}};
    const QImage blocks = inkedBlocks(picture);
    const auto [top, bottom] = reach(picture.height(), target.height(), part.top(), part.bottom());
    std::vector<bool> inked(std::size_t(blocks.width()), false);
    for (int by = top / kBlock; by <= bottom / kBlock; ++by) {
        const uchar *row = blocks.constScanLine(by);
        for (int bx = 0; bx < blocks.width(); ++bx)
            inked[std::size_t(bx)] = inked[std::size_t(bx)] || row[bx] != 0;
    }
    const auto inkedAt = [&](int x) {
        const auto [left, right] = reach(picture.width(), target.width(), x, x);
        for (int bx = left / kBlock; bx <= right / kBlock; ++bx)
            if (inked[std::size_t(bx)])
                return true;
        return false;
    };
    std::vector<std::pair<int, int>> runs;
    for (int x = part.left(); x <= part.right();) {
        while (x <= part.right() && !inkedAt(x))
            ++x;
        const int from = x;
        while (x <= part.right() && inkedAt(x))
            ++x;
        if (x > from)
            runs.emplace_back(from, x);
    }
    return runs;
}

// The part `part` (the painter's coordinates, inside `target`) of `picture`
// stretched onto `target`, scaled into memory this thread keeps: a large
// picture is drawn band after band.
void drawScaledPart(QPainter &p, const QImage &picture, const QRect &target, const QRect &part)
{
    thread_local std::vector<QRgb> scratch;
    scratch.resize(std::size_t(part.width()) * std::size_t(part.height()));
    scaleInto(picture, target.size(), part.translated(-target.topLeft()), scratch.data(), part.width());
    const QImage pixels(reinterpret_cast<const uchar *>(scratch.data()), part.width(), part.height(),
                        qsizetype(part.width()) * 4, QImage::Format_ARGB32_Premultiplied);
    p.drawImage(part.topLeft(), pixels);
}

} // namespace

void drawStretched(QPainter &p, const QImage &picture, const QRect &target, const QRect &exposed)
{
    const QRect visible = target & exposed;
    if (visible.isEmpty() || picture.isNull())
        return;
    const QRect inTarget = visible.translated(-target.topLeft());
    // Converted once when its format asks for it; a picture of the page's
    // size is converted as it is drawn, never copied whole for every band.
    const QImage source =
        std::int64_t(picture.width()) * picture.height() <= kScaledWhole ? drawablePicture(picture) : picture;
    if (picture.size() == target.size()) {
        p.drawImage(visible.topLeft(), source, inTarget);
        return;
    }
    if (std::int64_t(target.width()) * target.height() <= kScaledWhole) {
        const QImage whole = keptPicture(pictureKey("scaled", picture, target.size()), [&] {
            return scaledPart(source, target.size(), QRect(QPoint(0, 0), target.size()));
        });
        p.drawImage(visible.topLeft(), whole, inTarget);
        return;
    }
    // Only the columns where the picture inks something (a frame's holes
    // are left as they are: they would draw nothing).
    for (const auto &[from, to] : inkedColumns(source, target.size(), inTarget))
        drawScaledPart(p, source, target,
                       QRect(from, inTarget.top(), to - from, inTarget.height()).translated(target.topLeft()));
}

} // namespace mirale
