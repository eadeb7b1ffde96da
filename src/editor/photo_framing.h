// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <cstddef>

namespace mirale {

// A photo being framed with the mouse (dragged inside its cell, or zoomed
// with Ctrl+wheel): the framing it would get, and a quick picture of it to
// show meanwhile. Nothing is decoded here: the preview is decoded elsewhere
// (on a worker, by framingPreview at previewWanted()) and given to it; until
// then the cell's own bitmap shows, moved and zoomed with the framing.
// Nothing changes in the model until the gesture ends and the full-quality
// fit is made (commands::framePhoto).
class FramingGesture
{
public:
    // Starts on `photo`, entry `index` of the images, which keeps its bytes
    // (image::canBeFramed); the preview wanted is for a page shown at `ratio`.
    FramingGesture(const image &photo, std::size_t index, double ratio);

    std::size_t index() const { return m_index; }
    // Told apart from every other gesture of the program's run.
    quint64 serial() const { return m_serial; }
    // Whether the gesture is still about images[index] of `model` (nothing
    // replaced it meanwhile).
    bool matches(const TemplateModel &model) const;
    const Framing &framing() const { return m_framing; }
    bool changed() const { return m_framing != m_start; }

    // The photo dragged by (dx, dy) more template pixels.
    void panBy(double dx, double dy);
    // Zoomed by `factor` around `at` (template pixels from the cell's corner).
    void zoomBy(double factor, QPointF at);

    // The photo's bytes and look, for decoding its preview.
    const QByteArray &bytes() const { return m_bytes; }
    const PhotoLook &look() const { return m_look; }
    // The size of preview the framing shown needs (the whole photo as large
    // as the page shows it, at most its own size); an empty size when the
    // preview given is that large already.
    QSize previewWanted() const;
    // A preview decoded (framingPreview of bytes() and look()): kept when it
    // is larger than the one shown, or the first.
    void setPreview(const QImage &preview);
    bool hasPreview() const { return !m_preview.isNull(); }

    // What the cell shows with the current framing: a picture to stretch
    // onto the cell as its bitmap is. From the preview (sharing its pixels),
    // or, until there is one, from the bitmap the cell had when the gesture
    // began, at the page's size on screen (grey where the photo moved in
    // what the bitmap does not hold).
    QImage previewBitmap() const;

private:
    QImage fromBitmap() const;

    std::size_t m_index;
    quint64 m_serial;
    qint64 m_bitmapKey; // the entry's bitmap when the gesture began
    QImage m_bitmap;
    QByteArray m_bytes;
    QSize m_photo; // upright, as its look turns it
    QSize m_cell;
    PhotoLook m_look; // the preview turned and toned as the photo is
    double m_ratio;
    Framing m_start; // when the gesture began
    Framing m_framing;
    QImage m_preview;
    mutable QImage m_shownFromBitmap; // fromBitmap's last picture, for m_shownFor
    mutable Framing m_shownFor;
};

} // namespace mirale
