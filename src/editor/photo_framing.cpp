// SPDX-License-Identifier: MIT
#include "editor/photo_framing.h"

#include "photos/framing.h"
#include "photos/photo_placement.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace mirale {

namespace {
quint64 g_gestures = 0; // the window's thread's only
}

FramingGesture::FramingGesture(const image &photo, std::size_t index, double ratio)
    : m_index(index),
      m_serial(++g_gestures),
      m_bitmapKey(photo.bitmap.cacheKey()),
      m_bitmap(photo.bitmap),
      m_bytes(photo.photo),
      m_photo(photo.photoSize.isEmpty() ? uprightPhotoSize(photo.photo) : photo.photoSize),
      m_cell(photo.bitmap.size()),
      m_look(photo.look),
      m_ratio(ratio),
      m_start(photo.framing),
      m_framing(photo.framing)
{ }

bool FramingGesture::matches(const TemplateModel &model) const
{
    // A bitmap's cache key changes with its contents, so a photo refitted at the same index no
    // longer matches.
    return m_index < model.images.size() && model.images[m_index].bitmap.cacheKey() == m_bitmapKey;
}

void FramingGesture::panBy(double dx, double dy) { m_framing = pannedFraming(m_framing, m_photo, m_cell, dx, dy); }

void FramingGesture::zoomBy(double factor, QPointF at)
{
    m_framing = zoomedFraming(m_framing, m_photo, m_cell, factor, at);
}

// A new preview is wanted only when the photo is shown larger than the one given.
QSize FramingGesture::previewWanted() const
{
    const CoverFit f = framedFit(m_photo.width(), m_photo.height(), m_cell.width(), m_cell.height(), m_framing);
    const QSize wanted(int(std::min<double>(m_photo.width(), std::ceil(double(f.redimWidth) * m_ratio))),
                       int(std::min<double>(m_photo.height(), std::ceil(double(f.redimHeight) * m_ratio))));
    if (!m_preview.isNull() && m_preview.width() >= wanted.width() && m_preview.height() >= wanted.height())
        return {};
    return wanted;
}

void FramingGesture::setPreview(const QImage &preview)
{
    if (!preview.isNull() && preview.width() > m_preview.width())
        m_preview = preview;
}

QImage FramingGesture::previewBitmap() const
{
    if (m_preview.isNull())
        return fromBitmap();
    const QRect band = previewBand(m_preview.size(), m_photo, m_cell, m_framing).toAlignedRect() & m_preview.rect();
    if (band.isEmpty())
        return {};
    // A view of the preview's own pixels, no copy.
    const uchar *first = m_preview.constScanLine(band.top()) + qsizetype(band.left()) * 4;
    return QImage(first, band.width(), band.height(), m_preview.bytesPerLine(), m_preview.format());
}

// The bitmap holds the band of the framing the gesture began with: the part
// of it the current framing shows, drawn at the cell's size on screen.
QImage FramingGesture::fromBitmap() const
{
    if (m_framing == m_start)
        return m_bitmap;
    if (!m_shownFromBitmap.isNull() && m_shownFor == m_framing)
        return m_shownFromBitmap;
    const int pw = m_photo.width(), ph = m_photo.height();
    const CoverFit was = framedFit(pw, ph, m_cell.width(), m_cell.height(), m_start);
    const CoverFit now = framedFit(pw, ph, m_cell.width(), m_cell.height(), m_framing);
    // Bitmap pixels per pixel of the current fit.
    const double sx = double(was.redimWidth) / double(now.redimWidth);
    const double sy = double(was.redimHeight) / double(now.redimHeight);
    const QRectF shown(double(now.bandX) * sx - double(was.bandX), double(now.bandY) * sy - double(was.bandY),
                       double(m_cell.width()) * sx, double(m_cell.height()) * sy);
    const QSize screen(std::max(1, int(std::ceil(m_cell.width() * m_ratio))),
                       std::max(1, int(std::ceil(m_cell.height() * m_ratio))));
    QImage out(screen, QImage::Format_RGB32);
    out.fill(QColor(128, 128, 128));
    const QRectF held = shown & QRectF(m_bitmap.rect());
    if (!held.isEmpty()) {
        // Screen pixels per bitmap pixel.
        const double kx = double(screen.width()) / shown.width(), ky = double(screen.height()) / shown.height();
        const QRectF to((held.left() - shown.left()) * kx, (held.top() - shown.top()) * ky, held.width() * kx,
                        held.height() * ky);
        QPainter p(&out);
        p.drawImage(to, m_bitmap, held);
    }
    m_shownFromBitmap = out;
    m_shownFor = m_framing;
    return out;
}

} // namespace mirale
