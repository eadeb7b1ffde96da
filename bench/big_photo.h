// SPDX-License-Identifier: MIT
#pragma once
// The photo the placement benchmarks share: 6000 x 4000 (24 megapixels),
// quality 90, 4:2:0, a busy synthetic picture.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace bench {

// Streams a made-up picture through libjpeg one scanline at a time, so a single raw row is held in
// memory, and returns the path it was given. The noise starts from a fixed seed, so each run draws
// the same pixels.
inline constexpr int kWidth = 6000;
inline constexpr int kHeight = 4000;

// Writes a 6000 x 4000 quality-90 4:2:0 JPEG of a busy synthetic picture.
inline QString makePhoto(const QString &path)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // jpeg_set_quality comes after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(kWidth) * 4);
    unsigned seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The shift keeps the top five bits of the 32-bit state, so noise runs from 0 to 31.
            const int noise = int(seed >> 27);
            unsigned char *p = &row[std::size_t(x) * 4];
            p[0] = static_cast<unsigned char>((x / 7 + noise) & 0xFF);
            p[1] = static_cast<unsigned char>((y / 5 + 3 * noise) & 0xFF);
            p[2] = static_cast<unsigned char>(((x + y) / 11 + int(40 * std::sin(x * 0.01))) & 0xFF);
            p[3] = 0xFF;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
    return path;
}

// libjpeg-turbo's own full decode of a JPEG's bytes into an RGB32 image,
// the cost a placement is measured against.
inline QImage bareDecode(const QByteArray &data)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()), data.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    QImage out(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    JSAMPROW rows[16];
    while (cinfo.output_scanline < cinfo.output_height) {
        const int first = int(cinfo.output_scanline);
        const int count = std::min(16, out.height() - first);
        for (int i = 0; i < count; ++i)
            rows[i] = out.scanLine(first + i);
        jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count));
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}

} // namespace bench
