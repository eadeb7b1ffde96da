// SPDX-License-Identifier: MIT
// The memory of the photo decoders, shared by the photos decoded at once:
// every decoder takes what it will allocate before decoding, waits while
// other photos hold the budget, holds its picture's share as long as the
// picture lives, and a photo needing more than the whole budget is refused.
#include "formats/decode_budget.h"
#include "formats/photo_format.h"
#include "io/package.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "model/limits.h"
#include "photos/photo_placement.h"
#include "photos/photo_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <optional>

using namespace mirale;

namespace {

const QString kData = QStringLiteral(MIRALE_TESTDATA "/");

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template<typename T>
bool ready(const std::future<T> &f)
{
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// How a photo is decoded: fitted into a cell (a JPEG row by row), or whole
// for a preview.
enum class Use { Fit, Preview };

} // namespace

class TestDecodeBudget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sharesGoInArrival();
    void aloneBeyondTheWholeIsRefused();
    void everyDecoderWaitsForItsShare_data();
    void everyDecoderWaitsForItsShare();
    void packageBitmapWaitsForItsShare();
    void pictureKeepsItsShare_data();
    void pictureKeepsItsShare();
};

// Shares are served in the order they were asked for: a small one that
// would fit does not overtake a large one waiting before it.
void TestDecodeBudget::sharesGoInArrival()
{
    DecodeBudget budget(100);
    std::optional<DecoderMemory> held(std::in_place, 60, QStringLiteral("trop"), budget);
    std::future<void> large =
        std::async(std::launch::async, [&] { DecoderMemory m(50, QStringLiteral("trop"), budget); });
    QTRY_COMPARE_WITH_TIMEOUT(budget.waiting(), 1, 5000);
    std::future<void> small =
        std::async(std::launch::async, [&] { DecoderMemory m(10, QStringLiteral("trop"), budget); });
    QTRY_COMPARE_WITH_TIMEOUT(budget.waiting(), 2, 5000);
    QTest::qWait(50);
    QVERIFY2(!ready(small), "a small share overtook a large one waiting before it");
    held->shrinkTo(55); // the large one still does not fit, the small one would
    QTest::qWait(50);
    QCOMPARE(budget.waiting(), 2);
    held.reset();
    QTRY_VERIFY_WITH_TIMEOUT(ready(large) && ready(small), 5000);
    QCOMPARE(budget.held(), 0);
}

void TestDecodeBudget::aloneBeyondTheWholeIsRefused()
{
    DecodeBudget budget(100);
    DecoderMemory all(100, QStringLiteral("trop"), budget);
    try {
        DecoderMemory more(101, QStringLiteral("Photo trop grande : 9 x 9 pixels."), budget);
        QFAIL("took more than the whole budget");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Photo trop grande : 9 x 9 pixels."));
    }
    QCOMPARE(budget.waiting(), 0); // refused at once, not after the others
    QCOMPARE(budget.held(), 100);
}

void TestDecodeBudget::everyDecoderWaitsForItsShare_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Use>("use");
    QTest::newRow("JPEG, fitted row by row") << "photos/orientation/Landscape_1.jpg" << Use::Fit;
    QTest::newRow("JPEG, decoded whole") << "photos/orientation/Landscape_6.jpg" << Use::Preview;
    QTest::newRow("HEIF") << "photos/formats/heic-orientation-6.heic" << Use::Fit;
    QTest::newRow("PNG, 16 bits") << "photos/formats/png-16bit.png" << Use::Fit;
    QTest::newRow("PNG, transparent") << "photos/formats/png-alpha.png" << Use::Fit;
    QTest::newRow("WebP") << "photos/formats/webp-exif-8.webp" << Use::Fit;
    QTest::newRow("TIFF") << "photos/formats/tiff-orientation-7.tif" << Use::Fit;
}

// With the process's budget all but taken, each decoder waits before it
// decodes; once the budget is given back, the photo comes out as ever.
void TestDecodeBudget::everyDecoderWaitsForItsShare()
{
    QFETCH(QString, file);
    QFETCH(Use, use);
    const QByteArray bytes = bytesOf(kData + file);
    QVERIFY(!bytes.isEmpty());
    DecodeBudget &budget = DecodeBudget::shared();
    QCOMPARE(budget.held(), 0);
    const auto decode = [&] {
        return use == Use::Fit ? fitPhoto(bytes, 30, 20, Resampling::Plain, Framing{})
                               : PhotoSource(bytes).preview(QSize(16, 16));
    };
    const QImage alone = decode();
    QVERIFY(!alone.isNull());

    std::optional<DecoderMemory> others(std::in_place, budget.total() - 1024, QStringLiteral("trop"));
    std::future<QImage> waiting = std::async(std::launch::async, decode);
    QTRY_COMPARE_WITH_TIMEOUT(budget.waiting(), 1, 5000);
    QVERIFY(!ready(waiting));
    others.reset();
    QTRY_VERIFY_WITH_TIMEOUT(ready(waiting), 10000);
    QCOMPARE(waiting.get(), alone);
    QCOMPARE(budget.held(), 0);
}

// The bitmaps of a package are decoded within the same budget.
void TestDecodeBudget::packageBitmapWaitsForItsShare()
{
    QTemporaryDir tmp;
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::darkCyan);
    const QString archive = tmp.filePath(QStringLiteral("photos.me"));
    exportPackage({{bitmap, TPoint(0, 0), TPoint(40, 30)}}, tmp.filePath(QStringLiteral("out")), archive);
    DecodeBudget &budget = DecodeBudget::shared();
    std::optional<DecoderMemory> others(std::in_place, budget.total() - 1024, QStringLiteral("trop"));
    std::future<std::vector<image>> waiting =
        std::async(std::launch::async, [&] { return importPackage(archive, tmp.filePath(QStringLiteral("in"))); });
    QTRY_COMPARE_WITH_TIMEOUT(budget.waiting(), 1, 5000);
    others.reset();
    QTRY_VERIFY_WITH_TIMEOUT(ready(waiting), 10000);
    const std::vector<image> got = waiting.get();
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got[0].bitmap, bitmap);
    QCOMPARE(budget.held(), 0);
}

void TestDecodeBudget::pictureKeepsItsShare_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("HEIF, opaque: libheif's own pixels") << "photos/formats/heic-orientation-6.heic";
    QTest::newRow("PNG, 16 bits") << "photos/formats/png-16bit.png";
    QTest::newRow("PNG, transparent") << "photos/formats/png-alpha.png";
    QTest::newRow("WebP") << "photos/formats/webp-exif-8.webp";
    QTest::newRow("TIFF") << "photos/formats/tiff-orientation-7.tif";
}

// Once decoded, a photo holds the share of the picture it keeps, no more,
// until it goes.
void TestDecodeBudget::pictureKeepsItsShare()
{
    QFETCH(QString, file);
    DecodeBudget &budget = DecodeBudget::shared();
    {
        const DecodedPhoto photo = decodePhoto(bytesOf(kData + file));
        QVERIFY(!photo.stored.isNull());
        QCOMPARE(photo.memory.bytes(), photo.stored.sizeInBytes());
        QCOMPARE(budget.held(), photo.stored.sizeInBytes());
    }
    QCOMPARE(budget.held(), 0);
}

QTEST_GUILESS_MAIN(TestDecodeBudget)
#include "tst_decode_budget.moc"
