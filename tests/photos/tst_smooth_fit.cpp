// SPDX-License-Identifier: MIT
// The smooth fit: the plain fit's geometry with filtered pixels, upright
// photos, no aliasing of fine detail and no blocks when enlarging.
#include "image_compare.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_photo.h"
#include "photos/photo_placement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace mirale;

namespace {

QString data(const QString &name) { return QStringLiteral(MIRALE_TESTDATA "/photos/") + name; }

// Writes a width x height JPEG at `quality`, each pixel from `pixel(x, y)`.
QString writeJpeg(const QString &path, int width, int height, int quality, const std::function<QRgb(int, int)> &pixel)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    JpegEncoder encoder(file, width, height, JpegSettings{quality});
    QImage band(width, 64, QImage::Format_RGB32);
    for (int y0 = 0; y0 < height; y0 += band.height()) {
        const int rows = std::min(band.height(), height - y0);
        for (int i = 0; i < rows; ++i) {
            auto *line = reinterpret_cast<QRgb *>(band.scanLine(i));
            for (int x = 0; x < width; ++x)
                line[x] = pixel(x, y0 + i);
        }
        encoder.write(band, rows);
    }
    encoder.finish();
    return path;
}

QRgb grey(double v)
{
    const int g = std::clamp(int(std::lround(v)), 0, 255);
    return qRgb(g, g, g);
}

using testing::meanDifference;

// The cell of a filtered fit done the slow way: the whole upright photo
// (readUprightPhoto, known upright) shrunk or enlarged by Qt to the scaled
// size, then the band, brought to the cell's size.
QImage filteredReference(const QImage &upright, int CW, int CH)
{
    const CoverFit f = coverFit(upright.width(), upright.height(), CW, CH);
    const QImage redim =
        upright.scaled(int(f.redimWidth), int(f.redimHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return redim.copy(int(f.bandX), int(f.bandY), int(f.bandWidth), int(f.bandHeight))
        .scaled(CW, CH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Where a dark line lies across one direction of `cell`: the centroid of the
// darkness profile (summed along the other direction), above its median
// (the background, and the other line, which darkens every position alike).
double darkCentroid(const QImage &cell, bool alongX)
{
    const int n = alongX ? cell.width() : cell.height();
    std::vector<double> profile(std::size_t(n), 0.0);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            profile[std::size_t(alongX ? x : y)] += 255 - qGreen(cell.pixel(x, y));
    std::vector<double> sorted = profile;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    const double floor = sorted[std::size_t(n / 2)];
    double sum = 0, moment = 0;
    for (int i = 0; i < n; ++i) {
        const double above = std::max(0.0, profile[std::size_t(i)] - floor);
        sum += above;
        moment += above * (i + 0.5);
    }
    return moment / sum;
}

// Standard deviation of the green channel over the size x size square
// centred on `centre`.
double deviation(const QImage &cell, QPoint centre, int size)
{
    double sum = 0, squares = 0;
    const int n = size * size;
    for (int y = centre.y() - size / 2; y < centre.y() + size / 2; ++y)
        for (int x = centre.x() - size / 2; x < centre.x() + size / 2; ++x) {
            const double v = qGreen(cell.pixel(x, y));
            sum += v;
            squares += v * v;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

} // namespace

class TestSmoothFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markersLandWhereThePlainFitPutsThem_data();
    void markersLandWhereThePlainFitPutsThem();
    void flatColourStaysExact_data();
    void flatColourStaysExact();
    void photosStandUpright_data();
    void photosStandUpright();
    void fineDetailDoesNotAlias();
    void enlargingShowsNoBlocks();
    void aThinPhotoFillsAVeryWideCell();

private:
    QTemporaryDir m_dir;
};

void TestSmoothFit::markersLandWhereThePlainFitPutsThem_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("landscape into a tall cell") << QSize(4000, 3000) << QSize(401, 601);
    QTest::newRow("landscape into a wide cell") << QSize(4000, 3000) << QSize(801, 201);
    QTest::newRow("portrait into a wide cell") << QSize(3000, 4000) << QSize(401, 201);
    QTest::newRow("square into a tall cell") << QSize(1000, 1000) << QSize(401, 601);
    QTest::newRow("tiny photo, odd overflow of a column") << QSize(10, 4) << QSize(251, 101);
    QTest::newRow("odd overflow of a row") << QSize(3000, 4000) << QSize(801, 201);
    QTest::newRow("portrait into a tall cell") << QSize(3000, 4000) << QSize(201, 801);
    QTest::newRow("same shape") << QSize(600, 400) << QSize(300, 200);
    QTest::newRow("enlarged") << QSize(300, 200) << QSize(700, 500);
}

// A dark cross (a column and a row line a few pixels wide, off centre)
// shows at the same place in both fits, within a cell pixel.
void TestSmoothFit::markersLandWhereThePlainFitPutsThem()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, cell);
    const int W = photo.width(), H = photo.height();
    const int lineX = W * 11 / 20, lineY = H * 9 / 20, half = std::max(0, std::min(W, H) / 200);
    const QString path = writeJpeg(m_dir.filePath(QStringLiteral("cross.jpg")), W, H, 95, [&](int x, int y) {
        return grey(std::abs(x - lineX) <= half || std::abs(y - lineY) <= half ? 30 : 230);
    });
    const QImage plain = fitPhoto(path, cell.width(), cell.height(), Resampling::Plain);
    const QImage smooth = fitPhoto(path, cell.width(), cell.height(), Resampling::Smooth);
    QCOMPARE(smooth.size(), cell);
    QCOMPARE(smooth.format(), QImage::Format_RGB32);
    for (const bool alongX : {true, false}) {
        const double p = darkCentroid(plain, alongX), s = darkCentroid(smooth, alongX);
        QVERIFY2(std::abs(p - s) <= 1.0,
                 qPrintable(QStringLiteral("%1: plain %2, smooth %3").arg(alongX ? "column" : "row").arg(p).arg(s)));
    }
}

void TestSmoothFit::flatColourStaysExact_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("shrunk from a half-size decode") << QSize(1600, 1200) << QSize(300, 200) << qRgb(200, 120, 40);
    QTest::newRow("shrunk from an eighth-size decode") << QSize(1600, 1200) << QSize(37, 23) << qRgb(10, 90, 250);
    QTest::newRow("enlarged") << QSize(40, 30) << QSize(333, 251) << qRgb(128, 128, 128);
    QTest::newRow("shrunk one way, enlarged the other") << QSize(400, 40) << QSize(100, 90) << qRgb(255, 255, 255);
    QTest::newRow("black, a single pixel") << QSize(64, 64) << QSize(1, 1) << qRgb(0, 0, 0);
}

// A photo of one colour gives exactly the colour its decode has, everywhere.
void TestSmoothFit::flatColourStaysExact()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, cell);
    QFETCH(QRgb, colour);
    const QString path = writeJpeg(m_dir.filePath(QStringLiteral("flat.jpg")), photo.width(), photo.height(), 90,
                                   [&](int, int) { return colour; });
    const QRgb decoded = fitPhoto(path, 1, 1, Resampling::Plain).pixel(0, 0);
    const QImage smooth = fitPhoto(path, cell.width(), cell.height(), Resampling::Smooth);
    QCOMPARE(smooth.size(), cell);
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            if (smooth.pixel(x, y) != decoded)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(smooth.pixel(x, y), 8, 16)
                                     .arg(decoded, 8, 16)));
}

void TestSmoothFit::photosStandUpright_data()
{
    QTest::addColumn<QString>("file");
    for (const char *shape : {"Landscape", "Portrait"})
        for (int o = 1; o <= 8; ++o) {
            const QString f = QStringLiteral("orientation/%1_%2.jpg").arg(shape).arg(o);
            QTest::newRow(qPrintable(f)) << f;
        }
    for (const char *f : {"orientation/f6-exif.jpg", "orientation/f7-exif.jpg", "subsampling/video-001.q50.410.jpeg",
                          "subsampling/video-001.221212.jpeg", "subsampling/video-001.cmyk.jpeg",
                          "subsampling/video-005.gray.q50.2x2.jpeg", "subsampling/video-001.q50.420.progressive.jpeg",
                          "tricky/ycck.jpg"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Every EXIF turn and every kind of JPEG comes out as a filtered resize of
// the upright photo shows it, give or take the filters' differences; cells
// of any shape, down to one pixel, are filled. (A photo turned or flipped
// the wrong way differs by 40 to 70.)
void TestSmoothFit::photosStandUpright()
{
    QFETCH(QString, file);
    const QString path = data(file);
    const QImage upright = readUprightPhoto(path);
    const QList<QSize> cells = {{301, 201}, {150, 400}, {97, 61}, {2000, 1500}, {1, 1}, {7, 3}, {3, 700}};
    for (const QSize &c : cells) {
        const QImage smooth = fitPhoto(path, c.width(), c.height(), Resampling::Smooth);
        QCOMPARE(smooth.size(), c);
        if (std::min(c.width(), c.height()) < 16)
            continue; // too few pixels for the comparison to mean anything
        const double diff = meanDifference(filteredReference(upright, c.width(), c.height()), smooth);
        QVERIFY2(diff < 8, qPrintable(QStringLiteral("cell %1 x %2: %3").arg(c.width()).arg(c.height()).arg(diff)));
    }
}

// A 6000 x 4000 zone plate into a 1200 x 800 cell: where the rings are finer
// than the cell's pixels they must fade to grey, not fold back as coarse
// false rings; where they are coarse they keep their contrast.
void TestSmoothFit::fineDetailDoesNotAlias()
{
    constexpr int W = 6000, H = 4000, CW = 1200, CH = 800;
    const auto zone = [](double x, double y) { return 127.5 + 127.5 * std::cos(M_PI * (x * x + y * y) / 6000.0); };
    const QString path = writeJpeg(m_dir.filePath(QStringLiteral("zone.jpg")), W, H, 100,
                                   [&](int x, int y) { return grey(zone(x + 0.5 - W / 2.0, y + 0.5 - H / 2.0)); });
    const QImage smooth = fitPhoto(path, CW, CH, Resampling::Smooth);
    const QImage plain = fitPhoto(path, CW, CH, Resampling::Plain);

    const QPoint fine(CW / 2 + 260, CH / 2), coarse(CW / 2 + 60, CH / 2);
    QVERIFY2(deviation(plain, fine, 40) > 50, "the plain fit should alias here, or the area shows nothing");
    const double aliasing = deviation(smooth, fine, 40);
    QVERIFY2(aliasing <= 4, qPrintable(QString::number(aliasing)));

    // The pattern sampled at the cell pixels' centres.
    QImage ideal(CW, CH, QImage::Format_RGB32);
    const double scale = double(W) / CW;
    for (int y = 0; y < CH; ++y)
        for (int x = 0; x < CW; ++x)
            ideal.setPixel(x, y, grey(zone((x + 0.5) * scale - W / 2.0, (y + 0.5) * scale - H / 2.0)));
    const double kept = deviation(smooth, coarse, 40), full = deviation(ideal, coarse, 40);
    QVERIFY2(kept >= 0.9 * full, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(full)));
}

// A photo smaller than its cell is enlarged smoothly: along a steep ramp the
// plain fit makes steps, the smooth one small even changes.
void TestSmoothFit::enlargingShowsNoBlocks()
{
    const QString path = writeJpeg(m_dir.filePath(QStringLiteral("ramp.jpg")), 32, 24, 100,
                                   [](int x, int y) { return grey(8 * x + y); });
    const auto largestStep = [](const QImage &cell) {
        int largest = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 1; x < cell.width(); ++x)
                largest = std::max(largest, std::abs(qGreen(cell.pixel(x, y)) - qGreen(cell.pixel(x - 1, y))));
        return largest;
    };
    const QImage plain = fitPhoto(path, 320, 240, Resampling::Plain);
    const QImage smooth = fitPhoto(path, 320, 240, Resampling::Smooth);
    QVERIFY(largestStep(plain) >= 6);
    const int step = largestStep(smooth);
    QVERIFY2(step <= 3, qPrintable(QString::number(step)));
}

// A photo one pixel wide in a very wide cell: its one column enlarged some
// thousands of times: each row of the cell one colour, that of the photo's
// middle rows.
void TestSmoothFit::aThinPhotoFillsAVeryWideCell()
{
    const QString path =
        writeJpeg(m_dir.filePath(QStringLiteral("thin.jpg")), 1, 300, 90, [](int, int y) { return grey(y); });
    for (const QSize cell : {QSize(3000, 4), QSize(65500, 4)}) {
        const QImage smooth = fitPhoto(path, cell.width(), cell.height(), Resampling::Smooth);
        QCOMPARE(smooth.size(), cell);
        for (int y = 0; y < cell.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(smooth.constScanLine(y));
            QVERIFY(std::all_of(line, line + cell.width(), [&](QRgb p) { return p == line[0]; }));
        }
        QVERIFY2(std::abs(qGreen(smooth.pixel(0, 0)) - 150) <= 4,
                 qPrintable(QString::number(qGreen(smooth.pixel(0, 0)))));
    }
}

QTEST_GUILESS_MAIN(TestSmoothFit)
#include "tst_smooth_fit.moc"
