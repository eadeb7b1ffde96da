// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace mirale::limits {

// The largest inputs Mirale accepts, in one place. Every reader checks its
// input against these before it allocates anything large, and refuses what
// is beyond them with a clear message.
//
// 2^28 pixels is 1 GiB at 4 bytes a pixel: ten times a 10000 x 10000 page or
// five times a 50-megapixel photo, yet well inside a desktop's memory.
inline constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;
// libjpeg cannot hold a side beyond 65500; nothing else should need more.
inline constexpr int kMaxSide = 65500;

// A page (result image) and a cell bitmap.
inline constexpr std::int64_t kMaxPagePixels = kMaxPixels;
// A decoded photo.
inline constexpr std::int64_t kMaxPhotoPixels = kMaxPixels;
// A bitmap read back from a package.
inline constexpr std::int64_t kMaxBmpPixels = kMaxPixels;

inline bool fits(std::int64_t width, std::int64_t height, std::int64_t maxPixels = kMaxPixels)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= maxPixels;
}

} // namespace mirale::limits
