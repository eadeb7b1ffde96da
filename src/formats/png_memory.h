// SPDX-License-Identifier: MIT
#pragma once

#include <cstring>

#include <png.h>

namespace mirale {

// libpng reading a PNG from the bytes in memory, for the readers of
// formats/ that use libpng beside Qt's plugin.
struct PngCursor
{
    const png_byte *data;
    png_size_t size;
    png_size_t at;
};

inline void readPngFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto *cursor = static_cast<PngCursor *>(png_get_io_ptr(png));
    if (length > cursor->size - cursor->at)
        png_error(png, "end of data");
    std::memcpy(out, cursor->data + cursor->at, length);
    cursor->at += length;
}

// Keeps libpng's warnings and errors off stderr: the callers say what went wrong.
inline void pngSilent(png_structp, png_const_charp) { }

} // namespace mirale
