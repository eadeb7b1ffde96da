// SPDX-License-Identifier: MIT
#include "editor/page_scene.h"

#include "editing/cells.h"
#include "editing/hit_tests.h"
#include "editing/line_adding.h"
#include "editor/decor_controller.h"
#include "editor/decor_geometry.h"
#include "editor/photo_commands.h"
#include "editor/photo_framing_controller.h"
#include "model/rounding.h"
#include "photos/framing.h"
#include "photos/photo_placement.h"
#include "view/decor_drawing.h"
#include "view/drawing.h"
#include "view/named_colours.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace mirale {

namespace {

// "Position : 1754, 620 pixels", then the same in the page's unit at the
// print resolution: "(148,5 × 52,5 mm)".
QString positionText(int X, int Y, PageUnit unit, int dpi)
{
    QString text = QCoreApplication::translate("page_scene", "Position : %1, %2 pixels").arg(X).arg(Y);
    if (unit == PageUnit::Pixels)
        return text;
    const QLocale french(QLocale::French);
    const auto shown = [&](int v) {
        return french.toString(shownSize(fromPixels(v, unit, dpi), unit), 'f', unitDecimals(unit));
    };
    return text + QStringLiteral(" (%1 × %2 %3)").arg(shown(X), shown(Y), unitName(unit));
}

} // namespace

PageScene::PageScene(TemplateModel &model, const PrintSettings &print, const PhotoFramingController &framing,
                     const DecorController &decor, Canvas &canvas)
    : m_model(model), m_print(print), m_framing(framing), m_decor(decor), m_canvas(canvas)
{ }

void PageScene::fitCanvas()
{
    const QSize size = canvasSize(m_model, m_ratio);
    if (m_canvas.size() != size)
        m_canvas.resize(size);
}

bool PageScene::holdsPhoto(QPoint at) const
{
    return m_model.mode == Mode::Fill
        && photoAt(m_model, toTemplate(at.x(), m_ratio), toTemplate(at.y(), m_ratio)).has_value();
}

QString PageScene::tipAt(QPoint at) const
{
    if (m_model.mode != Mode::Fill)
        return {};
    const std::optional<std::size_t> index = photoAt(m_model, toTemplate(at.x(), m_ratio), toTemplate(at.y(), m_ratio));
    if (!index)
        return {};
    const int printed = printResolution(m_model.images[*index], m_print.jpeg.dotsPerInch);
    if (printed >= m_print.minimumDotsPerInch)
        return {};
    return lowResolutionWarning(printed, m_print.jpeg.dotsPerInch);
}

QRect PageScene::guideRect() const
{
    if (!m_guide)
        return {};
    const int margin = std::max(1, roundHalfEven(m_model.epaisseur * m_ratio)) + 2;
    return QRect(QPoint(toSurface(m_guide->debut.x(), m_ratio), toSurface(m_guide->debut.y(), m_ratio)),
                 QPoint(toSurface(m_guide->fin.x(), m_ratio), toSurface(m_guide->fin.y(), m_ratio)))
        .normalized()
        .adjusted(-margin, -margin, margin, margin);
}

void PageScene::setGuide(const std::optional<ligne> &guide)
{
    const QRect before = guideRect();
    m_guide = guide;
    const QRect after = guideRect();
    if (before != after) {
        m_canvas.update(before);
        m_canvas.update(after);
    }
}

void PageScene::setDropMarks(std::vector<DropMark> marks)
{
    const auto repaintUnshared = [this](const std::vector<DropMark> &from, const std::vector<DropMark> &in) {
        for (const DropMark &mark : from)
            if (std::find(in.begin(), in.end(), mark) == in.end())
                m_canvas.update(markArea(mark, m_ratio));
    };
    repaintUnshared(m_dropMarks, marks);
    repaintUnshared(marks, m_dropMarks);
    m_dropMarks = std::move(marks);
}

bool PageScene::dropOver(const QStringList &paths, QPoint at)
{
    if (m_model.mode != Mode::Fill) {
        dropGone();
        return false;
    }
    if (paths != m_dropPaths) {
        m_dropPaths = paths;
        m_dropPhotos = commands::photoFileCount(paths);
    }
    setDropMarks(filesDropMarks(m_model, m_dropPhotos, toTemplate(at.x(), m_ratio), toTemplate(at.y(), m_ratio)));
    return m_dropPhotos > 0;
}

void PageScene::dropGone()
{
    m_dropPaths.clear();
    m_dropPhotos = 0;
    clearDropMarks();
}

void PageScene::followPhotoDrag(QPoint from, QPoint to)
{
    if (m_model.mode != Mode::Fill || !m_canvas.rect().contains(to)) {
        clearDropMarks();
        return;
    }
    const double r = m_ratio;
    setDropMarks(moveMarks(m_model, toTemplate(from.x(), r), toTemplate(from.y(), r), toTemplate(to.x(), r),
                           toTemplate(to.y(), r)));
}

QString PageScene::followMouse(QPoint at, EditAction action, PageUnit unit)
{
    if (at.x() < 0) {
        setGuide(std::nullopt);
        return {};
    }
    const int X = toTemplate(at.x(), m_ratio), Y = toTemplate(at.y(), m_ratio);
    setGuide(plannedLine(m_model, action, X, Y));
    return positionText(X, Y, unit, m_print.jpeg.dotsPerInch);
}

void PageScene::paint(QPainter &painter, const QRect &exposed)
{
    fitCanvas();
    if (!m_lineIndex.matches(m_model)) {
        m_lineIndex = LineIndex(m_model);
        m_cells = pageCells(m_model);
    }
    paintShownPage(painter, exposed);
    if (m_guide && m_model.mode != Mode::Fill)
        paintGuide(painter);
    if (!m_dropMarks.empty() && m_model.mode == Mode::Fill)
        drawDropMarks(painter, m_model, m_ratio, m_dropMarks, exposed, m_canvas.palette());
    if (const std::optional<QRect> chosen = m_decor.shownBox(); chosen && m_model.mode == Mode::Fill)
        drawSelection(painter, toSurfaceBox(*chosen, m_ratio));
}

// The page, a photo being framed from its preview in its cell (under the
// lines), a layer being dragged in its box then.
void PageScene::paintShownPage(QPainter &painter, const QRect &exposed)
{
    const std::optional<std::size_t> framed = m_framing.shownIndex();
    QImage shown;
    if (framed) {
        shown = m_framing.shownBitmap();
        std::swap(m_model.images[*framed].bitmap, shown);
    }
    const std::optional<std::pair<std::size_t, QRect>> dragged = m_decor.draggedBox();
    QRect box;
    if (dragged) {
        box = boxOf(m_model.decor.layers[dragged->first]);
        setFootprint(m_model.decor.layers[dragged->first], dragged->second);
    }
    // The marks of the empty cells and of low resolutions lie under the
    // layers, as the photos do: a frame over the page hides them where it
    // is opaque.
    const bool filling = m_model.mode == Mode::Fill;
    paintPageUnderLayers(painter, m_model, m_ratio, exposed, filling, m_canvas.palette(), &m_lineIndex, m_lineWidth);
    if (filling)
        paintFillMarks(painter, exposed);
    if (filling && !m_model.decor.isPlain())
        drawLayers(painter, m_model, m_ratio, exposed, m_canvas.palette(), DecorContext{m_print.jpeg.dotsPerInch});
    if (dragged)
        setBox(m_model.decor.layers[dragged->first], box);
    if (framed)
        std::swap(m_model.images[*framed].bitmap, shown);
}

void PageScene::paintGuide(QPainter &painter)
{
    QColor colour = toQColor(m_model.couleur, m_canvas.palette());
    colour.setAlpha(90);
    const QPen pen(colour, std::max(1, roundHalfEven(m_model.epaisseur * m_ratio)), Qt::DashLine, Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    drawLine(painter, m_ratio, m_guide->debut, m_guide->fin);
    painter.restore();
}

void PageScene::paintFillMarks(QPainter &painter, const QRect &exposed)
{
    std::vector<CellBounds> empty;
    for (const CellBounds &cell : m_cells)
        if (isEmptyCell(m_model, cell))
            empty.push_back(cell);
    drawEmptyCellMarks(painter, m_model, m_ratio, empty, exposed, m_lineWidth);
    std::vector<CellBounds> low;
    for (const image &photo : m_model.images)
        if (printsBelowMinimum(m_model, photo, m_print))
            low.push_back(rectangleOf(photo));
    drawLowResolutionMarks(painter, m_model, m_ratio, low, exposed, m_lineWidth);
}

} // namespace mirale
