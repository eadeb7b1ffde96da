// SPDX-License-Identifier: MIT
// The cell, sub-cell and photo rectangle lookups.
#include "editing/cells.h"
#include "model_text.h"
#include "page_builder.h"

#include <QTest>

using namespace mirale;

namespace {
// Checks the lookups that turn a press into the rectangle around it, the list of a page's cells,
// and the test for a cell without a photo. A slot runs once for each row of its _data partner.
// Pages are mainly written as text, which modeltext::parse turns into a model: the size, then v
// and h for full lines, c for cell lines and s for sub-cell lines. Bounds are compared as text in
// the order gauche, droite, haut, bas, so a failing row prints both rectangles in full.
QString bounds(const CellBounds &b)
{
    return QStringLiteral("%1,%2,%3,%4").arg(b.gauche).arg(b.droite).arg(b.haut).arg(b.bas);
}
// Keeps the two ends in the order given, so a caller can store a line bottom end first.
ligne seg(int x1, int y1, int x2, int y2) { return ligne{TPoint(x1, y1), TPoint(x2, y2)}; }
} // namespace

// QTest finds a slot's table by the slot's name plus _data, so the two must be renamed together.
class TestCells : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findCellBounds_data();
    void findCellBounds();
    void findSubCellBounds_data();
    void findSubCellBounds();
    void photoCell_data();
    void photoCell();
    void cellList_data();
    void cellList();
    void emptyCell_data();
    void emptyCell();
};

// On each side the nearest full line strictly past the press bounds the cell, and the page edge
// does where there is none.
void TestCells::findCellBounds_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("expected"); // gauche,droite,haut,bas

    QTest::newRow("no lines: the whole page") << "800x600" << 100 << 100 << "0,800,0,600";
    QTest::newRow("line below the press") << "800x600 h200" << 100 << 50 << "0,800,0,200";
    QTest::newRow("line above the press") << "800x600 h200" << 100 << 400 << "0,800,200,600";
    // The lines at 400 and 200 run through the press, so they bound neither side; their neighbours
    // at 300 and 500, 100 and 300 do.
    QTest::newRow("press on a line reaches over it")
        << "800x600 v300 v400 v500 h100 h200 h300" << 400 << 200 << "300,500,100,300";
    // The lists are unsorted: around (400, 250) the nearest are 300 and 500 across, 50 and 450
    // down, so the lookup cannot stop at the first line it meets.
    QTest::newRow("nearest line wins whatever the list order and repeats")
        << "800x600 v500 v300 v300 v100 v700 h550 h50 h450 h450" << 400 << 250 << "300,500,50,450";
    QTest::newRow("lines on or beyond the edges never bound")
        << "800x600 v0 v800 v-5 v900 h0 h600 h-1 h601" << 100 << 100 << "0,800,0,600";
    // The sub-cell line spans the whole width at y = 300, and bas is still 600.
    QTest::newRow("cell and sub-cell lines play no part")
        << "800x600 c400,600,400,0 s0,300,800,300" << 100 << 100 << "0,800,0,600";
}

void TestCells::findCellBounds()
{
    QFETCH(QString, page);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, expected);
    QCOMPARE(bounds(findCell(modeltext::parse(page), x, y)), expected);
}

// When found is false, expected holds the bounds between the full lines, not an empty rectangle;
// found is true once a cell line has moved at least one side inwards.
void TestCells::findSubCellBounds_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("found");

    // One full line at x = 400, and a cell line at y = 300 that divides only the left of the two
    // cells.
    const QString example = QStringLiteral("800x600 v400 c400,300,0,300");
    QTest::newRow("cell line below narrows bas") << example << 100 << 100 << "0,400,0,300" << true;
    QTest::newRow("cell line above narrows haut") << example << 100 << 500 << "0,400,300,600" << true;
    QTest::newRow("cell line not crossing the column") << example << 500 << 100 << "400,800,0,600" << false;
    QTest::newRow("cell line on the press's own row") << example << 100 << 300 << "0,400,0,600" << false;
    // The ends of a cell line's span are excluded: x = 0 is where the line ends, so it does not
    // cross that column.
    QTest::newRow("press on the cell line's end column") << example << 0 << 100 << "0,400,0,600" << false;
    // If sub-cell lines counted, the one at x = 100 would move gauche from 0 to 100 for a press at
    // x = 200.
    QTest::newRow("sub-cell lines bound nothing")
        << "800x600 v400 c400,300,0,300 s100,0,100,300" << 200 << 150 << "0,400,0,300" << true;
    QTest::newRow("no cell lines: refused whatever else exists")
        << "800x600 v400 h300 s100,0,100,300 s0,100,400,100" << 200 << 150 << "0,400,0,300" << false;
    QTest::newRow("no full lines: the cell is the page")
        << "800x600 c800,300,0,300" << 100 << 100 << "0,800,0,300" << true;
    // Verticals at 100, 300, 500 and 600 and horizontals at 50 and 450 surround (400, 200); the
    // closest on each side win whatever their place in the list.
    QTest::newRow("nearest cell line on each side")
        << "800x600 c100,600,100,0 c300,0,300,600 c600,600,600,0 c500,600,500,0 c800,50,0,50 c0,450,800,450" << 400
        << 200 << "300,500,50,450" << true;
    // The horizontal line runs only from x = 250 to 350 and reaches neither side of the cell, but
    // crossing the press's column at 300 is enough to bring bas to 300. The other line separately
    // moves gauche to 200.
    QTest::newRow("passes are independent of each other's result")
        << "800x600 c200,600,200,0 c350,300,250,300" << 300 << 100 << "200,800,0,300" << true;
    // The cell line runs from 0 to 600, through the full line at 300; for a press at y = 400 it
    // still moves gauche to 100.
    QTest::newRow("cell line older than a full line still narrows across it")
        << "800x600 h300 c100,600,100,0" << 200 << 400 << "100,800,300,600" << true;
    // A line at x = 400 leaves droite at 400, and a side that does not move does not count as
    // found.
    QTest::newRow("cell line on a cell side never narrows")
        << "800x600 v400 c400,600,400,0" << 100 << 100 << "0,400,0,600" << false;
    QTest::newRow("cell line outside the cell never narrows")
        << "800x600 v400 c600,600,600,0" << 100 << 100 << "0,400,0,600" << false;
    QTest::newRow("cell line through the press is skipped")
        << "800x600 c100,600,100,0" << 100 << 200 << "0,800,0,600" << false;
    QTest::newRow("cell line ending at the press's row does not cross it")
        << "800x600 c100,300,100,0" << 200 << 300 << "0,800,0,600" << false;
    QTest::newRow("record neither vertical nor horizontal is ignored")
        << "800x600 c100,0,110,600 c0,290,800,310" << 300 << 100 << "0,800,0,600" << false;
    // Equal ends make the record both vertical and horizontal by its coordinates; it shares the
    // press's row and must still bound nothing.
    QTest::newRow("record with equal ends is ignored")
        << "800x600 c100,100,100,100" << 200 << 100 << "0,800,0,600" << false;
}

void TestCells::findSubCellBounds()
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

// Rows with a horizontal line also get the cell line and the sub-cell line that photoCell adds, so
// their expected rectangles depend on those too.
void TestCells::photoCell_data()
{
    QTest::addColumn<QList<int>>("verticals");
    QTest::addColumn<QList<int>>("horizontals");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QRect>("expected"); // from (gauche, haut) to (droite, bas)

    const QList<int> none;
    QTest::newRow("no lines: the whole page")
        << none << none << QPoint(123, 456) << QRect(QPoint(0, 0), QPoint(800, 600));
    QTest::newRow("click on a full line skips it")
        << QList<int>{400} << none << QPoint(400, 10) << QRect(QPoint(0, 0), QPoint(800, 600));
    // The cell line at x = 400 gives the right side and the sub-cell line at y = 100 the bottom.
    QTest::newRow("sub-cell above the sub-cell line")
        << none << QList<int>{300} << QPoint(100, 50) << QRect(QPoint(0, 0), QPoint(400, 100));
    QTest::newRow("sub-cell below the sub-cell line")
        << none << QList<int>{300} << QPoint(100, 200) << QRect(QPoint(0, 100), QPoint(400, 300));
    // The sub-cell line stops at x = 400, so the cell from 400 to 800 keeps its full height down
    // to 300.
    QTest::newRow("sub-cell line of the other cell plays no part")
        << none << QList<int>{300} << QPoint(600, 200) << QRect(QPoint(400, 0), QPoint(800, 300));
    QTest::newRow("cell line spans only the band above")
        << none << QList<int>{300} << QPoint(100, 400) << QRect(QPoint(0, 300), QPoint(800, 600));
    // The band is now 0 to 200 while the cell line still ends at 300. It no longer bounds the
    // photo, though it crosses the press's row, and the sub-cell line at 100 drops out with it.
    // findSubCell differs here: there such a line still narrows.
    QTest::newRow("full line added afterwards cuts the cell line")
        << none << QList<int>{300, 200} << QPoint(100, 150) << QRect(QPoint(0, 0), QPoint(800, 200));
}

void TestCells::photoCell()
{
    QFETCH(QList<int>, verticals);
    QFETCH(QList<int>, horizontals);
    QFETCH(QPoint, click);
    QFETCH(QRect, expected);
    TemplateModel m = PageBuilder(800, 600);
    // The lists are copied in the row's order, so 300 before 200 reaches the lookup unsorted.
    m.lignesVerticales.assign(verticals.begin(), verticals.end());
    m.lignesHorizontales.assign(horizontals.begin(), horizontals.end());
    // Such a row must include 300, since that is the full line on which the cell line's lower end
    // rests.
    if (!horizontals.isEmpty()) {
        // A vertical cell line over the band above y = 300, stored bottom end first,
        // and a horizontal sub-cell line in the cell left of it.
        m.lignes = {seg(400, 300, 400, 0)};
        m.souslignes = {seg(0, 100, 400, 100)};
    }
    // QRect keeps the two corners exactly as given, so comparing rectangles compares all four
    // bounds; its width() would be one more than droite - gauche.
    const CellBounds c = findPhotoCell(m, click.x(), click.y());
    QCOMPARE(QRect(QPoint(c.gauche, c.haut), QPoint(c.droite, c.bas)), expected);
}

// The list is ordered by haut, then by gauche, and the expected text depends on that order.
void TestCells::cellList_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected"); // gauche,droite,haut,bas of each, in order

    QTest::newRow("no lines: the page") << "800x600"
                                        << "0,800,0,600";
    QTest::newRow("empty page: none") << "0x0"
                                      << "";
    QTest::newRow("grid, row by row") << "800x600 h300 v400"
                                      << "0,400,0,300 400,800,0,300 0,400,300,600 400,800,300,600";
    // Only the left part is cut at 100, so the right part, whose haut is 0, comes before the lower
    // left one, whose haut is 100.
    QTest::newRow("cell line and sub-cell line, by top side first")
        << "800x600 h300 c400,300,400,0 s0,100,400,100"
        << "0,400,0,100 400,800,0,300 0,400,100,300 0,800,300,600";
    QTest::newRow("full line added afterwards cuts the cell line") << "800x600 h300 h200 c400,300,400,0 s0,100,400,100"
                                                                   << "0,800,0,200 0,800,200,300 0,800,300,600";
    QTest::newRow("sub-cell line across a cell's part") << "800x600 v400 c400,300,0,300 s200,0,200,300"
                                                        << "0,200,0,300 200,400,0,300 400,800,0,600 0,400,300,600";
    QTest::newRow("lines on or beyond the edges, repeats") << "800x600 v0 v800 v-5 h601 h300 h300"
                                                           << "0,800,0,300 0,800,300,600";
    // No whole pixel lies strictly between 400 and 401, so no press could fall inside such a
    // strip.
    QTest::newRow("strip one pixel wide between lines left out") << "800x600 v400 v401"
                                                                 << "0,400,0,600 401,800,0,600";
}

// Compares the list with the photo lookup as well as with the table. The point one pixel right of
// and below a cell's corner is the first one off its lines; on a line, the lookup would skip that
// line and return a larger rectangle.
void TestCells::cellList()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    const TemplateModel m = modeltext::parse(page);
    QStringList got;
    for (const CellBounds &c : pageCells(m)) {
        got << bounds(c);
        // Each one is what a press inside it fills.
        QCOMPARE(bounds(findPhotoCell(m, c.gauche + 1, c.haut + 1)), bounds(c));
    }
    // An empty list joins to an empty string, which is what the 0x0 row expects.
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestCells::emptyCell_data()
{
    QTest::addColumn<QRect>("photo"); // from hautGauche to basdroit
    QTest::addColumn<bool>("empty"); // the cell from (400, 0) to (800, 300)

    QTest::newRow("photo of the cell") << QRect(QPoint(400, 0), QPoint(800, 300)) << false;
    // The photo ends at x = 400, where the cell begins; a shared side is no overlap.
    QTest::newRow("photo of the neighbour sharing its line") << QRect(QPoint(0, 0), QPoint(400, 300)) << true;
    QTest::newRow("photo of the band below") << QRect(QPoint(0, 300), QPoint(800, 600)) << true;
    // The photo covers x from 400 to 500 and y from 0 to 100 of the cell, and that part is enough
    // to make it not empty.
    QTest::newRow("photo over part of it") << QRect(QPoint(0, 0), QPoint(500, 100)) << false;
    QTest::newRow("corners given the other way round") << QRect(QPoint(800, 300), QPoint(400, 0)) << false;
}

void TestCells::emptyCell()
{
    QFETCH(QRect, photo);
    QFETCH(bool, empty);
    // QRect does not reorder its corners, so the row with swapped ones really passes (800, 300)
    // first.
    TemplateModel m = PageBuilder(800, 600).photo(photo.topLeft(), photo.bottomRight());
    QCOMPARE(isEmptyCell(m, CellBounds{400, 800, 0, 300}), empty);
}

QTEST_APPLESS_MAIN(TestCells)
#include "tst_cells.moc"
