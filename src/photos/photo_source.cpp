// SPDX-License-Identifier: MIT
#include "photos/photo_source.h"

#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "model/photo_errors.h"
#include "photos/cell_bitmap.h"
#include "photos/colour_profile.h"
#include "photos/photo_placement.h"
#include "photos/smooth_fit.h"

namespace mirale {

PhotoSource::PhotoSource(const QByteArray &bytes, const PhotoLook &look)
{
    switch (const PhotoFormat format = photoFormatOf(bytes)) {
    case PhotoFormat::Jpeg:
        m_jpeg = std::make_unique<JpegPhoto>(bytes);
        break;
    case PhotoFormat::Unknown:
        throw Error(bytes.isEmpty() ? emptyPhotoMessage() : notAPhotoMessage());
    case PhotoFormat::Heif:
    case PhotoFormat::Png:
    case PhotoFormat::WebP:
    case PhotoFormat::Tiff:
        m_other = decodePhoto(bytes, format);
        break;
    }
    if (look.quarterTurns % 4 == 0 && !look.mirrored)
        return;
    if (m_jpeg)
        m_jpeg->setOrientation(composed(m_jpeg->orientation(), look.quarterTurns, look.mirrored));
    else
        m_other.orientation = composed(m_other.orientation, look.quarterTurns, look.mirrored);
}

// Defined here, where JpegPhoto is complete, as the unique_ptr needs to delete it.
PhotoSource::~PhotoSource() = default;

QSize PhotoSource::uprightSize() const
{
    return m_jpeg ? QSize(m_jpeg->uprightWidth(), m_jpeg->uprightHeight())
                  : QSize(m_other.uprightWidth(), m_other.uprightHeight());
}

QByteArray PhotoSource::iccProfile() const { return m_jpeg ? m_jpeg->iccProfile() : m_other.icc; }

QImage PhotoSource::fit(const CoverFit &f, int cellWidth, int cellHeight, Resampling resampling)
{
    if (m_jpeg)
        return resampling == Resampling::Smooth ? fitSmooth(*m_jpeg, f, cellWidth, cellHeight)
                                                : fitPlain(*m_jpeg, f, cellWidth, cellHeight);
    return resampling == Resampling::Smooth ? fitSmooth(m_other, f, cellWidth, cellHeight)
                                            : fitPlain(m_other, f, cellWidth, cellHeight);
}

namespace {

// A photo decoded whole, for a preview of at least `atLeast`: scaled as
// stored, then turned (the turn copies the small picture only).
QImage scaledPreview(const DecodedPhoto &photo, QSize atLeast)
{
    const QSize stored = photo.stored.size();
    const QSize wanted = swapsSides(photo.orientation) ? atLeast.transposed() : atLeast;
    const QSize size = stored.scaled(wanted, Qt::KeepAspectRatioByExpanding).boundedTo(stored);
    return uprightOf(photo.stored.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32),
                     photo.orientation);
}

} // namespace

QImage PhotoSource::preview(QSize atLeast)
{
    QImage preview;
    if (m_jpeg) {
        const bool turned = swapsSides(m_jpeg->orientation());
        const int wantWidth = turned ? atLeast.height() : atLeast.width();
        const int wantHeight = turned ? atLeast.width() : atLeast.height();
        for (const int eighths : {1, 2, 4, 8}) {
            m_jpeg->setScale(eighths);
            if (m_jpeg->scaledWidth() >= wantWidth && m_jpeg->scaledHeight() >= wantHeight)
                break;
        }
        preview = uprightOf(m_jpeg->decodeStored(), m_jpeg->orientation());
    } else {
        preview = scaledPreview(m_other, atLeast);
    }
    convertToSrgb(preview, iccProfile());
    return preview;
}

QImage quickPreview(const QByteArray &bytes, QSize atLeast, const PhotoLook &look)
{
    if (photoFormatOf(bytes) == PhotoFormat::Heif) {
        // libheif turns the thumbnail as it does the photo; the look turns it further.
        const Orientation turn = composed(Orientation::Normal, look.quarterTurns, look.mirrored);
        if (std::optional<DecodedPhoto> thumb =
                decodeHeifThumbnail(bytes, swapsSides(turn) ? atLeast.transposed() : atLeast)) {
            thumb->orientation = turn;
            QImage preview = scaledPreview(*thumb, atLeast);
            convertToSrgb(preview, thumb->icc);
            return preview;
        }
    }
    return PhotoSource(bytes, look).preview(atLeast);
}

} // namespace mirale
