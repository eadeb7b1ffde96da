// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "editor/canvas.h"
#include "editor/drop_marks.h"
#include "model/cell_bounds.h"
#include "model/print_settings.h"
#include "model/print_units.h"
#include "model/template_model.h"
#include "view/drawing.h"
#include "view/line_index.h"

#include <optional>
#include <vector>

namespace mirale {

class DecorController;
class PhotoFramingController;

// The page as the canvas shows it at the zoom: the lines and the photos
// (a photo being framed from its preview), in the editing modes the line
// the selected adding action would add under the mouse (a faint guide), in
// the filling mode the empty cells and the photos printing below the
// resolution asked, marked, and the decor's layer chosen (a layer being
// dragged from its box then) with its handles. Only what meets the exposed
// area is drawn.
class PageScene final : public CanvasContent
{
public:
    PageScene(TemplateModel &model, const PrintSettings &print, const PhotoFramingController &framing,
              const DecorController &decor, Canvas &canvas);

    double ratio() const { return m_ratio; }
    void setRatio(double ratio) { m_ratio = ratio; }
    // How wide the lines show: today's surface pixels, or as printed ("Épaisseur réelle").
    LineWidth lineWidth() const { return m_lineWidth; }
    void setLineWidth(LineWidth width) { m_lineWidth = width; }
    // The canvas takes the page's size at the zoom.
    void fitCanvas();
    // The mouse at `at` ((-1, -1) once it left): the guide follows it, the
    // line `action` would add there (none for other actions); returns where
    // the mouse is, in pixels and in `unit` at the print resolution ("Position
    // : 1754, 620 pixels (148,5 × 52,5 mm)"), or nothing once it left.
    QString followMouse(QPoint at, EditAction action, PageUnit unit);

    // The tooltip at `at`: in the filling mode, over a photo that prints
    // below the resolution asked, the warning; empty otherwise.
    QString tipAt(QPoint at) const;

    void paint(QPainter &painter, const QRect &exposed) override;
    bool holdsPhoto(QPoint at) const override;
    // In the filling mode, files dragged over the page mark the cells their
    // photos would go into (none is taken when none of them is a photo).
    bool dropOver(const QStringList &paths, QPoint at) override;
    void dropGone() override;
    // The photo pressed at `from` dragged with the mouse to `to`, in the
    // filling mode: the cell it would go to is marked (both cells for a
    // swap); nothing inside its own cell nor off the page.
    void followPhotoDrag(QPoint from, QPoint to);
    // The marks of a drag gone; only the cells that change repaint.
    void clearDropMarks() { setDropMarks({}); }
    const std::vector<DropMark> &dropMarks() const { return m_dropMarks; }

private:
    // The guide shown (nothing for none); the canvas repaints where it was and is.
    void setGuide(const std::optional<ligne> &guide);
    void setDropMarks(std::vector<DropMark> marks);
    QRect guideRect() const;
    void paintGuide(QPainter &painter);
    void paintFillMarks(QPainter &painter, const QRect &exposed);
    void paintShownPage(QPainter &painter, const QRect &exposed);

    TemplateModel &m_model;
    const PrintSettings &m_print;
    const PhotoFramingController &m_framing;
    const DecorController &m_decor;
    Canvas &m_canvas;
    double m_ratio = 0.5;
    LineWidth m_lineWidth = LineWidth::Surface;
    // The model's lines by position, so that a paint draws only those in
    // its exposed area. The model is a plain value that the windows share
    // by reference and that changes in many places (the editing actions,
    // loading, clearing, callers holding model()), so rather than trusting
    // each of them to say so, every paint checks the index against the
    // model's lines (a comparison, far cheaper than drawing them) and builds
    // it again only when they differ: it can never fall behind.
    LineIndex m_lineIndex;
    // The page's cells (pageCells), made again with the line index.
    std::vector<CellBounds> m_cells;
    std::optional<ligne> m_guide;
    std::vector<DropMark> m_dropMarks;
    // The files of the drag over the page, and how many of them are photos
    // (their first bytes read once a drag).
    QStringList m_dropPaths;
    std::size_t m_dropPhotos = 0;
};

} // namespace mirale
