// SPDX-License-Identifier: MIT
// The result JPEG: its size, its encoder settings, its pixels, the banded
// drawing, and what a failed or stopped export leaves behind.
#include "io/result_export.h"
#include "model/error.h"
#include "model/limits.h"
#include "page_builder.h"
#include "view/drawing.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

using namespace mirale;

// Makes JpegSettings usable as a test-data column, since addColumn and QFETCH carry values by
// meta-type. The macro specialises a Qt template, so it stands at global scope with the qualified
// name.
Q_DECLARE_METATYPE(mirale::JpegSettings)

namespace {

QImage flat(int w, int h, QRgb colour)
{
    QImage im(w, h, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels; the fill gives every one of them a
    // value.
    im.fill(colour);
    return im;
}

// A photo bitmap for the cell from tl to br: one pixel larger than the cell,
// as placement makes it.
image photo(QPoint tl, QPoint br, QRgb colour)
{
    // The extra pixel lets the bitmap cover both corners: a cell from (0, 0) to (200, 150) gets
    // 201 x 151 pixels.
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
    // This photo and the next share one cell. Their order in `images` decides which is seen, and
    // the last row of pixels_data expects the later, yellow one.
    m.images.push_back(photo({200, 150}, {400, 300}, qRgb(0, 255, 0)));
    m.images.push_back(photo({200, 150}, {400, 300}, qRgb(255, 255, 0)));
    return m;
}

// Adds no line and no photo, so only the size varies. The sides go through unchecked:
// unusablePageSize passes zero and negative ones.
TemplateModel emptyPage(int w, int h) { return PageBuilder(w, h).mode(Mode::Fill); }

// The defaults are values the tests do not accept (size 0, progressive, density unit -1), so a
// file that cannot be opened fails the comparisons instead of passing by accident.
struct JpegHeader
{
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    std::vector<int> lumaQuant; // first row of the luminance table
    int densityUnit = -1, xDensity = 0, yDensity = 0;
    std::vector<QPoint> sampling; // each component's horizontal and vertical factors
    std::vector<std::vector<int>> quant; // every quantisation table, in natural order
    QByteArray icc;
};

// The quantisation tables libjpeg makes for `quality` (natural order, like
// those read back from a file).
std::vector<std::vector<int>> libjpegTables(int quality)
{
    // Nothing is compressed here: the object is only set up far enough for libjpeg to fill in its
    // tables, so it needs neither a size nor a destination.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Must be set before jpeg_set_defaults, which chooses the file's colour space, and with it the
    // tables in use, from the input colour space.
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE keeps each entry within 1 to 255, as baseline JPEG requires.
    jpeg_set_quality(&cinfo, quality, TRUE);
    std::vector<std::vector<int>> tables;
    // Unused table slots are null and skipped, here and in readHeader, so the two lists can be
    // compared directly.
    for (const JQUANT_TBL *t : cinfo.quant_tbl_ptrs)
        if (t)
            tables.emplace_back(t->quantval, t->quantval + DCTSIZE2);
    jpeg_destroy_compress(&cinfo);
    return tables;
}

// Reads only the header, without decoding a pixel, and returns the untouched defaults when the
// file cannot be opened.
JpegHeader readHeader(const QString &path)
{
    JpegHeader h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    // jpeg_mem_src keeps a pointer to these bytes and does not copy them, so they must live until
    // the decompressor is destroyed.
    const QByteArray data = f.readAll();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()), data.size());
    // Must come before jpeg_read_header: libjpeg otherwise drops APP2 markers, which hold the ICC
    // profile, and jpeg_read_icc_profile would find nothing. 0xFFFF keeps each marker at its full
    // length.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    h.width = int(cinfo.image_width);
    h.height = int(cinfo.image_height);
    h.components = cinfo.num_components;
    h.progressive = cinfo.progressive_mode;
    h.space = cinfo.jpeg_color_space;
    if (cinfo.quant_tbl_ptrs[0])
        for (int i = 0; i < 8; ++i)
            h.lumaQuant.push_back(cinfo.quant_tbl_ptrs[0]->quantval[i]);
    // Without a JFIF marker libjpeg still holds default density values. Leaving the fields alone
    // then makes the density checks fail.
    if (cinfo.saw_JFIF_marker) {
        h.densityUnit = cinfo.density_unit;
        h.xDensity = cinfo.X_density;
        h.yDensity = cinfo.Y_density;
    }
    for (int c = 0; c < cinfo.num_components; ++c)
        h.sampling.emplace_back(cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor);
    for (const JQUANT_TBL *t : cinfo.quant_tbl_ptrs)
        if (t)
            h.quant.emplace_back(t->quantval, t->quantval + DCTSIZE2);
    JOCTET *icc = nullptr;
    unsigned int iccLength = 0;
    // Joins the profile from its APP2 pieces into a buffer from malloc, which the caller must
    // free. With no profile the pointer stays null, and free accepts that.
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength))
        h.icc = QByteArray(reinterpret_cast<const char *>(icc), qsizetype(iccLength));
    std::free(icc);
    jpeg_destroy_decompress(&cinfo);
    return h;
}

// Compares channel by channel, so the tolerance bounds the largest single difference, not their
// sum; a difference equal to it still passes.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing file reads as empty, which differs from the non-empty bytes the callers compare
    // with.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestResultExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in order. A slot ending in _data fills the table for the slot of
    // the same name, which then runs once per row.
    void sizeAndSettings_data();
    void sizeAndSettings();
    void jpegSettingsReachTheFile_data();
    void jpegSettingsReachTheFile();
    void pixels_data();
    void pixels();
    void bandsMatchOnePieceDrawing();
    void unusablePageSize_data();
    void unusablePageSize();
    void unwritablePath_data();
    void unwritablePath();
    void earlierFileSurvivesAFailedExport();

private:
    // Shared by the tests and deleted with the object. Each test writes under its own name, so a
    // check that no file exists is not upset by another test's output.
    QTemporaryDir m_dir;
};

void TestResultExport::sizeAndSettings_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1000 x 1500 page") << 1000 << 1500;
    QTest::newRow("one pixel") << 1 << 1;
    // With 4:2:0 the encoder works in 16 x 16 blocks: 333 is 20 x 16 + 13 and 77 is 4 x 16 + 13.
    // The padding of the last blocks must not show in the header's size.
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

void TestResultExport::jpegSettingsReachTheFile_data()
{
    QTest::addColumn<JpegSettings>("settings");
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("fullColour");
    QTest::addColumn<int>("dpi");
    // The expected numbers are spelled out beside an untouched JpegSettings, so a changed default
    // fails here.
    QTest::newRow("defaults: 90, 4:2:0, 300 dpi") << JpegSettings{} << 90 << false << 300;
    QTest::newRow("75, 4:4:4, 600 dpi") << JpegSettings{75, ChromaSubsampling::Yuv444, 600} << 75 << true << 600;
    // Quality 100 scales the tables to 0 %, and libjpeg raises each entry to its minimum of 1.
    QTest::newRow("100, 4:4:4, 72 dpi") << JpegSettings{100, ChromaSubsampling::Yuv444, 72} << 100 << true << 72;
}

void TestResultExport::jpegSettingsReachTheFile()
{
    QFETCH(JpegSettings, settings);
    QFETCH(int, quality);
    QFETCH(bool, fullColour);
    QFETCH(int, dpi);
    const QString path = m_dir.filePath(QStringLiteral("settings.jpg"));
    QVERIFY(exportResult(filledPage(), path, {}, QPalette(), settings));

    const JpegHeader h = readHeader(path);
    QCOMPARE(h.densityUnit, 1); // dots per inch
    QCOMPARE(h.xDensity, dpi);
    QCOMPARE(h.yDensity, dpi);
    // Factors of 2 x 2 for luminance against 1 x 1 for both chroma components mean colour at half
    // resolution each way; equal factors mean full colour.
    const std::vector<QPoint> sampling =
        fullColour ? std::vector<QPoint>(3, QPoint(1, 1)) : std::vector<QPoint>{{2, 2}, {1, 1}, {1, 1}};
    QCOMPARE(h.sampling, sampling);
    QCOMPARE(h.quant, libjpegTables(quality));

    // The file declares sRGB: its profile is an RGB one, version 2 for older
    // readers, that takes colours where sRGB does.
    QVERIFY(!h.icc.isEmpty());
    cmsHPROFILE declared = cmsOpenProfileFromMem(h.icc.constData(), cmsUInt32Number(h.icc.size()));
    QVERIFY(declared);
    QCOMPARE(cmsGetColorSpace(declared), cmsSigRgbData);
    // The version is a decimal number such as 2.1; the cast keeps its major part.
    QCOMPARE(int(cmsGetProfileVersion(declared)), 2);
    // Dated once and for all, not at the run: the same page gives the same bytes.
    tm created{};
    QVERIFY(cmsGetHeaderCreationDateTime(declared, &created));
    // tm counts years from 1900 and months from 0.
    QCOMPARE(QDate(created.tm_year + 1900, created.tm_mon + 1, created.tm_mday), QDate(2024, 1, 1));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Both profiles convert to Lab under the same intent, so what is compared is the colour they
    // produce, not their bytes, which may differ.
    cmsHTRANSFORM viaDeclared =
        cmsCreateTransform(declared, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM viaSrgb = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    QVERIFY(viaDeclared && viaSrgb);
    const unsigned char colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {40, 90, 200}};
    for (const auto &c : colours) {
        cmsCIELab a, b;
        cmsDoTransform(viaDeclared, c, &a, 1);
        cmsDoTransform(viaSrgb, c, &b, 1);
        // The distance is measured in Lab; half a unit leaves room for rounding in the stored
        // profile but not for another set of primaries.
        QVERIFY2(cmsDeltaE(&a, &b) < 0.5, qPrintable(QStringLiteral("delta E %1").arg(cmsDeltaE(&a, &b))));
    }
    cmsDeleteTransform(viaDeclared);
    cmsDeleteTransform(viaSrgb);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    cmsCloseProfile(declared);
}

void TestResultExport::pixels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("white page where no photo is") << QPoint(100, 225) << qRgb(255, 255, 255);
    QTest::newRow("photo colour inside its cell") << QPoint(100, 75) << qRgb(0, 0, 255);
    // Its 16 x 16 block covers x 176 to 191 and y 128 to 143, so it ends before the red lines at
    // 200 and 150.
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
    // A file that fails to load gives a null image; this check stops the test before a pixel is
    // read from it.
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
    // The blue channel alternates at each pixel while red and green rise to 220 and 240, so
    // sampling the photo from a slightly wrong place changes the result.
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, qRgb(x * 10, y * 6, (x + y) % 2 ? 255 : 0));
    m.images.push_back({stripes, {10, 5}, {170, 95}});

    const QPalette palette;
    QImage whole(m.largeur, m.hauteur, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter p(&whole);
        paintPage(p, m, 1.0, whole.rect(), true, palette);
    }
    QImage stitched(whole.size(), QImage::Format_RGB32);
    // Seams fall every 7 rows, 13 of them (7 to 91) inside the photo's rows 5 to 95. Since 101 is
    // 14 x 7 + 3, the last band has only 3 rows.
    for (int y0 = 0; y0 < m.hauteur; y0 += 7) {
        QImage band(m.largeur, std::min(7, m.hauteur - y0), QImage::Format_RGB32);
        renderResultBand(band, m, y0, palette);
        // The temporary painter ends with the statement, so the next turn can open a new one on
        // the same image.
        QPainter(&stitched).drawImage(0, y0, band);
    }
    // Exact equality is possible because no JPEG step is involved. Both images start undefined, so
    // each way of drawing must also write every pixel.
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
    // 3.6 billion pixels exceed a 32-bit int, so a count made in int would overflow.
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
        // The message must name the refused size, such as "0 x 100".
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
    // mkpath also succeeds when the folder exists, which it does from the second row on because
    // m_dir is shared.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    const QString path = m_dir.filePath(name);
    try {
        exportResult(emptyPage(50, 50), path);
        QFAIL("wrote to an unwritable path");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Impossible d'écrire le fichier")), qPrintable(e.message()));
    }
    // A failed export must not create the missing folder either.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
}

void TestResultExport::earlierFileSurvivesAFailedExport()
{
    // 300 x 600 is three bands: each stop below falls in the middle of the image.
    const TemplateModel m = emptyPage(300, 600);
    // A directory of its own, because the listing below must hold this one file and nothing from
    // other tests.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("earlier.jpg"));
    const QByteArray earlier("an earlier file of the same name");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }

    int calls = 0;
    // The first call returns true and the second, at half or more, returns false. The export must
    // then make no further call and return false rather than throw.
    QVERIFY(!exportResult(m, path, [&](int done, int total) {
        ++calls;
        return done < total / 2;
    }));
    QCOMPARE(calls, 2);
    QCOMPARE(contents(path), earlier);

    // An Error thrown inside the callback must reach the caller, again with the earlier file
    // intact.
    QVERIFY_THROWS_EXCEPTION(
        Error, exportResult(m, path, [](int, int) -> bool { throw Error(QStringLiteral("disque plein")); }));
    QCOMPARE(contents(path), earlier);
    // Neither attempt may leave a partial file beside the earlier one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("earlier.jpg")});

    // The same path must still be writable after both failures, and a complete export does replace
    // the earlier file.
    QVERIFY(exportResult(m, path));
    QCOMPARE(QImage(path).size(), QSize(300, 600));
}

QTEST_GUILESS_MAIN(TestResultExport)
#include "tst_result_export.moc"
