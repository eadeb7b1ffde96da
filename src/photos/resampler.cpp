// SPDX-License-Identifier: MIT
#include "photos/resampler.h"

#include "model/error.h"
#include "model/photo_errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__x86_64__) && defined(__SSE2__)
#define MIRALE_RESAMPLE_X86 1
#include <immintrin.h>
#endif

// Written here rather than taken from a library, by measurement: a 24 MP
// photo's band (3555 x 4000 from a half-size decode) into a 2000 x 2250 cell
// took libswscale 195 to 280 ms (Lanczos, packed BGR0), 93 to 118 ms even
// in planar GBRP; libvips' Lanczos-3 reduce is slower still, and Qt's smooth
// scaling aliases. The page of 12 such photos spent as long resampling as
// decoding. This one does the same filter in 16-bit fixed point with SSE2,
// or AVX2 where the processor has it.

namespace mirale {

namespace {

// Fractional bits of the vertical pass's output (16-bit, signed: the
// filters' lobes overshoot 0..255 by a third at most, 255 * 64 * 1.33 fits).
constexpr int kMidBits = 6;
constexpr int kVerticalShift = kResampleBits - kMidBits;
constexpr int kHorizontalShift = kResampleBits + kMidBits;

double lanczos3(double x)
{
    x = std::abs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

double catmullRom(double x)
{
    x = std::abs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// Two 16-bit coefficients as one 32-bit lane, the first in the low half:
// what pmaddwd multiplies with a pair of interleaved samples.
std::int32_t pairOf(std::int16_t a, std::int16_t b)
{
    return std::int32_t(std::uint32_t(std::uint16_t(a)) | (std::uint32_t(std::uint16_t(b)) << 16));
}

// Each output pixel's coefficients in pairs, the odd one out paired with 0.
std::vector<std::int32_t> pairedCoefficients(const ResampleWeights &w, int pairs)
{
    const std::size_t n = w.first.size();
    std::vector<std::int32_t> paired(n * std::size_t(pairs), 0);
    for (std::size_t i = 0; i < n; ++i)
        for (int t = 0; t < w.taps; t += 2) {
            const std::int16_t a = w.coefficients[i * std::size_t(w.taps) + std::size_t(t)];
            const std::int16_t b = t + 1 < w.taps ? w.coefficients[i * std::size_t(w.taps) + std::size_t(t) + 1] : 0;
            paired[i * std::size_t(pairs) + std::size_t(t / 2)] = pairOf(a, b);
        }
    return paired;
}

std::int16_t coefficientOf(std::int32_t pair, int half)
{
    return std::int16_t(std::uint16_t(std::uint32_t(pair) >> (16 * half)));
}

// The vertical pass: `bytes` samples of the rows rows[0..2 * pairs), each
// pair of rows weighted by one paired coefficient, into 16-bit samples with
// kMidBits fractional bits. Samples up to the next multiple of 32 are
// written; the rows are read as far.
using VerticalPass = void (*)(const std::uint8_t *const *rows, const std::int32_t *coefficients, int pairs, int bytes,
                              std::int16_t *mid);
// The horizontal pass: output pixel i of `width` from the samples of pixels
// [first[i], first[i] + 2 * pairs) of `mid`.
using HorizontalPass = void (*)(const std::int16_t *mid, const int *first, const std::int32_t *coefficients, int pairs,
                                int width, QRgb *out);

void verticalPortable(const std::uint8_t *const *rows, const std::int32_t *coefficients, int pairs, int bytes,
                      std::int16_t *mid)
{
    for (int x = 0; x < bytes; ++x) {
        std::int32_t sum = 0;
        for (int t = 0; t < pairs; ++t)
            sum += coefficientOf(coefficients[t], 0) * rows[2 * t][x]
                + coefficientOf(coefficients[t], 1) * rows[2 * t + 1][x];
        sum = (sum + (1 << (kVerticalShift - 1))) >> kVerticalShift;
        mid[x] = std::int16_t(std::clamp<std::int32_t>(sum, INT16_MIN, INT16_MAX));
    }
}

void horizontalPortable(const std::int16_t *mid, const int *first, const std::int32_t *coefficients, int pairs,
                        int width, QRgb *out)
{
    for (int i = 0; i < width; ++i) {
        const std::int16_t *p = mid + 4 * std::ptrdiff_t(first[i]);
        const std::int32_t *c = coefficients + std::ptrdiff_t(i) * pairs;
        QRgb pixel = 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch) {
            std::int32_t sum = 0;
            for (int t = 0; t < pairs; ++t)
                sum += coefficientOf(c[t], 0) * p[8 * t + ch] + coefficientOf(c[t], 1) * p[8 * t + 4 + ch];
            sum = (sum + (1 << (kHorizontalShift - 1))) >> kHorizontalShift;
            pixel |= QRgb(std::clamp<std::int32_t>(sum, 0, 255)) << (8 * ch);
        }
        out[i] = pixel;
    }
}

#ifdef MIRALE_RESAMPLE_X86

void verticalSse2(const std::uint8_t *const *rows, const std::int32_t *coefficients, int pairs, int bytes,
                  std::int16_t *mid)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kVerticalShift - 1));
    for (int x = 0; x < bytes; x += 16) {
        __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int t = 0; t < pairs; ++t) {
            const __m128i c = _mm_set1_epi32(coefficients[t]);
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[2 * t] + x));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[2 * t + 1] + x));
            const __m128i lo = _mm_unpacklo_epi8(p, q), hi = _mm_unpackhi_epi8(p, q);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), c));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), c));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), c));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), c));
        }
        a0 = _mm_srai_epi32(_mm_add_epi32(a0, round), kVerticalShift);
        a1 = _mm_srai_epi32(_mm_add_epi32(a1, round), kVerticalShift);
        a2 = _mm_srai_epi32(_mm_add_epi32(a2, round), kVerticalShift);
        a3 = _mm_srai_epi32(_mm_add_epi32(a3, round), kVerticalShift);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(mid + x), _mm_packs_epi32(a0, a1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(mid + x + 8), _mm_packs_epi32(a2, a3));
    }
}

// The two pixels of `p` (B G R A, B G R A) as channel pairs (B B G G R R A A).
inline __m128i channelPairs(__m128i p) { return _mm_unpacklo_epi16(p, _mm_srli_si128(p, 8)); }

inline QRgb packPixel(__m128i sum)
{
    const __m128i round = _mm_set1_epi32(1 << (kHorizontalShift - 1));
    sum = _mm_srai_epi32(_mm_add_epi32(sum, round), kHorizontalShift);
    const __m128i words = _mm_packs_epi32(sum, sum);
    return QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) | 0xFF000000u;
}

void horizontalSse2(const std::int16_t *mid, const int *first, const std::int32_t *coefficients, int pairs, int width,
                    QRgb *out)
{
    for (int i = 0; i < width; ++i) {
        const std::int16_t *p = mid + 4 * std::ptrdiff_t(first[i]);
        const std::int32_t *c = coefficients + std::ptrdiff_t(i) * pairs;
        __m128i sum = _mm_setzero_si128();
        for (int t = 0; t < pairs; ++t) {
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8 * t));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(channelPairs(two), _mm_set1_epi32(c[t])));
        }
        out[i] = packPixel(sum);
    }
}

__attribute__((target("avx2"))) void verticalAvx2(const std::uint8_t *const *rows, const std::int32_t *coefficients,
                                                  int pairs, int bytes, std::int16_t *mid)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(1 << (kVerticalShift - 1));
    for (int x = 0; x < bytes; x += 32) {
        __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int t = 0; t < pairs; ++t) {
            const __m256i c = _mm256_set1_epi32(coefficients[t]);
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[2 * t] + x));
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[2 * t + 1] + x));
            const __m256i lo = _mm256_unpacklo_epi8(p, q), hi = _mm256_unpackhi_epi8(p, q);
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), c));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), c));
            a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), c));
            a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), c));
        }
        a0 = _mm256_srai_epi32(_mm256_add_epi32(a0, round), kVerticalShift);
        a1 = _mm256_srai_epi32(_mm256_add_epi32(a1, round), kVerticalShift);
        a2 = _mm256_srai_epi32(_mm256_add_epi32(a2, round), kVerticalShift);
        a3 = _mm256_srai_epi32(_mm256_add_epi32(a3, round), kVerticalShift);
        // The unpacks and packs work within each 128-bit lane: samples 0-7
        // and 16-23 in the first pack, 8-15 and 24-31 in the second.
        const __m256i first = _mm256_packs_epi32(a0, a1), second = _mm256_packs_epi32(a2, a3);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(mid + x), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(mid + x + 16), _mm256_permute2x128_si256(first, second, 0x31));
    }
}

// Four taps at a time: two pixels' channel pairs in each 128-bit lane.
__attribute__((target("avx2"))) void horizontalAvx2(const std::int16_t *mid, const int *first,
                                                    const std::int32_t *coefficients, int pairs, int width, QRgb *out)
{
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    for (int i = 0; i < width; ++i) {
        const std::int16_t *p = mid + 4 * std::ptrdiff_t(first[i]);
        const std::int32_t *c = coefficients + std::ptrdiff_t(i) * pairs;
        __m256i sum = _mm256_setzero_si256();
        int t = 0;
        for (; t + 1 < pairs; t += 2) {
            const __m256i four = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 8 * t));
            const __m256i twoPairs = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(c + t))), spread);
            sum = _mm256_add_epi32(
                sum, _mm256_madd_epi16(_mm256_unpacklo_epi16(four, _mm256_srli_si256(four, 8)), twoPairs));
        }
        __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        if (t < pairs) {
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8 * t));
            total = _mm_add_epi32(total, _mm_madd_epi16(channelPairs(two), _mm_set1_epi32(c[t])));
        }
        out[i] = packPixel(total);
    }
}

#endif

// A zeroed buffer of `count` T, its start aligned to 64 bytes.
template<typename T>
class AlignedBuffer
{
public:
    explicit AlignedBuffer(std::size_t count)
    {
        try {
            m_storage.resize(count + 64 / sizeof(T));
        } catch (const std::bad_alloc &) {
            throw Error(photoOutOfMemoryMessage());
        }
        const auto address = reinterpret_cast<std::uintptr_t>(m_storage.data());
        m_data = m_storage.data() + (64 - address % 64) % 64 / sizeof(T);
    }
    T *data() { return m_data; }

private:
    std::vector<T> m_storage;
    T *m_data = nullptr;
};

} // namespace

ResampleWeights resampleWeights(int in, int out)
{
    const double scale = double(in) / out;
    const bool shrinks = in > out;
    const double stretch = shrinks ? scale : 1.0;
    const double radius = (shrinks ? 3.0 : 2.0) * stretch;
    const auto filter = [&](double x) { return shrinks ? lanczos3(x / stretch) : catmullRom(x); };

    // The taps [kmin, kmax] of output pixel i, before the edges fold them.
    const auto span = [&](int i) {
        const double centre = (i + 0.5) * scale;
        return std::pair<std::int64_t, std::int64_t>(std::int64_t(std::ceil(centre - radius - 0.5)),
                                                     std::int64_t(std::floor(centre + radius - 0.5)));
    };
    ResampleWeights w;
    w.first.resize(std::size_t(out));
    for (int i = 0; i < out; ++i) {
        const auto [kmin, kmax] = span(i);
        const std::int64_t lo = std::clamp<std::int64_t>(kmin, 0, in - 1),
                           hi = std::clamp<std::int64_t>(kmax, 0, in - 1);
        w.taps = std::max(w.taps, int(hi - lo + 1));
        w.first[std::size_t(i)] = int(lo);
    }
    w.coefficients.resize(std::size_t(out) * std::size_t(w.taps));

    std::vector<double> weights(std::size_t(w.taps));
    for (int i = 0; i < out; ++i) {
        const int first = std::min(w.first[std::size_t(i)], in - w.taps);
        w.first[std::size_t(i)] = first;
        std::fill(weights.begin(), weights.end(), 0.0);
        const double centre = (i + 0.5) * scale;
        const auto [kmin, kmax] = span(i);
        double sum = 0;
        for (std::int64_t k = kmin; k <= kmax; ++k) {
            const double v = filter(double(k) + 0.5 - centre);
            weights[std::size_t(std::clamp<std::int64_t>(k, 0, in - 1) - first)] += v;
            sum += v;
        }
        // Rounded to fixed point through the running total, so that each
        // coefficient is off by less than a unit and their sum is exact: a
        // flat picture stays exactly flat.
        std::int16_t *c = w.coefficients.data() + std::size_t(i) * std::size_t(w.taps);
        double running = 0;
        long before = 0;
        for (std::size_t t = 0; t < weights.size(); ++t) {
            running += weights[t];
            const long upTo =
                t + 1 == weights.size() ? 1L << kResampleBits : std::lround(running / sum * (1 << kResampleBits));
            c[t] = std::int16_t(upTo - before);
            before = upTo;
        }
    }
    return w;
}

std::vector<ResampleCode> resampleCodes()
{
    std::vector<ResampleCode> codes{ResampleCode::Portable};
#ifdef MIRALE_RESAMPLE_X86
    codes.push_back(ResampleCode::Sse2);
    if (__builtin_cpu_supports("avx2"))
        codes.push_back(ResampleCode::Avx2);
#endif
    return codes;
}

void resample(int inWidth, int inHeight, int rowPixels, int offset, const std::function<void(QRgb *)> &readRow,
              QImage &out)
{
    static const ResampleCode best = resampleCodes().back();
    resample(inWidth, inHeight, rowPixels, offset, readRow, out, best);
}

void resample(int inWidth, int inHeight, int rowPixels, int offset, const std::function<void(QRgb *)> &readRow,
              QImage &out, ResampleCode code)
{
    VerticalPass vertical = verticalPortable;
    HorizontalPass horizontal = horizontalPortable;
#ifdef MIRALE_RESAMPLE_X86
    if (code == ResampleCode::Sse2) {
        vertical = verticalSse2;
        horizontal = horizontalSse2;
    } else if (code == ResampleCode::Avx2) {
        vertical = verticalAvx2;
        horizontal = horizontalAvx2;
    }
#else
    (void)code;
#endif

    const int outWidth = out.width(), outHeight = out.height();
    ResampleWeights across, down;
    std::vector<std::int32_t> acrossPairs, downPairs;
    try {
        across = resampleWeights(inWidth, outWidth);
        down = resampleWeights(inHeight, outHeight);
        acrossPairs = pairedCoefficients(across, (across.taps + 1) / 2);
        downPairs = pairedCoefficients(down, (down.taps + 1) / 2);
    } catch (const std::bad_alloc &) {
        throw Error(photoOutOfMemoryMessage());
    }
    const int hPairs = (across.taps + 1) / 2, vPairs = (down.taps + 1) / 2;

    // The ring of input rows: row r in slot r % taps. Each slot runs 8
    // pixels past the row (zeros), where the vertical pass reads up to the
    // next 32 bytes; `mid` likewise, and one pixel more that the horizontal
    // pass reads with a zero weight when its taps are odd.
    const std::size_t slotPixels = (std::size_t(rowPixels) + 8 + 15) / 16 * 16;
    AlignedBuffer<QRgb> ring(slotPixels * std::size_t(down.taps));
    AlignedBuffer<std::int16_t> mid(4 * (std::size_t(inWidth) + 16));
    const auto slot = [&](int row) { return ring.data() + slotPixels * std::size_t(row % down.taps); };

    std::vector<const std::uint8_t *> rows(std::size_t(2 * vPairs));
    int read = 0;
    for (int y = 0; y < outHeight; ++y) {
        const int first = down.first[std::size_t(y)];
        for (; read < first + down.taps; ++read)
            readRow(slot(read));
        for (int t = 0; t < 2 * vPairs; ++t)
            rows[std::size_t(t)] =
                reinterpret_cast<const std::uint8_t *>(slot(first + std::min(t, down.taps - 1)) + offset);
        vertical(rows.data(), downPairs.data() + std::ptrdiff_t(y) * vPairs, vPairs, 4 * inWidth, mid.data());
        horizontal(mid.data(), across.first.data(), acrossPairs.data(), hPairs, outWidth,
                   reinterpret_cast<QRgb *>(out.scanLine(y)));
    }
}

} // namespace mirale
