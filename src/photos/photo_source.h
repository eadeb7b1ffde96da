// SPDX-License-Identifier: MIT
#pragma once

#include "formats/photo_format.h"
#include "model/print_settings.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace mirale {

class JpegPhoto;
struct CoverFit;

// One photo opened for placing, whatever its format: a JPEG is decoded as it
// is fitted (only what the cell needs, see photo_placement.cpp); a photo of
// another format is decoded whole on opening (formats/photo_format.h). Its
// upright size and colour profile are known on opening. Throws mirale::Error
// with a message of photo_errors.h.
class PhotoSource
{
public:
    // From the file: a JPEG is read as fast as it can be, with the checks of
    // readPhotoFile; any other format is then read again whole.
    explicit PhotoSource(const QString &path);
    // From a file's bytes (readPhotoFile), shared rather than copied.
    explicit PhotoSource(const QByteArray &bytes);
    ~PhotoSource();
    PhotoSource(const PhotoSource &) = delete;
    PhotoSource &operator=(const PhotoSource &) = delete;

    QSize uprightSize() const;
    QByteArray iccProfile() const;

    // The cell bitmap of the fit `f`, before any colour change. Once only
    // for a JPEG, whose decoder moves on as it fits.
    QImage fit(const CoverFit &f, int cellWidth, int cellHeight, Resampling resampling);

    // The photo upright and in sRGB, at least `atLeast` in size (or whole),
    // for a preview: a JPEG by a reduced decode, another format scaled down.
    QImage preview(QSize atLeast);

private:
    std::unique_ptr<JpegPhoto> m_jpeg;
    DecodedPhoto m_other;
};

} // namespace mirale
