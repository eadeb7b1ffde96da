// SPDX-License-Identifier: MIT
// One photo into one cell, written as PNG, for comparing our resampling
// with other tools (bench/smooth_quality.sh).
// Usage: mirale-smooth-cell PHOTO.jpg WIDTH HEIGHT OUT.png [plain|smooth]
#include "io/photo_file.h"
#include "model/error.h"
#include "photos/photo_placement.h"

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr, "usage: %s PHOTO.jpg WIDTH HEIGHT OUT.png [plain|smooth]\n", argv[0]);
        return 2;
    }
    const bool plain = argc == 6 && QString::fromLocal8Bit(argv[5]) == QLatin1String("plain");
    try {
        const QImage cell =
            mirale::fitPhoto(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]).toLongLong(),
                             QString::fromLocal8Bit(argv[3]).toLongLong(),
                             plain ? mirale::Resampling::Plain : mirale::Resampling::Smooth);
        if (!cell.save(QString::fromLocal8Bit(argv[4]), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[4]);
            return 1;
        }
    } catch (const mirale::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
