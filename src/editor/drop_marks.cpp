// SPDX-License-Identifier: MIT
#include "editor/drop_marks.h"

#include "editor/photo_commands.h"
#include "model/rounding.h"
#include "view/drawing.h"
#include "view/named_colours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace mirale {

std::vector<DropMark> filesDropMarks(const TemplateModel &model, std::size_t photos, int x, int y)
{
    std::vector<DropMark> marks;
    for (const CellBounds &cell : commands::dropCells(model, x, y, photos))
        marks.push_back({cell, DropMark::Kind::Lands});
    return marks;
}

std::vector<DropMark> moveMarks(const TemplateModel &model, int fromX, int fromY, int toX, int toY)
{
    const std::optional<commands::PlannedMove> move = commands::plannedMove(model, fromX, fromY, toX, toY);
    if (!move)
        return {};
    if (!move->other)
        return {{move->end, DropMark::Kind::Lands}};
    return {{move->end, DropMark::Kind::SwapsInto}, {move->start, DropMark::Kind::SwapsBack}};
}

QRect markArea(const DropMark &mark, double ratio)
{
    const CellBounds &c = mark.cell;
    return QRect(QPoint(toSurface(c.gauche, ratio), toSurface(c.haut, ratio)),
                 QPoint(toSurface(c.droite, ratio), toSurface(c.bas, ratio)))
        .adjusted(-1, -1, 1, 1);
}

namespace {

// How far apart two hues are on the colour wheel; a grey has none and is
// far from every hue.
int hueDistance(const QColor &a, int hue)
{
    if (a.hsvHue() < 0)
        return 180;
    const int d = std::abs(a.hsvHue() - hue) % 360;
    return std::min(d, 360 - d);
}

// The colour of a swap: amber, green or violet, whichever stands farthest
// from both the highlight and the page's lines.
QColor swapColour(const QColor &highlight, const QColor &lines)
{
    int best = 30;
    for (const int hue : {30, 140, 285})
        if (std::min(hueDistance(highlight, hue), hueDistance(lines, hue))
            > std::min(hueDistance(highlight, best), hueDistance(lines, best)))
            best = hue;
    return QColor::fromHsv(best, 220, 225);
}

// A horizontal arrow with a head at each end, across the middle of `area`,
// drawn over a white halo.
void drawTwoWayArrow(QPainter &painter, const QRect &area, const QColor &colour)
{
    const int length = std::clamp(std::min(area.width(), area.height()) / 2, 16, 180);
    const double half = length / 2.0, head = std::max(5.0, length / 5.0);
    const QPointF centre = QRectF(area).center();
    QPainterPath path;
    path.moveTo(centre.x() - half, centre.y());
    path.lineTo(centre.x() + half, centre.y());
    for (const double side : {-1.0, 1.0}) {
        const QPointF tip(centre.x() + side * half, centre.y());
        path.moveTo(tip.x() - side * head, tip.y() - head);
        path.lineTo(tip);
        path.lineTo(tip.x() - side * head, tip.y() + head);
    }
    const double width = std::max(2.0, length / 14.0);
    painter.strokePath(path, QPen(Qt::white, width + 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

void drawDropMarks(QPainter &painter, const TemplateModel &model, double ratio, const std::vector<DropMark> &marks,
                   const QRect &exposed, const QPalette &palette)
{
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor swap = swapColour(highlight, toQColor(model.couleur, palette));
    // Inside the lines, however they are drawn at this zoom.
    const int lineWidth = std::max(model.epaisseur, roundHalfEven(model.epaisseur * ratio));
    const int inset = lineWidth / 2 + 1;
    painter.save();
    painter.setClipRect(exposed, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const DropMark &mark : marks) {
        const QRect area = markArea(mark, ratio).adjusted(inset + 1, inset + 1, -inset - 1, -inset - 1);
        if (area.width() < 2 || area.height() < 2 || !area.intersects(exposed))
            continue;
        QColor colour = mark.kind == DropMark::Kind::Lands ? highlight : swap;
        colour.setAlpha(255);
        QColor fill = colour;
        fill.setAlpha(90);
        painter.fillRect(area, fill);
        const int pen = std::clamp(std::min(area.width(), area.height()) / 16, 1, 5);
        const QRectF outline = QRectF(area).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, pen));
        painter.drawRect(outline);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
        painter.drawRect(outline.adjusted(pen / 2.0 + 0.5, pen / 2.0 + 0.5, -pen / 2.0 - 0.5, -pen / 2.0 - 0.5));
        if (mark.kind == DropMark::Kind::SwapsInto)
            drawTwoWayArrow(painter, area, colour);
    }
    painter.restore();
}

} // namespace mirale
