// SPDX-License-Identifier: MIT
// Copies of a page on a sheet and their cut marks: whatever the resolution,
// the margins and the number of copies, every mark stays on the sheet and off
// the copies, and the written sheet shows exactly the copies and the marks.
#include "cli/sheet_writer.h"
#include "io/result_export.h"
#include "page_builder.h"

#include <QImage>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::addColumn<int>("markPixels");
        QTest::newRow("two copies filling the sheet at 65535 dpi: no room for a mark")
            << QSize(100, 100) << QSize(100, 200) << 2 << 65535 << 0;
        QTest::newRow("two copies filling the sheet at 1200 dpi")
            << QSize(100, 100) << QSize(100, 200) << 2 << 1200 << 0;
        QTest::newRow("one copy alone, no cut") << QSize(60, 40) << QSize(60, 40) << 1 << 300 << 0;
        // Margins of 30 above and below, none at the sides: the cut between
        // the copies is marked 30 pixels in from top and bottom.
        QTest::newRow("copies filling the width at 1200 dpi") << QSize(60, 40) << QSize(120, 100) << 2 << 1200 << 60;
        // Margins of 20 at the sides only: the cut between the rows.
        QTest::newRow("copies filling the height at 300 dpi") << QSize(60, 40) << QSize(100, 80) << 2 << 300 << 40;
        // Every mark one pixel; the marks of the sheet's corners meet.
        QTest::newRow("margins of one pixel at 300 dpi") << QSize(60, 40) << QSize(122, 42) << 2 << 300 << 6;
        QTest::newRow("wide margins at 1 dpi") << QSize(60, 40) << QSize(200, 100) << 2 << 1 << 10;
        // Margins of 5 at 65535 dpi: 10 marks of 5 pixels, 4 of them meeting
        // another at a corner of the block.
        QTest::newRow("margins of 5 pixels at 65535 dpi") << QSize(60, 40) << QSize(130, 50) << 2 << 65535 << 46;
        // 3 + 2 copies, margins of 10: 4 column cuts and 3 row cuts, marked
        // 10 pixels in from each side, 4 meeting at the block's corners.
        QTest::newRow("partial last row at 300 dpi") << QSize(60, 40) << QSize(200, 100) << 5 << 300 << 136;
        QTest::newRow("partial last row at 65535 dpi") << QSize(60, 40) << QSize(200, 100) << 5 << 65535 << 136;
        // Margins of 200 above and below: the marks as long as the margins,
        // the lower one across the edge of two bands of rows.
        QTest::newRow("marks across a band edge at 65535 dpi")
            << QSize(60, 200) << QSize(122, 600) << 2 << 65535 << 1200;
        // One pixel of margin shared out: none on one side, one on the other.
        QTest::newRow("uneven margins at 300 dpi") << QSize(60, 40) << QSize(121, 41) << 2 << 300 << 2;
    }

    void marksStayInTheMargins()
    {
        QFETCH(QSize, pageSize);
        QFETCH(QSize, sheetSize);
        QFETCH(int, copies);
        QFETCH(int, dpi);
        QFETCH(int, markPixels);
        const SheetOptions options{sheetSize, copies, true};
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
