// SPDX-License-Identifier: MIT
// The page's decor as drawn: the background under the photos, the photos'
// margin, border and corners, the layers over the lines, the texts' words,
// fonts, sizes and turns.
#include "model/rounding.h"
#include "view/decor_drawing.h"
#include "view/drawing.h"
#include "view/picture_scaling.h"

#include "page_builder.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace mirale;

Q_DECLARE_METATYPE(mirale::BackgroundFit)
Q_DECLARE_METATYPE(mirale::TextAlignment)

namespace {

const QRgb kNeverPainted = qRgb(1, 2, 3);
// The background's colour, as a Colour (0x00BBGGRR) and as drawn.
constexpr Colour kBackground = 0x00336699;
const QRgb kBackgroundRgb = qRgb(0x99, 0x66, 0x33);
const QRgb kLeftPhoto = qRgb(0, 0, 255);
const QRgb kRightPhoto = qRgb(255, 0, 255);
constexpr Colour kBorder = 0x0000FFFF; // yellow
const QRgb kBorderRgb = qRgb(255, 255, 0);

const DecorContext kContext{72, QDateTime(QDate(2027, 1, 4), QTime(19, 10))};

QImage render(const TemplateModel &m, double ratio, const DecorContext &context = kContext)
{
    QImage img(canvasSize(m, ratio), QImage::Format_RGB32);
    img.fill(kNeverPainted);
    QPainter p(&img);
    paintPage(p, m, ratio, img.rect(), true, QGuiApplication::palette(), nullptr, context);
    return img;
}

// 400 x 300, lines 5 thick, cut at x = 200: a blue photo on the left, a
// magenta one on the right, each fitted to its area with `style`.
TemplateModel twoPhotos(const PhotoStyle &style)
{
    TemplateModel m = PageBuilder(400, 300).mode(Mode::Fill).vertical(200);
    m.decor.photos = style;
    m.decor.background.colour = kBackground;
    for (const auto &[cell, colour] :
         {std::pair(CellBounds{0, 200, 0, 300}, kLeftPhoto), std::pair(CellBounds{200, 400, 0, 300}, kRightPhoto)}) {
        const CellBounds area = photoArea(m, cell);
        m.images.push_back({PageBuilder::flat(int(area.width()), int(area.height()), QColor(colour)),
                            TPoint(cell.gauche, cell.haut), TPoint(cell.droite, cell.bas)});
    }
    return m;
}

// Where the left photo is drawn on the surface (right and bottom excluded).
QRect leftTarget(const TemplateModel &m, double ratio)
{
    const CellBounds a = photoArea(m, CellBounds{0, 200, 0, 300});
    return QRect(QPoint(toSurface(a.gauche, ratio), toSurface(a.haut, ratio)),
                 QPoint(toSurface(a.droite, ratio) - 1, toSurface(a.bas, ratio) - 1));
}

// The left photo of `img` is its flat colour shaped whole, pixel by pixel
// (shapePhotoEdge over all its target) over the background.
void checkShapedWhole(const QImage &img, const TemplateModel &m, double ratio)
{
    const QRect t = leftTarget(m, ratio);
    QImage shaped(t.size(), QImage::Format_ARGB32_Premultiplied);
    shaped.fill(kLeftPhoto);
    shapePhotoEdge(shaped, t.topLeft(), t, m.decor.photos, ratio, QGuiApplication::palette());
    QImage expected(t.size(), QImage::Format_RGB32);
    expected.fill(kBackgroundRgb);
    QPainter(&expected).drawImage(0, 0, shaped);
    QCOMPARE(img.copy(t), expected);
}

int count(const QImage &img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// The smallest rectangle holding every pixel where `a` and `b` differ.
QRect differing(const QImage &a, const QImage &b)
{
    QRect out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out |= QRect(x, y, 1, 1);
    return out;
}

// A picture of `size` in four flat quarters, the top right one `topRight`.
QImage quarters(QSize size, QRgb topRight = qRgb(0, 200, 0))
{
    QImage img(size, QImage::Format_ARGB32);
    const int w = size.width() / 2, h = size.height() / 2;
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, w, h, QColor(200, 0, 0));
    p.fillRect(w, 0, size.width() - w, h, QColor::fromRgba(topRight));
    p.fillRect(0, h, w, size.height() - h, QColor(0, 0, 200));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(200, 200, 0));
    return img;
}

TextLayer textIn(const QRect &box, const QString &words, double points = 24)
{
    TextLayer text;
    text.text = words;
    text.family = QStringLiteral("DejaVu Sans");
    text.points = points;
    text.box = box;
    return text;
}

// The rectangle where `text` inks the two-photo page.
QRect inkOf(const TextLayer &text, const std::map<QString, QString> &values = {},
            const DecorContext &context = kContext)
{
    TemplateModel m = twoPhotos({});
    const QImage without = render(m, 1.0, context);
    m.decor.layers.push_back(text);
    m.decor.values = values;
    return differing(without, render(m, 1.0, context));
}

} // namespace

class TestDecorDrawing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
            QFAIL("DejaVu Sans is missing: scripts/setup.sh installs fonts-dejavu-core");
    }

    void marginShowsTheBackground_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<double>("ratio");
        QTest::newRow("none: the photos hide it") << 0 << 1.0;
        QTest::newRow("1 pixel") << 1 << 1.0;
        QTest::newRow("10 pixels") << 10 << 1.0;
        QTest::newRow("10 pixels at 50 %") << 10 << 0.5;
        QTest::newRow("wider than the cell") << 150 << 1.0;
    }
    void marginShowsTheBackground()
    {
        QFETCH(int, margin);
        QFETCH(double, ratio);
        const TemplateModel m = twoPhotos({margin});
        const QImage img = render(m, ratio);
        QCOMPARE(count(img, kNeverPainted), 0);
        const QRect t = leftTarget(m, ratio);
        if (margin == 0) {
            QCOMPARE(count(img, kBackgroundRgb), 0);
            QCOMPARE(img.pixel(t.center()), kLeftPhoto);
            return;
        }
        if (t.isEmpty()) { // the area is a pixel wide: nothing of the photo shows
            QCOMPARE(count(img, kLeftPhoto), 0);
            QCOMPARE(img.pixel(toSurface(100, ratio), toSurface(150, ratio)), kBackgroundRgb);
            return;
        }
        QCOMPARE(img.pixel(t.center()), kLeftPhoto);
        QCOMPARE(img.pixel(t.left(), t.center().y()), kLeftPhoto);
        QCOMPARE(img.pixel(t.right(), t.center().y()), kLeftPhoto);
        QCOMPARE(img.pixel(t.left() - 1, t.center().y()), kBackgroundRgb);
        QCOMPARE(img.pixel(t.right() + 1, t.center().y()), kBackgroundRgb);
        QCOMPARE(img.pixel(t.center().x(), t.top() - 1), kBackgroundRgb);
        QCOMPARE(img.pixel(t.center().x(), t.bottom() + 1), kBackgroundRgb);
    }

    void borderInsideThePhoto_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("shown"); // surface pixels
        QTest::newRow("1 pixel") << 1 << 1.0 << 1;
        QTest::newRow("6 pixels") << 6 << 1.0 << 6;
        QTest::newRow("6 pixels at 50 %") << 6 << 0.5 << 3;
        QTest::newRow("thinner than a pixel at 25 %") << 3 << 0.25 << 1;
    }
    void borderInsideThePhoto()
    {
        QFETCH(int, width);
        QFETCH(double, ratio);
        QFETCH(int, shown);
        const TemplateModel m = twoPhotos({40, width, kBorder, 0});
        const QImage img = render(m, ratio);
        const QRect t = leftTarget(m, ratio);
        const int y = t.center().y();
        QCOMPARE(img.pixel(t.left() - 1, y), kBackgroundRgb);
        QCOMPARE(img.pixel(t.left(), y), kBorderRgb);
        QCOMPARE(img.pixel(t.left() + shown - 1, y), kBorderRgb);
        QCOMPARE(img.pixel(t.left() + shown, y), kLeftPhoto);
        QCOMPARE(img.pixel(t.right() - shown + 1, y), kBorderRgb);
        QCOMPARE(img.pixel(t.right() - shown, y), kLeftPhoto);
        QCOMPARE(img.pixel(t.center().x(), t.top() + shown - 1), kBorderRgb);
        QCOMPARE(img.pixel(t.center().x(), t.bottom() - shown), kLeftPhoto);
        QCOMPARE(count(img, kNeverPainted), 0);
        checkShapedWhole(img, m, ratio);
    }

    void roundedCorners_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("border");
        QTest::addColumn<double>("ratio");
        QTest::newRow("radius 20") << 20 << 0 << 1.0;
        QTest::newRow("radius 20, border 4") << 20 << 4 << 1.0;
        QTest::newRow("radius 20 at 50 %") << 20 << 0 << 0.5;
        QTest::newRow("radius 4, border 8: square inside") << 4 << 8 << 1.0;
        QTest::newRow("radius past half the photo") << 500 << 0 << 1.0;
    }
    void roundedCorners()
    {
        QFETCH(int, radius);
        QFETCH(int, border);
        QFETCH(double, ratio);
        const TemplateModel m = twoPhotos({10, border, kBorder, radius});
        const QImage img = render(m, ratio);
        const QRect t = leftTarget(m, ratio);
        const double r = std::min(radius * ratio, std::min(t.width(), t.height()) / 2.0);
        // The background at the corners, the photo (or its border) along the sides.
        for (const QPoint corner : {t.topLeft(), t.topRight(), t.bottomLeft(), t.bottomRight()})
            QCOMPARE(img.pixel(corner), kBackgroundRgb);
        const QRgb edge = border > 0 ? kBorderRgb : kLeftPhoto;
        QCOMPARE(img.pixel(t.left(), t.center().y()), edge);
        QCOMPARE(img.pixel(t.center().x(), t.top()), edge);
        QCOMPARE(img.pixel(t.center()), kLeftPhoto);
        // Two pixels inside the corner's arc, on its diagonal.
        const double in = r - (r - 2.5) / std::sqrt(2.0);
        QCOMPARE(img.pixel(t.left() + int(in), t.top() + int(in)), edge);
        // Out of the arc, towards the corner.
        const double out = r - (r + 2.5) / std::sqrt(2.0);
        if (out >= 1)
            QCOMPARE(img.pixel(t.left() + int(out), t.top() + int(out)), kBackgroundRgb);
        QCOMPARE(count(img, kNeverPainted), 0);
        checkShapedWhole(img, m, ratio);
    }

    void overlayOverPhotosAndLines_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("ratio");
        QTest::newRow("its box's size") << QSize(200, 100) << 1.0;
        QTest::newRow("half its box, stretched") << QSize(100, 50) << 1.0;
        QTest::newRow("larger than its box") << QSize(800, 400) << 1.0;
        QTest::newRow("at 50 %") << QSize(200, 100) << 0.5;
        QTest::newRow("at 30 %, stretched") << QSize(60, 30) << 0.3;
    }
    void overlayOverPhotosAndLines()
    {
        QFETCH(QSize, picture);
        QFETCH(double, ratio);
        TemplateModel m = twoPhotos({});
        // Opaque yellow on its left half, see-through on its right half,
        // over the line at x = 200.
        QImage overlay(picture, QImage::Format_ARGB32);
        overlay.fill(Qt::transparent);
        QPainter(&overlay).fillRect(0, 0, picture.width() / 2, picture.height(), Qt::yellow);
        OverlayLayer layer;
        layer.picture = overlay;
        layer.box = QRect(100, 100, 200, 100);
        m.decor.layers.push_back(layer);
        const QImage img = render(m, ratio);
        const auto at = [&](int x, int y) { return img.pixel(toSurface(x, ratio), toSurface(y, ratio)); };
        QCOMPARE(at(150, 150), qRgb(255, 255, 0));
        QCOMPARE(at(196, 150), qRgb(255, 255, 0)); // over the line's ink
        QCOMPARE(at(250, 150), kRightPhoto);
        QCOMPARE(at(202, 180), qRgb(255, 0, 0)); // the line, under the see-through half
        QCOMPARE(at(150, 90), kLeftPhoto); // outside its box
        QCOMPARE(at(150, 210), kLeftPhoto);
        // A later layer lies over it.
        OverlayLayer later;
        later.picture = PageBuilder::flat(10, 10, Qt::cyan);
        later.box = QRect(120, 120, 40, 40);
        m.decor.layers.push_back(later);
        QCOMPARE(render(m, ratio).pixel(toSurface(140, ratio), toSurface(140, ratio)), qRgb(0, 255, 255));
    }

    void backgroundPicture_data()
    {
        QTest::addColumn<BackgroundFit>("fit");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QList<QPoint>>("points"); // template pixels: red, green, blue, yellow quarter, colour
        const QPoint none(-1, -1);
        QTest::newRow("cover") << BackgroundFit::Cover << 1.0
                               << QList<QPoint>{{100, 75}, {300, 75}, {100, 225}, {300, 225}, none};
        QTest::newRow("cover at 50 %") << BackgroundFit::Cover << 0.5
                                       << QList<QPoint>{{100, 75}, {300, 75}, {100, 225}, {300, 225}, none};
        QTest::newRow("fit") << BackgroundFit::Fit << 1.0
                             << QList<QPoint>{{100, 75}, {300, 75}, {100, 225}, {300, 225}, {200, 30}};
        QTest::newRow("tile") << BackgroundFit::Tile << 1.0
                              << QList<QPoint>{{10, 10}, {360, 60}, {110, 40}, {390, 290}, none};
        QTest::newRow("tile at 50 %") << BackgroundFit::Tile << 0.5
                                      << QList<QPoint>{{10, 10}, {360, 60}, {110, 40}, {390, 290}, none};
    }
    void backgroundPicture()
    {
        QFETCH(BackgroundFit, fit);
        QFETCH(double, ratio);
        QFETCH(QList<QPoint>, points);
        TemplateModel m = PageBuilder(400, 300).mode(Mode::Fill);
        m.decor.background.colour = kBackground;
        m.decor.background.picture = quarters(QSize(100, 50));
        m.decor.background.fit = fit;
        const QImage img = render(m, ratio);
        const QList<QRgb> colours{qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0), kBackgroundRgb};
        for (int i = 0; i < points.size(); ++i) {
            if (points[i].x() < 0) {
                QCOMPARE(count(img, colours[i]), 0);
                continue;
            }
            QCOMPARE(img.pixel(toSurface(points[i].x(), ratio), toSurface(points[i].y(), ratio)), colours[i]);
        }
        // Its see-through pixels show the colour under it.
        m.decor.background.picture = quarters(QSize(100, 50), qRgba(0, 0, 0, 0));
        QCOMPARE(render(m, ratio).pixel(toSurface(points[1].x(), ratio), toSurface(points[1].y(), ratio)),
                 kBackgroundRgb);
    }

    void textInkLandsInItsBox_data()
    {
        QTest::addColumn<TextAlignment>("alignment");
        QTest::addColumn<int>("turns");
        for (int turns = 0; turns < 4; ++turns)
            QTest::addRow("centred, %d quarter turns", turns) << TextAlignment::Centre << turns;
        QTest::newRow("left") << TextAlignment::Left << 0;
        QTest::newRow("right") << TextAlignment::Right << 0;
        QTest::newRow("right, turned once") << TextAlignment::Right << 1;
        QTest::newRow("left, turned back once") << TextAlignment::Left << 3;
        QTest::newRow("five turns are one") << TextAlignment::Centre << 5;
    }
    void textInkLandsInItsBox()
    {
        QFETCH(TextAlignment, alignment);
        QFETCH(int, turns);
        const QRect box(100, 120, 200, 60);
        TextLayer text = textIn(box, QStringLiteral("HHHH"));
        text.alignment = alignment;
        text.quarterTurns = turns;
        const QRect ink = inkOf(text);
        QVERIFY(!ink.isEmpty());
        // Turned about its centre (200, 150), the box stands from (170, 50) to (230, 250).
        const bool upright = turns % 2 == 0;
        const QRect turned = upright ? box : QRect(170, 50, 60, 200);
        QVERIFY2(
            turned.contains(ink),
            qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        QCOMPARE(ink.width() > ink.height(), upright);
        // Four letters of 24 pixels: about 60 pixels of ink along the text.
        QVERIFY(std::max(ink.width(), ink.height()) > 40);
        // Across the text, its centre stays the box's; along it, the alignment
        // holds it to one end (turned clockwise, the text's end is at the
        // bottom; turned back, its start).
        QVERIFY(std::abs((upright ? ink.center().y() : ink.center().x()) - (upright ? 150 : 200)) <= 3);
        const int along = upright ? ink.center().x() : ink.center().y();
        if (alignment == TextAlignment::Centre)
            QVERIFY(std::abs(along - (upright ? 200 : 150)) <= 3);
        else if (upright)
            QVERIFY(alignment == TextAlignment::Left ? ink.left() - box.left() <= 4 : box.right() - ink.right() <= 4);
        else
            QVERIFY(turned.bottom() - ink.bottom() <= 4);
    }

    void longTextWrapsInItsBox()
    {
        const QRect box(60, 40, 120, 220);
        const QRect ink = inkOf(textIn(box, QStringLiteral("des mots bien trop nombreux pour une ligne")));
        QVERIFY(box.contains(ink));
        QVERIFY(ink.height() > 3 * 24); // four lines at least
        // A word longer than the box is cut at its edge.
        QVERIFY(box.contains(inkOf(textIn(box, QStringLiteral("anticonstitutionnellement")))));
    }

    void textSizeFollowsThePrintResolution()
    {
        const TextLayer text = textIn(QRect(10, 10, 380, 280), QStringLiteral("H"), 36);
        const QRect at72 = inkOf(text, {}, DecorContext{72, kContext.when});
        const QRect at144 = inkOf(text, {}, DecorContext{144, kContext.when});
        // 36 and 72 pixels high: capitals of about three quarters of that.
        QVERIFY2(at72.height() >= 24 && at72.height() <= 30, qPrintable(QString::number(at72.height())));
        const double ratio = double(at144.height()) / at72.height();
        QVERIFY2(ratio > 1.9 && ratio < 2.1, qPrintable(QString::number(ratio)));
    }

    void placeholdersAreFilledWhenDrawn()
    {
        const QRect box(40, 100, 320, 100);
        TemplateModel m = twoPhotos({});
        m.decor.layers.push_back(textIn(box, QStringLiteral("Bravo {nom} !")));
        m.decor.values = {{QStringLiteral("nom"), QStringLiteral("Alice")}};
        TemplateModel written = twoPhotos({});
        written.decor.layers.push_back(textIn(box, QStringLiteral("Bravo Alice !")));
        QCOMPARE(render(m, 1.0), render(written, 1.0));
        m.decor.values.clear();
        QVERIFY(render(m, 1.0) != render(written, 1.0));
    }

    void filledText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values"); // word, value, word, value...
        QTest::addColumn<QString>("filled");
        QTest::newRow("date") << QStringLiteral("le {date}") << QStringList{} << QStringLiteral("le 4 janvier 2027");
        QTest::newRow("time") << QStringLiteral("à {heure}") << QStringList{} << QStringLiteral("à 19:10");
        QTest::newRow("a value") << QStringLiteral("Bravo {nom} !") << QStringList{"nom", "Alice"}
                                 << QStringLiteral("Bravo Alice !");
        QTest::newRow("an accented word, twice")
            << QStringLiteral("{prénom} et {prénom}") << QStringList{"prénom", "Zoé"} << QStringLiteral("Zoé et Zoé");
        QTest::newRow("a value given for the date wins")
            << QStringLiteral("{date} {heure}") << QStringList{"date", "demain", "heure", "midi"}
            << QStringLiteral("demain midi");
        QTest::newRow("no value: left as written")
            << QStringLiteral("{inconnu} {nom}") << QStringList{"nom", "Léo"} << QStringLiteral("{inconnu} Léo");
        QTest::newRow("an empty value") << QStringLiteral("[{nom}]") << QStringList{"nom", ""} << QStringLiteral("[]");
        QTest::newRow("no word, braces left open")
            << QStringLiteral("{} {nom {nom}}") << QStringList{"nom", "A"} << QStringLiteral("{} {nom A}");
        QTest::newRow("a value holding braces is not filled again")
            << QStringLiteral("{a}{b}") << QStringList{"a", "{b}", "b", "x"} << QStringLiteral("{b}x");
    }
    void filledText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, filled);
        std::map<QString, QString> byWord;
        for (int i = 0; i + 1 < values.size(); i += 2)
            byWord[values[i]] = values[i + 1];
        QCOMPARE(mirale::filledText(text, byWord, kContext.when), filled);
    }

    void missingFontsAreNamed()
    {
        Decor decor;
        const QString missing = QStringLiteral("Police Absente De Mirale");
        decor.layers.push_back(textIn(QRect(0, 0, 10, 10), QStringLiteral("a")));
        QCOMPARE(missingFontWarnings(decor), QStringList());
        for (int i = 0; i < 2; ++i) {
            TextLayer text = textIn(QRect(0, 0, 10, 10), QStringLiteral("b"));
            text.family = missing;
            decor.layers.push_back(text);
        }
        const QStringList warnings = missingFontWarnings(decor);
        QCOMPARE(warnings.size(), 1);
        const QString prefix = QStringLiteral("La police « %1 » n'est pas installée : « ").arg(missing);
        QVERIFY2(warnings[0].startsWith(prefix) && warnings[0].endsWith(QStringLiteral(" » la remplace.")),
                 qPrintable(warnings[0]));
        const QString fallback = warnings[0].mid(prefix.size()).chopped(QStringLiteral(" » la remplace.").size());
        QVERIFY2(QFontDatabase::hasFamily(fallback), qPrintable(fallback));
    }

    // A picture scaled part by part (as a large one is, band by band) meets
    // the picture scaled whole, pixel for pixel.
    void scaledPartsMeetTheWhole_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("part");
        QTest::newRow("enlarged 3.7 times") << QSize(23, 17) << QSize(85, 63) << QSize(85, 7);
        QTest::newRow("shrunk 5.3 times, in tiles") << QSize(318, 212) << QSize(60, 40) << QSize(13, 9);
        QTest::newRow("its own size, row by row") << QSize(40, 30) << QSize(40, 30) << QSize(40, 1);
        QTest::newRow("wider, not as high") << QSize(50, 90) << QSize(170, 20) << QSize(31, 3);
        QTest::newRow("one pixel over many") << QSize(1, 1) << QSize(33, 21) << QSize(5, 5);
        QTest::newRow("many into one pixel") << QSize(64, 48) << QSize(1, 1) << QSize(1, 1);
    }
    void scaledPartsMeetTheWhole()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, target);
        QFETCH(QSize, part);
        QImage source(picture, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                source.setPixel(x, y, qRgba(x * 37 % 256, y * 53 % 256, (x ^ y) * 11 % 256, (x * 5 + y * 3) * 7 % 256));
        const QImage whole = scaledPart(source, target, QRect(QPoint(0, 0), target));
        QCOMPARE(whole.size(), target);
        QImage stitched(target, QImage::Format_ARGB32_Premultiplied);
        stitched.fill(Qt::green);
        for (int y = 0; y < target.height(); y += part.height())
            for (int x = 0; x < target.width(); x += part.width()) {
                QPainter p(&stitched);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(x, y, scaledPart(source, target, QRect(QPoint(x, y), part)));
            }
        QCOMPARE(stitched, whole);
        // A flat picture stays flat, exactly.
        QImage flat(picture, QImage::Format_ARGB32_Premultiplied);
        flat.fill(qRgba(40, 80, 120, 200));
        const QImage scaled = scaledPart(flat, target, QRect(QPoint(0, 0), target));
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                QCOMPARE(scaled.pixel(x, y), flat.pixel(0, 0));
    }

    // A picture too large to be scaled whole is scaled where it shows,
    // its wholly see-through parts left out: the same pixels as scaling all.
    void largePictureDrawnWhereItShows_data()
    {
        QTest::addColumn<QRect>("exposed");
        QTest::newRow("across the hole's left edge") << QRect(800, 1500, 300, 200);
        QTest::newRow("inside the hole") << QRect(1500, 1500, 400, 300);
        QTest::newRow("the frame's corner") << QRect(0, 0, 700, 450);
        QTest::newRow("a row across everything") << QRect(0, 2003, 4200, 3);
    }
    void largePictureDrawnWhereItShows()
    {
        QFETCH(QRect, exposed);
        // A frame with a see-through hole, stretched ten times onto more
        // pixels than are ever scaled whole.
        QImage frame(420, 400, QImage::Format_ARGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, (x * 3 + y) % 200 + 40));
        {
            QPainter p(&frame);
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillRect(100, 90, 220, 230, Qt::transparent);
        }
        const QRect target(0, 0, 4200, 4000);
        const auto drawn = [&](bool whole) {
            QImage img(exposed.size(), QImage::Format_RGB32);
            img.fill(kNeverPainted);
            QPainter p(&img);
            p.translate(-exposed.topLeft());
            if (whole)
                p.drawImage(
                    exposed.topLeft(),
                    scaledPart(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied), target.size(), exposed));
            else
                drawStretched(p, frame, target, exposed);
            return img;
        };
        QCOMPARE(drawn(false), drawn(true));
    }

    // The decor's own path, with nothing to show, gives the page drawn
    // without decor: any zoom, any exposed part, any painter offset.
    void decorShowingNothingDrawsAsNone_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("exposed");
        QTest::newRow("whole, 100 %") << 1.0 << QRect(0, 0, 400, 300);
        QTest::newRow("a part, 100 %") << 1.0 << QRect(37, 11, 250, 101);
        QTest::newRow("a part, 30 %") << 0.3 << QRect(5, 7, 90, 60);
        QTest::newRow("whole, 150 %") << 1.5 << QRect(0, 0, 600, 450);
    }
    void decorShowingNothingDrawsAsNone()
    {
        QFETCH(double, ratio);
        QFETCH(QRect, exposed);
        TemplateModel plain = twoPhotos({});
        plain.decor = Decor{};
        TemplateModel decorated = plain;
        decorated.decor.layers.push_back(textIn(QRect(10, 10, 100, 50), QString()));
        QVERIFY(!decorated.decor.isPlain());
        const auto draw = [&](const TemplateModel &m) {
            QImage img(exposed.size() + QSize(20, 20), QImage::Format_RGB32);
            img.fill(kNeverPainted);
            QPainter p(&img);
            p.translate(QPoint(10, 10) - exposed.topLeft());
            paintPage(p, m, ratio, exposed, true, QGuiApplication::palette(), nullptr, kContext);
            return img;
        };
        QCOMPARE(draw(decorated), draw(plain));
    }
};

QTEST_MAIN(TestDecorDrawing)
#include "tst_decor_drawing.moc"
