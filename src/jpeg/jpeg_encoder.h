// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <memory>

class QIODevice;

namespace mirale {

// One baseline JPEG (YCbCr 4:2:0, libjpeg's standard tables at `quality`)
// written into a device from the top, band by band, from Format_RGB32 rows.
// libjpeg's errors and a failed write to the device throw Error.
class JpegEncoder
{
public:
    JpegEncoder(QIODevice &device, int width, int height, int quality);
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
