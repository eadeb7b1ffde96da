// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;

namespace mirale {

// Pictures laid on the page stretched onto a rectangle (the background, an
// overlay, a text drawn once at print size), the same pixels whichever part
// of the page is drawn: every pixel is worked out from its own place in the
// rectangle alone, so bands drawn one by one meet the whole page exactly.

// The part `visible` (target pixels, inside the target's own rectangle) of
// `picture` stretched onto a target of size `target`, in
// Format_ARGB32_Premultiplied. Smooth: each target pixel weighs the picture
// pixels around its centre with a tent as wide as one target pixel is in the
// picture, at least one picture pixel (bilinear when enlarging, every pixel
// counted when shrinking). Any format; RGB32 and premultiplied ARGB32 are
// read as they are, others converted row by row.
QImage scaledPart(const QImage &picture, QSize target, const QRect &visible);

// `picture` in a format drawn with no conversion (RGB32, or premultiplied
// ARGB32 when it has transparency), converted once and kept.
QImage drawablePicture(const QImage &picture);

// Draws `picture` stretched onto `target` (the painter's coordinates, whole
// pixels), only its part inside `exposed`, over what is there. A picture as
// large as its target is drawn as it is; one scaled to a target of a few
// million pixels is scaled once whole and kept for the next drawings (a
// repaint while zoomed out, an overlay dragged); a larger one is scaled part
// by part, as it is exposed.
void drawStretched(QPainter &p, const QImage &picture, const QRect &target, const QRect &exposed);

// A picture made from others (scaled, converted, a text drawn), kept under
// `key` for the next drawings, shared by every thread; `make` runs when it is
// not kept. The least used go first beyond a budget of some hundred
// megabytes; a picture larger than a quarter of it is not kept.
QImage keptPicture(const QByteArray &key, const std::function<QImage()> &make);

} // namespace mirale
