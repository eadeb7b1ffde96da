// SPDX-License-Identifier: MIT
// Photos: EXIF turn, decoding of unusual files and the cover fit.
#include "editing/cells.h"
#include "image_compare.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "model/orientation.h"
#include "page_builder.h"
#include "photos/page_memory.h"
#include "photos/photo_placement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <limits>

using namespace mirale;

namespace {

// MIRALE_TESTDATA has to expand to a string literal, because it is joined to "/photos/" at compile
// time. Names are relative to that folder, subfolder included.
QString data(const QString &name) { return QStringLiteral(MIRALE_TESTDATA "/photos/") + name; }

using testing::meanDifference;

} // namespace

// Qt Test runs each function once per row of the table that its "_data" twin fills, and just once
// when there is no twin. The tables mostly pair a file or a geometry with its expected result. Two
// decoding paths are held against each other: readUprightPhoto() followed by fitReference() gives
// the expected pixels, and fitPhoto() must give the same ones straight from the file.
class TestPhotos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void orientationTable_data();
    void orientationTable();
    void orientationTag_data();
    void orientationTag();
    void goexifLettersStandUp_data();
    void goexifLettersStandUp();
    void orientationOfAnyStoredType_data();
    void orientationOfAnyStoredType();
    void orientationSets_data();
    void orientationSets();

    void unusualFiles_data();
    void unusualFiles();
    void progressiveTwinsMatchBaseline_data();
    void progressiveTwinsMatchBaseline();
    void coloursSurviveEveryColourSpace_data();
    void coloursSurviveEveryColourSpace();

    void coverFitGeometry_data();
    void coverFitGeometry();
    void thinPhotoScalesBeyondInt();
    void cellsOfHugePagesRefused_data();
    void cellsOfHugePagesRefused();
    void fastPathEqualsReference_data();
    void fastPathEqualsReference();
    void reusedBitmapHoldsOnlyTheNewPhoto();
    void placeReturnsRecord();
};

// Each row gives a pixel of the upright picture and the stored pixel it must come from. The sides
// differ, so mixing up width and height shows in the numbers.
void TestPhotos::orientationTable_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QPoint>("upright");
    QTest::addColumn<QPoint>("stored");
    // A 4000 x 3000 stored picture.
    QTest::newRow("1 keeps the pixel order") << 1 << QPoint(10, 20) << QPoint(10, 20);
    // Mirroring counts from the last column: 4000 - 1 - 10 = 3989.
    QTest::newRow("2 mirrors left to right") << 2 << QPoint(10, 20) << QPoint(3989, 20);
    QTest::newRow("3 top-left is the stored bottom-right") << 3 << QPoint(0, 0) << QPoint(3999, 2999);
    // The same for rows: 3000 - 1 - 20 = 2979.
    QTest::newRow("4 mirrors top to bottom") << 4 << QPoint(10, 20) << QPoint(10, 2979);
    QTest::newRow("5 transposes") << 5 << QPoint(10, 20) << QPoint(20, 10);
    // The upright picture is 3000 wide and 4000 high here. Moving right along its top row climbs
    // the stored left column from the bottom: 3000 - 1 - 5 = 2994.
    QTest::newRow("6 top row is the left column upwards") << 6 << QPoint(5, 0) << QPoint(0, 2994);
    // Both axes are swapped and mirrored: x = 4000 - 1 - 20 = 3979, y = 3000 - 1 - 10 = 2989.
    QTest::newRow("7 transposes across the other diagonal") << 7 << QPoint(10, 20) << QPoint(3979, 2989);
    // The opposite turn to tag 6: upright y = 0 gives the last stored column, 3999, and upright x
    // = 5 gives stored row 5.
    QTest::newRow("8 top row is the right column downwards") << 8 << QPoint(5, 0) << QPoint(3999, 5);
}

void TestPhotos::orientationTable()
{
    QFETCH(int, tag);
    QFETCH(QPoint, upright);
    QFETCH(QPoint, stored);
    // The last two arguments are the stored sides, not the upright ones, also for the tags that
    // swap them.
    QCOMPARE(storedPixel(orientationFromTag(tag), upright.x(), upright.y(), 4000, 3000), stored);
}

// Values outside 1 to 8 fall back to 1, the orientation that leaves the pixels as stored.
void TestPhotos::orientationTag_data()
{
    QTest::addColumn<unsigned>("value");
    QTest::addColumn<int>("orientation");
    QTest::newRow("0 means none") << 0u << 1;
    QTest::newRow("9 means none") << 9u << 1;
    QTest::newRow("255 means none") << 255u << 1;
    // 0x0306 & 0xFF = 6, so the 3 in the high byte is dropped rather than making the value
    // invalid.
    QTest::newRow("only the low byte counts") << 0x0306u << 6;
    // Here the low byte is 0, which is outside 1 to 8, so the 6 in the high byte must not be
    // picked up.
    QTest::newRow("high byte alone is none") << 0x0600u << 1;
}

void TestPhotos::orientationTag()
{
    QFETCH(unsigned, value);
    QFETCH(int, orientation);
    QCOMPARE(int(orientationFromTag(value)), orientation);
}

void TestPhotos::goexifLettersStandUp_data()
{
    QTest::addColumn<int>("tag");
    for (int t = 1; t <= 8; ++t)
        QTest::addRow("f%d stands up like f1", t) << t;
}

// The eight files show the same letter stored in eight ways, so after turning each must look like
// f1. The row for f1 compares the file with itself.
void TestPhotos::goexifLettersStandUp()
{
    QFETCH(int, tag);
    const QImage f1 = readUprightPhoto(data("orientation/f1-exif.jpg"));
    const QImage fn = readUprightPhoto(data(QStringLiteral("orientation/f%1-exif.jpg").arg(tag)));
    // The size is checked first, so that a missing swap of the sides is reported as such before
    // pixels are compared.
    QCOMPARE(fn.size(), QSize(40, 80));
    // Re-encoded JPEGs differ slightly; a wrong turn moves the whole letter.
    QVERIFY2(meanDifference(fn, f1) < 6, qPrintable(QString::number(meanDifference(fn, f1))));
}

// f6-exif.jpg's orientation entry (big-endian SHORT 6) rewritten with
// another type and the value laid out as that type stores it: only the low
// byte of the value counts, so each still turns the photo as 6 does.
void TestPhotos::orientationOfAnyStoredType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("value");
    // A two-byte type sits at the start of the four-byte field in big-endian order: 00 06, then
    // two bytes of padding.
    QTest::newRow("SSHORT") << 8 << QByteArray::fromHex("00060000");
    // A four-byte type fills the whole field, so the 6 lands in its last byte.
    QTest::newRow("SLONG") << 9 << QByteArray::fromHex("00000006");
    // One-byte types put the value in the first byte of the field. Reading these as a big-endian
    // SHORT would give 0x0600, whose low byte is 0.
    QTest::newRow("UNDEFINED") << 7 << QByteArray::fromHex("06000000");
    QTest::newRow("SBYTE") << 6 << QByteArray::fromHex("06000000");
    QTest::newRow("LONG") << 4 << QByteArray::fromHex("00000006");
}

void TestPhotos::orientationOfAnyStoredType()
{
    QFETCH(int, type);
    QFETCH(QByteArray, value);
    QFile source(data("orientation/f6-exif.jpg"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // The entry: tag 01 12, type (2 bytes), count 1 (4 bytes), value (4 bytes).
    const QByteArray entry = QByteArray::fromHex("0112000300000001");
    const qsizetype at = bytes.indexOf(entry);
    QVERIFY(at > 0);
    bytes[at + 3] = char(type);
    bytes.replace(at + 8, 4, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("retyped.jpg"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();

    QCOMPARE(int(JpegPhoto(readPhotoFile(path)).orientation()), int(orientationFromTag(6)));
    QCOMPARE(readUprightPhoto(path), readUprightPhoto(data("orientation/f6-exif.jpg")));
}

// Tag 0 is included as a value outside the valid range. The upright size is the same for every
// tag, since only the stored layout changes from file to file.
void TestPhotos::orientationSets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("upright");
    for (int t = 0; t <= 8; ++t) {
        QTest::addRow("landscape tagged %d", t)
            << QStringLiteral("orientation/Landscape_%1.jpg").arg(t) << QSize(1800, 1200);
        QTest::addRow("portrait tagged %d", t)
            << QStringLiteral("orientation/Portrait_%1.jpg").arg(t) << QSize(1200, 1800);
    }
}

void TestPhotos::orientationSets()
{
    QFETCH(QString, file);
    QFETCH(QSize, upright);
    JpegPhoto photo(readPhotoFile(data(file)));
    const bool swapped = swapsSides(photo.orientation());
    QCOMPARE(swapped,
             file.endsWith(QLatin1String("_5.jpg")) || file.endsWith(QLatin1String("_6.jpg"))
                 || file.endsWith(QLatin1String("_7.jpg")) || file.endsWith(QLatin1String("_8.jpg")));
    QCOMPARE(QSize(photo.storedWidth(), photo.storedHeight()), swapped ? upright.transposed() : upright);

    const QImage image = readUprightPhoto(data(file));
    QCOMPARE(image.size(), upright);
    const QString first = QString(file).replace(QRegularExpression("_\\d"), "_1");
    const double diff = meanDifference(image, readUprightPhoto(data(first)));
    QVERIFY2(diff < 12, qPrintable(QString::number(diff)));
}

// A row either expects an error, with part of its message, or a decoded picture of the given size.
// The size is the upright one, after the EXIF turn.
void TestPhotos::unusualFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("error"); // part of the message, empty when it decodes
    // A default QSize is -1 x -1 and therefore invalid, which is how unusualFiles() recognises the
    // rows that must fail.
    const QSize none;
    QTest::newRow("empty file") << "tricky/empty.jpg" << none << "Le fichier est vide";
    QTest::newRow("no frame") << "tricky/missing-frame-image-1410.jpg" << none
                              << "endommagée.\nDétail : JPEG datastream contains no image";
    QTest::newRow("no SOF") << "tricky/missing-sof.jpg" << none << "La photo est tronquée.";
    QTest::newRow("no SOS") << "tricky/missing-sos.jpg" << none << "missing SOS";
    // 65535 is the largest side a JPEG frame header can state, as it stores each side in 16 bits.
    QTest::newRow("65535 square claim") << "tricky/max_size.jpg" << none << "Photo trop grande : 65535 x 65535 pixels.";
    QTest::newRow("height zero") << "tricky/null_height.jpg" << none << "Empty JPEG image";
    QTest::newRow("12-bit") << "tricky/monkey12.jpg" << none << "non pris en charge (JPEG 12 bits)";
    QTest::newRow("lossless") << "tricky/jpeg_lossless_sel1.jpg" << none << "non pris en charge (JPEG sans perte)";
    QTest::newRow("broken huffman table") << "tricky/derive-huffman-codes-overflow.jpg" << none << "Huffman";
    QTest::newRow("EXIF cut short, no frame")
        << "exif/FailedHash-NoDate-sep-remembory.jpg" << none << "La photo est tronquée.";
    QTest::newRow("huge EXIF tag, truncated") << "exif/huge_tag_exif.jpg" << none << "La photo est tronquée.";
    QTest::newRow("0xFFFFFFFF EXIF counts") << "exif/max_uint32_exif.jpg" << none << "La photo est tronquée.";
    QTest::newRow("not a JPEG") << "orientation/LICENSE" << none << "Ce fichier n'est pas une photo reconnue.";
    QTest::newRow("missing file") << "no-such-photo.jpg" << none << "";

    // From here on the files are damaged or rare but must still decode, to exactly this size.
    QTest::newRow("arithmetic coding") << "tricky/testimgari.jpg" << QSize(227, 149) << "";
    QTest::newRow("junk after SOS") << "tricky/extraneous-bytes-after-sos.jpg" << QSize(1744, 2464) << "";
    // A file cut within its scans still yields a picture of the full declared size, unlike the
    // rows above that are reported as truncated.
    QTest::newRow("progressive cut mid-scan") << "tricky/truncated_jpeg.jpg" << QSize(100, 100) << "";
    QTest::newRow("progressive cut short")
        << "subsampling/video-001.progressive.truncated.jpeg" << QSize(150, 103) << "";
    QTest::newRow("fill bytes before EOI") << "tricky/multiple-0xff-before-eoi.jpg" << QSize(640, 480) << "";
    QTest::newRow("YCCK") << "tricky/ycck.jpg" << QSize(500, 333) << "";
    QTest::newRow("Adobe CMYK") << "tricky/jpg-cmyk-1.jpg" << QSize(32, 32) << "";
    QTest::newRow("grey") << "tricky/jpg-gray.jpg" << QSize(32, 32) << "";
    QTest::newRow("grey declaring 2x2") << "tricky/grayscale_16x24_sampling2x2.jpg" << QSize(16, 24) << "";
    QTest::newRow("restart markers") << "tricky/restarts.jpg" << QSize(33, 33) << "";
    QTest::newRow("motion JPEG without tables") << "tricky/mjpeg.jpg" << QSize(960, 720) << "";
    QTest::newRow("partial MCUs") << "tricky/jpg-size-17x17.jpg" << QSize(17, 17) << "";
    QTest::newRow("16-bit quantisation tables") << "tricky/16bit-qtables.jpg" << QSize(1, 1) << "";
    QTest::newRow("ICC segment with bogus length") << "tricky/icc-after-SOF.jpg" << QSize(10, 10) << "";
    QTest::newRow("stray FF 00 in header") << "tricky/jpeg_ff00_header.jpg" << QSize(300, 225) << "";
    QTest::newRow("non-interleaved progressive") << "tricky/non-interleaved-mcu.jpg" << QSize(64, 16) << "";
    QTest::newRow("successive approximation") << "tricky/progressive3.jpg" << QSize(650, 470) << "";
    QTest::newRow("EXIF IFD loop") << "exif/infinite_loop_exif.jpg" << QSize(8, 8) << "";
    QTest::newRow("phone photo tagged 6") << "exif/has-lens-info.jpg" << QSize(102, 205) << "";
    QTest::newRow("phone photo without tag") << "exif/geodegrees_as_string.jpg" << QSize(205, 102) << "";
}

void TestPhotos::unusualFiles()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QString, error);
    // A valid size marks a row that must decode. The branch returns early, so the error checks
    // below are for the failing rows alone.
    if (size.isValid()) {
        const QImage upright = readUprightPhoto(data(file));
        QCOMPARE(upright.size(), size);
        // Samples one corner to see that the picture is opaque; a photo carrying zero alpha would
        // have right colours but vanish when blended.
        QCOMPARE(qAlpha(upright.pixel(0, 0)), 255);
        // The fast path reads the same file with cropping and skipping.
        QCOMPARE(fitPhoto(data(file), 37, 23), fitReference(upright, 37, 23));
        return;
    }
    // QFAIL leaves the function, so a file that decodes against expectation stops here. An
    // exception of another type is not caught and fails the test as well.
    try {
        readUprightPhoto(data(file));
        QFAIL("decoded");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(error), qPrintable(e.message()));
        // contains() accepts whatever message it is given when the expected part is empty, so the
        // message is checked for text separately.
        QVERIFY(!e.message().isEmpty());
    }
    // fitPhoto() reads the file in its own way, so it has to refuse it on its own, with the same
    // exception type.
    QVERIFY_THROWS_EXCEPTION(Error, fitPhoto(data(file), 10, 10));
}

// One row for each chroma sampling, whose name is also part of both file names.
void TestPhotos::progressiveTwinsMatchBaseline_data()
{
    QTest::addColumn<QString>("sampling");
    for (const char *s : {"410", "411", "420", "422", "440", "444"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestPhotos::progressiveTwinsMatchBaseline()
{
    QFETCH(QString, sampling);
    const QImage baseline = readUprightPhoto(data(QStringLiteral("subsampling/video-001.q50.%1.jpeg").arg(sampling)));
    const QImage progressive =
        readUprightPhoto(data(QStringLiteral("subsampling/video-001.q50.%1.progressive.jpeg").arg(sampling)));
    QCOMPARE(baseline.size(), QSize(150, 103));
    // Progressive coding only changes the order in which the coefficients are stored. Both twins
    // must therefore decode to identical pixels, and no tolerance is given.
    QCOMPARE(progressive, baseline);
}

void TestPhotos::coloursSurviveEveryColourSpace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    const QString picture = QStringLiteral("subsampling/video-001.png");
    // The CMYK file holds darker inks than the picture; its reference is its own.
    QTest::newRow("Adobe CMYK, inverted inks") << "subsampling/video-001.cmyk.jpeg"
                                               << "subsampling/video-001.cmyk.png";
    QTest::newRow("RGB without transform") << "subsampling/video-001.rgb.jpeg" << picture;
    QTest::newRow("YCbCr 4:2:0") << "subsampling/video-001.q50.420.jpeg" << picture;
    QTest::newRow("unusual 2x2 1x2 1x2 sampling") << "subsampling/video-001.221212.jpeg" << picture;
    QTest::newRow("separate DC scans") << "subsampling/video-001.separate.dc.progression.progressive.jpeg" << picture;
}

void TestPhotos::coloursSurviveEveryColourSpace()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // The PNG may load in another pixel format, so it is brought to 32-bit RGB before the
    // comparison.
    const QImage reference = QImage(data(expected)).convertToFormat(QImage::Format_RGB32);
    const QImage decoded = readUprightPhoto(data(file));
    QCOMPARE(decoded.size(), reference.size());
    const double diff = meanDifference(decoded, reference);
    // Lossy compression and reduced chroma shift the colours a little, while swapped channels or
    // inverted inks would move the mean far more.
    QVERIFY2(diff < 8, qPrintable(QString::number(diff)));
}

// "redim" is the size of the whole photo once it covers the cell, "delta" what is cut on each
// side, and "band" the part that remains. One side of redim equals the cell's; the other follows
// the photo's shape. Halving the overflow rounds down, and the band keeps redim - 2 * delta, so an
// odd overflow leaves it one pixel longer than the cell.
void TestPhotos::coverFitGeometry_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QSize>("redim");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QRect>("band");

    // Height 601 gives width 601 * 4000 / 3000 = 801.33, so 801. The overflow 801 - 401 = 400 is
    // cut as 200 columns on each side.
    QTest::newRow("landscape into a tall cell crops columns")
        << QSize(4000, 3000) << QSize(401, 601) << QSize(801, 601) << 200 << QRect(200, 0, 401, 601);
    QTest::newRow("landscape into a wide cell crops rows")
        << QSize(4000, 3000) << QSize(801, 201) << QSize(801, 601) << 200 << QRect(0, 200, 801, 201);
    // Width 401 gives height 401 * 4000 / 3000 = 534.67, which becomes 535, so the result is not
    // simply cut down. The overflow is 334, or 167 rows on each side.
    QTest::newRow("portrait into a wide cell crops rows")
        << QSize(3000, 4000) << QSize(401, 201) << QSize(401, 535) << 167 << QRect(0, 167, 401, 201);
    QTest::newRow("square takes the landscape path")
        << QSize(1000, 1000) << QSize(401, 601) << QSize(601, 601) << 100 << QRect(100, 0, 401, 601);
    // 101 * 10 / 4 = 252.5 becomes 252. One column too many halves to 0, so nothing is cut and all
    // 252 columns go into the 251 of the cell.
    QTest::newRow("odd overflow of one column is compressed")
        << QSize(10, 4) << QSize(251, 101) << QSize(252, 101) << 0 << QRect(0, 0, 252, 101);
    // 1068 - 201 = 867 rows overflow, and 867 / 2 gives 433. The band keeps 1068 - 2 * 433 = 202
    // rows for a cell of 201.
    QTest::newRow("odd overflow leaves a band one row longer")
        << QSize(3000, 4000) << QSize(801, 201) << QSize(801, 1068) << 433 << QRect(0, 433, 801, 202);
    QTest::newRow("portrait into a tall cell crops columns")
        << QSize(3000, 4000) << QSize(201, 801) << QSize(601, 801) << 200 << QRect(200, 0, 201, 801);
    QTest::newRow("same shape, no crop") << QSize(600, 400) << QSize(300, 200) << QSize(300, 200) << 0
                                         << QRect(0, 0, 300, 200);
}

void TestPhotos::coverFitGeometry()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, cell);
    QFETCH(QSize, redim);
    QFETCH(int, delta);
    QFETCH(QRect, band);
    const CoverFit f = coverFit(photo.width(), photo.height(), cell.width(), cell.height());
    // The fields are 64 bits wide. Narrowing them is harmless for these small tables;
    // thinPhotoScalesBeyondInt() compares them at full width.
    QCOMPARE(QSize(int(f.redimWidth), int(f.redimHeight)), redim);
    QCOMPARE(int(f.delta), delta);
    QCOMPARE(QRect(int(f.bandX), int(f.bandY), int(f.bandWidth), int(f.bandHeight)), band);
}

// A photo one pixel wide covering a wide cell scales far beyond int.
void TestPhotos::thinPhotoScalesBeyondInt()
{
    const CoverFit f = coverFit(1, 65500, 65500, 4);
    QCOMPARE(f.redimWidth, std::int64_t(65500));
    // 65500 * 65500 = 4290250000, about twice the largest int. The first factor is widened before
    // multiplying, as the product would otherwise overflow in the test itself.
    QCOMPARE(f.redimHeight, std::int64_t(65500) * 65500);
    // (4290250000 - 4) / 2 = 2145124998 rows are skipped above the band.
    QCOMPARE(f.bandY, (std::int64_t(65500) * 65500 - 4) / 2);
    QCOMPARE(f.bandHeight, std::int64_t(4));
}

// Sides of pages near 2^31 pixels are reported as they are, never wrapped.
void TestPhotos::cellsOfHugePagesRefused_data()
{
    QTest::addColumn<QList<int>>("verticals");
    QTest::addColumn<QString>("message");
    // Both edges belong to a cell, so one from 0 to 2147483647 is 2147483648 pixels wide, one more
    // than an int can hold.
    QTest::newRow("the whole page") << QList<int>{}
                                    << QStringLiteral("Case trop grande : 2147483648 x 2147483648 pixels.");
    // The line at 1000 becomes the left edge: 2147483647 - 1000 + 1 = 2147482648.
    QTest::newRow("right of a line") << QList<int>{1000}
                                     << QStringLiteral("Case trop grande : 2147482648 x 2147483648 pixels.");
}

void TestPhotos::cellsOfHugePagesRefused()
{
    QFETCH(QList<int>, verticals);
    QFETCH(QString, message);
    TemplateModel m = PageBuilder(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    m.lignesVerticales.assign(verticals.begin(), verticals.end());
    // The point (5000, 10) lies right of the line at 1000, so the second row gets the narrower
    // cell.
    const CellBounds c = findPhotoCell(m, 5000, 10);
    QCOMPARE(c.height(), std::int64_t(1) << 31);
    try {
        // The photo itself is a valid one, which leaves the size of the cell as the reason for the
        // refusal.
        photoIntoCell(data("orientation/Landscape_1.jpg"), findPhotoCell(m, 5000, 10));
        QFAIL("placed");
    } catch (const Error &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestPhotos::fastPathEqualsReference_data()
{
    QTest::addColumn<QString>("file");
    // The list crosses the eight orientations with the chroma samplings and the grey, CMYK and
    // YCCK files, because cropping while decoding depends on both the turn and the block layout.
    const QStringList files = {"orientation/Landscape_1.jpg",
                               "orientation/Landscape_2.jpg",
                               "orientation/Landscape_3.jpg",
                               "orientation/Landscape_4.jpg",
                               "orientation/Landscape_5.jpg",
                               "orientation/Landscape_6.jpg",
                               "orientation/Landscape_7.jpg",
                               "orientation/Landscape_8.jpg",
                               "orientation/Portrait_6.jpg",
                               "subsampling/video-001.q50.410.jpeg",
                               "subsampling/video-001.q50.411.jpeg",
                               "subsampling/video-001.q50.420.jpeg",
                               "subsampling/video-001.q50.422.jpeg",
                               "subsampling/video-001.q50.440.jpeg",
                               "subsampling/video-001.q50.420.progressive.jpeg",
                               "subsampling/video-001.221212.jpeg",
                               "subsampling/video-001.cmyk.jpeg",
                               "subsampling/video-005.gray.q50.2x2.jpeg",
                               "tricky/ycck.jpg"};
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << f;
}

void TestPhotos::fastPathEqualsReference()
{
    QFETCH(QString, file);
    const QImage upright = readUprightPhoto(data(file));
    const int W = upright.width(), H = upright.height();
    // Sizes derived from the photo reach the edge cases of the cover fit. W - 1 and H - 1 overflow
    // by a single column or row, W x H / 3 crops rows, W / 3 x H / 2 crops columns, and the
    // one-pixel and 2 * W + 1 cells are extreme shapes.
    const QList<QSize> cells = {
        {1, 1},         {7, 3},         {3, 7},         {37, 23},        {W, H},         {W - 1, H},     {W, H - 1},
        {W / 2 + 1, H}, {W, H / 3},     {W / 7, H / 7}, {W + 13, H - 5}, {2 * W + 1, 3}, {3, 2 * H + 1}, {1, H},
        {W, 1},         {W / 3, H / 2}, {251, 101},     {401, 601},      {1201, 901}, // over 4 MB: a bitmap with its
                                                                                      // own mapping
    };
    for (const QSize &c : cells) {
        // The file is decoded anew for each cell, while the reference reuses the one full decode
        // made above. Equality is exact: cropping early must not change a single pixel.
        const QImage fast = fitPhoto(data(file), c.width(), c.height());
        const QImage reference = fitReference(upright, c.width(), c.height());
        QVERIFY2(fast == reference, qPrintable(QStringLiteral("cell %1 x %2").arg(c.width()).arg(c.height())));
    }
}

// Inside a BitmapReuse scope a released cell's memory serves the next cell
// of the same size: nothing of the earlier photo may show through, whichever
// way the new one is turned.
void TestPhotos::reusedBitmapHoldsOnlyTheNewPhoto()
{
    const QString later = data("orientation/Landscape_6.jpg");
    // Computed before the reuse scope opens, so the expected picture cannot itself be affected by
    // recycled memory.
    const QImage expected = fitReference(readUprightPhoto(later), 1201, 901);
    {
        const BitmapReuse reuse;
        QImage earlier = fitPhoto(data("subsampling/video-001.q50.420.jpeg"), 1201, 901);
        // Kept only to compare addresses; it must not be read once the image is released.
        // constBits() does not detach, so it gives the address of the image's own memory.
        const uchar *memory = earlier.constBits();
        // Assigning an empty image drops the last reference, which hands the memory back while the
        // scope is still open.
        earlier = QImage();
        const QImage cell = fitPhoto(later, 1201, 901);
        // Shows that the memory really was reused. Without this the pixel comparison below could
        // pass on a fresh bitmap and prove nothing.
        QCOMPARE(cell.constBits(), memory);
        QCOMPARE(cell, expected);
    }
    // Outside any scope, released memory goes back to the system.
    QCOMPARE(fitPhoto(later, 1201, 901), expected);
}

void TestPhotos::placeReturnsRecord()
{
    const TemplateModel m = PageBuilder(800, 600).horizontal(300);
    // The press point (100, 400) is below the line at 300, so the cell spans y from 300 to 600.
    const image placed = photoIntoCell(data("orientation/f6-exif.jpg"), findPhotoCell(m, 100, 400));
    QCOMPARE(placed.hautGauche, TPoint(0, 300));
    QCOMPARE(placed.basdroit, TPoint(800, 600));
    // Corners are inclusive: 800 - 0 + 1 = 801 and 600 - 300 + 1 = 301.
    QCOMPARE(placed.bitmap.size(), QSize(801, 301));
    // The record is only returned; adding it to the model is left to the caller.
    QVERIFY(m.images.empty());
}

// No GUI application is started, since QImage works without one. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPhotos)
#include "tst_photos.moc"
