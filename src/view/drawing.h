// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/template_model.h"
#include "view/decor_drawing.h"
#include "view/line_index.h"

#include <QPalette>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;

namespace mirale {

// Template coordinate -> surface coordinate at a zoom ratio.
int toSurface(int v, double ratio);
// Surface (canvas) coordinate -> template coordinate: the inverse, used for presses.
int toTemplate(int v, double ratio);

// Size of the page on a surface at this ratio.
QSize canvasSize(const TemplateModel &m, double ratio);

// The frame outline's corners: from (Round(ep/2), Round(ep/2)) to
// (Round(largeur*ratio - ep/2), Round(hauteur*ratio - ep/2)), ep = Round(epaisseur*ratio).
QRect frameCorners(const TemplateModel &m, double ratio);

// How wide the frame and the lines are drawn on a surface: `epaisseur`
// surface pixels at every zoom (the result, printing, and the editor by
// default), or at their printed thickness, epaisseur × ratio rounded, at
// least one pixel (the editor's "Épaisseur réelle").
enum class LineWidth { Surface, Printed };
int linePenWidth(const TemplateModel &m, double ratio, LineWidth width);

// One segment between two template points, with the painter's current pen.
void drawLine(QPainter &p, double ratio, TPoint debut, TPoint fin);

// Frame, then full vertical, full horizontal, cell and sub-cell lines, each list
// in order, all with one pen: `epaisseur` surface pixels wide at every zoom
// (or as `width` says), round ends and joins, no antialiasing.
void drawTemplate(QPainter &p, const TemplateModel &m, double ratio, const QPalette &palette,
                  LineWidth width = LineWidth::Surface);
// The same pixels inside `exposed` (surface pixels; the caller clips to it),
// drawing only the lines that reach it: `lines` must be built from m's lines.
void drawTemplate(QPainter &p, const TemplateModel &m, double ratio, const QPalette &palette, const LineIndex &lines,
                  const QRect &exposed, LineWidth width = LineWidth::Surface);

// Every photo, in list order, stretched into its rectangle (right and bottom
// edges excluded) without smoothing: the part of its cell that the page's
// margin leaves (photoArea), with its corners rounded and its border drawn
// as the page's photo style asks (decor_drawing.h; the border's colour from
// `palette` when it is a system colour). Only the part inside `exposed`
// (surface pixels) is computed, so the cost follows the exposed area, not
// the photos.
void drawImages(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed);
void drawImages(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, const QPalette &palette);

// The whole page as the canvas and the result image show it: white page,
// photos when `withImages`, then the template. Given `lines` (built from m's
// lines), only the lines that reach `exposed` are drawn, with the same pixels.
// With `withImages` and a decor (model/decor.h), the page is its background,
// the photos with their style, the template, then the layers, drawn for
// `decor` (its print resolution and time; the current time and 300 dpi
// without it). A plain decor draws the page as without one.
void paintPage(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, bool withImages,
               const QPalette &palette, const LineIndex *lines = nullptr);
void paintPage(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, bool withImages,
               const QPalette &palette, const LineIndex *lines, const DecorContext &decor);
// The same page without the decor's layers, for a caller that lays marks of
// its own between the page and its layers (drawLayers, decor_drawing.h, then
// draws them); its lines as wide as `width` says.
void paintPageUnderLayers(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, bool withImages,
                          const QPalette &palette, const LineIndex *lines, LineWidth width = LineWidth::Surface);

// The editor's marks over the empty cells of the filling mode, never part of
// the result: a light tint inside each cell's lines and, as large as the cell
// allows at this zoom, a "+" over "Cliquez ou déposez une photo" (only the
// "+" when the words do not fit, nothing in a cell of a few pixels), clear
// of lines as wide as `width` says.
void drawEmptyCellMarks(QPainter &p, const TemplateModel &m, double ratio, const std::vector<CellBounds> &cells,
                        const QRect &exposed, LineWidth width = LineWidth::Surface);

// The editor's mark over the photos that print below the resolution asked
// (never part of the result): a dashed orange frame inside each rectangle's
// lines and a warning triangle in its corner.
void drawLowResolutionMarks(QPainter &p, const TemplateModel &m, double ratio, const std::vector<CellBounds> &cells,
                            const QRect &exposed, LineWidth width = LineWidth::Surface);

// The words under the "+" of an empty cell.
QString emptyCellHint();

} // namespace mirale
