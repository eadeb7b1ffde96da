// SPDX-License-Identifier: MIT
// Photos tagged with an ICC profile are placed in sRGB; untagged photos and
// photos with a profile that cannot be used are placed as they are stored.
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "photos/photo_placement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

using namespace mirale;

namespace {

// Writes small JPEGs with a chosen ICC profile, places them in a cell and checks the colours that
// come out. For each row the test reads a profile, writes the patches with it, and compares the
// placed cell either with Little CMS's own conversion or with the pixels as stored. Conversion is
// expected only for a usable RGB profile other than sRGB whose markers fit together. An empty byte
// array stands for no profile throughout.
QByteArray profile(const QString &name)
{
    if (name.isEmpty())
        return {};
    QFile f(QStringLiteral(MIRALE_TESTDATA "/profiles/") + name);
    // A file that cannot be opened also gives an empty array, which would look like an untagged
    // photo. The test checks for that before it writes anything.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three 16 x 16 patches side by side: a pure red, which no wider space
// brings inside sRGB, and two colours well inside it that each profile moves.
constexpr std::array<std::array<unsigned char, 3>, 3> kPatches = {{{255, 0, 0}, {200, 120, 60}, {60, 160, 220}}};
// An even side lets the half-size cell hold whole patches, 8 pixels wide each.
constexpr int kPatchSide = 16;

// Whole lets libjpeg split and number the profile itself, over several markers if it is large.
// Misnumbered writes a single marker whose count promises a second one.
enum class Markers { Whole, Misnumbered };

// A 48 x 16 photo of the patches, quality 100 with colour at full
// resolution, carrying `icc` (nothing when empty).
bool writePatches(const QString &path, const QByteArray &icc, Markers markers)
{
    const int width = kPatchSide * int(kPatches.size()), height = kPatchSide;
    std::vector<unsigned char> row(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
            row[std::size_t(x) * 3 + std::size_t(c)] = kPatches[std::size_t(x / kPatchSide)][std::size_t(c)];

    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager must be in place before jpeg_create_compress, which can already report
    // through it. It has to live as long as cinfo.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. Quality and sampling come
    // after, since this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // By default libjpeg stores the colour channels at half size both ways. Factors of 1 keep them
    // whole, and must be set before jpeg_start_compress.
    for (int c = 0; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    const auto *bytes = reinterpret_cast<const JOCTET *>(icc.constData());
    // Profile markers belong after jpeg_start_compress and before the first scanline, as libjpeg
    // accepts them only in between.
    if (!icc.isEmpty() && markers == Markers::Whole) {
        jpeg_write_icc_profile(&cinfo, bytes, unsigned(icc.size()));
    } else if (!icc.isEmpty()) {
        // One marker that says it is the first of two.
        QByteArray marker("ICC_PROFILE", 12);
        // The 12 bytes taken above include the literal's closing zero, which is part of the ICC
        // signature. Then come the marker's number, 1, and the total, 2, so the set is never
        // complete.
        marker.append(char(1)).append(char(2)).append(icc);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 2, reinterpret_cast<const JOCTET *>(marker.constData()),
                          unsigned(marker.size()));
    }
    for (int y = 0; y < height; ++y) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Closing flushes what stdio still buffers, so a failed write can show up only here.
    return std::fclose(out) == 0;
}

// Where Little CMS itself puts each patch colour, from `icc` to sRGB.
std::array<QRgb, kPatches.size()> lcmsSrgb(const QByteArray &icc)
{
    std::array<QRgb, kPatches.size()> result{};
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    // A profile Little CMS cannot use gives no transform. The loop is then skipped and the colours
    // stay zero.
    for (std::size_t i = 0; t && i < kPatches.size(); ++i) {
        unsigned char rgb[3];
        cmsDoTransform(t, kPatches[i].data(), rgb, 1);
        result[i] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    if (t)
        cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    if (in)
        cmsCloseProfile(in);
    return result;
}

// Compares channel by channel and leaves alpha out. The tolerance is inclusive.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

} // namespace

class TestColourProfiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placedInSrgb_data();
    void placedInSrgb();

private:
    // Shared by the rows, each of which overwrites the same patches.jpg. The directory is deleted
    // with the test object.
    QTemporaryDir m_dir;
};

void TestColourProfiles::placedInSrgb_data()
{
    QTest::addColumn<QString>("profileFile");
    QTest::addColumn<bool>("misnumbered");
    QTest::addColumn<bool>("converted");
    QTest::newRow("Display P3") << QStringLiteral("DisplayP3.icc") << false << true;
    QTest::newRow("Adobe RGB") << QStringLiteral("compatibleWithAdobeRGB1998.icc") << false << true;
    QTest::newRow("tables, over two markers") << QStringLiteral("DisplayP3-tables.icc") << false << true;
    QTest::newRow("untagged") << QString() << false << false;
    QTest::newRow("sRGB (taken as stored)") << QStringLiteral("sRGB.icc") << false << false;
    QTest::newRow("profile cut short") << QStringLiteral("DisplayP3-cut.icc") << false << false;
    QTest::newRow("grey profile on an RGB photo") << QStringLiteral("Gray.icc") << false << false;
    QTest::newRow("markers that do not fit together") << QStringLiteral("DisplayP3.icc") << true << false;
}

void TestColourProfiles::placedInSrgb()
{
    QFETCH(QString, profileFile);
    QFETCH(bool, misnumbered);
    const Markers markers = misnumbered ? Markers::Misnumbered : Markers::Whole;
    QFETCH(bool, converted);
    const QByteArray icc = profile(profileFile);
    QVERIFY(profileFile.isEmpty() || !icc.isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("patches.jpg"));
    QVERIFY(writePatches(path, icc, markers));

    QCOMPARE(JpegPhoto(readPhotoFile(path)).iccProfile(), markers == Markers::Whole ? icc : QByteArray());

    // Half size: each cell pixel is one photo pixel.
    const QImage cell = fitPhoto(path, 24, 8);
    const QImage asStored = fitReference(readUprightPhoto(path), 24, 8);
    if (!converted) {
        QCOMPARE(cell, asStored);
        return;
    }
    const auto expected = lcmsSrgb(icc);
    bool moved = false;
    for (std::size_t i = 0; i < kPatches.size(); ++i) {
        const QPoint centre(int(i) * kPatchSide / 2 + kPatchSide / 4, kPatchSide / 4);
        const QRgb got = cell.pixel(centre);
        QVERIFY2(near(got, expected[i], 3),
                 qPrintable(QStringLiteral("patch %1: %2 for %3").arg(i).arg(describe(got), describe(expected[i]))));
        moved = moved || !near(asStored.pixel(centre), expected[i], 3);
    }
    QVERIFY2(moved, "the profile moves none of the patches: the row shows nothing");
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            QCOMPARE(qAlpha(reinterpret_cast<const QRgb *>(cell.constScanLine(y))[x]), 255);
}

QTEST_GUILESS_MAIN(TestColourProfiles)
#include "tst_colour_profiles.moc"
