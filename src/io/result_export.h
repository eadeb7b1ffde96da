// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/template_model.h"
#include "view/decor_drawing.h"
#include "view/line_index.h"

#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <span>

class QPainter;

namespace mirale {

// Told after every band of rows written; returns false to stop the export.
using ExportProgress = std::function<bool(int rowsDone, int rowsTotal)>;

// The palette that system colours are drawn with: the application's when a
// GUI application runs, Qt's default otherwise (command-line use).
QPalette currentPalette();

// Writes the filled page as a `largeur` x `hauteur` baseline JPEG with the
// `jpeg` settings (quality, colour resolution, print density), declared sRGB:
// white page (or its decor's background), photos, then frame and lines, then
// the decor's layers, at one image pixel per template pixel; its texts sized
// for jpeg.dotsPerInch and showing the time the export began. The page is drawn and encoded in bands of rows, so memory
// beyond the photos stays at a few bands whatever the page size. The file is replaced only when the whole image was
// written: a failure or a stop leaves an earlier file of that name untouched. Returns false when `progress` asked to
// stop (nothing written). Throws Error, with a French message, when the page size is unusable or the file cannot be
// written.
bool exportResult(const TemplateModel &m, const QString &path, const ExportProgress &progress = {},
                  const QPalette &palette = currentPalette(), const JpegSettings &jpeg = {});

// How many rows one band holds for a page of this width.
int resultBandRows(int width);

// Draws rows y0 .. y0 + band.height() - 1 of the result image into `band`,
// which is `largeur` wide and in Format_RGB32. Given `lines` (built from m's
// lines), only the lines meeting the band are drawn, with the same pixels.
// The decor is drawn for `decor` (its print resolution and time): bands
// drawn with one context meet with no seam.
void renderResultBand(QImage &band, const TemplateModel &m, int y0, const QPalette &palette,
                      const LineIndex *lines = nullptr, const DecorContext &decor = {});

// Draws the result page with `painter` into `target` (in the painter's
// coordinates: a printer's page, a PDF), band after band as the export
// renders them, so that no page-sized bitmap is ever made. Each band is
// drawn scaled into its share of `target`. `progress` is told after every
// band and may stop the drawing (returns false then). The decor is drawn
// for `decor` (the print resolution of the page, the time it is printed).
// Throws Error, with a French message, when the page size is unusable.
bool drawResultInBands(QPainter &painter, const QRectF &target, const TemplateModel &m,
                       const QPalette &palette = currentPalette(), const ExportProgress &progress = {},
                       const DecorContext &decor = {});

// The same export taken one band at a time, top to bottom, for a caller that
// still places photos while the upper bands are encoded. The page (its size,
// lines, colour and thickness; not its photos) is given once; each band then
// gets the photos that meet its rows, in drawing order; the decor (its
// background, the photos' style, its layers) comes with the page, drawn
// for jpeg.dotsPerInch and the time the writer was made. The output is the
// same bytes as exportResult's. Until commit() the image goes to a temporary
// file beside `path`, dropped if the writer is destroyed first. Every
// function throws Error, with a French message, on failure.
class ResultWriter
{
public:
    ResultWriter(const QString &path, const TemplateModel &page, const QPalette &palette = currentPalette(),
                 const JpegSettings &jpeg = {});
    ~ResultWriter();
    ResultWriter(const ResultWriter &) = delete;
    ResultWriter &operator=(const ResultWriter &) = delete;

    // Rows [nextRow(), nextRow() + nextBandRows()) are the next band.
    int nextRow() const;
    int nextBandRows() const;
    bool finished() const;

    // Draws and encodes the next band with these photos: every photo that
    // meets its rows must be there (the others draw nothing in it).
    void writeBand(std::span<const image *const> photos);
    // After the last band: ends the JPEG and puts the file in its place.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mirale
