// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QImage>
#include <QPalette>
#include <QString>

#include <functional>

namespace mirale {

// Told after every band of rows written; returns false to stop the export.
using ExportProgress = std::function<bool(int rowsDone, int rowsTotal)>;

// The palette that system colours are drawn with: the application's when a
// GUI application runs, Qt's default otherwise (command-line use).
QPalette currentPalette();

// Writes the filled page as a `largeur` x `hauteur` baseline JPEG at quality 90:
// white page, photos, then frame and lines, at one image pixel per template
// pixel. The page is drawn and encoded in bands of rows, so memory beyond the
// photos stays at a few bands whatever the page size. The file is replaced
// only when the whole image was written: a failure or a stop leaves an
// earlier file of that name untouched.
// Returns false when `progress` asked to stop (nothing written).
// Throws Error, with a French message, when the page size is unusable or the
// file cannot be written.
bool exportResult(const TemplateModel &m, const QString &path, const ExportProgress &progress = {},
                  const QPalette &palette = currentPalette());

// How many rows one band holds for a page of this width.
int resultBandRows(int width);

// Draws rows y0 .. y0 + band.height() - 1 of the result image into `band`,
// which is `largeur` wide and in Format_RGB32.
void renderResultBand(QImage &band, const TemplateModel &m, int y0, const QPalette &palette);

} // namespace mirale
