// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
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
// A photo file. Even the densest JPEG (quality 100, no chroma subsampling,
// pure noise) takes about 3 bytes a pixel, less than its decoded pixels
// (4 bytes each), so a file larger than the largest photo's pixels is no
// photo this program could decode. Reading stops there.
inline constexpr std::int64_t kMaxPhotoFileBytes = kMaxPhotoPixels * 4;
// What the JPEG decoder may hold besides our bitmaps. A progressive photo
// keeps every coefficient of the picture (2 bytes per sample): a few hundred
// bytes of header can claim gigabytes. 1 GiB holds the largest photo above
// in 4:2:0, the usual camera sampling.
inline constexpr std::int64_t kMaxDecoderBytes = std::int64_t(1) << 30;

// What the photo decoders of the process may hold at once, all the photos
// decoded together (formats/decode_budget.h): the bytes each decoder really
// allocates, its picture, its own copies and what it keeps from the file,
// not 4 bytes a pixel. One photo of the usual kinds at kMaxPhotoPixels fits
// alone: an 8-bit PNG, TIFF or lossy WebP (1 GiB), a progressive 4:2:0 JPEG
// (768 MiB of coefficients), an 8-bit HEIF up to about 230 megapixels.
// Deeper or transparent pictures, whose decoders take two to three times
// more, are refused beyond about a hundred megapixels (16 bits a channel)
// rather than take over 3 GB each.
inline constexpr std::int64_t kDecodeBudgetBytes = std::int64_t(3) << 29; // 1.5 GiB

// A template holds at most this many lines, full, cell and sub-cell lines
// together. Far beyond any template a person draws, and as many as the editor
// still redraws within one frame when they all show at once, zoomed out on a
// full-HD screen: each line seen costs the painter about 2 microseconds,
// however the lines are indexed (see the repaint benchmark). The editor adds no line beyond it, so every
// template it saves opens again.
inline constexpr std::size_t kMaxTemplateLines = 5000;

inline bool fits(std::int64_t width, std::int64_t height, std::int64_t maxPixels = kMaxPixels)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= maxPixels;
}

} // namespace mirale::limits
