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
        // Scaled as stored, then turned: the turn copies the small picture only.
        const QSize stored = m_other.stored.size();
        const QSize wanted = swapsSides(m_other.orientation) ? atLeast.transposed() : atLeast;
        const QSize size = stored.scaled(wanted, Qt::KeepAspectRatioByExpanding).boundedTo(stored);
        preview = uprightOf(m_other.stored.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32),
                            m_other.orientation);
    }
    convertToSrgb(preview, iccProfile());
    return preview;
}

} // namespace mirale
