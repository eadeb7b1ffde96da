// SPDX-License-Identifier: MIT
// Whether a package's photo rectangles are cells of the open template: a
// package made for another template lands off them.
#include "editing/package_fit.h"
#include "page_builder.h"

#include <QTest>

using namespace mirale;

namespace {

// The editor's own example: a full line at y = 300, a cell line from
// (400, 300) up to (400, 0) and a sub-cell line across its left cell. Cells:
// (0, 0)-(400, 100), (0, 100)-(400, 300), (400, 0)-(800, 300), (0, 300)-(800, 600).
TemplateModel page()
{
    return PageBuilder(800, 600)
        .mode(Mode::Fill)
        .horizontal(300)
        .cellLine({400, 300}, {400, 0})
        .subCellLine({0, 100}, {400, 100});
}

image at(QPoint topLeft, QPoint bottomRight) { return image(PageBuilder::flat(4, 4), topLeft, bottomRight); }

} // namespace

class TestPackageFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rectangle_data()
    {
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QPoint>("bottomRight");
        QTest::addColumn<bool>("onACell");
        QTest::newRow("the right cell") << QPoint(400, 0) << QPoint(800, 300) << true;
        QTest::newRow("a sub-cell") << QPoint(0, 0) << QPoint(400, 100) << true;
        QTest::newRow("the one below it") << QPoint(0, 100) << QPoint(400, 300) << true;
        QTest::newRow("the bottom half, to the page's corner") << QPoint(0, 300) << QPoint(800, 600) << true;
        QTest::newRow("two cells as one") << QPoint(0, 0) << QPoint(800, 300) << false;
        QTest::newRow("a cell and its sub-cell") << QPoint(0, 0) << QPoint(400, 300) << false;
        QTest::newRow("inside a cell") << QPoint(10, 10) << QPoint(200, 90) << false;
        QTest::newRow("one pixel more than a cell") << QPoint(400, 0) << QPoint(801, 300) << false;
        QTest::newRow("beyond the page's bottom") << QPoint(0, 300) << QPoint(800, 700) << false;
        QTest::newRow("before the page's left side") << QPoint(-10, 300) << QPoint(800, 600) << false;
        QTest::newRow("corners swapped") << QPoint(800, 300) << QPoint(400, 0) << false;
        QTest::newRow("a strip on a line") << QPoint(399, 0) << QPoint(400, 300) << false;
        QTest::newRow("a point") << QPoint(500, 100) << QPoint(500, 100) << false;
    }

    void rectangle()
    {
        QFETCH(QPoint, topLeft);
        QFETCH(QPoint, bottomRight);
        QFETCH(bool, onACell);
        QCOMPARE(photosOffCells(page(), {at(topLeft, bottomRight)}).empty(), onACell);
    }

    // Every cell of a grid of many lines is found, and only the photos off
    // them are named, in order.
    void photosNamedInOrder()
    {
        PageBuilder grid(1000, 1000);
        for (int v = 100; v < 1000; v += 100)
            grid.vertical(v).horizontal(v);
        std::vector<image> photos;
        for (int y = 0; y < 1000; y += 100)
            for (int x = 0; x < 1000; x += 100)
                photos.push_back(at({x, y}, {x + 100, y + 100}));
        QVERIFY(photosOffCells(grid, photos).empty());
        photos.insert(photos.begin() + 3, at({0, 0}, {200, 100}));
        photos.push_back(at({900, 900}, {1000, 1001}));
        QCOMPARE(photosOffCells(grid, photos), (std::vector<std::size_t>{3, 101}));
        // Without lines, the page is the one cell.
        QVERIFY(photosOffCells(PageBuilder(1000, 1000), {at({0, 0}, {1000, 1000})}).empty());
        QCOMPARE(photosOffCells(PageBuilder(1000, 1000), photos).size(), photos.size());
    }
};

QTEST_APPLESS_MAIN(TestPackageFit)
#include "tst_package_fit.moc"
