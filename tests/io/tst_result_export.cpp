// SPDX-License-Identifier: MIT
// The result JPEG: its size, its encoder settings, its pixels, the banded
// drawing, and what a failed or stopped export leaves behind.
#include "io/result_export.h"
#include "model/error.h"
#include "model/limits.h"
#include "page_builder.h"
#include "view/drawing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

using namespace mirale;

namespace {

QImage flat(int w, int h, QRgb colour)
{
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(colour);
    return im;
}

// A photo bitmap for the cell from tl to br: one pixel larger than the cell,
// as placement makes it.
image photo(QPoint tl, QPoint br, QRgb colour)
{
    return {flat(br.x() - tl.x() + 1, br.y() - tl.y() + 1, colour), tl, br};
}

// 400 x 300, red lines 5 wide: full lines x = 200 and y = 150, a cell line
// x = 300 in the top-right cell. Blue top-left, magenta top-right, green then
// yellow bottom-right, bottom-left empty.
TemplateModel filledPage()
{
    TemplateModel m =
        PageBuilder(400, 300).mode(Mode::Fill).vertical(200).horizontal(150).cellLine({300, 150}, {300, 0});
    m.images.push_back(photo({0, 0}, {200, 150}, qRgb(0, 0, 255)));
    m.images.push_back(photo({200, 0}, {400, 150}, qRgb(255, 0, 255)));
    m.images.push_back(photo({200, 150}, {400, 300}, qRgb(0, 255, 0)));
    m.images.push_back(photo({200, 150}, {400, 300}, qRgb(255, 255, 0)));
    return m;
}

TemplateModel emptyPage(int w, int h) { return PageBuilder(w, h).mode(Mode::Fill); }

struct JpegHeader
{
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    std::vector<int> lumaQuant; // first row of the luminance table
};

JpegHeader readHeader(const QString &path)
{
    JpegHeader h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray data = f.readAll();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()), data.size());
    jpeg_read_header(&cinfo, TRUE);
    h.width = int(cinfo.image_width);
    h.height = int(cinfo.image_height);
    h.components = cinfo.num_components;
    h.progressive = cinfo.progressive_mode;
    h.space = cinfo.jpeg_color_space;
    if (cinfo.quant_tbl_ptrs[0])
        for (int i = 0; i < 8; ++i)
            h.lumaQuant.push_back(cinfo.quant_tbl_ptrs[0]->quantval[i]);
    jpeg_destroy_decompress(&cinfo);
    return h;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestResultExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeAndSettings_data();
    void sizeAndSettings();
    void pixels_data();
    void pixels();
    void bandsMatchOnePieceDrawing();
    void unusablePageSize_data();
    void unusablePageSize();
    void unwritablePath_data();
    void unwritablePath();
    void earlierFileSurvivesAFailedExport();

private:
    QTemporaryDir m_dir;
};

void TestResultExport::sizeAndSettings_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1000 x 1500 page") << 1000 << 1500;
    QTest::newRow("one pixel") << 1 << 1;
    QTest::newRow("sides not multiples of 16") << 333 << 77;
    QTest::newRow("narrow page of several bands") << 40 << 1000;
}

void TestResultExport::sizeAndSettings()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const QString path = m_dir.filePath(QStringLiteral("size.jpg"));
    QVERIFY(exportResult(emptyPage(width, height), path));

    const JpegHeader h = readHeader(path);
    QCOMPARE(h.width, width);
    QCOMPARE(h.height, height);
    QCOMPARE(h.components, 3);
    QCOMPARE(h.space, JCS_YCbCr);
    QVERIFY(!h.progressive);
    // Quality 90 scales the standard luminance table (first row 16 11 10 16
    // 24 40 51 61) to 20 %, rounded.
    QCOMPARE(h.lumaQuant, (std::vector<int>{3, 2, 2, 3, 5, 8, 10, 12}));
}

void TestResultExport::pixels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("white page where no photo is") << QPoint(100, 225) << qRgb(255, 255, 255);
    QTest::newRow("photo colour inside its cell") << QPoint(100, 75) << qRgb(0, 0, 255);
    QTest::newRow("photo colour at its cell's far corner") << QPoint(190, 140) << qRgb(0, 0, 255);
    QTest::newRow("full vertical line over the photos") << QPoint(200, 75) << qRgb(255, 0, 0);
    QTest::newRow("full horizontal line over the photos") << QPoint(300, 150) << qRgb(255, 0, 0);
    QTest::newRow("cell line over a photo") << QPoint(300, 75) << qRgb(255, 0, 0);
    QTest::newRow("frame over a photo at the page edge") << QPoint(2, 75) << qRgb(255, 0, 0);
    QTest::newRow("later photo over the earlier one") << QPoint(300, 225) << qRgb(255, 255, 0);
}

void TestResultExport::pixels()
{
    QFETCH(QPoint, at);
    QFETCH(QRgb, expected);
    const QString path = m_dir.filePath(QStringLiteral("pixels.jpg"));
    QVERIFY(exportResult(filledPage(), path));
    const QImage decoded(path);
    QCOMPARE(decoded.size(), QSize(400, 300));
    const QRgb got = decoded.pixel(at);
    // JPEG is lossy, most of all in colour; flat areas stay close.
    QVERIFY2(near(got, expected, 40), qPrintable(describe(got) + QStringLiteral(" for ") + describe(expected)));
}

void TestResultExport::bandsMatchOnePieceDrawing()
{
    // Thick lines that start and end inside bands, and a photo stretched
    // across band seams: drawn band by band they must equal one drawing.
    TemplateModel m = emptyPage(230, 101);
    m.epaisseur = 7;
    m.lignesVerticales = {50};
    m.lignesHorizontales = {33};
    m.lignes = {{{120, 90}, {120, 12}}};
    m.souslignes = {{{60, 47}, {220, 47}}};
    QImage stripes(23, 41, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, qRgb(x * 10, y * 6, (x + y) % 2 ? 255 : 0));
    m.images.push_back({stripes, {10, 5}, {170, 95}});

    const QPalette palette;
    QImage whole(m.largeur, m.hauteur, QImage::Format_RGB32);
    {
        QPainter p(&whole);
        paintPage(p, m, 1.0, whole.rect(), true, palette);
    }
    QImage stitched(whole.size(), QImage::Format_RGB32);
    for (int y0 = 0; y0 < m.hauteur; y0 += 7) {
        QImage band(m.largeur, std::min(7, m.hauteur - y0), QImage::Format_RGB32);
        renderResultBand(band, m, y0, palette);
        QPainter(&stitched).drawImage(0, y0, band);
    }
    QCOMPARE(stitched, whole);
}

void TestResultExport::unusablePageSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("empty page") << 0 << 0;
    QTest::newRow("zero width") << 0 << 100;
    QTest::newRow("negative height") << 100 << -5;
    QTest::newRow("side beyond the largest") << limits::kMaxSide + 1 << 10;
    QTest::newRow("more pixels than the largest page") << 60000 << 60000;
}

void TestResultExport::unusablePageSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const QString path = m_dir.filePath(QStringLiteral("unusable.jpg"));
    try {
        exportResult(emptyPage(width, height), path);
        QFAIL("exported a page that has no usable size");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("%1 x %2").arg(width).arg(height)), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(path));
}

void TestResultExport::unwritablePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder that does not exist") << QStringLiteral("missing/result.jpg");
    QTest::newRow("path of a folder") << QStringLiteral("folder");
}

void TestResultExport::unwritablePath()
{
    QFETCH(QString, name);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    const QString path = m_dir.filePath(name);
    try {
        exportResult(emptyPage(50, 50), path);
        QFAIL("wrote to an unwritable path");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Impossible d'écrire le fichier")), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
}

void TestResultExport::earlierFileSurvivesAFailedExport()
{
    // 300 x 600 is three bands: each stop below falls in the middle of the image.
    const TemplateModel m = emptyPage(300, 600);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("earlier.jpg"));
    const QByteArray earlier("an earlier file of the same name");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }

    int calls = 0;
    QVERIFY(!exportResult(m, path, [&](int done, int total) {
        ++calls;
        return done < total / 2;
    }));
    QCOMPARE(calls, 2);
    QCOMPARE(contents(path), earlier);

    QVERIFY_THROWS_EXCEPTION(
        Error, exportResult(m, path, [](int, int) -> bool { throw Error(QStringLiteral("disque plein")); }));
    QCOMPARE(contents(path), earlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("earlier.jpg")});

    QVERIFY(exportResult(m, path));
    QCOMPARE(QImage(path).size(), QSize(300, 600));
}

QTEST_GUILESS_MAIN(TestResultExport)
#include "tst_result_export.moc"
