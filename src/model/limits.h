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
// allocates (its picture at its own depth, its own copies, our picture on
// white), not 4 bytes a pixel. A photo of kMaxPhotoPixels fits alone when
// its decoder needs at most 6 bytes a pixel: a JPEG (a few rows, or 3 bytes
// a pixel of coefficients for a progressive 4:2:0 one), an opaque 8-bit PNG,
// a lossy opaque WebP. The others are refused beyond 100 to 230 megapixels
// rather than take over 3 GB each: an 8-bit HEIF (7 bytes a pixel),
// transparency laid on white, a TIFF strip beside its picture, a lossless
// WebP (8), a 10-bit HEIF (13), 16 bits a channel (12 to 16).
inline constexpr std::int64_t kDecodeBudgetBytes = std::int64_t(3) << 29; // 1.5 GiB

// A template holds at most this many lines, full, cell and sub-cell lines
// together. Far beyond any template a person draws, and as many as the editor
// still redraws within one frame when they all show at once, zoomed out on a
// full-HD screen: each line seen costs the painter about 2 microseconds,
// however the lines are indexed (see the repaint benchmark). The editor adds no line beyond it, so every
// template it saves opens again.
inline constexpr std::size_t kMaxTemplateLines = 5000;

// The page's decor (model/decor.h), as a project may hold it and the
// programs let it grow: layers over the page (each image layer a picture
// of its own, decoded whole), the characters of a text or of a
// placeholder's value, the placeholders' values, and a text's size in
// points (a thousand points at 300 dpi is a letter 4166 pixels tall).
inline constexpr std::size_t kMaxDecorLayers = 100;
inline constexpr int kMaxDecorTextChars = 2000;
inline constexpr std::size_t kMaxDecorValues = 100;
inline constexpr int kMaxDecorWordChars = 64;
inline constexpr double kMinTextPoints = 1;
inline constexpr double kMaxTextPoints = 1000;

inline bool fits(std::int64_t width, std::int64_t height, std::int64_t maxPixels = kMaxPixels)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= maxPixels;
}

} // namespace mirale::limits
