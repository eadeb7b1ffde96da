// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"

#include <QImage>

#include <memory>

class QIODevice;

namespace mirale {

// One baseline JPEG (YCbCr, libjpeg's standard tables at the settings'
// quality, colour at half or full resolution, the print density in the JFIF
// header, an sRGB ICC profile) written into a device from the top, band by
// band, from Format_RGB32 rows.
// libjpeg's errors and a failed write to the device throw Error.
class JpegEncoder
{
public:
    JpegEncoder(QIODevice &device, int width, int height, const JpegSettings &settings);
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder &) = delete;
    JpegEncoder &operator=(const JpegEncoder &) = delete;

    // The first `rows` rows of `band` are the next rows of the picture.
    void write(const QImage &band, int rows);
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mirale
