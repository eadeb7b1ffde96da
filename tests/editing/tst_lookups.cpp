// SPDX-License-Identifier: MIT
// The cell and sub-cell lookups and the two hit tests.
#include "editing/cells.h"
#include "editing/hit_tests.h"
#include "model_text.h"

#include <QTest>

#include <limits>

using namespace mirale;

namespace {
// Checks which cell and sub-cell a point falls in, and how close a point must be to a line or
// segment to count as a hit. Each _data method fills a table, and the method of the same name runs
// once per row, fetching the columns by name, so names and types must agree on both sides. Pages
// are written as short text and parsed afresh for each row. Bounds are flattened into one string,
// left, right, top, bottom, so a single comparison covers the four sides and a failure prints them
// together.
QString bounds(const CellBounds &b)
{
    return QStringLiteral("%1,%2,%3,%4").arg(b.gauche).arg(b.droite).arg(b.haut).arg(b.bas);
}
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
} // namespace

class TestLookups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findCellBounds_data();
    void findCellBounds();
    void findSubCellBounds_data();
    void findSubCellBounds();
    void nearFullLineTolerance_data();
    void nearFullLineTolerance();
    void nearSegmentTolerance_data();
    void nearSegmentTolerance();
};

void TestLookups::findCellBounds_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("expected"); // gauche,droite,haut,bas

    QTest::newRow("no lines: the whole page") << "800x600" << 100 << 100 << "0,800,0,600";
    QTest::newRow("line below the press") << "800x600 h200" << 100 << 50 << "0,800,0,200";
    QTest::newRow("line above the press") << "800x600 h200" << 100 << 400 << "0,800,200,600";
    // The press is on v400 and h200 at once. A line at the press's own coordinate bounds neither
    // side, so the search goes on to 300 and 500, then 100 and 300.
    QTest::newRow("press on a line reaches over it")
        << "800x600 v300 v400 v500 h100 h200 h300" << 400 << 200 << "300,500,100,300";
    // For x = 400 the closest lines are 300 and 500, for y = 250 they are 50 and 450. The lists
    // are unsorted and hold repeats, so a lookup that stops at the first match would fail here.
    QTest::newRow("nearest line wins whatever the list order and repeats")
        << "800x600 v500 v300 v300 v100 v700 h550 h50 h450 h450" << 400 << 250 << "300,500,50,450";
    QTest::newRow("lines on or beyond the edges never bound")
        << "800x600 v0 v800 v-5 v900 h0 h600 h-1 h601" << 100 << 100 << "0,800,0,600";
    QTest::newRow("cell and sub-cell lines play no part")
        << "800x600 c400,600,400,0 s0,300,800,300" << 100 << 100 << "0,800,0,600";
}

void TestLookups::findCellBounds()
{
    QFETCH(QString, page);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, expected);
    QCOMPARE(bounds(findCell(modeltext::parse(page), x, y)), expected);
}

void TestLookups::findSubCellBounds_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("expected");
    // False means that no cell line narrowed the cell; the expected bounds are then those of the
    // enclosing cell, still filled in.
    QTest::addColumn<bool>("found");

    const QString example = QStringLiteral("800x600 v400 c400,300,0,300");
    QTest::newRow("cell line below narrows bas") << example << 100 << 100 << "0,400,0,300" << true;
    QTest::newRow("cell line above narrows haut") << example << 100 << 500 << "0,400,300,600" << true;
    QTest::newRow("cell line not crossing the column")
        << example << 500 << 100 << "400,800,0,600" << false;
    QTest::newRow("cell line on the press's own row") << example << 100 << 300 << "0,400,0,600" << false;
    // The line runs from x = 0 to x = 400, and a press at x = 0 is on its end: crossing is strict,
    // so the ends do not count.
    QTest::newRow("press on the cell line's end column") << example << 0 << 100 << "0,400,0,600" << false;
    QTest::newRow("sub-cell lines bound nothing")
        << "800x600 v400 c400,300,0,300 s100,0,100,300" << 200 << 150 << "0,400,0,300" << true;
    QTest::newRow("no cell lines: refused whatever else exists")
        << "800x600 v400 h300 s100,0,100,300 s0,100,400,100" << 200 << 150 << "0,400,0,300" << false;
    QTest::newRow("no full lines: the cell is the page")
        << "800x600 c800,300,0,300" << 100 << 100 << "0,800,0,300" << true;
    QTest::newRow("nearest cell line on each side")
        << "800x600 c100,600,100,0 c300,0,300,600 c600,600,600,0 c500,600,500,0 c800,50,0,50 c0,450,800,450"
        << 400 << 200 << "300,500,50,450" << true;
    // The horizontal line spans only 250 to 350, less than the narrowed cell from 200 to 800. It
    // still sets the bottom to 300, because it need only cross the press's column.
    QTest::newRow("passes are independent of each other's result")
        << "800x600 c200,600,200,0 c350,300,250,300" << 300 << 100 << "200,800,0,300" << true;
    QTest::newRow("cell line older than a full line still narrows across it")
        << "800x600 h300 c100,600,100,0" << 200 << 400 << "100,800,300,600" << true;
    QTest::newRow("cell line on a cell side never narrows")
        << "800x600 v400 c400,600,400,0" << 100 << 100 << "0,400,0,600" << false;
    QTest::newRow("cell line outside the cell never narrows")
        << "800x600 v400 c600,600,600,0" << 100 << 100 << "0,400,0,600" << false;
    QTest::newRow("cell line through the press is skipped")
        << "800x600 c100,600,100,0" << 100 << 200 << "0,800,0,600" << false;
    QTest::newRow("cell line ending at the press's row does not cross it")
        << "800x600 c100,300,100,0" << 200 << 300 << "0,800,0,600" << false;
    // The press is within the span of both records, so only their 10 and 20 pixel slants keep them
    // from bounding it.
    QTest::newRow("record neither vertical nor horizontal is ignored")
        << "800x600 c100,0,110,600 c0,290,800,310" << 300 << 100 << "0,800,0,600" << false;
    // Both coordinates match, so it could pass for vertical or horizontal, but with no length
    // nothing lies strictly between its ends.
    QTest::newRow("record with equal ends is ignored")
        << "800x600 c100,100,100,100" << 200 << 100 << "0,800,0,600" << false;
}

void TestLookups::findSubCellBounds()
{
    QFETCH(QString, page);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, expected);
    QFETCH(bool, found);
    const SubCell sub = findSubCell(modeltext::parse(page), x, y);
    QCOMPARE(bounds(sub.bounds), expected);
    QCOMPARE(sub.found, found);
}

void TestLookups::nearFullLineTolerance_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("hit");

    QTest::newRow("on the line") << 400 << 400 << true;
    QTest::newRow("9 after") << 400 << 409 << true;
    QTest::newRow("10 after") << 400 << 410 << false;
    QTest::newRow("9 before") << 400 << 391 << true;
    QTest::newRow("10 before") << 400 << 390 << false;
    // The distance from kMin to 0 is one more than an int can hold, so it must not be computed in
    // int.
    QTest::newRow("far stored value does not overflow") << kMin << 0 << false;
}

void TestLookups::nearFullLineTolerance()
{
    QFETCH(int, position);
    QFETCH(int, press);
    QFETCH(bool, hit);
    QCOMPARE(nearFullLine(position, press), hit);
}

void TestLookups::nearSegmentTolerance_data()
{
    QTest::addColumn<QString>("segment"); // x1,y1,x2,y2
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("hit");

    QTest::newRow("9 past the lower end") << "100,0,100,300" << 100 << 309 << true;
    QTest::newRow("10 past the lower end") << "100,0,100,300" << 100 << 310 << false;
    QTest::newRow("9 past the upper end") << "100,0,100,300" << 100 << -9 << true;
    QTest::newRow("10 past the upper end") << "100,0,100,300" << 100 << -10 << false;
    QTest::newRow("9 across") << "100,0,100,300" << 91 << 150 << true;
    QTest::newRow("10 across") << "100,0,100,300" << 110 << 150 << false;
    QTest::newRow("ends in the other order") << "100,300,100,0" << 100 << 309 << true;
    QTest::newRow("horizontal, 9 past the left end") << "400,300,0,300" << -9 << 302 << true;
    QTest::newRow("horizontal, 10 past the right end") << "400,300,0,300" << 410 << 300 << false;
    // The point (90, 5) is far from the diagonal but inside the box from 0 to 100, which is what
    // is tested.
    QTest::newRow("slanted record: its bounding box") << "0,0,100,100" << 90 << 5 << true;
    // The press is 9 off on each axis, almost 13 in a straight line, and still a hit: the
    // tolerance applies per axis.
    QTest::newRow("equal ends: a small square") << "50,50,50,50" << 59 << 41 << true;
    // Widening the ends by the tolerance would leave the int range on both sides; the press is
    // only 5 off the row.
    QTest::newRow("segment over the whole int range")
        << QStringLiteral("%1,5,%2,5").arg(kMin).arg(kMax) << 0 << 0 << true;
}

void TestLookups::nearSegmentTolerance()
{
    QFETCH(QString, segment);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, hit);
    const QStringList n = segment.split(QLatin1Char(','));
    const ligne s{{n[0].toInt(), n[1].toInt()}, {n[2].toInt(), n[3].toInt()}};
    QCOMPARE(nearSegment(s, x, y), hit);
}

QTEST_APPLESS_MAIN(TestLookups)
#include "tst_lookups.moc"
