// SPDX-License-Identifier: MIT
// Telling a photo written to its end from one still being written, over
// byte fixtures of every format: each whole file, each of its beginnings
// (a writer may pause anywhere), and the beginnings that look like an end.
#include "formats/photo_completeness.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

using namespace mirale;

Q_DECLARE_METATYPE(mirale::PhotoEnd)

namespace {

QByteArray dataFile(const QString &name)
{
    QFile f(QStringLiteral(MIRALE_TESTDATA "/photos/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// Noise, so that the entropy-coded data holds many FF 00 pairs.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, state >> 8);
        }
    return image;
}

QByteArray be16(int v)
{
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

// A camera's JPEG: an EXIF segment (APP1) whose second directory points at
// a small JPEG thumbnail, which ends in FF D9 like the photo, put after the
// JFIF segment. `thumbnailEnd` is set to the offset just past the
// thumbnail's end marker.
QByteArray withThumbnail(const QByteArray &photo, const QByteArray &thumbnail, qsizetype *thumbnailEnd)
{
    QByteArray tiff = QByteArray("MM\0*", 4) + be32(8);
    tiff += be16(0) + be32(14); // IFD0: no entry, then IFD1
    tiff += be16(2);
    tiff += be16(0x0201) + be16(4) + be32(1) + be32(44); // where the thumbnail starts
    tiff += be16(0x0202) + be16(4) + be32(1) + be32(quint32(thumbnail.size()));
    tiff += be32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff + thumbnail;
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + be16(int(payload.size()) + 2) + payload;
    qsizetype at = 2;
    if (photo.mid(2, 2) == QByteArray("\xFF\xE0", 2))
        at += 2 + qFromBigEndian<quint16>(photo.constData() + 4);
    if (thumbnailEnd)
        *thumbnailEnd = at + segment.size();
    return photo.left(at) + segment + photo.mid(at);
}

PhotoEnd endOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return photoEnd(buffer);
}

} // namespace

class TestPhotoCompleteness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each whole photo has its end; every beginning of it from the 12th byte
    // on (enough to tell any format) does not, wherever it stops.
    void wholeAndEveryBeginning_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PhotoEnd>("whole");
        QTest::addColumn<PhotoEnd>("beginning");

        const QImage small = noise(40, 24);
        qsizetype unused = 0;
        const QByteArray camera = withThumbnail(encoded(noise(64, 48), "JPG"), encoded(small, "JPG"), &unused);
        const struct
        {
            const char *name;
            QByteArray bytes;
            PhotoEnd whole;
            PhotoEnd beginning;
        } rows[] = {
            {"JPEG baseline", encoded(small, "JPG"), PhotoEnd::Reached, PhotoEnd::NotYet},
            {"JPEG progressive", encoded(small, "JPG", true), PhotoEnd::Reached, PhotoEnd::NotYet},
            {"JPEG progressive, separate DC scans",
             dataFile(QStringLiteral("subsampling/video-001.separate.dc.progression.progressive.jpeg")),
             PhotoEnd::Reached, PhotoEnd::NotYet},
            {"JPEG with EXIF thumbnail", camera, PhotoEnd::Reached, PhotoEnd::NotYet},
            {"JPEG with restart markers", dataFile(QStringLiteral("tricky/restarts.jpg")), PhotoEnd::Reached,
             PhotoEnd::NotYet},
            {"JPEG with fill bytes before its end", dataFile(QStringLiteral("tricky/multiple-0xff-before-eoi.jpg")),
             PhotoEnd::Reached, PhotoEnd::NotYet},
            {"JPEG arithmetic-coded", dataFile(QStringLiteral("tricky/testimgari.jpg")), PhotoEnd::Reached,
             PhotoEnd::NotYet},
            {"JPEG 4:4:4 grey", dataFile(QStringLiteral("subsampling/video-005.gray.q50.2x2.jpeg")), PhotoEnd::Reached,
             PhotoEnd::NotYet},
            {"PNG", encoded(small, "PNG"), PhotoEnd::Reached, PhotoEnd::NotYet},
            {"PNG with eXIf", dataFile(QStringLiteral("formats/png-exif-6.png")), PhotoEnd::Reached, PhotoEnd::NotYet},
            {"WebP", dataFile(QStringLiteral("formats/webp-exif-8.webp")), PhotoEnd::Reached, PhotoEnd::NotYet},
            {"HEIC", dataFile(QStringLiteral("formats/heic-icc-p3.heic")), PhotoEnd::Reached, PhotoEnd::NotYet},
            {"AVIF", dataFile(QStringLiteral("formats/avif-plain.avif")), PhotoEnd::Reached, PhotoEnd::NotYet},
            {"TIFF: no end of its own", dataFile(QStringLiteral("formats/tiff-two-pages.tif")), PhotoEnd::Unmarked,
             PhotoEnd::Unmarked},
        };
        for (const auto &row : rows) {
            QVERIFY2(row.bytes.size() > 12, row.name);
            QTest::newRow(row.name) << row.bytes << row.whole << row.beginning;
        }
    }

    void wholeAndEveryBeginning()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PhotoEnd, whole);
        QFETCH(PhotoEnd, beginning);
        QCOMPARE(endOf(bytes), whole);
        // Every length for small files, a spread of them (and the last few) for larger ones.
        const qsizetype step = std::max<qsizetype>(1, bytes.size() / 2000);
        for (qsizetype length = 12; length < bytes.size(); length += length + 8 >= bytes.size() ? 1 : step) {
            if (endOf(bytes.left(length)) != beginning)
                QFAIL(qPrintable(QStringLiteral("cut after %1 of %2 bytes").arg(length).arg(bytes.size())));
        }
    }

    // Beginnings that end as if whole, and files that are no photo.
    void looksEndedButIsNot_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PhotoEnd>("expected");

        qsizetype thumbnailEnd = 0;
        const QByteArray camera =
            withThumbnail(encoded(noise(64, 48), "JPG"), encoded(noise(16, 12), "JPG"), &thumbnailEnd);
        QVERIFY(camera.left(thumbnailEnd).endsWith("\xFF\xD9"));
        QTest::newRow("JPEG cut just after its thumbnail") << camera.left(thumbnailEnd) << PhotoEnd::NotYet;

        // A progressive photo cut between two scans: the first scan is a
        // whole picture already, but the end marker is still to come.
        const QByteArray progressive = encoded(noise(40, 24), "JPG", true);
        const qsizetype secondScan = progressive.indexOf("\xFF\xDA", progressive.indexOf("\xFF\xDA") + 2);
        QVERIFY(secondScan > 0);
        QTest::newRow("JPEG progressive cut between scans") << progressive.left(secondScan) << PhotoEnd::NotYet;

        // A photo's end marker in a comment segment is the comment's.
        const QByteArray plain = encoded(noise(16, 16), "JPG");
        const QByteArray comment = QByteArray("\xFF\xFE", 2) + be16(4) + QByteArray("\xFF\xD9", 2);
        QTest::newRow("JPEG cut after a comment holding FF D9") << plain.left(2) + comment << PhotoEnd::NotYet;
        QTest::newRow("JPEG with trailing bytes after its end") << plain + QByteArray(100, 'x') << PhotoEnd::Reached;

        // HEIF boxes can end exactly where the file stops before its data comes.
        const QByteArray heic = dataFile(QStringLiteral("formats/heic-10bit.heic"));
        const qsizetype media = heic.indexOf("mdat") - 4;
        QVERIFY(media > 0);
        QTest::newRow("HEIC cut at the start of its media box") << heic.left(media) << PhotoEnd::NotYet;
        QByteArray openEnded = heic;
        openEnded.replace(media, 4, QByteArray(4, '\0'));
        QTest::newRow("HEIC whose media box runs to the file's end") << openEnded << PhotoEnd::Unmarked;

        const QByteArray png = encoded(noise(8, 8), "PNG");
        QTest::newRow("PNG cut before its IEND chunk") << png.left(png.size() - 12) << PhotoEnd::NotYet;
        QByteArray hugeChunk = png.left(8) + be32(0x80000000u) + QByteArray("IDAT");
        QTest::newRow("PNG chunk longer than PNG allows") << hugeChunk << PhotoEnd::NotAPhoto;

        QTest::newRow("no photo at all") << QByteArray("no photo at all") << PhotoEnd::NotAPhoto;
        QTest::newRow("too short to tell") << QByteArray("\xFF", 1) << PhotoEnd::NotYet;
        QTest::newRow("empty") << QByteArray() << PhotoEnd::NotYet;
    }

    void looksEndedButIsNot()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PhotoEnd, expected);
        QCOMPARE(endOf(bytes), expected);
    }

    // The reading is in blocks: a photo far larger than one block, whose
    // markers fall across block edges, is walked to its end.
    void largePhoto()
    {
        const QByteArray big = encoded(noise(1200, 900), "JPG", true);
        QVERIFY(big.size() > 3 * 64 * 1024);
        QCOMPARE(endOf(big), PhotoEnd::Reached);
        QCOMPARE(endOf(big.left(big.size() - 1)), PhotoEnd::NotYet);
        QCOMPARE(endOf(big.left(64 * 1024 + 1)), PhotoEnd::NotYet);
    }
};

QTEST_GUILESS_MAIN(TestPhotoCompleteness)
#include "tst_photo_completeness.moc"
