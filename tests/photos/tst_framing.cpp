// SPDX-License-Identifier: MIT
// Framing a photo in its cell: moved and zoomed fits keep the cell covered,
// the centred framing is the fresh placement pixel for pixel, and the preview
// shows the part of the photo the fit will take.
#include "image_compare.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "model/rounding.h"
#include "photos/framing.h"
#include "photos/photo_placement.h"

#include <QtTest>

using namespace mirale;

namespace {

QString data(const QString &name) { return QStringLiteral(MIRALE_TESTDATA "/photos/orientation/") + name; }

// The plain framed cell done the slow way: the whole upright photo stretched
// to the framed scaled size, then the band copied out.
QImage framedReference(const QImage &upright, int CW, int CH, const Framing &framing)
{
    const CoverFit f = framedFit(upright.width(), upright.height(), CW, CH, framing);
    QImage cell(CW, CH, QImage::Format_RGB32);
    for (int j = 0; j < CH; ++j) {
        const int ry = int(f.bandY) + nearestSource(j, int(f.bandHeight), CH);
        const auto *src = reinterpret_cast<const QRgb *>(
            upright.constScanLine(nearestSource(ry, upright.height(), int(f.redimHeight))));
        auto *dst = reinterpret_cast<QRgb *>(cell.scanLine(j));
        for (int i = 0; i < CW; ++i) {
            const int rx = int(f.bandX) + nearestSource(i, int(f.bandWidth), CW);
            dst[i] = src[nearestSource(rx, upright.width(), int(f.redimWidth))];
        }
    }
    return cell;
}

// The same with a filtered resize (Qt's), for the smooth fit.
QImage filteredReference(const QImage &upright, int CW, int CH, const Framing &framing)
{
    const CoverFit f = framedFit(upright.width(), upright.height(), CW, CH, framing);
    return upright.scaled(int(f.redimWidth), int(f.redimHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .copy(int(f.bandX), int(f.bandY), int(f.bandWidth), int(f.bandHeight))
        .scaled(CW, CH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestFraming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Back to the centre is the placement of a fresh photo, to the pixel,
    // from the kept bytes as from the file, whatever the turn.
    void centredIsTheFreshPlacement_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("resampling");
        for (const char *name : {"Landscape_1.jpg", "Landscape_6.jpg", "Portrait_3.jpg", "Portrait_8.jpg"})
            for (const Resampling r : {Resampling::Plain, Resampling::Smooth})
                QTest::addRow("%s %s", name, r == Resampling::Plain ? "plain" : "smooth")
                    << QString::fromLatin1(name) << int(r);
    }
    void centredIsTheFreshPlacement()
    {
        QFETCH(QString, file);
        QFETCH(int, resampling);
        const QByteArray bytes = readPhotoFile(data(file));
        for (const QSize cell : {QSize(97, 61), QSize(40, 130)})
            QCOMPARE(fitPhoto(bytes, cell.width(), cell.height(), Resampling(resampling), Framing{}),
                     fitPhoto(data(file), cell.width(), cell.height(), Resampling(resampling)));
    }

    // Dragged as far as it goes, zoomed in, zoomed beyond the limits: the
    // plain fit is always the slow reference of the framing it ends with,
    // and that framing keeps the cell covered.
    void framedFits_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("zoom"); // factor, around the cell's middle
        QTest::addColumn<Framing>("expected");
        // Landscape photos in a square cell overflow left and right.
        QTest::newRow("dragged right: the photo's left edge shows")
            << "Landscape_1.jpg" << QSize(60, 60) << 1e6 << 0.0 << 1.0 << Framing{1, 0, 0.5};
        QTest::newRow("dragged left, turned photo")
            << "Landscape_6.jpg" << QSize(60, 60) << -1e6 << 0.0 << 1.0 << Framing{1, 1, 0.5};
        QTest::newRow("dragged up and down where nothing overflows")
            << "Landscape_1.jpg" << QSize(60, 60) << 0.0 << 1e6 << 1.0 << Framing{1, 0.5, 0.5};
        QTest::newRow("zoomed in twice around the middle")
            << "Portrait_5.jpg" << QSize(50, 80) << 0.0 << 0.0 << 2.0 << Framing{2, 0.5, 0.5};
        QTest::newRow("zoomed in beyond the limit")
            << "Landscape_3.jpg" << QSize(50, 40) << 0.0 << 0.0 << 1000.0 << Framing{kMaxFramingZoom, 0.5, 0.5};
        QTest::newRow("zoomed out below the cover fit")
            << "Landscape_3.jpg" << QSize(50, 40) << 0.0 << 0.0 << 0.25 << Framing{};
        QTest::newRow("zoomed, then dragged into the corner")
            << "Portrait_8.jpg" << QSize(70, 70) << -1e6 << 1e6 << 3.0 << Framing{3, 1, 0};
    }
    void framedFits()
    {
        QFETCH(QString, file);
        QFETCH(QSize, cell);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, zoom);
        QFETCH(Framing, expected);
        const QByteArray bytes = readPhotoFile(data(file));
        const QSize photo = uprightPhotoSize(bytes);
        Framing framing = zoomedFraming(Framing{}, photo, cell, zoom, QPointF(cell.width() / 2.0, cell.height() / 2.0));
        framing = pannedFraming(framing, photo, cell, dx, dy);
        QCOMPARE(framing.zoom, expected.zoom);
        // Zooming around the middle of a centred band lands within a pixel of the middle.
        QVERIFY2(std::abs(framing.x - expected.x) < 0.02 && std::abs(framing.y - expected.y) < 0.02,
                 qPrintable(QStringLiteral("x %1, y %2").arg(framing.x).arg(framing.y)));

        const CoverFit f = framedFit(photo.width(), photo.height(), cell.width(), cell.height(), framing);
        QVERIFY(f.redimWidth >= cell.width() && f.redimHeight >= cell.height());
        QVERIFY(f.bandX >= 0 && f.bandX + f.bandWidth <= f.redimWidth);
        QVERIFY(f.bandY >= 0 && f.bandY + f.bandHeight <= f.redimHeight);
        const QImage upright = readUprightPhoto(data(file));
        QCOMPARE(fitPhoto(bytes, cell.width(), cell.height(), Resampling::Plain, framing),
                 framedReference(upright, cell.width(), cell.height(), framing));
        // The smooth fit frames the same part of the photo (as in the smooth
        // fit's own tests, a part shifted by a few pixels differs by far more).
        const QImage smooth = fitPhoto(bytes, cell.width(), cell.height(), Resampling::Smooth, framing);
        const double diff =
            testing::meanDifference(smooth, filteredReference(upright, cell.width(), cell.height(), framing));
        QVERIFY2(diff < 8, qPrintable(QStringLiteral("the smooth fit differs by %1").arg(diff)));
    }

    // A zoom keeps the photo point under the mouse where it is.
    void zoomKeepsThePointUnderTheMouse()
    {
        const QSize photo(3000, 2000), cell(400, 400);
        const QPointF at(100, 300);
        const auto photoPointAt = [&](const Framing &framing) {
            const CoverFit f = framedFit(photo.width(), photo.height(), cell.width(), cell.height(), framing);
            return QPointF((double(f.bandX) + at.x()) / double(f.redimWidth),
                           (double(f.bandY) + at.y()) / double(f.redimHeight));
        };
        Framing framing;
        for (const double factor : {1.25, 1.25, 2.0, 0.8}) {
            const Framing next = zoomedFraming(framing, photo, cell, factor, at);
            const QPointF before = photoPointAt(framing), after = photoPointAt(next);
            // Within one scaled pixel (the band starts on whole pixels).
            const CoverFit f = framedFit(photo.width(), photo.height(), cell.width(), cell.height(), next);
            QVERIFY2(std::abs(before.x() - after.x()) * double(f.redimWidth) <= 1.0
                         && std::abs(before.y() - after.y()) * double(f.redimHeight) <= 1.0,
                     qPrintable(QStringLiteral("zoom %1").arg(next.zoom)));
            framing = next;
        }
    }

    // The resolution a photo prints at in its cell: the print resolution
    // times the photo pixels per cell pixel on the limiting side.
    void printResolution_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<int>("expected"); // at 300 dpi
        QTest::newRow("a 24 MP photo in a 2000 x 2000 cell")
            << QSize(6000, 4000) << QSize(2000, 2000) << Framing{} << 600;
        // 150 x 103 covering 879 x 1238: scaled to 1803 x 1238, 103 / 1238 of a pixel each.
        QTest::newRow("a small photo in a large cell") << QSize(150, 103) << QSize(879, 1238) << Framing{} << 25;
        // A 6000 x 1000 panorama covering a tall 500 x 1500 cell: its height limits.
        QTest::newRow("a panorama in a tall cell") << QSize(6000, 1000) << QSize(500, 1500) << Framing{} << 200;
        QTest::newRow("zoomed in twice, half as many pixels")
            << QSize(6000, 4000) << QSize(2000, 2000) << Framing{2, 0.3, 0.5} << 300;
    }
    void printResolution()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, cell);
        QFETCH(Framing, framing);
        QFETCH(int, expected);
        image placed(QImage(4, 4, QImage::Format_RGB32), TPoint(10, 20),
                     TPoint(10 + cell.width() - 1, 20 + cell.height() - 1), QStringLiteral("photo.jpg"), {}, framing);
        placed.photoSize = photo;
        QCOMPARE(mirale::printResolution(placed, 300), expected);
        QCOMPARE(lowResolutionWarning(96, 300),
                 QStringLiteral("Résolution faible : 96 dpi à l'impression (300 dpi demandés)"));
    }

    // The preview's band is the fit's band, in preview pixels.
    void previewShowsTheFittedPart()
    {
        const QByteArray bytes = readPhotoFile(data(QStringLiteral("Portrait_6.jpg")));
        const QSize photo = uprightPhotoSize(bytes), cell(90, 60);
        const QImage preview = framingPreview(bytes, photo / 4);
        QVERIFY(preview.width() >= photo.width() / 4 && preview.width() < photo.width());
        const Framing framing{2.5, 0.2, 0.9};
        const QRect band = previewBand(preview.size(), photo, cell, framing).toAlignedRect();
        const QImage shown = preview.copy(band).scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage fitted = fitPhoto(bytes, cell.width(), cell.height(), Resampling::Smooth, framing);
        QVERIFY2(testing::meanDifference(shown.convertToFormat(QImage::Format_RGB32), fitted) < 12,
                 "the preview shows another part of the photo");
    }
};

QTEST_MAIN(TestFraming)
#include "tst_framing.moc"
