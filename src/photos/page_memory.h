// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>

namespace mirale {

// Where the bitmaps of cells come from. A large bitmap gets a mapping of its
// own, backed by huge pages where the system allows and filled in one call:
// a cell of a few megapixels would otherwise take thousands of page faults
// as it is first written, which costs more than gathering its pixels. On a
// system without mmap, the bitmaps are plain QImages.

// A Format_RGB32 bitmap for a cell, refused beyond the page limits
// (cellTooLargeMessage) and when memory cannot be had
// (photoOutOfMemoryMessage). Its pixels are not cleared.
QImage newBitmap(std::int64_t width, std::int64_t height);

// While one of these lives, the memory of large cell bitmaps that are
// released is kept for the next ones instead of going back to the system (a
// batch that drops each cell once it is drawn then needs far less fresh
// memory: memory that was never touched costs far more to hand out than
// memory used before). Everything kept is given back when the last one
// ends. Used by batch rendering; the editor never opens such a scope.
class BitmapReuse
{
public:
    BitmapReuse();
    ~BitmapReuse();
    BitmapReuse(const BitmapReuse &) = delete;
    BitmapReuse &operator=(const BitmapReuse &) = delete;
};

} // namespace mirale
