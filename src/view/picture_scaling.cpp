// SPDX-License-Identifier: MIT
#include "view/picture_scaling.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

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
        raw.assign(std::size_t(last - first + 1), 0.0);
        double sum = 0;
        for (int i = low; i <= high; ++i) {
            const double w = std::max(0.0, 1.0 - std::abs(i - centre) / radius);
            raw[std::size_t(std::clamp(i, first, last) - first)] += w;
            sum += w;
        }
        // Whole 2^14ths, the rounding left to the heaviest.
        taps.first.push_back(first);
        taps.count.push_back(last - first + 1);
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

// One picture row filtered across into the visible columns: four 16-bit
// channels a pixel, in 2^7ths.
void filterAcross(const QRgb *row, const SideTaps &across, std::uint16_t *out)
{
    const std::size_t columns = across.first.size();
    for (std::size_t k = 0; k < columns; ++k) {
        const QRgb *in = row + across.first[k];
        const std::int32_t *w = across.weights.data() + across.offset[k];
        std::int32_t b = 0, g = 0, r = 0, a = 0;
        for (int t = 0; t < across.count[k]; ++t) {
            const QRgb p = in[t];
            b += std::int32_t(p & 0xFF) * w[t];
            g += std::int32_t((p >> 8) & 0xFF) * w[t];
            r += std::int32_t((p >> 16) & 0xFF) * w[t];
            a += std::int32_t(p >> 24) * w[t];
        }
        constexpr int shift = kWeightBits - kAcrossBits, half = 1 << (shift - 1);
        out[4 * k] = std::uint16_t((b + half) >> shift);
        out[4 * k + 1] = std::uint16_t((g + half) >> shift);
        out[4 * k + 2] = std::uint16_t((r + half) >> shift);
        out[4 * k + 3] = std::uint16_t((a + half) >> shift);
    }
}

// The filtered rows a target row combines, weighted, into premultiplied pixels.
void combineDown(const std::deque<std::vector<std::uint16_t>> &rows, std::size_t firstRow, int count,
                 const std::int32_t *weights, std::vector<std::int32_t> &sum, QRgb *out)
{
    std::fill(sum.begin(), sum.end(), 0);
    const std::size_t n = sum.size();
    for (int t = 0; t < count; ++t) {
        const std::uint16_t *row = rows[firstRow + std::size_t(t)].data();
        const std::int32_t w = weights[t];
        for (std::size_t i = 0; i < n; ++i)
            sum[i] += std::int32_t(row[i]) * w;
    }
    constexpr int shift = kWeightBits + kAcrossBits, half = 1 << (shift - 1);
    for (std::size_t k = 0; k < n / 4; ++k) {
        const int a = std::min(255, (sum[4 * k + 3] + half) >> shift);
        const auto channel = [&](std::size_t c) {
            return std::uint32_t(std::min(a, (sum[4 * k + c] + half) >> shift));
        };
        out[k] = (std::uint32_t(a) << 24) | (channel(2) << 16) | (channel(1) << 8) | channel(0);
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

QImage scaledPart(const QImage &picture, QSize target, const QRect &visible)
{
    const QRect part = visible & QRect(QPoint(0, 0), target);
    if (part.isEmpty() || picture.isNull())
        return {};
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    const SideTaps across = sideTaps(picture.width(), target.width(), part.left(), part.right() + 1);
    const SideTaps down = sideTaps(picture.height(), target.height(), part.top(), part.bottom() + 1);
    // The filtered rows from picture row `base` on: the rows a target row
    // weighs never go back up, so those above it are let go.
    std::deque<std::vector<std::uint16_t>> rows;
    int base = down.first.front();
    std::vector<std::int32_t> sum(std::size_t(part.width()) * 4);
    std::vector<QRgb> converted;
    for (int j = 0; j < part.height(); ++j) {
        const int first = down.first[std::size_t(j)], count = down.count[std::size_t(j)];
        while (base < first && !rows.empty()) {
            rows.pop_front();
            ++base;
        }
        if (rows.empty())
            base = first;
        while (base + int(rows.size()) < first + count) {
            const int y = base + int(rows.size());
            std::vector<std::uint16_t> row(std::size_t(part.width()) * 4);
            filterAcross(premultipliedRow(picture, y, converted), across, row.data());
            rows.push_back(std::move(row));
        }
        combineDown(rows, std::size_t(first - base), count, down.weights.data() + down.offset[std::size_t(j)], sum,
                    reinterpret_cast<QRgb *>(out.scanLine(j)));
    }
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

void drawStretched(QPainter &p, const QImage &picture, const QRect &target, const QRect &exposed)
{
    const QRect visible = target & exposed;
    if (visible.isEmpty() || picture.isNull())
        return;
    const QRect inTarget = visible.translated(-target.topLeft());
    if (picture.size() == target.size()) {
        // Converted as it is drawn when its format asks for it: a picture
        // of the page's size is not copied whole for every band.
        const std::int64_t pixels = std::int64_t(picture.width()) * picture.height();
        p.drawImage(visible.topLeft(), pixels <= kScaledWhole ? drawablePicture(picture) : picture, inTarget);
        return;
    }
    if (std::int64_t(target.width()) * target.height() <= kScaledWhole) {
        const QImage whole = keptPicture(pictureKey("scaled", picture, target.size()), [&] {
            return scaledPart(picture, target.size(), QRect(QPoint(0, 0), target.size()));
        });
        p.drawImage(visible.topLeft(), whole, inTarget);
        return;
    }
    p.drawImage(visible.topLeft(), scaledPart(picture, target.size(), inTarget));
}

} // namespace mirale
