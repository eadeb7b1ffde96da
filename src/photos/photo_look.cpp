// SPDX-License-Identifier: MIT
#include "photos/photo_look.h"

#include <algorithm>

namespace mirale {

namespace {

// The grey of a pixel, Rec. 601 weights in 256ths.
inline int luma(QRgb p) { return (77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p) + 128) >> 8; }

// The usual sepia matrix, in 1024ths.
inline QRgb sepia(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    const auto channel = [&](int kr, int kg, int kb) { return std::min(255, (kr * r + kg * g + kb * b + 512) >> 10); };
    return qRgb(channel(402, 787, 194), channel(357, 702, 172), channel(279, 547, 134));
}

} // namespace

void applyTone(QImage &bitmap, PhotoTone tone)
{
    if (tone == PhotoTone::Colour || bitmap.isNull())
        return;
    if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        if (tone == PhotoTone::Grey) {
            for (int x = 0; x < bitmap.width(); ++x) {
                const int v = luma(line[x]);
                line[x] = qRgb(v, v, v);
            }
        } else {
            for (int x = 0; x < bitmap.width(); ++x)
                line[x] = sepia(line[x]);
        }
    }
}

} // namespace mirale
