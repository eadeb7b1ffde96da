// SPDX-License-Identifier: MIT
#pragma once

#include "formats/photo_format.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace mirale {

class JpegPhoto;
struct CoverFit;

// One photo opened for placing from its file's bytes (read once, by
// io/photo_file.h, or kept in a project), whatever its format: the format is
// told from the bytes (formats/photo_format.h) and they go to its one
// decoder, shared rather than copied. A JPEG is decoded as it is fitted
// (only what the cell needs, see photo_placement.cpp); a photo of another
// format is decoded whole on opening. Its upright size and colour profile
// are known on opening. A look (template_model.h's PhotoLook) turns and
// mirrors it after its own orientation: its upright size, fits and previews
// are then those of the photo as it stands (the tone is the caller's, on the
// fitted pixels). Throws mirale::Error with a message of photo_errors.h.
class PhotoSource
{
public:
    explicit PhotoSource(const QByteArray &bytes, const PhotoLook &look = {});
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

// What PhotoSource(bytes, look).preview(atLeast) gives, sooner where it can:
// a HEIF by its embedded thumbnail when one is that large (decodeHeifThumbnail),
// rather than decoded whole. Throws mirale::Error as PhotoSource does.
QImage quickPreview(const QByteArray &bytes, QSize atLeast, const PhotoLook &look = {});

} // namespace mirale
