// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

namespace mirale {

// Moving and zooming a photo inside its cell. `photo` is the upright size of
// the photo, `cell` the size of its cell bitmap; both framings given and
// returned are those of framedFit (photo_placement.h), so the cell stays
// covered whatever the gesture.

// The upright size of the photo in `photoBytes` (a JPEG's from its header alone).
QSize uprightPhotoSize(const QByteArray &photoBytes);

// `start` with the photo dragged by (dx, dy) template pixels: the crop moves
// the other way, and stops where the photo's edge meets the cell's.
Framing pannedFraming(const Framing &start, QSize photo, QSize cell, double dx, double dy);

// `start` zoomed by `factor` (above 1 closer, below 1 farther, never below
// the cover fit nor beyond kMaxFramingZoom), keeping the photo point under
// `at` (template pixels from the cell's top-left corner) where it is.
Framing zoomedFraming(const Framing &start, QSize photo, QSize cell, double factor, QPointF at);

// A quick, smaller picture of the photo for showing a framing while it is
// changed: upright, in sRGB, at least `atLeast` (or the full size). A JPEG is
// decoded at the smallest of 1/8, 1/4, 1/2 and the full size that gives it,
// a HEIF by its embedded thumbnail when one is that large (quickPreview).
// With a `look`, the photo as it stands: turned, mirrored and toned.
QImage framingPreview(const QByteArray &photoBytes, QSize atLeast, const PhotoLook &look = {});

// The part of `preview` (the whole photo, smaller) that the cell shows with
// `framing`, in preview pixels.
QRectF previewBand(QSize preview, QSize photo, QSize cell, const Framing &framing);

// The resolution `photo` prints at in its rectangle when the page prints at
// `dotsPerInch`: that many times the photo pixels per cell pixel, along the
// side the cover fit (with the photo's framing) makes limiting. A photo from
// a package has only its bitmap, stretched onto the rectangle. Given `area`,
// the part of its cell the photo fills (photoArea, template_model.h), the
// same there.
int printResolution(const image &photo, int dotsPerInch);
int printResolution(const image &photo, const CellBounds &area, int dotsPerInch);

// Whether `photo` prints below `print`'s minimum resolution in the part of
// its cell it fills on `page`: the editor frames it in orange, and the
// result's save warns of it first.
bool printsBelowMinimum(const TemplateModel &page, const image &photo, const PrintSettings &print);
// How many of the page's photos do.
std::size_t photosBelowMinimum(const TemplateModel &page, const PrintSettings &print);

// "Résolution faible : 96 dpi à l'impression (300 dpi demandés)"
QString lowResolutionWarning(int printed, int wanted);

} // namespace mirale
