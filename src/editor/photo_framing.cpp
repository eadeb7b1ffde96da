// SPDX-License-Identifier: MIT
#include "editor/photo_framing.h"

#include "photos/framing.h"
#include "photos/photo_placement.h"

#include <QRect>

#include <algorithm>
#include <cmath>

namespace mirale {

FramingGesture::FramingGesture(const image &photo, std::size_t index, double ratio)
    : m_index(index),
      m_bitmapKey(photo.bitmap.cacheKey()),
      m_bytes(photo.photo),
      m_photo(photo.photoSize.isEmpty() ? uprightPhotoSize(photo.photo) : photo.photoSize),
      m_cell(photo.bitmap.size()),
      m_look(photo.look),
      m_ratio(ratio),
      m_start(photo.framing),
      m_framing(photo.framing)
{
    decodePreview();
}

bool FramingGesture::matches(const TemplateModel &model) const
{
    return m_index < model.images.size() && model.images[m_index].bitmap.cacheKey() == m_bitmapKey;
}

void FramingGesture::panBy(double dx, double dy) { m_framing = pannedFraming(m_framing, m_photo, m_cell, dx, dy); }

void FramingGesture::zoomBy(double factor, QPointF at)
{
    m_framing = zoomedFraming(m_framing, m_photo, m_cell, factor, at);
    decodePreview();
}

// The preview is decoded again only when the photo is shown larger than it.
void FramingGesture::decodePreview()
{
    const CoverFit f = framedFit(m_photo.width(), m_photo.height(), m_cell.width(), m_cell.height(), m_framing);
    const QSize wanted(int(std::min<double>(m_photo.width(), std::ceil(double(f.redimWidth) * m_ratio))),
                       int(std::min<double>(m_photo.height(), std::ceil(double(f.redimHeight) * m_ratio))));
    if (!m_preview.isNull() && m_preview.width() >= wanted.width() && m_preview.height() >= wanted.height())
        return;
    m_preview = framingPreview(m_bytes, wanted, m_look);
}

QImage FramingGesture::previewBitmap() const
{
    const QRect band = previewBand(m_preview.size(), m_photo, m_cell, m_framing).toAlignedRect() & m_preview.rect();
    if (band.isEmpty())
        return {};
    // A view of the preview's own pixels, no copy.
    const uchar *first = m_preview.constScanLine(band.top()) + qsizetype(band.left()) * 4;
    return QImage(first, band.width(), band.height(), m_preview.bytesPerLine(), m_preview.format());
}

} // namespace mirale
