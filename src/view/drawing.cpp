// SPDX-License-Identifier: MIT
#include "view/drawing.h"

#include "model/rounding.h"
#include "view/decor_drawing.h"
#include "view/named_colours.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace mirale {

int toSurface(int v, double ratio) { return roundHalfEven(v * ratio); }

int toTemplate(int v, double ratio) { return roundHalfEven(v / ratio); }

QSize canvasSize(const TemplateModel &m, double ratio)
{
    return {std::max(0, toSurface(m.largeur, ratio)), std::max(0, toSurface(m.hauteur, ratio))};
}

QRect frameCorners(const TemplateModel &m, double ratio)
{
    const double ep = roundHalfEven(m.epaisseur * ratio);
    const int x1 = roundHalfEven(ep / 2);
    const int x2 = roundHalfEven(m.largeur * ratio - ep / 2);
    const int y2 = roundHalfEven(m.hauteur * ratio - ep / 2);
    return QRect(QPoint(x1, x1), QPoint(x2, y2));
}

int linePenWidth(const TemplateModel &m, double ratio, LineWidth width)
{
    return width == LineWidth::Printed ? std::max(1, roundHalfEven(m.epaisseur * ratio)) : m.epaisseur;
}

void drawLine(QPainter &p, double ratio, TPoint debut, TPoint fin)
{
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPoint(toSurface(debut.x(), ratio), toSurface(debut.y(), ratio)),
               QPoint(toSurface(fin.x(), ratio), toSurface(fin.y(), ratio)));
}

namespace {

// The one pen of the frame and every line.
QPen templatePen(const TemplateModel &m, const QPalette &palette, int penWidth)
{
    QPen pen(toQColor(m.couleur, palette));
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(penWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Sets the pen up and draws the frame; the caller saves and restores `p`.
void beginTemplate(QPainter &p, const TemplateModel &m, double ratio, const QPen &pen)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    const QRect f = frameCorners(m, ratio);
    // Corners as points, not QRect's inclusive width: the pen is centred on the outline.
    p.drawPolygon(QPolygon({f.topLeft(), QPoint(f.right(), f.top()), f.bottomRight(), QPoint(f.left(), f.bottom())}));
}

} // namespace

void drawTemplate(QPainter &p, const TemplateModel &m, double ratio, const QPalette &palette, LineWidth width)
{
    p.save();
    beginTemplate(p, m, ratio, templatePen(m, palette, linePenWidth(m, ratio, width)));
    for (int x : m.lignesVerticales)
        drawLine(p, ratio, {x, 0}, {x, m.hauteur});
    for (int y : m.lignesHorizontales)
        drawLine(p, ratio, {0, y}, {m.largeur, y});
    for (const ligne &l : m.lignes)
        drawLine(p, ratio, l.debut, l.fin);
    for (const ligne &l : m.souslignes)
        drawLine(p, ratio, l.debut, l.fin);
    p.restore();
}

void drawTemplate(QPainter &p, const TemplateModel &m, double ratio, const QPalette &palette, const LineIndex &lines,
                  const QRect &exposed, LineWidth width)
{
    const QPen pen = templatePen(m, palette, linePenWidth(m, ratio, width));
    // A see-through pen darkens where lines overlap, so there every line
    // must be drawn as many times as it is listed.
    if (pen.color().alpha() != 255) {
        drawTemplate(p, m, ratio, palette, width);
        return;
    }
    p.save();
    beginTemplate(p, m, ratio, pen);
    for (const QLine &l : lines.segmentsMeeting(exposed, ratio, pen.width()))
        p.drawLine(l);
    p.restore();
}

namespace {

// Samples the part `visible` of `target` from `source` (RGB32 or ARGB32)
// stretched onto `target`, with the nearest-neighbour rule, into the rows at
// `dest`, visible's top left first.
void stretchInto(const QImage &source, const QRect &target, const QRect &visible, QRgb *dest, qsizetype stride)
{
    std::vector<int> columns(static_cast<size_t>(visible.width()));
    for (int i = 0; i < visible.width(); ++i)
        columns[size_t(i)] = nearestSource(visible.left() - target.left() + i, source.width(), target.width());
    for (int j = 0; j < visible.height(); ++j) {
        const int sy = nearestSource(visible.top() - target.top() + j, source.height(), target.height());
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        QRgb *line = dest + stride * j;
        for (int i = 0; i < visible.width(); ++i)
            line[i] = in[columns[size_t(i)]] | 0xFF000000u;
    }
}

QImage asRgb32(const QImage &src)
{
    return (src.format() == QImage::Format_RGB32 || src.format() == QImage::Format_ARGB32)
        ? src
        : src.convertToFormat(QImage::Format_RGB32);
}

// The RGB32 image `p` paints on, when a photo can be written straight into
// its pixels with the same result as drawing it: no clip, plain copy, and at
// most a whole-pixel shift (`shift`). The result's bands are painted so.
QImage *directTarget(QPainter &p, QPoint *shift)
{
    QPaintDevice *device = p.device();
    if (!device || device->devType() != QInternal::Image || p.hasClipping() || p.opacity() != 1.0
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0)
        return nullptr;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return nullptr;
    *shift = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

} // namespace

namespace {

// The part `visible` of `source` stretched onto `target`, written straight
// into the painter's image when it can be, drawn otherwise.
void drawPhotoPart(QPainter &p, const QImage &source, const QRect &target, const QRect &visible)
{
    if (visible.isEmpty())
        return;
    QPoint shift;
    if (QImage *device = directTarget(p, &shift)) {
        // Only the part that lands on the image.
        const QRect onDevice = visible.translated(shift) & device->rect();
        if (onDevice.isEmpty())
            return;
        // The very buffer the paint engine draws into (scanLine() could
        // detach a copy of it).
        const qsizetype stride = device->bytesPerLine() / qsizetype(sizeof(QRgb));
        auto *first =
            reinterpret_cast<QRgb *>(const_cast<uchar *>(device->constScanLine(onDevice.top()))) + onDevice.left();
        stretchInto(source, target, onDevice.translated(-shift), first, stride);
        return;
    }
    QImage part(visible.size(), QImage::Format_RGB32);
    if (part.isNull())
        return;
    stretchInto(source, target, visible, reinterpret_cast<QRgb *>(part.bits()),
                part.bytesPerLine() / qsizetype(sizeof(QRgb)));
    p.drawImage(visible.topLeft(), part);
}

// The surface rectangle photo `im` is drawn onto (right and bottom edges
// excluded): its cell, less the page's margin; empty when it covers no pixel.
QRect photoRect(const TemplateModel &m, const image &im, double ratio)
{
    CellBounds area{im.hautGauche.x(), im.basdroit.x(), im.hautGauche.y(), im.basdroit.y()};
    if (m.decor.photos.margin > 0) {
        if (area.droite <= area.gauche || area.bas <= area.haut)
            return {};
        area = photoArea(m, area);
    }
    const QPoint tl(toSurface(area.gauche, ratio), toSurface(area.haut, ratio));
    const QPoint br(toSurface(area.droite, ratio), toSurface(area.bas, ratio));
    if (br.x() <= tl.x() || br.y() <= tl.y())
        return {}; // an empty or inverted rectangle covers no pixel
    return {tl, QSize(br.x() - tl.x(), br.y() - tl.y())};
}

// `part` of `source` stretched onto `target`, shaped (decor_drawing.h) and
// laid over what is under it.
void drawShapedPart(QPainter &p, const QImage &source, const QRect &target, const QRect &part, const PhotoStyle &style,
                    double ratio, const QPalette &palette)
{
    if (part.isEmpty())
        return;
    QImage pixels(part.size(), QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return;
    stretchInto(source, target, part, reinterpret_cast<QRgb *>(pixels.bits()),
                pixels.bytesPerLine() / qsizetype(sizeof(QRgb)));
    shapePhotoEdge(pixels, part.topLeft(), target, style, ratio, palette);
    p.drawImage(part.topLeft(), pixels);
}

// The four squares of side `k` at the corners of `r`.
std::array<QRect, 4> cornersOf(const QRect &r, int k)
{
    return {QRect(r.left(), r.top(), k, k), QRect(r.right() - k + 1, r.top(), k, k),
            QRect(r.left(), r.bottom() - k + 1, k, k), QRect(r.right() - k + 1, r.bottom() - k + 1, k, k)};
}

// A photo with rounded corners or a border: the squares at its corners
// shaped pixel by pixel, the bands of its border filled, its inside as
// without style (the same pixels as shaping it whole).
void drawShapedPhoto(QPainter &p, const QImage &source, const QRect &target, const QRect &exposed,
                     const PhotoStyle &style, double ratio, const QPalette &palette)
{
    const PhotoEdge edge = photoEdge(style, ratio, target.size());
    const int b = edge.border, k = edge.corner, w = target.width(), h = target.height();
    if (2 * k >= w || 2 * k >= h) {
        drawShapedPart(p, source, target, target & exposed, style, ratio, palette);
        return;
    }
    const int L = target.left(), T = target.top(), R = target.right(), B = target.bottom();
    for (const QRect &inside : {QRect(L + b, T + k, w - 2 * b, h - 2 * k), QRect(L + k, T + b, w - 2 * k, k - b),
                                QRect(L + k, B - k + 1, w - 2 * k, k - b)})
        drawPhotoPart(p, source, target, inside & exposed);
    if (b > 0) {
        const QColor ink = photoBorderColour(style, palette);
        for (const QRect &band : {QRect(L + k, T, w - 2 * k, b), QRect(L + k, B - b + 1, w - 2 * k, b),
                                  QRect(L, T + k, b, h - 2 * k), QRect(R - b + 1, T + k, b, h - 2 * k)})
            if (const QRect visible = band & exposed; !visible.isEmpty())
                p.fillRect(visible, ink);
    }
    for (const QRect &corner : cornersOf(target, k))
        drawShapedPart(p, source, target, corner & exposed, style, ratio, palette);
}

// What the photos hide whole inside `exposed`: the background need not be
// drawn there. Only their rounded corners let it show.
QRegion hiddenByPhotos(const TemplateModel &m, double ratio, const QRect &exposed)
{
    QRegion hidden;
    for (const image &im : m.images) {
        if (im.bitmap.isNull())
            continue;
        const QRect target = photoRect(m, im, ratio);
        if (target.isEmpty())
            continue;
        const PhotoEdge edge = photoEdge(m.decor.photos, ratio, target.size());
        if (m.decor.photos.radius <= 0 || edge.corner == 0) {
            hidden += target & exposed;
            continue;
        }
        const int k = edge.corner;
        if (2 * k >= target.width() || 2 * k >= target.height())
            continue;
        hidden += target.adjusted(k, 0, -k, 0) & exposed;
        hidden += target.adjusted(0, k, 0, -k) & exposed;
    }
    return hidden;
}

} // namespace

void drawImages(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed)
{
    drawImages(p, m, ratio, exposed, QPalette());
}

void drawImages(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, const QPalette &palette)
{
    const PhotoStyle &style = m.decor.photos;
    const bool shaped = style.radius > 0 || style.borderWidth > 0;
    for (const image &im : m.images) {
        if (im.bitmap.isNull())
            continue;
        const QRect target = photoRect(m, im, ratio);
        if (target.isEmpty() || !target.intersects(exposed))
            continue;
        const QImage source = asRgb32(im.bitmap);
        if (shaped)
            drawShapedPhoto(p, source, target, exposed, style, ratio, palette);
        else
            drawPhotoPart(p, source, target, target & exposed);
    }
}

void paintPage(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, bool withImages,
               const QPalette &palette, const LineIndex *lines)
{
    paintPage(p, m, ratio, exposed, withImages, palette, lines, DecorContext{});
}

void paintPageUnderLayers(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, bool withImages,
                          const QPalette &palette, const LineIndex *lines, LineWidth width)
{
    if (withImages && !m.decor.isPlain()) {
        drawBackground(p, m, ratio, exposed, palette, hiddenByPhotos(m, ratio, exposed));
    } else {
        const QSize size = canvasSize(m, ratio);
        p.fillRect(QRect(QPoint(0, 0), size) & exposed, Qt::white);
    }
    if (withImages)
        drawImages(p, m, ratio, exposed, palette);
    p.save();
    p.setClipRect(exposed, Qt::IntersectClip);
    if (lines)
        drawTemplate(p, m, ratio, palette, *lines, exposed, width);
    else
        drawTemplate(p, m, ratio, palette, width);
    p.restore();
}

void paintPage(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, bool withImages,
               const QPalette &palette, const LineIndex *lines, const DecorContext &decor)
{
    paintPageUnderLayers(p, m, ratio, exposed, withImages, palette, lines);
    if (withImages && !m.decor.isPlain())
        drawLayers(p, m, ratio, exposed, palette, decor);
}

QString emptyCellHint() { return QCoreApplication::translate("drawing", "Cliquez ou déposez une photo"); }

void drawEmptyCellMarks(QPainter &p, const TemplateModel &m, double ratio, const std::vector<CellBounds> &cells,
                        const QRect &exposed, LineWidth width)
{
    const QColor tint(40, 120, 220, 32);
    const QColor ink(40, 90, 160, 170);
    // Inside the lines: half the pen on each side of them.
    const int inset = (linePenWidth(m, ratio, width) + 1) / 2 + 1;
    p.save();
    p.setClipRect(exposed, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const CellBounds &c : cells) {
        const QRect area = QRect(QPoint(toSurface(c.gauche, ratio), toSurface(c.haut, ratio)),
                                 QPoint(toSurface(c.droite, ratio) - 1, toSurface(c.bas, ratio) - 1))
                               .adjusted(inset, inset, -inset, -inset);
        if (area.width() < 4 || area.height() < 4 || !area.intersects(exposed))
            continue;
        p.fillRect(area, tint);
        const int side = std::min(area.width(), area.height());
        if (side < 12)
            continue;
        // The "+", a quarter of the cell's shorter side, over the words,
        // on as many lines as the cell's width asks.
        const int arm = std::min(side / 8, 60);
        QFont font = p.font();
        const int textHeight = std::clamp(side / 14, 9, 28);
        font.setPixelSize(textHeight);
        const QFontMetrics metrics(font);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        const QRect words = metrics.boundingRect(QRect(0, 0, area.width() - 8, area.height()), flags, emptyCellHint());
        const bool fits =
            words.width() <= area.width() - 8 && 2 * arm + textHeight / 2 + words.height() <= area.height() - 8;
        const QPoint centre = area.center() - QPoint(0, fits ? (textHeight / 2 + words.height()) / 2 : 0);
        p.setPen(QPen(ink, std::max(2, arm / 5), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre - QPoint(arm, 0), centre + QPoint(arm, 0));
        p.drawLine(centre - QPoint(0, arm), centre + QPoint(0, arm));
        if (!fits)
            continue;
        p.setFont(font);
        p.drawText(QRect(area.left() + 4, centre.y() + arm + textHeight / 2, area.width() - 8, words.height()), flags,
                   emptyCellHint());
    }
    p.restore();
}

void drawLowResolutionMarks(QPainter &p, const TemplateModel &m, double ratio, const std::vector<CellBounds> &cells,
                            const QRect &exposed, LineWidth width)
{
    const QColor warning(230, 126, 0);
    const int inset = (linePenWidth(m, ratio, width) + 1) / 2 + 1;
    p.save();
    p.setClipRect(exposed, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const CellBounds &c : cells) {
        const QRect area = QRect(QPoint(toSurface(c.gauche, ratio), toSurface(c.haut, ratio)),
                                 QPoint(toSurface(c.droite, ratio) - 1, toSurface(c.bas, ratio) - 1))
                               .adjusted(inset, inset, -inset, -inset);
        if (area.width() < 6 || area.height() < 6 || !area.intersects(exposed))
            continue;
        // A dashed frame inside the lines and, where there is room, a
        // triangle with "!" in the top left corner.
        p.setPen(QPen(warning, 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(area.adjusted(1, 1, -1, -1));
        const int side = std::min({area.width(), area.height(), 28});
        if (side < 14)
            continue;
        const QPointF corner = area.topLeft() + QPointF(4, 4);
        const QPolygonF triangle{corner + QPointF(side / 2.0, 0), corner + QPointF(side, side * 0.87),
                                 corner + QPointF(0, side * 0.87)};
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(warning);
        p.drawPolygon(triangle);
        QFont font = p.font();
        font.setPixelSize(std::max(8, side * 6 / 10));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(corner.x(), corner.y() + side * 0.15, side, side * 0.72), Qt::AlignCenter,
                   QStringLiteral("!"));
    }
    p.restore();
}

} // namespace mirale
