// SPDX-License-Identifier: MIT
#include "formats/decoders.h"
#include "formats/png_memory.h"

#include "model/error.h"
#include "model/photo_errors.h"

#include <QSysInfo>

#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include <png.h>

// Qt's PNG reader (Qt 6.4) gives a 16-bit grey or colour PNG whose
// transparency is a colour key (a tRNS chunk, as ImageMagick writes a
// frame with transparent parts) with its rows misread: a quarter of each
// row is lost and the alpha holds a colour. libpng reads those itself,
// turned into 16-bit RGBA; every other PNG stays Qt's.

namespace mirale {

namespace {

// Whether the header is that of a 16-bit grey or colour PNG with a colour
// key; the header and the chunks before the pixels are read to tell.
bool isKeyedDeep(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    return png_get_bit_depth(png, info) == 16 && (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB)
        && png_get_valid(png, info, PNG_INFO_tRNS);
}

// The rows into `rows` (a 16-bit RGBA picture's, in the machine's byte
// order); holds nothing with a destructor: libpng's errors jump out of it.
bool readRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_tRNS_to_alpha(png);
    png_set_gray_to_rgb(png);
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    return true;
}

} // namespace

std::optional<QImage> readKeyedDeepPng(const QByteArray &bytes, QSize size)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngSilent, pngSilent);
    if (!png)
        throw Error(photoOutOfMemoryMessage());
    png_set_chunk_malloc_max(png, png_alloc_size_t(16) << 20);
    png_infop info = png_create_info_struct(png);
    PngCursor cursor{reinterpret_cast<const png_byte *>(bytes.constData()), png_size_t(bytes.size()), 0};
    std::optional<QImage> out;
    if (info) {
        png_set_read_fn(png, &cursor, readPngFromMemory);
        const bool keyed = isKeyedDeep(png, info);
        if (keyed && QSize(int(png_get_image_width(png, info)), int(png_get_image_height(png, info))) == size) {
            QImage picture(size, QImage::Format_RGBA64);
            std::vector<png_bytep> rows(std::size_t(size.height()));
            for (int y = 0; y < size.height() && !picture.isNull(); ++y)
                rows[std::size_t(y)] = picture.scanLine(y);
            // Damaged or cut short, a null picture: the caller says which.
            const bool read = !picture.isNull() && readRows(png, info, rows.data());
            out = read ? std::move(picture) : QImage();
        }
    }
    const bool hadInfo = info != nullptr;
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); // sets `info` to null
    if (!hadInfo)
        throw Error(photoOutOfMemoryMessage());
    return out;
}

} // namespace mirale
