// SPDX-License-Identifier: MIT
// The decor in the result: drawn band by band as in one piece (texts,
// overlays, the background and the photos' corners across the bands'
// edges), in the export's file, its writer's and in print.
#include "io/result_export.h"
#include "view/decor_drawing.h"

#include "page_builder.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <vector>

using namespace mirale;

namespace {

const DecorContext kContext{150, QDateTime(QDate(2027, 1, 4), QTime(19, 10))};

// A picture whose every pixel differs from its neighbours, see-through in
// part when `alpha`.
QImage gradient(QSize size, bool alpha)
{
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y,
                         qRgba(x * 255 / size.width(), y * 255 / size.height(), (x * 7 + y * 13) % 256,
                               alpha ? (x + 2 * y) * 9 % 256 : 255));
    return img;
}

TextLayer text(const QRect &box, const QString &words, int turns = 0)
{
    TextLayer t;
    t.text = words;
    t.family = QStringLiteral("DejaVu Sans");
    t.points = 20;
    t.colour = 0x00802010;
    t.italic = true;
    t.quarterTurns = turns;
    t.box = box;
    return t;
}

// 300 x 530, cut at x = 150 and y = 260: four photos with a margin, a
// border and rounded corners, on a background picture, under an overlay and
// texts that cross row 256, where the export's bands of this width meet.
TemplateModel decoratedPage()
{
    TemplateModel m = PageBuilder(300, 530).mode(Mode::Fill).vertical(150).horizontal(260);
    m.decor.photos = {9, 3, 0x00FFFFFF, 14};
    m.decor.background.colour = 0x00224466;
    m.decor.background.picture = gradient(QSize(37, 23), false);
    const std::vector<CellBounds> cells{{0, 150, 0, 260}, {150, 300, 0, 260}, {0, 150, 260, 530}, {150, 300, 260, 530}};
    for (const CellBounds &cell : cells) {
        const CellBounds area = photoArea(m, cell);
        m.images.push_back(
            {gradient(QSize(int(area.width()), int(area.height())), false).convertToFormat(QImage::Format_RGB32),
             TPoint(cell.gauche, cell.haut), TPoint(cell.droite, cell.bas)});
    }
    OverlayLayer overlay;
    overlay.picture = gradient(QSize(65, 30), true);
    overlay.box = QRect(20, 200, 260, 120);
    m.decor.layers.push_back(overlay);
    m.decor.layers.push_back(text(QRect(10, 230, 280, 60), QStringLiteral("Bravo {nom} !")));
    m.decor.layers.push_back(text(QRect(200, 150, 40, 220), QStringLiteral("Tourné"), 1));
    m.decor.values = {{QStringLiteral("nom"), QStringLiteral("Zoé")}};
    return m;
}

QImage wholePage(const TemplateModel &m)
{
    QImage whole(m.largeur, m.hauteur, QImage::Format_RGB32);
    renderResultBand(whole, m, 0, QPalette(), nullptr, kContext);
    return whole;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDecorExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
            QFAIL("DejaVu Sans is missing: scripts/setup.sh installs fonts-dejavu-core");
        QVERIFY(m_dir.isValid());
    }

    void bandsMeetWithNoSeam_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("the export's bands") << resultBandRows(300);
        QTest::newRow("16 rows") << 16;
        QTest::newRow("7 rows") << 7;
        QTest::newRow("one row") << 1;
    }
    void bandsMeetWithNoSeam()
    {
        QFETCH(int, rows);
        QCOMPARE(resultBandRows(300), 256);
        const TemplateModel m = decoratedPage();
        const QImage whole = wholePage(m);
        // The decor is there: the text's colour, where the overlay leaves it.
        QVERIFY(whole != wholePage(TemplateModel(PageBuilder(300, 530).mode(Mode::Fill))));
        const LineIndex lines(m);
        QImage stitched(whole.size(), QImage::Format_RGB32);
        stitched.fill(Qt::green);
        for (int y0 = 0; y0 < m.hauteur; y0 += rows) {
            QImage band(m.largeur, std::min(rows, m.hauteur - y0), QImage::Format_RGB32);
            renderResultBand(band, m, y0, QPalette(), &lines, kContext);
            QPainter(&stitched).drawImage(0, y0, band);
        }
        for (int y = 0; y < whole.height(); ++y)
            if (std::memcmp(whole.constScanLine(y), stitched.constScanLine(y), std::size_t(whole.width()) * 4) != 0)
                QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(y)));
    }

    void printedAsDrawn()
    {
        // Printing lays the same bands on the printer's page; at one device
        // pixel a template pixel, they give the page itself.
        const TemplateModel m = decoratedPage();
        QImage printed(m.largeur, m.hauteur, QImage::Format_RGB32);
        {
            QPainter p(&printed);
            QVERIFY(drawResultInBands(p, QRectF(printed.rect()), m, QPalette(), {}, kContext));
        }
        QCOMPARE(printed, wholePage(m));
    }

    void writerGivesTheExportsBytes()
    {
        // Photos handed band by band, the decor with the page: the same file.
        TemplateModel m = decoratedPage();
        const QString exported = m_dir.filePath(QStringLiteral("exported.jpg"));
        QVERIFY(exportResult(m, exported));
        const std::vector<image> photos = m.images;
        m.images.clear();
        const QString written = m_dir.filePath(QStringLiteral("written.jpg"));
        ResultWriter writer(written, m);
        std::vector<const image *> band;
        while (!writer.finished()) {
            band.clear();
            for (const image &photo : photos)
                if (photo.basdroit.y() >= writer.nextRow()
                    && photo.hautGauche.y() < writer.nextRow() + writer.nextBandRows())
                    band.push_back(&photo);
            writer.writeBand(band);
        }
        writer.commit();
        QCOMPARE(contents(written), contents(exported));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDecorExport)
#include "tst_decor_export.moc"
