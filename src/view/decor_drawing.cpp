// SPDX-License-Identifier: MIT
#include "view/decor_drawing.h"

#include "model/rounding.h"
#include "view/drawing.h"
#include "view/named_colours.h"
#include "view/picture_scaling.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace mirale {

QString filledText(const QString &text, const std::map<QString, QString> &values, const QDateTime &when)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}\\s]+)\\}"));
    QString out;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        const QString word = match.captured(1);
        if (const auto given = values.find(word); given != values.end())
            out += given->second;
        else if (word == QLatin1String("date"))
            out += QLocale(QLocale::French, QLocale::France).toString(when.date(), QStringLiteral("d MMMM yyyy"));
        else if (word == QLatin1String("heure"))
            out += when.toString(QStringLiteral("HH:mm"));
        else
            out += match.captured(0);
    }
    out += QStringView(text).mid(done);
    return out;
}

namespace {

// The font a text asks for, at its size on the page.
QFont textFont(const TextLayer &text, int dotsPerInch)
{
    QFont font;
    if (!text.family.isEmpty())
        font.setFamily(text.family);
    font.setPixelSize(std::max(1, roundHalfEven(text.points * dotsPerInch / 72.0)));
    font.setBold(text.bold);
    font.setItalic(text.italic);
    return font;
}

// Fonts are known to a GUI application only (mirale-render makes one).
bool fontsKnown() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

} // namespace

QStringList missingFontWarnings(const Decor &decor)
{
    QStringList out;
    if (!fontsKnown())
        return out;
    QSet<QString> told;
    for (const Layer &layer : decor.layers) {
        const auto *text = std::get_if<TextLayer>(&layer);
        if (!text || text->family.isEmpty() || told.contains(text->family) || QFontDatabase::hasFamily(text->family))
            continue;
        told.insert(text->family);
        const QString instead = QFontInfo(textFont(*text, 72)).family();
        out << QCoreApplication::translate("decor_drawing",
                                           "La police « %1 » n'est pas installée : « %2 » la remplace.")
                   .arg(text->family, instead);
    }
    return out;
}

namespace {

// A rectangle of template pixels on the surface at `ratio`.
QRect onSurface(const QRect &r, double ratio)
{
    return QRect(QPoint(toSurface(r.left(), ratio), toSurface(r.top(), ratio)),
                 QPoint(toSurface(r.left() + r.width(), ratio) - 1, toSurface(r.top() + r.height(), ratio) - 1));
}

// Where a background picture of `picture` pixels lies on a page of `page`
// pixels, scaled to cover it or to fit in it, centred.
QRect fittedOnPage(QSize page, QSize picture, bool cover)
{
    const double sx = double(page.width()) / picture.width(), sy = double(page.height()) / picture.height();
    const double scale = cover ? std::max(sx, sy) : std::min(sx, sy);
    const int w = std::max(1, int(std::lround(picture.width() * scale)));
    const int h = std::max(1, int(std::lround(picture.height() * scale)));
    return {(page.width() - w) / 2, (page.height() - h) / 2, w, h};
}

// The picture repeated from the page's top left corner, one picture pixel
// a template pixel (scaled to the zoom on the surface).
void drawTiles(QPainter &p, const QImage &picture, double ratio, const QRegion &region)
{
    QImage tile = drawablePicture(picture);
    const QSize size(std::max(1, roundHalfEven(picture.width() * ratio)),
                     std::max(1, roundHalfEven(picture.height() * ratio)));
    if (size != picture.size())
        tile = keptPicture("tile:" + QByteArray::number(picture.cacheKey()) + ':' + QByteArray::number(size.width())
                               + 'x' + QByteArray::number(size.height()),
                           [&] { return scaledPart(picture, size, QRect(QPoint(0, 0), size)); });
    p.save();
    p.setBrushOrigin(0, 0);
    const QBrush brush(tile);
    for (const QRect &r : region)
        p.fillRect(r, brush);
    p.restore();
}

} // namespace

void drawBackground(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, const QPalette &palette,
                    const QRegion &hidden)
{
    const Background &background = m.decor.background;
    const QRegion region = QRegion(QRect(QPoint(0, 0), canvasSize(m, ratio)) & exposed) - hidden;
    const QColor colour = toQColor(background.colour, palette);
    for (const QRect &r : region)
        p.fillRect(r, colour);
    const QImage &picture = background.picture;
    if (picture.isNull() || m.largeur <= 0 || m.hauteur <= 0)
        return;
    if (background.fit == BackgroundFit::Tile) {
        drawTiles(p, picture, ratio, region);
        return;
    }
    const QRect target = onSurface(
        fittedOnPage(QSize(m.largeur, m.hauteur), picture.size(), background.fit == BackgroundFit::Cover), ratio);
    for (const QRect &r : region)
        drawStretched(p, picture, target, r);
}

namespace {

int borderPixels(const PhotoStyle &style, double ratio)
{
    return style.borderWidth > 0 ? std::max(1, roundHalfEven(style.borderWidth * ratio)) : 0;
}

// How much of the pixel centred at (x, y) a rectangle with corners rounded
// by `radius` covers: the distance to the corner's circle, antialiased over
// one pixel; whole or nothing along the straight sides, whose edges fall
// between pixels.
double covered(double x, double y, const QRectF &r, double radius)
{
    if (r.isEmpty() || x < r.left() || x > r.right() || y < r.top() || y > r.bottom())
        return 0;
    if (radius <= 0)
        return 1;
    const double cx = std::clamp(x, r.left() + radius, r.right() - radius);
    const double cy = std::clamp(y, r.top() + radius, r.bottom() - radius);
    return std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5, 0.0, 1.0);
}

// `a` * `weight` / 255 on each premultiplied channel.
inline QRgb scaled(QRgb a, int weight)
{
    const auto channel = [&](int shift) { return ((((a >> shift) & 0xFFu) * unsigned(weight) + 127) / 255) << shift; };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

} // namespace

PhotoEdge photoEdge(const PhotoStyle &style, double ratio, QSize size)
{
    const double half = std::min(size.width(), size.height()) / 2.0;
    const double radius = std::min(style.radius * ratio, half);
    const int border = int(std::min<double>(borderPixels(style, ratio), half));
    return {border, radius > 0 ? std::max(int(std::ceil(radius)) + 1, border) : border};
}

QColor photoBorderColour(const PhotoStyle &style, const QPalette &palette)
{
    QColor colour = toQColor(style.borderColour, palette);
    colour.setAlpha(255);
    return colour;
}

void shapePhotoEdge(QImage &part, QPoint at, const QRect &target, const PhotoStyle &style, double ratio,
                    const QPalette &palette)
{
    const double half = std::min(target.width(), target.height()) / 2.0;
    const double radius = std::min(style.radius * ratio, half);
    const int border = int(std::min<double>(borderPixels(style, ratio), half));
    const QRectF outer(target.left(), target.top(), target.width(), target.height());
    const QRectF inner = outer.adjusted(border, border, -border, -border);
    const double innerRadius = std::max(0.0, radius - border);
    const QRgb ink = photoBorderColour(style, palette).rgba();
    for (int j = 0; j < part.height(); ++j) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(j));
        const double y = at.y() + j + 0.5;
        for (int i = 0; i < part.width(); ++i) {
            const double x = at.x() + i + 0.5;
            const int whole = int(std::lround(255 * covered(x, y, outer, radius)));
            const int photo =
                border > 0 ? std::min(whole, int(std::lround(255 * covered(x, y, inner, innerRadius)))) : whole;
            if (photo == 255)
                continue;
            line[i] = scaled(line[i], photo) + scaled(ink, whole - photo);
        }
    }
}

namespace {

Qt::Alignment alignmentOf(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Left:
        return Qt::AlignLeft;
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Centre:
        break;
    }
    return Qt::AlignHCenter;
}

int floorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// `r` (inside a box of `box` size, from its corner) turned clockwise by
// `turns` quarter turns about the box's centre.
QRect turnedInBox(const QRect &r, QSize box, int turns)
{
    const int W = box.width(), H = box.height(), x = r.left(), y = r.top(), w = r.width(), h = r.height();
    switch (turns) {
    case 1:
        return {floorHalf(W + H - 2 * y - 2 * h), floorHalf(H - W + 2 * x), h, w};
    case 2:
        return {W - x - w, H - y - h, w, h};
    case 3:
        return {floorHalf(W - H + 2 * y), floorHalf(W + H - 2 * x - 2 * w), h, w};
    default:
        return r;
    }
}

// The text drawn at print size into the part of its box its lines reach,
// turned; its offset is where that part lies from the box's corner.
QImage drawnText(const TextLayer &text, const QString &filled, const QColor &colour, int dotsPerInch)
{
    const QFont font = textFont(text, dotsPerInch);
    const int flags = int(alignmentOf(text.alignment) | Qt::AlignVCenter) | Qt::TextWordWrap;
    const QRect frame(QPoint(0, 0), text.box.size());
    // Glyphs reach a little past their lines (italics, accents): some room.
    const int room = font.pixelSize() / 3 + 2;
    const QRect ink = QFontMetrics(font).boundingRect(frame, flags, filled).adjusted(-room, -room, room, room) & frame;
    if (ink.isEmpty())
        return {};
    QImage picture(ink.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(colour);
        p.translate(-ink.topLeft());
        p.drawText(frame, flags, filled);
    }
    const int turns = ((text.quarterTurns % 4) + 4) % 4;
    if (turns != 0)
        picture = picture.transformed(QTransform().rotate(90.0 * turns));
    picture.setOffset(turnedInBox(ink, frame.size(), turns).topLeft());
    return picture;
}

QByteArray textKey(const TextLayer &text, const QString &filled, const QColor &colour, int dotsPerInch)
{
    QByteArray key = "text:" + QByteArray::number(filled.size()) + ':' + filled.toUtf8() + ':'
        + QByteArray::number(text.family.size()) + ':' + text.family.toUtf8();
    for (const double v :
         {text.points, double(dotsPerInch), double(text.bold), double(text.italic), double(text.alignment),
          double(text.quarterTurns), double(text.box.width()), double(text.box.height()), double(colour.rgba())})
        key += ':' + QByteArray::number(v, 'g', 17);
    return key;
}

} // namespace

TextPicture textPicture(const TextLayer &text, const std::map<QString, QString> &values, const QPalette &palette,
                        const DecorContext &context)
{
    if (text.box.isEmpty() || !fontsKnown())
        return {};
    const QString filled = filledText(text.text, values, context.when);
    if (filled.trimmed().isEmpty())
        return {};
    const QColor colour = toQColor(text.colour, palette);
    QImage picture = keptPicture(textKey(text, filled, colour, context.dotsPerInch),
                                 [&] { return drawnText(text, filled, colour, context.dotsPerInch); });
    if (picture.isNull())
        return {};
    const QRect at(text.box.topLeft() + picture.offset(), picture.size());
    return {std::move(picture), at};
}

void drawLayers(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, const QPalette &palette,
                const DecorContext &context)
{
    for (const Layer &layer : m.decor.layers) {
        std::visit(
            [&](const auto &l) {
                using Kind = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<Kind, OverlayLayer>) {
                    if (!l.box.isEmpty())
                        drawStretched(p, l.picture, onSurface(l.box, ratio), exposed);
                } else {
                    const TextPicture text = textPicture(l, m.decor.values, palette, context);
                    drawStretched(p, text.picture, onSurface(text.at, ratio), exposed);
                }
            },
            layer);
    }
}

} // namespace mirale
