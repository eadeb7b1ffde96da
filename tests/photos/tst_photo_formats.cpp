// SPDX-License-Identifier: MIT
// Photos of other formats than JPEG (HEIF, AVIF, PNG, WebP, TIFF): turned
// upright by their own orientation data, at the right colours, and every
// failure of any format told in French.
#include "formats/photo_format.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "photos/colour_profile.h"
#include "photos/photo_placement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>

using namespace mirale;

namespace {

const QString kData = QStringLiteral(MIRALE_TESTDATA "/");

QString formats(const char *file) { return kData + QStringLiteral("photos/formats/") + QLatin1String(file); }

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The largest channel difference between two colours.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The centres of the four quarters of the upright 48 x 32 test picture, in
// a cell of `size`.
QList<QPoint> quarterCentres(QSize size)
{
    const int w = size.width(), h = size.height();
    return {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
}

using Colours = QList<QRgb>;

} // namespace

class TestPhotoFormats : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatByContent_data();
    void formatByContent();
    void placedUpright_data();
    void placedUpright();
    void embeddedProfileIsHonoured_data();
    void embeddedProfileIsHonoured();
    void frenchMessages_data();
    void frenchMessages();
};

void TestPhotoFormats::formatByContent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::newRow("HEIC") << formats("heic-orientation-6.heic") << int(PhotoFormat::Heif);
    QTest::newRow("AVIF") << formats("avif-plain.avif") << int(PhotoFormat::Heif);
    QTest::newRow("PNG") << formats("png-alpha.png") << int(PhotoFormat::Png);
    QTest::newRow("WebP") << formats("webp-exif-8.webp") << int(PhotoFormat::WebP);
    QTest::newRow("TIFF") << formats("tiff-two-pages.tif") << int(PhotoFormat::Tiff);
    QTest::newRow("JPEG") << kData + "photos/orientation/Landscape_1.jpg" << int(PhotoFormat::Jpeg);
    QTest::newRow("text") << kData + "photos/orientation/LICENSE" << int(PhotoFormat::Unknown);
}

// The name plays no part: each file copied under a misleading name is
// recognised and placed all the same.
void TestPhotoFormats::formatByContent()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    const QByteArray bytes = bytesOf(file);
    QCOMPARE(int(photoFormatOf(bytes)), format);
    if (format == int(PhotoFormat::Unknown))
        return;
    if (format == int(PhotoFormat::Heif) && file.endsWith(".avif")
        && !heif_have_decoder_for_format(heif_compression_AV1))
        QSKIP("this libheif has no AV1 decoder: AVIF is not read");
    QTemporaryDir dir;
    const QString misnamed = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(QFile::copy(file, misnamed));
    QVERIFY(!fitPhoto(misnamed, 24, 16).isNull());
}

void TestPhotoFormats::placedUpright_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Colours>("colours"); // top left, top right, bottom left, bottom right
    QTest::addColumn<int>("tolerance");
    const Colours quarters{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    QTest::newRow("HEIC turned and mirrored (5)") << formats("heic-orientation-5.heic") << quarters << 2;
    QTest::newRow("HEIC turned (6)") << formats("heic-orientation-6.heic") << quarters << 2;
    QTest::newRow("PNG with eXIf (6)") << formats("png-exif-6.png") << quarters << 0;
    QTest::newRow("WebP with EXIF (8)") << formats("webp-exif-8.webp") << quarters << 0;
    QTest::newRow("TIFF with orientation (7)") << formats("tiff-orientation-7.tif") << quarters << 0;
    QTest::newRow("TIFF, first of two pages") << formats("tiff-two-pages.tif") << quarters << 0;
    QTest::newRow("AVIF") << formats("avif-plain.avif") << quarters << 12;
    // 0x4040 is 64.25 in 8 bits; lossy 10-bit HEIC keeps the greys within a few levels.
    const Colours greys{qRgb(64, 64, 64), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 255, 255)};
    QTest::newRow("PNG, 16 bits") << formats("png-16bit.png") << greys << 0;
    QTest::newRow("HEIC, 10 bits") << formats("heic-10bit.heic") << greys << 3;
    // Half-transparent red over white is pink; fully transparent green is white.
    QTest::newRow("PNG with transparency")
        << formats("png-alpha.png")
        << Colours{qRgb(255, 127, 127), qRgb(255, 255, 255), qRgb(0, 0, 255), qRgb(255, 255, 0)} << 1;
    // A colour key at 16 bits: the keyed quarter white, the others whole.
    QTest::newRow("PNG, 16 bits with a colour key")
        << formats("png-16bit-keyed.png")
        << Colours{qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 255), qRgb(255, 255, 0)} << 0;
    QTest::newRow("grey PNG, 16 bits with a colour key")
        << formats("png-16bit-grey-keyed.png") << Colours{qRgb(64, 64, 64), qRgb(255, 255, 255), greys[1], greys[2]}
        << 0;
}

// Placed both ways, plain and smooth, from the file and from its bytes (the
// editor's way), into a cell of the picture's shape and into a narrower one
// that crops the sides.
void TestPhotoFormats::placedUpright()
{
    QFETCH(QString, file);
    QFETCH(Colours, colours);
    QFETCH(int, tolerance);
    if (file.endsWith(".avif") && !heif_have_decoder_for_format(heif_compression_AV1))
        QSKIP("this libheif has no AV1 decoder: AVIF is not read");

    const image placed = keptPhotoIntoCell(file, CellBounds{0, 95, 0, 63}, Resampling::Plain);
    QCOMPARE(placed.photoSize, QSize(48, 32));
    for (const Resampling resampling : {Resampling::Plain, Resampling::Smooth}) {
        const QList<QImage> cells{fitPhoto(file, 96, 64, resampling),
                                  refitPhoto(placed, CellBounds{0, 95, 0, 63}, resampling).bitmap};
        for (const QImage &cell : cells) {
            QCOMPARE(cell.size(), QSize(96, 64));
            QCOMPARE(cell.format(), QImage::Format_RGB32);
            const QList<QPoint> at = quarterCentres(cell.size());
            for (int q = 0; q < 4; ++q)
                QVERIFY2(distance(cell.pixel(at[q]), colours[q]) <= tolerance,
                         qPrintable(QStringLiteral("quarter %1: %2").arg(q).arg(cell.pixel(at[q]), 8, 16)));
        }
    }
    // The plain fit samples as the stretch-and-crop of the upright picture does,
    // whether the decoder's pixels are packed RGB (opaque HEIF) or RGB32.
    const DecodedPhoto decoded = decodePhoto(bytesOf(file));
    QCOMPARE(
        fitPhoto(file, 37, 23),
        fitReference(uprightOf(decoded.stored.convertToFormat(QImage::Format_RGB32), decoded.orientation), 37, 23));
    // A square cell keeps the middle: the left quarters' right halves, and so on.
    const QImage square = fitPhoto(file, 32, 32);
    QVERIFY(distance(square.pixel(4, 4), colours[0]) <= tolerance);
    QVERIFY(distance(square.pixel(27, 27), colours[3]) <= tolerance);
}

void TestPhotoFormats::embeddedProfileIsHonoured_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("PNG iCCP") << formats("png-icc-p3.png");
    QTest::newRow("HEIC colour box") << formats("heic-icc-p3.heic");
}

// The photo's values are Display P3 ones: placed, they are the same colours
// in sRGB, as for a JPEG with that profile.
void TestPhotoFormats::embeddedProfileIsHonoured()
{
    QFETCH(QString, file);
    const DecodedPhoto decoded = decodePhoto(bytesOf(file));
    QVERIFY(!decoded.icc.isEmpty());
    QCOMPARE(decoded.icc, bytesOf(kData + "profiles/DisplayP3.icc"));
    QImage expected = decoded.stored.convertToFormat(QImage::Format_RGB32);
    convertToSrgb(expected, decoded.icc);
    const QImage cell = fitPhoto(file, 48, 32);
    for (const QPoint &p : quarterCentres(cell.size())) {
        QCOMPARE(cell.pixel(p), expected.pixel(p));
        QVERIFY(distance(cell.pixel(p), decoded.stored.pixel(p)) > 4);
    }
}

void TestPhotoFormats::frenchMessages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    const QString hostile = kData + "hostile/photos/";
    const QString notAPhoto = QStringLiteral("Ce fichier n'est pas une photo reconnue.");
    const QString truncated = QStringLiteral("La photo est tronquée.");
    QTest::newRow("not a photo: text") << kData + "photos/orientation/LICENSE" << notAPhoto;
    QTest::newRow("not a photo: empty") << kData + "photos/tricky/empty.jpg"
                                        << QStringLiteral("Le fichier est vide : ce n'est pas une photo.");
    QTest::newRow("truncated: HEIC") << hostile + "cut-heic-orientation-6.heic" << truncated;
    QTest::newRow("truncated: PNG") << hostile + "cut-png-exif-6.png" << truncated;
    QTest::newRow("truncated: WebP") << hostile + "cut-webp-exif-8.webp" << truncated;
    QTest::newRow("truncated: JPEG header") << QStringLiteral("{cut-jpeg}") << truncated;
    QTest::newRow("damaged: TIFF cut short")
        << hostile + "cut-tiff-orientation-7.tif" << QStringLiteral("La photo est endommagée.");
    QTest::newRow("damaged: JPEG Huffman table") << kData + "photos/tricky/derive-huffman-codes-overflow.jpg"
                                                 << QStringLiteral("La photo est endommagée.\nDétail : ");
    QTest::newRow("unsupported: 12-bit JPEG")
        << kData + "photos/tricky/monkey12.jpg" << QStringLiteral("Format de photo non pris en charge (JPEG 12 bits).");
    QTest::newRow("unsupported: lossless JPEG")
        << kData + "photos/tricky/jpeg_lossless_sel1.jpg"
        << QStringLiteral("Format de photo non pris en charge (JPEG sans perte).");
    QTest::newRow("too large: JPEG") << kData + "photos/tricky/max_size.jpg"
                                     << QStringLiteral("Photo trop grande : 65535 x 65535 pixels.");
    QTest::newRow("too large: HEIC") << hostile + "heic-claims-70000x70000.heic"
                                     << QStringLiteral("Photo trop grande : 70000 x 70000 pixels.");
    QTest::newRow("too large: PNG") << hostile + "png-claims-70000x70000.png"
                                    << QStringLiteral("Photo trop grande : 70000 x 70000 pixels.");
    QTest::newRow("too large: WebP") << hostile + "webp-claims-60000x60000.webp"
                                     << QStringLiteral("Photo trop grande : 60000 x 60000 pixels.");
    QTest::newRow("too large: TIFF") << hostile + "tiff-claims-100000x100000.tif"
                                     << QStringLiteral("Photo trop grande : 100000 x 100000 pixels.");
}

// The same message from the file and from its bytes, placed or previewed.
void TestPhotoFormats::frenchMessages()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (file == QLatin1String("{cut-jpeg}")) {
        // A JPEG cut inside its header, before the picture starts.
        file = dir.filePath(QStringLiteral("cut.jpg"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytesOf(kData + "photos/orientation/Landscape_1.jpg").left(300));
    }
    const auto check = [&](const std::function<void()> &place) {
        try {
            place();
            QFAIL("placed");
        } catch (const Error &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    };
    check([&] { fitPhoto(file, 40, 30); });
    check([&] { keptPhotoIntoCell(file, CellBounds{0, 39, 0, 29}); });
}

QTEST_GUILESS_MAIN(TestPhotoFormats)
#include "tst_photo_formats.moc"
