// SPDX-License-Identifier: MIT
// The decor's pictures (a background, an overlay) from any photo format:
// upright, in sRGB, their transparency kept where a photo lays it on white,
// within the decoders' budget, and every failure told with the file's name.
#include "formats/photo_format.h"
#include "io/decor_picture.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "photos/colour_profile.h"

#include "image_compare.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>

#include <sys/stat.h>

using namespace mirale;

namespace {

const QString kData = QStringLiteral(MIRALE_TESTDATA "/");

QString formats(const char *file) { return kData + QStringLiteral("photos/formats/") + QLatin1String(file); }

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The largest difference of two colours' channels, transparency included.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// The centres of the four quarters of the upright 48 x 32 test picture.
const QList<QPoint> kQuarters{{12, 8}, {36, 8}, {12, 24}, {36, 24}};

using Colours = QList<QRgb>;

// The quarters of the samples, upright: red, green, blue, yellow; and the
// transparent sample's, half-transparent red and wholly transparent green.
const Colours kOpaque{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
const Colours kTransparent{qRgba(255, 0, 0, 128), qRgba(0, 0, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};

// The 48 x 32 picture of kTransparent, written by Qt in `format`.
QByteArray transparentFile(const char *format)
{
    QImage picture(48, 32, QImage::Format_ARGB32);
    for (int q = 0; q < 4; ++q)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                picture.setPixel((q % 2) * 24 + x, (q / 2) * 16 + y, kTransparent[q]);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100); // lossless WebP
    return writer.write(picture) ? out : QByteArray();
}

} // namespace

class TestDecorPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void uprightWithItsTransparency_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Colours>("colours"); // top left, top right, bottom left, bottom right
        QTest::addColumn<int>("tolerance");
        QTest::newRow("PNG with transparency") << bytesOf(formats("png-alpha.png")) << kTransparent << 1;
        // A colour key at 16 bits a channel (Qt's own reader misreads it).
        QTest::newRow("PNG, 16 bits with a colour key")
            << bytesOf(formats("png-16bit-keyed.png"))
            << Colours{qRgb(255, 0, 0), qRgba(0, 0, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)} << 0;
        QTest::newRow("grey PNG, 16 bits with a colour key")
            << bytesOf(formats("png-16bit-grey-keyed.png"))
            << Colours{qRgb(64, 64, 64), qRgba(0, 0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192)} << 0;
        QTest::newRow("WebP with transparency, lossless") << transparentFile("webp") << kTransparent << 0;
        QTest::newRow("TIFF with transparency") << transparentFile("tiff") << kTransparent << 0;
        QTest::newRow("PNG with eXIf (6)") << bytesOf(formats("png-exif-6.png")) << kOpaque << 0;
        QTest::newRow("WebP with EXIF (8)") << bytesOf(formats("webp-exif-8.webp")) << kOpaque << 0;
        QTest::newRow("TIFF with orientation (7)") << bytesOf(formats("tiff-orientation-7.tif")) << kOpaque << 0;
        QTest::newRow("HEIC turned and mirrored (5)") << bytesOf(formats("heic-orientation-5.heic")) << kOpaque << 2;
        QTest::newRow("HEIC turned (6)") << bytesOf(formats("heic-orientation-6.heic")) << kOpaque << 2;
        QTest::newRow("AVIF") << bytesOf(formats("avif-plain.avif")) << kOpaque << 12;
    }

    void uprightWithItsTransparency()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Colours, colours);
        QFETCH(int, tolerance);
        QVERIFY2(!bytes.isEmpty(), "Qt's image plugin for this format wrote nothing");
        if (isAvif(bytes) && !heif_have_decoder_for_format(heif_compression_AV1))
            QSKIP("this libheif has no AV1 decoder: AVIF is not read");
        const QImage picture = decodeDecorPicture(bytes, QStringLiteral("cadre"));
        QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(picture.size(), QSize(48, 32));
        for (int q = 0; q < 4; ++q) {
            const QRgb seen = qUnpremultiply(picture.pixel(kQuarters[q]));
            // A wholly transparent pixel has no colour left to compare.
            const QRgb expected = qAlpha(colours[q]) == 0 ? 0u : colours[q];
            QVERIFY2(distance(qAlpha(seen) == 0 ? 0u : seen, expected) <= tolerance,
                     qPrintable(QStringLiteral("quarter %1: %2").arg(q).arg(seen, 8, 16)));
        }
    }

    // Every EXIF orientation of one JPEG gives the picture of the upright
    // one, pixel for pixel as the photos' own turn gives it.
    void jpegUprightByItsOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        for (int o = 2; o <= 8; ++o)
            QTest::addRow("orientation %d", o) << o;
    }

    void jpegUprightByItsOrientation()
    {
        QFETCH(int, orientation);
        const QString folder = kData + QStringLiteral("photos/orientation/Landscape_%1.jpg");
        const QByteArray bytes = bytesOf(folder.arg(orientation));
        const QImage upright = decodeDecorPicture(bytesOf(folder.arg(1)), QStringLiteral("1"));
        const QImage turned = decodeDecorPicture(bytes, QStringLiteral("n"));
        QCOMPARE(turned.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(turned, uprightPhoto(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(turned.size(), upright.size());
        QVERIFY2(testing::meanDifference(turned, upright) < 6.0,
                 qPrintable(QString::number(testing::meanDifference(turned, upright))));
    }

    // Display P3 values come out as the same colours in sRGB, transparency
    // or none, as a photo's do.
    void embeddedProfileIsHonoured()
    {
        const QByteArray bytes = bytesOf(formats("png-icc-p3.png"));
        const DecodedPhoto photo = decodePhoto(bytes);
        QImage expected = photo.stored.convertToFormat(QImage::Format_RGB32);
        convertToSrgb(expected, photo.icc);
        const QImage picture = decodeDecorPicture(bytes, QStringLiteral("p3"));
        for (const QPoint &p : kQuarters) {
            QCOMPARE(picture.pixel(p), expected.pixel(p));
            QVERIFY(distance(picture.pixel(p), photo.stored.pixel(p)) > 4);
        }
    }

    void messagesNameTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const QString hostile = kData + QStringLiteral("hostile/photos/");
        QTest::newRow("not a picture") << kData + QStringLiteral("photos/orientation/LICENSE")
                                       << QStringLiteral("Ce fichier n'est pas une photo reconnue.");
        QTest::newRow("empty") << kData + QStringLiteral("photos/tricky/empty.jpg")
                               << QStringLiteral("Le fichier est vide : ce n'est pas une photo.");
        QTest::newRow("PNG cut short") << hostile + QStringLiteral("cut-png-exif-6.png")
                                       << QStringLiteral("La photo est tronquée.");
        QTest::newRow("PNG claiming 70000 x 70000") << hostile + QStringLiteral("png-claims-70000x70000.png")
                                                    << QStringLiteral("Photo trop grande : 70000 x 70000 pixels.");
        QTest::newRow("JPEG claiming 65535 x 65535") << kData + QStringLiteral("photos/tricky/max_size.jpg")
                                                     << QStringLiteral("Photo trop grande : 65535 x 65535 pixels.");
        // Within the pixel limit, beyond what the decoders may hold at once.
        QTest::newRow("16-bit PNG of 16384 x 16384") << hostile + QStringLiteral("png-16bit-16384x16384.png")
                                                     << QStringLiteral("Photo trop grande : 16384 x 16384 pixels.");
    }

    void messagesNameTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        try {
            decodeDecorPicture(readDecorPictureFile(file), QStringLiteral("cadre.png"));
            QFAIL("decoded");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Image de décor « cadre.png » : ") + message);
        }
        QCOMPARE(DecodeBudget::shared().held(), std::int64_t(0));
    }

    // Read as every file is: no folder, no pipe.
    void readsRegularFilesOnly()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(Error, readDecorPictureFile(pipe));
        try {
            readDecorPictureFile(dir.path());
            QFAIL("read");
        } catch (const Error &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Impossible de lire le fichier « %1 » : c'est un dossier.").arg(dir.path()));
        }
    }

    // What the headers claim, read without decoding: the huge claims too.
    void claimedSizes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        const QString hostile = kData + QStringLiteral("hostile/photos/");
        QTest::newRow("JPEG, turned") << kData + QStringLiteral("photos/orientation/Landscape_6.jpg")
                                      << QSize(1200, 1800);
        QTest::newRow("PNG, turned") << formats("png-exif-6.png") << QSize(32, 48);
        QTest::newRow("HEIC, as shown") << formats("heic-orientation-6.heic") << QSize(48, 32);
        QTest::newRow("WebP") << formats("webp-exif-8.webp") << QSize(32, 48);
        QTest::newRow("TIFF") << formats("tiff-two-pages.tif") << QSize(48, 32);
        QTest::newRow("PNG claiming 70000 x 70000")
            << hostile + QStringLiteral("png-claims-70000x70000.png") << QSize(70000, 70000);
        QTest::newRow("animated WebP's canvas")
            << hostile + QStringLiteral("webp-animation-16384x16384.webp") << QSize(16384, 16384);
        QTest::newRow("no picture") << kData + QStringLiteral("photos/orientation/LICENSE") << QSize();
    }

    void claimedSizes()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QCOMPARE(decorPictureClaimedSize(bytesOf(file)), size);
    }
};

QTEST_GUILESS_MAIN(TestDecorPicture)
#include "tst_decor_picture.moc"
