// SPDX-License-Identifier: MIT
#include "model/rounding.h"
#include "view/drawing.h"
#include "view/named_colours.h"

#include "page_builder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <functional>

using namespace mirale;

namespace {

// Paints the whole page at `ratio` on a canvas sized by canvasSize. Photos are asked for when the
// model is in Mode::Fill, so a test switches them on by changing m.mode before the call.
QImage render(const TemplateModel &m, double ratio)
{
    const QSize size = canvasSize(m, ratio);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::green); // anything left green was never painted
    QPainter p(&img);
    paintPage(p, m, ratio, img.rect(), m.mode == Mode::Fill, QGuiApplication::palette());
    return img;
}

// Columns of row y painted in `colour`, between x0 and x1 inclusive.
QList<int> columnsOf(const QImage &img, int y, QRgb colour, int x0, int x1)
{
    QList<int> out;
    // Both ends are clamped to the picture because callers pass windows that overrun it: a frame
    // at column 998 searched 6 columns either way asks for 992 to 1004, and a 1000 pixel wide
    // picture stops at 999. A window wholly outside gives an empty list.
    for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x)
        if (img.pixel(x, y) == colour)
            out << x;
    return out;
}

// The page with the template drawn in `exposed` only, over green, through
// the line index when one is given.
QImage renderExposed(const TemplateModel &m, double ratio, const QRect &exposed, const LineIndex *lines,
                     const QPalette &palette = QGuiApplication::palette())
{
    QImage img(canvasSize(m, ratio), QImage::Format_RGB32);
    img.fill(Qt::green);
    QPainter p(&img);
    // Photos are switched off here, so two results can differ only in background, frame and lines.
    // A null `lines` makes paintPage work without an index, which gives the reference picture for
    // the indexed one.
    paintPage(p, m, ratio, exposed, false, palette, lines);
    return img;
}

const QRgb red = qRgb(255, 0, 0);
const QRgb white = qRgb(255, 255, 255);

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data fills the table for the
// slot of the same name. Most tests paint a small model off screen and compare exact pixels, so a
// change in rounding, order or pen width shows up as a failure.
class TestDrawing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void canvasAndFrame_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QRect>("frame");
        // Page 1000 x 1500, thickness 5.
        QTest::newRow("zoom 100: 2.5 and 997.5 round to even")
            << 100 << QSize(1000, 1500) << QRect(QPoint(2, 2), QPoint(998, 1498));
        // ep is the thickness scaled and rounded half to even, and the frame lies ep / 2 inside
        // the canvas: 5 * 0.5 = 2.5 gives 2, half of that is 1, so the corners are (1,1) and (500
        // - 1, 750 - 1).
        QTest::newRow("zoom 50: ep = Round(2.5) = 2") << 50 << QSize(500, 750) << QRect(QPoint(1, 1), QPoint(499, 749));
        QTest::newRow("zoom 30: ep = Round(1.5) = 2") << 30 << QSize(300, 450) << QRect(QPoint(1, 1), QPoint(299, 449));
        // With ep at 0 the frame is not moved inwards, so its far corner (100,150) lies one past
        // the last pixel of the canvas.
        QTest::newRow("zoom 10: ep = Round(0.5) = 0") << 10 << QSize(100, 150) << QRect(QPoint(0, 0), QPoint(100, 150));
    }
    void canvasAndFrame()
    {
        QFETCH(int, zoom);
        QFETCH(QSize, canvas);
        QFETCH(QRect, frame);
        const TemplateModel m = PageBuilder(1000, 1500);
        // The division has to be by 100.0: with integers, zoom 50 would become ratio 0.
        QCOMPARE(canvasSize(m, zoom / 100.0), canvas);
        QCOMPARE(frameCorners(m, zoom / 100.0), frame);
    }

    // The expected size is 0 by 0, which is not the same as a default QSize, whose sides are -1.
    void emptyModelHasNoCanvas() { QCOMPARE(canvasSize(TemplateModel{}, 0.5), QSize(0, 0)); }

    void fullLineAtZoom30IsAtRoundedPosition()
    {
        TemplateModel m = PageBuilder(1000, 1500);
        m.lignesVerticales = {333};
        const QImage img = render(m, 0.3);
        // Row 200 is well inside the 450 rows of the canvas, and columns 90 to 110 are far from
        // the side frame lines, so the red found here belongs to the line at 333 alone.
        const QList<int> cols = columnsOf(img, 200, red, 90, 110);
        QCOMPARE(cols.size(), 5); // thickness is not scaled
        QVERIFY2(cols.contains(100), "Round(99.9) = 100");
    }

    void linesKeepTheirWidthAtEveryZoom_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("lineColumn");
        QTest::addColumn<int>("frameLeft");
        QTest::addColumn<int>("frameRight");
        // The line column is 400 times the zoom, and the frame columns are the corners that
        // canvasAndFrame expects for the same page and zoom.
        QTest::newRow("zoom 100") << 100 << 400 << 2 << 998;
        QTest::newRow("zoom 50") << 50 << 200 << 1 << 499;
    }
    void linesKeepTheirWidthAtEveryZoom()
    {
        QFETCH(int, zoom);
        QFETCH(int, lineColumn);
        QFETCH(int, frameLeft);
        QFETCH(int, frameRight);
        TemplateModel m = PageBuilder(1000, 1500);
        m.lignesVerticales = {400};
        const QImage img = render(m, zoom / 100.0);
        const int row = img.height() / 2;

        // The window is wider than the 5 pixel pen, so a line drawn too thick is counted in full
        // and fails the size check.
        const QList<int> line = columnsOf(img, row, red, lineColumn - 6, lineColumn + 6);
        QCOMPARE(line.size(), 5);
        QVERIFY(line.contains(lineColumn));
        // The pen may lie a pixel to either side of its centre: five columns have to fit in the
        // seven from lineColumn - 3 to lineColumn + 3.
        QVERIFY(line.first() >= lineColumn - 3 && line.last() <= lineColumn + 3);

        // Only the centre column of the frame is checked, not its width, since the pen can run off
        // the canvas: at zoom 50 the left side is centred on column 1, and a 5 pixel pen needs two
        // columns on each side.
        QVERIFY(columnsOf(img, row, red, 0, 6).contains(frameLeft));
        QVERIFY(columnsOf(img, row, red, frameRight - 6, frameRight + 6).contains(frameRight));
        QCOMPARE(img.pixel(lineColumn - 10, row), white);
        QCOMPARE(img.pixel(lineColumn + 10, row), white);
        // No antialiasing: only red and white on the page.
        QSet<QRgb> colours;
        // The whole row is collected, so a blended edge pixel or a leftover green one adds a third
        // colour and fails.
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, row));
        QCOMPARE(colours, (QSet<QRgb>{red, white}));
    }

    void photosOnlyInFillModeAndUnderTheLines()
    {
        TemplateModel m = PageBuilder(800, 600);
        m.lignesVerticales = {400};
        QImage blue(401, 301, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        m.images.push_back({blue, {0, 0}, {400, 300}});

        m.mode = Mode::Create;
        QCOMPARE(render(m, 1.0).pixel(100, 100), white);

        m.mode = Mode::Fill;
        const QImage img = render(m, 1.0);
        QCOMPARE(img.pixel(100, 100), qRgb(0, 0, 255));
        QCOMPARE(img.pixel(400, 100), red); // the line is drawn over the photo
        QCOMPARE(img.pixel(100, 350), white); // below the rectangle
        QCOMPARE(img.pixel(2, 100), red); // the frame too
    }

    void laterPhotoCoversEarlier()
    {
        TemplateModel m = PageBuilder(200, 200);
        m.mode = Mode::Fill;
        // Both photos fill the same rectangle, so the colour at its centre tells which was painted
        // last: list order is stacking order.
        for (QColor c : {QColor(Qt::blue), QColor(Qt::yellow)}) {
            QImage bmp(101, 101, QImage::Format_RGB32);
            bmp.fill(c);
            m.images.push_back({bmp, {50, 50}, {150, 150}});
        }
        QCOMPARE(render(m, 1.0).pixel(100, 100), qRgb(255, 255, 0));
    }

    void stretchIsNearestNeighbour_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<int>>("picked");
        // The expected picks are the source pixel under each target pixel's centre, (i + 0.5) *
        // source / target rounded down. For 3 to 2 that is 0.75 and 2.25, so pixels 0 and 2, and
        // pixel 1 is skipped.
        QTest::newRow("one pixel wider: the middle one goes") << 3 << 2 << QList<int>{0, 2};
        QTest::newRow("same size: identity") << 4 << 4 << QList<int>{0, 1, 2, 3};
        QTest::newRow("enlarged twice") << 2 << 4 << QList<int>{0, 0, 1, 1};
        // Here the centres fall at 1.0 and 3.0, which picks the second pixel of each pair.
        QTest::newRow("halved: centres") << 4 << 2 << QList<int>{1, 3};
    }
    void stretchIsNearestNeighbour()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QList<int>, picked);
        QList<int> got;
        for (int i = 0; i < target; ++i)
            got << nearestSource(i, source, target);
        QCOMPARE(got, picked);

        // The canvas uses the same rule: a 1-row strip of distinct colours.
        QImage strip(source, 1, QImage::Format_RGB32);
        // The red value holds ten times the column number, so a pixel read back from the canvas
        // names the source column it came from.
        for (int x = 0; x < source; ++x)
            strip.setPixel(x, 0, qRgb(10 * x, 0, 0));
        // The far corner is not part of the photo's width: corners 0 and `target` make a photo
        // exactly `target` pixels wide.
        const TemplateModel m = PageBuilder(target, 1).mode(Mode::Fill).photo({0, 0}, {target, 1}, strip);
        QImage img(target, 1, QImage::Format_RGB32);
        QPainter p(&img);
        // drawImages is called directly because paintPage would also draw the frame, whose 5 pixel
        // pen would cover a strip one pixel high.
        drawImages(p, m, 1.0, img.rect());
        p.end();
        for (int i = 0; i < target; ++i)
            QCOMPARE(qRed(img.pixel(i, 0)), 10 * picked[i]);
    }

    // Photos are written straight into an RGB32 image when nothing stands in
    // the way (the result's bands), and drawn through the painter otherwise
    // (the window, a clip, another format): every surface must get the same
    // pixels, bands shifted by their first row included.
    void everySurfaceGetsTheSamePhotos_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::newRow("zoom 100") << 1.0;
        QTest::newRow("zoom 37") << 0.37;
        QTest::newRow("zoom 250") << 2.5;
    }
    void everySurfaceGetsTheSamePhotos()
    {
        QFETCH(double, ratio);
        TemplateModel m = PageBuilder(300, 200);
        m.mode = Mode::Fill;
        m.lignesVerticales = {120};
        // Red follows x, green follows y and blue both, so a pick that is off by one in either
        // direction changes the pixel. The seed makes the three photos differ where they overlap.
        const auto ramp = [](int w, int h, int seed) {
            QImage im(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    im.setPixel(x, y, qRgb((3 * x + seed) % 256, (7 * y) % 256, (x * y + seed) % 256));
            return im;
        };
        m.images.push_back({ramp(121, 201, 1), {0, 0}, {120, 200}});
        m.images.push_back({ramp(57, 33, 2), {90, 40}, {250, 190}}); // over the first, enlarged
        // 400 columns are squeezed into 169 while 9 rows are stretched over 25, so both directions
        // of scaling occur in one photo.
        m.images.push_back({ramp(400, 9, 3), {130, 5}, {299, 30}}); // compressed

        const QSize size = canvasSize(m, ratio);
        // This format is not RGB32, so the photos go through the painter. The result is converted
        // below because QImage treats pictures of different formats as unequal.
        QImage reference(size, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&reference);
            paintPage(p, m, ratio, reference.rect(), true, QGuiApplication::palette());
        }
        reference = reference.convertToFormat(QImage::Format_RGB32);

        const QImage whole = render(m, ratio);
        QCOMPARE(whole, reference);

        QImage clipped(size, QImage::Format_RGB32);
        {
            QPainter p(&clipped);
            // The clip covers the whole picture and hides nothing; it is there to send an RGB32
            // surface down the painter path as well.
            p.setClipRect(clipped.rect());
            paintPage(p, m, ratio, clipped.rect(), true, QGuiApplication::palette());
        }
        QCOMPARE(clipped, reference);

        // Bands of 23 rows, each painted with the page shifted up.
        for (int y0 = 0; y0 < size.height(); y0 += 23) {
            // The last band takes the rows that are left: at zoom 100 the 200 rows make eight
            // bands of 23 and one of 16.
            QImage band(size.width(), std::min(23, size.height() - y0), QImage::Format_RGB32);
            band.fill(Qt::green);
            {
                QPainter p(&band);
                // Row y0 of the page lands on row 0 of the band. The exposed rectangle passed
                // below stays in page coordinates, so it starts at y0 and not at 0.
                p.translate(0, -y0);
                paintPage(p, m, ratio, QRect(0, y0, band.width(), band.height()), true, QGuiApplication::palette());
            }
            QVERIFY2(band == reference.copy(0, y0, band.width(), band.height()), qPrintable(QString::number(y0)));
        }
    }

    void paintsOnlyTheExposedRectangle()
    {
        TemplateModel m = PageBuilder(400, 400);
        m.mode = Mode::Fill;
        QImage bmp(401, 401, QImage::Format_RGB32);
        bmp.fill(Qt::blue);
        m.images.push_back({bmp, {0, 0}, {400, 400}});
        m.lignesHorizontales = {100};
        QImage img(400, 400, QImage::Format_RGB32);
        img.fill(Qt::green);
        QPainter p(&img);
        // Covers columns and rows 50 to 149, so column 49 is the first one outside on the left.
        const QRect exposed(50, 50, 100, 100);
        paintPage(p, m, 1.0, exposed, true, QGuiApplication::palette());
        p.end();
        QCOMPARE(img.pixel(60, 60), qRgb(0, 0, 255));
        QCOMPARE(img.pixel(60, 100), red);
        QCOMPARE(img.pixel(49, 100), qRgb(0, 255, 0)); // the line stops at the exposed edge
        QCOMPARE(img.pixel(200, 200), qRgb(0, 255, 0));
    }

    // Drawing only the lines the index finds must give every pixel of
    // drawing them all: lines on the exposed rectangle's edges, thick pens
    // reaching in from outside, lines meeting on one surface pixel when
    // zoomed out, repeats, reversed and slanted lines.
    void indexedLinesGiveTheSamePixels_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("thickness");
        for (int zoom : {100, 50, 37, 10, 250})
            for (int thickness : {1, 5, 40})
                QTest::addRow("zoom %d, thickness %d", zoom, thickness) << zoom << thickness;
    }
    void indexedLinesGiveTheSamePixels()
    {
        QFETCH(int, zoom);
        QFETCH(int, thickness);
        const double ratio = zoom / 100.0;
        TemplateModel m = PageBuilder(900, 700);
        m.epaisseur = thickness;
        // A fixed seed gives the same lines on each run, so a failing row can be repeated. The
        // unsigned arithmetic may wrap around, which is well defined.
        quint32 seed = 12345;
        const auto next = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            // The low 8 bits are dropped because in this kind of generator they repeat after short
            // cycles. The result lies in 0 to n - 1.
            return int((seed >> 8) % quint32(n));
        };
        for (int k = 0; k < 60; ++k) {
            m.lignesVerticales.push_back(next(900));
            m.lignesHorizontales.push_back(next(700));
        }
        m.lignesVerticales.push_back(m.lignesVerticales.front()); // a repeat
        for (int k = 0; k < 400; ++k) {
            // len runs from -150 to 149, so many lines are stored from right to left or from
            // bottom to top.
            const int x = next(900), y = next(700), len = next(300) - 150;
            switch (k % 4) {
            case 0:
                m.lignes.push_back({{x, y}, {x, y + len}});
                break;
            case 1:
                m.lignes.push_back({{x, y}, {x + len, y}});
                break;
            case 2:
                m.souslignes.push_back({{x, y}, {x + len, y + next(200) - 100}});
                break;
            default:
                m.souslignes.push_back({{x, y}, {x, y}});
                break; // a dot
            }
        }
        m.lignes.push_back({{-50, -40}, {1000, 800}}); // beyond the page at both ends
        m.lignes.push_back(m.lignes.front());
        // The index has to be built after the last change to the model, since it matches only the
        // lines it was built from.
        const LineIndex lines(m);
        QVERIFY(lines.matches(m));

        const QSize canvas = canvasSize(m, ratio);
        // The whole canvas, a strip one column wide that runs past the bottom edge, a block in the
        // middle and the bottom right corner.
        QList<QRect> rects{QRect(QPoint(0, 0), canvas), QRect(40, 30, 1, canvas.height()),
                           QRect(canvas.width() / 3, canvas.height() / 4, canvas.width() / 5, canvas.height() / 6),
                           QRect(canvas.width() - 7, canvas.height() - 5, 7, 5)};
        // Rectangles with an edge near a line, from beyond the pen's reach
        // outside to inside: left edge near a full vertical line, top edge
        // near a horizontal cell line.
        const int x = toSurface(m.lignesVerticales[0], ratio);
        // Entry 1 is the line pushed for k = 1, the first horizontal one; k = 0 pushed a vertical
        // line. Reordering the switch would break this choice.
        const ligne &h = m.lignes[1];
        const int y = toSurface(h.debut.y(), ratio);
        // The line may be reversed, so its left end is the smaller of the two x values.
        const int hx = toSurface(std::min(h.debut.x(), h.fin.x()), ratio);
        // With thickness 5, d runs from -5 to 2 and the left edge x + 1 - d from x + 6 down to x -
        // 1. The pen reaches about 2.5 pixels from its centre, so the edge starts clear of the
        // line and ends with the centre inside.
        for (int d = -(thickness / 2 + 3); d <= 2; ++d) {
            rects << QRect(x + 1 - d, 10, 30, canvas.height() - 20);
            rects << QRect(hx, y + 1 - d, 20, 15);
        }
        for (const QRect &exposed : rects) {
            const QImage reference = renderExposed(m, ratio, exposed, nullptr);
            const QImage indexed = renderExposed(m, ratio, exposed, &lines);
            QVERIFY2(indexed == reference,
                     qPrintable(QStringLiteral("exposed %1,%2 %3x%4")
                                    .arg(exposed.x())
                                    .arg(exposed.y())
                                    .arg(exposed.width())
                                    .arg(exposed.height())));
        }
    }

    // A see-through system colour darkens where lines overlap, so lines
    // that meet on the surface when zoomed out each count.
    void indexedLinesKeepSeeThroughOverlaps()
    {
        TemplateModel m = PageBuilder(400, 300);
        m.couleur = *colourFromName(QStringLiteral("clHighlight"));
        // At ratio 0.1 these four lines all round to column 10. An index that merged lines meeting
        // on one pixel would paint the overlap too light.
        m.lignesVerticales = {100, 101, 102, 102};
        m.lignes = {{{50, 20}, {50, 200}}, {{51, 20}, {51, 200}}, {{50, 20}, {50, 200}}};
        QPalette palette;
        // The same colour is set for both groups, so the picture does not depend on whether the
        // palette is read as active or inactive.
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255, 100));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 0, 255, 100));
        const LineIndex lines(m);
        for (double ratio : {1.0, 0.1}) {
            const QRect exposed(QPoint(0, 0), canvasSize(m, ratio));
            QCOMPARE(renderExposed(m, ratio, exposed, &lines, palette),
                     renderExposed(m, ratio, exposed, nullptr, palette));
        }
    }

    void lineIndexSeesEveryChange()
    {
        TemplateModel m = PageBuilder(300, 200);
        m.lignesVerticales = {100};
        m.lignes = {{{100, 50}, {200, 50}}};
        const LineIndex lines(m);
        TemplateModel same = m;
        same.images.push_back({});
        same.couleur = 0;
        QVERIFY(lines.matches(same)); // photos, colour and thickness are not indexed
        for (const auto &change : std::vector<std::function<void(TemplateModel &)>>{
                 [](TemplateModel &t) { t.lignesVerticales[0] = 101; },
                 [](TemplateModel &t) { t.lignesHorizontales.push_back(10); },
                 [](TemplateModel &t) { t.lignes[0].fin.rx() = 201; },
                 [](TemplateModel &t) {
                     t.souslignes.push_back({{1, 1}, {2, 2}});
                 },
                 [](TemplateModel &t) { t.hauteur = 201; }}) {
            // Each change is made to a fresh copy, so it has to be noticed on its own and cannot
            // hide behind an earlier one.
            TemplateModel changed = m;
            change(changed);
            QVERIFY(!lines.matches(changed));
        }
    }

    void colourTable()
    {
        QCOMPARE(namedColours().size(), size_t(52));
        QSet<Colour> values;
        for (const NamedColour &c : namedColours())
            values.insert(c.value);
        // A set drops duplicates, so 52 entries here mean that no two names share a value.
        QCOMPARE(values.size(), 52);
        QCOMPARE(pickerColours().size(), size_t(50)); // no clNone, no clDefault
        // Names are found whatever their case, but the checks below show that a trailing space is
        // not trimmed.
        QCOMPARE(colourFromName(QStringLiteral("CLRED")), std::optional<Colour>(kRed));
        QCOMPARE(colourFromName(QStringLiteral("clMenuBar")), std::optional<Colour>(Colour(0xFF00001E)));
        QVERIFY(!colourFromName(QStringLiteral("clRed ")));
        // Unicode case folding turns the Kelvin sign into 'k', so a general case-insensitive
        // comparison would accept this name. The lookup has to fold ASCII letters alone.
        QVERIFY(!colourFromName(QString::fromUtf8("clBlac\u212A"))); // Kelvin sign is no 'k'
        // Red is in the lowest byte: 0x000080FF splits into red FF = 255, green 80 = 128 and blue
        // 00 = 0.
        QCOMPARE(toQColor(0x000080FF, QPalette()), QColor(255, 128, 0));
        QPalette pal;
        pal.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
        // The palette sets Highlight for the Active group alone, so a system colour has to be
        // looked up in that group to give (1, 2, 3).
        QCOMPARE(toQColor(*colourFromName(QStringLiteral("clHighlight")), pal), QColor(1, 2, 3));
    }
};

// Creates the application object before any slot runs, which the calls to
// QGuiApplication::palette() rely on. The moc include that follows is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
