// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

namespace mirale {

// The weights of one direction of a resize from `in` pixels to `out`,
// centre on centre: Lanczos-3 stretched to the input's pixels when
// shrinking, Catmull-Rom bicubic when enlarging (or keeping the size).
// Taps past either end fall on the edge pixel (edges repeated). Every
// output pixel has `taps` coefficients in fixed point, summing to exactly
// 1 << kResampleBits, on the input pixels [first[i], first[i] + taps);
// first[i] + taps never passes `in`.
constexpr int kResampleBits = 14;
struct ResampleWeights
{
    int taps = 0;
    std::vector<int> first;
    std::vector<std::int16_t> coefficients; // out * taps
};
ResampleWeights resampleWeights(int in, int out);

// The code paths of the resize: the same integer arithmetic, bit for bit.
enum class ResampleCode { Portable, Sse2, Avx2 };
// The paths this processor runs, slowest first.
std::vector<ResampleCode> resampleCodes();

// Resizes a picture of inWidth x inHeight RGB32 pixels, read from its top
// one row at a time, into `out` (Format_RGB32, of the size wanted).
// readRow(pixels) writes the next row into `pixels`, `rowPixels` long; the
// picture's columns are [offset, offset + inWidth) of it. The vertical pass
// runs on whole rows as they arrive (a ring of the rows its filter spans),
// the horizontal one on each output row. Throws mirale::Error when memory
// runs out.
void resample(int inWidth, int inHeight, int rowPixels, int offset, const std::function<void(QRgb *)> &readRow,
              QImage &out, ResampleCode code);
void resample(int inWidth, int inHeight, int rowPixels, int offset, const std::function<void(QRgb *)> &readRow,
              QImage &out);

} // namespace mirale
