// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <cstddef>

namespace mirale {

// A photo being framed with the mouse (dragged inside its cell, or zoomed
// with Ctrl+wheel): the framing it would get, and a quick preview of it to
// show meanwhile. Nothing changes in the model until the gesture ends and
// the full-quality fit is made (commands::framePhoto).
class FramingGesture
{
public:
    // Starts on `photo`, entry `index` of the images, which keeps its bytes
    // (image::canBeFramed); the preview is decoded for a page shown at `ratio`.
    // Throws mirale::Error when the bytes cannot be decoded.
    FramingGesture(const image &photo, std::size_t index, double ratio);

    std::size_t index() const { return m_index; }
    // Whether the gesture is still about images[index] of `model` (nothing
    // replaced it meanwhile).
    bool matches(const TemplateModel &model) const;
    const Framing &framing() const { return m_framing; }
    bool changed() const { return m_framing != m_start; }

    // The photo dragged by (dx, dy) more template pixels.
    void panBy(double dx, double dy);
    // Zoomed by `factor` around `at` (template pixels from the cell's corner).
    void zoomBy(double factor, QPointF at);

    // What the cell shows with the current framing, from the preview: a
    // picture to stretch onto the cell as its bitmap is (it shares the
    // preview's pixels).
    QImage previewBitmap() const;

private:
    void decodePreview();

    std::size_t m_index;
    qint64 m_bitmapKey; // the entry's bitmap when the gesture began
    QByteArray m_bytes;
    QSize m_photo; // upright, as its look turns it
    QSize m_cell;
    PhotoLook m_look; // the preview turned and toned as the photo is
    double m_ratio;
    Framing m_start; // when the gesture began
    Framing m_framing;
    QImage m_preview;
};

} // namespace mirale
