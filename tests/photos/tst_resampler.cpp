// SPDX-License-Identifier: MIT
// The smooth fit's resampler: weight tables that keep flat areas flat and
// ramps where they belong, edges repeated, and code paths (portable, SSE2,
// AVX2) that all compute what the tables say, whatever the sizes, strides
// and offsets.
#include "photos/resampler.h"

#include <QtTest>

#include <cmath>

using namespace mirale;

namespace {

// Input pixel k's weight in output pixel i, 0 outside its taps.
int weightOf(const ResampleWeights &w, int i, int k)
{
    const int t = k - w.first[std::size_t(i)];
    return t >= 0 && t < w.taps ? w.coefficients[std::size_t(i) * std::size_t(w.taps) + std::size_t(t)] : 0;
}

// Pixels with sharp edges and extremes, so that the filters' lobes overshoot.
QImage testPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int r = (x + y) % 3 == 0 ? 255 : 0;
            picture.setPixel(x, y, qRgb(r, int(seed >> 24), (x * 37 + y * 11) % 256));
        }
    return picture;
}

} // namespace

class TestResampler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void weights_data();
    void weights();
    void everyPathComputesTheTables_data();
    void everyPathComputesTheTables();
};

void TestResampler::weights_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("a half-size decode's band into its cell") << 3555 << 2000;
    QTest::newRow("shrunk a little") << 17 << 16;
    QTest::newRow("shrunk by an odd factor") << 10 << 3;
    QTest::newRow("all into one pixel") << 750 << 1;
    QTest::newRow("kept") << 7 << 7;
    QTest::newRow("enlarged") << 5 << 23;
    QTest::newRow("one pixel enlarged") << 1 << 5;
    QTest::newRow("one pixel kept") << 1 << 1;
    QTest::newRow("two pixels enlarged a lot") << 2 << 3000;
}

// Each output pixel's coefficients sum to exactly one, lie inside the input
// and mirror those of the pixel across the middle (the edges are treated
// alike); away from the edges, a ramp comes out at the output pixel's centre
// (a scale wrong by a pixel or half a pixel shows there).
void TestResampler::weights()
{
    QFETCH(int, in);
    QFETCH(int, out);
    const ResampleWeights w = resampleWeights(in, out);
    QCOMPARE(int(w.first.size()), out);
    QCOMPARE(int(w.coefficients.size()), out * w.taps);
    QVERIFY(w.taps >= 1 && w.taps <= in);
    for (int i = 0; i < out; ++i) {
        const int first = w.first[std::size_t(i)];
        QVERIFY(first >= 0 && first + w.taps <= in);
        int sum = 0;
        double moment = 0;
        for (int k = first; k < first + w.taps; ++k) {
            sum += weightOf(w, i, k);
            moment += weightOf(w, i, k) * (k + 0.5);
            // Rounded from each side, within a unit.
            if (std::abs(weightOf(w, i, k) - weightOf(w, out - 1 - i, in - 1 - k)) > 1)
                QFAIL(qPrintable(QStringLiteral("pixel %1, input %2: %3 against %4 mirrored")
                                     .arg(i)
                                     .arg(k)
                                     .arg(weightOf(w, i, k))
                                     .arg(weightOf(w, out - 1 - i, in - 1 - k))));
        }
        QCOMPARE(sum, 1 << kResampleBits);
        if (first > 0 && first + w.taps < in) {
            const double centre = (i + 0.5) * in / out;
            // Sampled Lanczos weights move a ramp by a hundredth of a pixel.
            QVERIFY2(std::abs(moment / sum - centre) < 0.05,
                     qPrintable(QStringLiteral("pixel %1: %2, not %3").arg(i).arg(moment / sum).arg(centre)));
        }
    }
    if (in == out)
        for (int i = 0; i < out; ++i)
            QCOMPARE(weightOf(w, i, i), 1 << kResampleBits);
    if (in == 1)
        QCOMPARE(weightOf(w, out / 2, 0), 1 << kResampleBits);
}

void TestResampler::everyPathComputesTheTables_data()
{
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("rowPixels");
    QTest::newRow("shrunk, odd widths, inside a wider row") << QSize(37, 29) << QSize(13, 11) << 3 << 45;
    QTest::newRow("shrunk, width a multiple of 8") << QSize(64, 40) << QSize(24, 15) << 0 << 64;
    QTest::newRow("enlarged") << QSize(5, 4) << QSize(23, 17) << 1 << 6;
    QTest::newRow("one pixel into many") << QSize(1, 1) << QSize(9, 7) << 0 << 1;
    QTest::newRow("into one pixel") << QSize(31, 9) << QSize(1, 1) << 2 << 33;
    QTest::newRow("one column widened") << QSize(1, 30) << QSize(300, 4) << 5 << 7;
    QTest::newRow("shrunk one way, enlarged the other") << QSize(40, 3) << QSize(7, 20) << 0 << 40;
    QTest::newRow("kept") << QSize(33, 17) << QSize(33, 17) << 1 << 35;
}

// Every path gives the same pixels, within rounding of what the weight
// tables give in floating point, with alpha opaque; keeping the size keeps
// every pixel.
void TestResampler::everyPathComputesTheTables()
{
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    QFETCH(int, offset);
    QFETCH(int, rowPixels);
    const QImage picture = testPicture(in.width(), in.height());

    const ResampleWeights across = resampleWeights(in.width(), out.width());
    const ResampleWeights down = resampleWeights(in.height(), out.height());
    const double unit = 1 << kResampleBits;
    QImage expected(out, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            double channels[3] = {0, 0, 0};
            for (int k = 0; k < in.height(); ++k)
                for (int m = 0; m < in.width(); ++m) {
                    const double w = weightOf(down, y, k) / unit * weightOf(across, x, m) / unit;
                    const QRgb p = picture.pixel(m, k);
                    channels[0] += w * qRed(p);
                    channels[1] += w * qGreen(p);
                    channels[2] += w * qBlue(p);
                }
            const auto level = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
            expected.setPixel(x, y, qRgb(level(channels[0]), level(channels[1]), level(channels[2])));
        }

    QImage first;
    for (const ResampleCode code : resampleCodes()) {
        QImage result(out, QImage::Format_RGB32);
        result.fill(Qt::transparent);
        int row = 0;
        resample(
            in.width(), in.height(), rowPixels, offset,
            [&](QRgb *pixels) {
                // Outside the picture's columns, colours that would show.
                std::fill(pixels, pixels + rowPixels, qRgb(255, 0, 255));
                std::memcpy(pixels + offset, picture.constScanLine(row++), std::size_t(in.width()) * sizeof(QRgb));
            },
            result, code);
        QVERIFY(row <= in.height());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb got = result.pixel(x, y), want = expected.pixel(x, y);
                if (qAlpha(got) != 255 || std::abs(qRed(got) - qRed(want)) > 1
                    || std::abs(qGreen(got) - qGreen(want)) > 1 || std::abs(qBlue(got) - qBlue(want)) > 1)
                    QFAIL(qPrintable(QStringLiteral("path %1, (%2, %3): %4, not %5")
                                         .arg(int(code))
                                         .arg(x)
                                         .arg(y)
                                         .arg(got, 8, 16)
                                         .arg(want, 8, 16)));
            }
        if (first.isNull())
            first = result;
        else
            QCOMPARE(result, first);
        if (in == out)
            QCOMPARE(result, picture);
    }
}

QTEST_GUILESS_MAIN(TestResampler)
#include "tst_resampler.moc"
