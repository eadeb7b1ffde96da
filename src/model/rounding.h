// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace mirale {

// Every float-to-int conversion in Mirale goes through here: nearest integer,
// halves to the even neighbour (2.5 -> 2, 3.5 -> 4, 998.5 -> 998).
// Out-of-range values saturate instead of being undefined.
inline int roundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v); // default rounding mode is to-nearest-even
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Round(a * b / c), with the product exact and the quotient in floating point,
// as the cover-fit sizes are computed. 64-bit: a thin photo covering a wide
// cell scales beyond int. The product must fit 53 bits to stay exact.
inline std::int64_t roundScaled(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        return 0;
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(a * b) / static_cast<double>(c)));
}

// The nearest-neighbour rule used by every plain stretch: target index i of a
// span of `target` pixels takes source index floor((2i + 1) * source / (2 * target)),
// the source pixel under the target pixel's centre.
inline int nearestSource(int i, int source, int target)
{
    return static_cast<int>((2 * static_cast<long long>(i) + 1) * source / (2 * static_cast<long long>(target)));
}

} // namespace mirale
