// SPDX-License-Identifier: MIT
// Copies of a page on a sheet and their cut marks: whatever the resolution,
// the margins, the gap between copies and the number of copies, every mark
// stays on the sheet and off the copies, each cut line has its marks, and the
// written sheet shows exactly the copies and the marks.
#include "cli/sheet_writer.h"
#include "io/result_export.h"
#include "page_builder.h"

#include <QImage>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

using namespace mirale;

namespace {

const QRgb kPhoto = qRgb(120, 200, 230);

// A page covered by one light photo, framed in blue: a black pixel on a copy
// can only be a mark run astray.
TemplateModel page(QSize size)
{
    return PageBuilder(size.width(), size.height())
        .mode(Mode::Fill)
        .colour(0x00FF0000) // blue, as 0x00BBGGRR
        .thickness(2)
        .photo({0, 0}, {size.width(), size.height()}, PageBuilder::flat(size.width() + 1, size.height() + 1, kPhoto));
}

bool near(QRgb a, QRgb b, int tolerance = 48)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The lines just outside a copy's edges, across (x) or down (y) the sheet:
// the first pixel before its first edge (unless another copy ends there)
// and the first pixel after its last.
std::set<int> cutLines(const SheetLayout &layout, bool across)
{
    std::set<int> ends;
    for (const QPoint &at : layout.copies)
        ends.insert(across ? at.x() + layout.page.width() : at.y() + layout.page.height());
    std::set<int> out;
    const int side = across ? layout.sheet.width() : layout.sheet.height();
    for (const QPoint &at : layout.copies) {
        const int first = across ? at.x() : at.y();
        if (first > 0)
            out.insert(ends.count(first) ? first : first - 1);
    }
    for (const int end : ends)
        if (end < side)
            out.insert(end);
    return out;
}

// Every mark lies on a cut line, running in from the sheet's edge, and every
// cut line has a mark at each edge of the sheet where there is a margin.
QString cutLineProblem(const SheetLayout &layout)
{
    const std::set<int> columns = cutLines(layout, true);
    const std::set<int> rows = cutLines(layout, false);
    for (const QRect &mark : layout.marks) {
        const bool onColumn = mark.width() == 1 && columns.count(mark.x())
            && (mark.top() == 0 || mark.bottom() == layout.sheet.height() - 1);
        const bool onRow = mark.height() == 1 && rows.count(mark.y())
            && (mark.left() == 0 || mark.right() == layout.sheet.width() - 1);
        if (!onColumn && !onRow)
            return QStringLiteral("mark (%1, %2) %3 x %4 on no cut line")
                .arg(mark.x())
                .arg(mark.y())
                .arg(mark.width())
                .arg(mark.height());
    }
    QRect block;
    for (const QPoint &at : layout.copies)
        block |= QRect(at, layout.page);
    const QRect sheet(QPoint(0, 0), layout.sheet);
    const auto marked = [&layout](QPoint p) {
        return std::any_of(layout.marks.begin(), layout.marks.end(), [p](const QRect &m) { return m.contains(p); });
    };
    for (const int x : columns)
        for (const int y : {sheet.top(), sheet.bottom()})
            if ((y < block.top() || y > block.bottom()) && !marked({x, y}))
                return QStringLiteral("cut line x = %1 not marked at y = %2").arg(x).arg(y);
    for (const int y : rows)
        for (const int x : {sheet.left(), sheet.right()})
            if ((x < block.left() || x > block.right()) && !marked({x, y}))
                return QStringLiteral("cut line y = %1 not marked at x = %2").arg(y).arg(x);
    return {};
}

} // namespace

class TestSheetLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected number of mark pixels is counted by hand from the margins
    // (marks are 1, 47, 189 and 10320 pixels long at 1, 300, 1200 and 65535
    // dpi, cut to the margin they lie in).
    void marksStayInTheMargins_data()
    {
        QTest::addColumn<QSize>("pageSize");
        QTest::addColumn<QSize>("sheetSize");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("markPixels");
        QTest::newRow("two copies filling the sheet at 65535 dpi: no room for a mark")
            << QSize(100, 100) << QSize(100, 200) << 2 << 65535 << 0 << 0;
        QTest::newRow("two copies filling the sheet at 1200 dpi")
            << QSize(100, 100) << QSize(100, 200) << 2 << 1200 << 0 << 0;
        QTest::newRow("one copy alone, no cut") << QSize(60, 40) << QSize(60, 40) << 1 << 300 << 0 << 0;
        // Margins of 30 above and below, none at the sides: the cut between
        // the copies is marked 30 pixels in from top and bottom.
        QTest::newRow("copies filling the width at 1200 dpi")
            << QSize(60, 40) << QSize(120, 100) << 2 << 1200 << 0 << 60;
        // Margins of 20 at the sides only: the cut between the rows.
        QTest::newRow("copies filling the height at 300 dpi") << QSize(60, 40) << QSize(100, 80) << 2 << 300 << 0 << 40;
        // Every mark one pixel; the marks of the sheet's corners meet.
        QTest::newRow("margins of one pixel at 300 dpi") << QSize(60, 40) << QSize(122, 42) << 2 << 300 << 0 << 6;
        QTest::newRow("wide margins at 1 dpi") << QSize(60, 40) << QSize(200, 100) << 2 << 1 << 0 << 10;
        // Margins of 5 at 65535 dpi: 10 marks of 5 pixels, 4 of them meeting
        // another at a corner of the block.
        QTest::newRow("margins of 5 pixels at 65535 dpi") << QSize(60, 40) << QSize(130, 50) << 2 << 65535 << 0 << 46;
        // 3 + 2 copies, margins of 10: 4 column cuts and 3 row cuts, marked
        // 10 pixels in from each side, 4 meeting at the block's corners.
        QTest::newRow("partial last row at 300 dpi") << QSize(60, 40) << QSize(200, 100) << 5 << 300 << 0 << 136;
        QTest::newRow("partial last row at 65535 dpi") << QSize(60, 40) << QSize(200, 100) << 5 << 65535 << 0 << 136;
        // Margins of 200 above and below: the marks as long as the margins,
        // the lower one across the edge of two bands of rows.
        QTest::newRow("marks across a band edge at 65535 dpi")
            << QSize(60, 200) << QSize(122, 600) << 2 << 65535 << 0 << 1200;
        // One pixel of margin shared out: none on one side, one on the other.
        QTest::newRow("uneven margins at 300 dpi") << QSize(60, 40) << QSize(121, 41) << 2 << 300 << 0 << 2;
        // Copies 1 pixel apart: one cut line between them, just after the
        // first copy, as between copies that touch. Margins of 39 and 40 at
        // the sides, 30 above and below: 3 column cuts of 30 + 30 and 2 row
        // cuts of 39 + 40, meeting at the block's 4 corners.
        QTest::newRow("a gap of 1 pixel at 300 dpi") << QSize(60, 40) << QSize(200, 100) << 2 << 300 << 1 << 334;
        // 10 pixels apart: a cut line on each side of the gap, 4 column cuts.
        QTest::newRow("a gap of 10 pixels at 300 dpi") << QSize(60, 40) << QSize(200, 100) << 2 << 300 << 10 << 376;
        // Two copies fit side by side without the gap (120 of 125 pixels),
        // not with it: one above the other, 6 apart, 4 row cuts of 32 + 33
        // and 2 column cuts of 7 + 7.
        QTest::newRow("a gap leaving room for fewer copies in a row")
            << QSize(60, 40) << QSize(125, 100) << 2 << 300 << 6 << 284;
        // 3 + 2 copies 5 apart, margins of 15, 12 above and 13 below: 6 column
        // cuts and 4 row cuts.
        QTest::newRow("a gap and a partial last row at 300 dpi")
            << QSize(60, 40) << QSize(220, 110) << 5 << 300 << 5 << 266;
        QTest::newRow("a gap and a partial last row at 65535 dpi")
            << QSize(60, 40) << QSize(220, 110) << 5 << 65535 << 5 << 266;
        // The copies and their gap fill the sheet: no margin, no mark.
        QTest::newRow("a gap, the copies filling the sheet") << QSize(60, 40) << QSize(125, 40) << 2 << 300 << 5 << 0;
    }

    void marksStayInTheMargins()
    {
        QFETCH(QSize, pageSize);
        QFETCH(QSize, sheetSize);
        QFETCH(int, copies);
        QFETCH(int, dpi);
        QFETCH(int, gap);
        QFETCH(int, markPixels);
        const SheetOptions options{sheetSize, copies, true, gap};
        const SheetLayout layout = sheetLayout(pageSize, options, dpi);
        QCOMPARE(int(layout.copies.size()), copies);

        const QRect sheet(QPoint(0, 0), sheetSize);
        QRegion onCopies;
        for (const QPoint &at : layout.copies) {
            QVERIFY(sheet.contains(QRect(at, pageSize)));
            onCopies += QRect(at, pageSize);
        }
        QRegion marked;
        for (const QRect &mark : layout.marks) {
            QVERIFY2(sheet.contains(mark),
                     qPrintable(QStringLiteral("mark (%1, %2) %3 x %4 leaves the sheet")
                                    .arg(mark.x())
                                    .arg(mark.y())
                                    .arg(mark.width())
                                    .arg(mark.height())));
            QVERIFY2(!onCopies.intersects(mark),
                     qPrintable(QStringLiteral("mark (%1, %2) %3 x %4 crosses a copy")
                                    .arg(mark.x())
                                    .arg(mark.y())
                                    .arg(mark.width())
                                    .arg(mark.height())));
            marked += mark;
        }
        int pixels = 0;
        for (const QRect &r : marked)
            pixels += r.width() * r.height();
        QCOMPARE(pixels, markPixels);
        if (const QString problem = cutLineProblem(layout); !problem.isEmpty())
            QFAIL(qPrintable(problem));

        // The written sheet: the copies as the page, the marks black, white
        // elsewhere. Written at quality 100 without chroma subsampling, so
        // that a one-pixel mark keeps its colour.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("sheet.jpg"));
        const TemplateModel m = page(pageSize);
        JpegSettings jpeg;
        jpeg.quality = 100;
        jpeg.subsampling = ChromaSubsampling::Yuv444;
        jpeg.dotsPerInch = dpi;
        writeSheet(m, path, options, jpeg, currentPalette());
        QImage written(path);
        QCOMPARE(written.size(), sheetSize);
        written.convertTo(QImage::Format_RGB32);
        QImage drawn(pageSize, QImage::Format_RGB32);
        renderResultBand(drawn, m, 0, currentPalette());
        for (int y = 0; y < sheetSize.height(); ++y) {
            for (int x = 0; x < sheetSize.width(); ++x) {
                QRgb expected = qRgb(255, 255, 255);
                if (marked.contains(QPoint(x, y)))
                    expected = qRgb(0, 0, 0);
                for (const QPoint &at : layout.copies)
                    if (QRect(at, pageSize).contains(x, y))
                        expected = drawn.pixel(x - at.x(), y - at.y());
                const QRgb got = written.pixel(x, y);
                if (!near(got, expected))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) is (%3, %4, %5), expected (%6, %7, %8)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(qRed(got))
                                         .arg(qGreen(got))
                                         .arg(qBlue(got))
                                         .arg(qRed(expected))
                                         .arg(qGreen(expected))
                                         .arg(qBlue(expected))));
            }
        }
    }
};

QTEST_MAIN(TestSheetLayout)
#include "tst_sheet_layout.moc"
