// SPDX-License-Identifier: MIT
// A photo's look and place: turned and mirrored by hand after its own
// orientation, toned, and fitted to the area its page's margin leaves.
#include "formats/photo_format.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "photos/photo_look.h"
#include "photos/photo_placement.h"

#include "image_compare.h"
#include "page_builder.h"

#include <QFile>
#include <QTest>

using namespace mirale;

Q_DECLARE_METATYPE(mirale::Orientation)
Q_DECLARE_METATYPE(mirale::PhotoLook)
Q_DECLARE_METATYPE(mirale::PhotoTone)

namespace {

const QString kData = QStringLiteral(MIRALE_TESTDATA "/photos/");

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `upright` turned clockwise by quarter turns, then mirrored, as by hand.
QImage looked(const QImage &upright, const PhotoLook &look)
{
    QImage out = upright.transformed(QTransform().rotate(90.0 * look.quarterTurns));
    return look.mirrored ? out.mirrored(true, false) : out;
}

// The photo in `file` upright by its own orientation, RGB32.
QImage uprightFile(const QString &file)
{
    const QByteArray bytes = bytesOf(file);
    if (photoFormatOf(bytes) == PhotoFormat::Jpeg)
        return uprightPhoto(bytes);
    const DecodedPhoto decoded = decodePhoto(bytes);
    return uprightOf(decoded.stored.convertToFormat(QImage::Format_RGB32), decoded.orientation);
}

QString describe(const PhotoLook &look)
{
    return QStringLiteral("%1 turns%2").arg(look.quarterTurns).arg(look.mirrored ? QStringLiteral(", mirrored") : "");
}

// 400 x 300 cut at x = 200, lines 5 thick, photos kept with their bytes.
TemplateModel pageWithMargin(int margin)
{
    TemplateModel m = PageBuilder(400, 300).mode(Mode::Fill).vertical(200);
    m.decor.photos.margin = margin;
    return m;
}

} // namespace

class TestPhotoLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every orientation, turned and mirrored by hand, is one orientation:
    // the pixels it stands for are those turned twice.
    void orientationsCompose_data()
    {
        QTest::addColumn<Orientation>("exif");
        QTest::addColumn<PhotoLook>("look");
        for (int tag = 1; tag <= 8; ++tag)
            for (int turns = 0; turns < 4; ++turns)
                for (const bool mirrored : {false, true})
                    QTest::addRow("exif %d, %d turns%s", tag, turns, mirrored ? ", mirrored" : "")
                        << Orientation(tag) << PhotoLook{turns, mirrored};
    }
    void orientationsCompose()
    {
        QFETCH(Orientation, exif);
        QFETCH(PhotoLook, look);
        QImage stored(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                stored.setPixel(x, y, qRgb(x * 40, y * 90, 7));
        QCOMPARE(uprightOf(stored, composed(exif, look.quarterTurns, look.mirrored)),
                 looked(uprightOf(stored, exif), look));
    }

    void turnedBeforeTheFit_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<PhotoLook>("look");
        const QList<PhotoLook> looks{{1, false}, {2, false}, {3, false}, {0, true}, {1, true}, {3, true}};
        for (const char *file :
             {"orientation/f6-exif.jpg", "orientation/f5-exif.jpg", "formats/png-exif-6.png",
              "formats/webp-exif-8.webp", "formats/tiff-orientation-7.tif", "formats/heic-orientation-5.heic"})
            for (const PhotoLook &look : looks)
                QTest::addRow("%s, %s", file, qPrintable(describe(look))) << kData + QLatin1String(file) << look;
    }
    // The plain fit samples the photo turned by hand as the stretch-and-crop
    // of that turned picture does; the smooth one shows the same, filtered.
    void turnedBeforeTheFit()
    {
        QFETCH(QString, file);
        QFETCH(PhotoLook, look);
        const QByteArray bytes = bytesOf(file);
        const QImage upright = uprightFile(file);
        const QImage turned = looked(upright, look);
        QCOMPARE(fitPhoto(bytes, 37, 23, Resampling::Plain, Framing{}, look), fitReference(turned, 37, 23));
        const QImage smooth = fitPhoto(bytes, 37, 23, Resampling::Smooth, Framing{}, look);
        const double near = testing::meanDifference(smooth, fitReference(turned, 37, 23));
        const double away = testing::meanDifference(smooth, fitReference(upright, 37, 23));
        QVERIFY2(near < 10 && near * 3 < away, qPrintable(QStringLiteral("%1 against %2").arg(near).arg(away)));
        // The record keeps the look and the size its framing works on.
        const image placed = keptPhotoIntoCell(file, CellBounds{0, 60, 0, 40});
        const image refitted =
            refitPhoto(placed, PhotoTarget{{0, 60, 0, 40}, {0, 60, 0, 40}}, Resampling::Plain, {}, look);
        QCOMPARE(refitted.look, look);
        QCOMPARE(refitted.photoSize, turned.size());
        QCOMPARE(refitted.bitmap, fitPhoto(bytes, 61, 41, Resampling::Plain, Framing{}, look));
        // Fitted again (framed, moved), it keeps its look.
        QCOMPARE(refitPhoto(refitted, CellBounds{0, 60, 0, 40}, Resampling::Plain).bitmap, refitted.bitmap);
    }

    void tones_data()
    {
        QTest::addColumn<PhotoTone>("tone");
        QTest::addColumn<Resampling>("resampling");
        QTest::newRow("black and white") << PhotoTone::Grey << Resampling::Plain;
        QTest::newRow("black and white, smooth") << PhotoTone::Grey << Resampling::Smooth;
        QTest::newRow("sepia") << PhotoTone::Sepia << Resampling::Plain;
        QTest::newRow("sepia, smooth") << PhotoTone::Sepia << Resampling::Smooth;
    }
    // Laid on the fitted pixels: Rec. 601 luma for black and white, the
    // usual sepia matrix, each within a level of the exact values.
    void tones()
    {
        QFETCH(PhotoTone, tone);
        QFETCH(Resampling, resampling);
        const QByteArray bytes = bytesOf(kData + QStringLiteral("orientation/Landscape_6.jpg"));
        const QImage toned = fitPhoto(bytes, 120, 90, resampling, Framing{}, PhotoLook{1, false, tone});
        const QImage reference = fitPhoto(bytes, 120, 90, resampling, Framing{}, PhotoLook{1});
        QCOMPARE(toned.size(), reference.size());
        for (int y = 0; y < toned.height(); ++y)
            for (int x = 0; x < toned.width(); ++x) {
                const QRgb c = reference.pixel(x, y), t = toned.pixel(x, y);
                const double r = qRed(c), g = qGreen(c), b = qBlue(c);
                const QList<double> want = tone == PhotoTone::Grey
                    ? QList<double>(3, 0.299 * r + 0.587 * g + 0.114 * b)
                    : QList<double>{std::min(255.0, 0.393 * r + 0.769 * g + 0.189 * b),
                                    std::min(255.0, 0.349 * r + 0.686 * g + 0.168 * b),
                                    std::min(255.0, 0.272 * r + 0.534 * g + 0.131 * b)};
                const QList<int> got{qRed(t), qGreen(t), qBlue(t)};
                for (int k = 0; k < 3; ++k)
                    if (std::abs(got[k] - want[k]) > 1.01)
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) channel %3: %4 for %5")
                                             .arg(x)
                                             .arg(y)
                                             .arg(k)
                                             .arg(got[k])
                                             .arg(want[k])));
            }
    }

    // A photo fills the area its page's margin leaves; its record keeps the
    // cell, whichever way it was placed.
    void fittedToTheArea_data()
    {
        QTest::addColumn<int>("margin");
        QTest::newRow("no margin: the whole cell") << 0;
        QTest::newRow("12 pixels") << 12;
        QTest::newRow("wider than the cell: one pixel") << 300;
    }
    void fittedToTheArea()
    {
        QFETCH(int, margin);
        const TemplateModel page = pageWithMargin(margin);
        const CellBounds cell{0, 200, 0, 300};
        const PhotoTarget target = photoTarget(page, cell);
        QCOMPARE(target.area, photoArea(cell, page.decor.photos, 400, 300, 5));
        if (margin == 0)
            QCOMPARE(target.area, cell);
        const QString file = kData + QStringLiteral("orientation/Landscape_1.jpg");
        const QByteArray bytes = bytesOf(file);
        const QSize area(int(target.area.width()), int(target.area.height()));
        for (const image &placed : {photoIntoCell(file, target), keptPhotoIntoCell(file, target),
                                    photoIntoCell(bytes, file, target), keptPhotoIntoCell(bytes, file, target)}) {
            QCOMPARE(placed.hautGauche, TPoint(0, 0));
            QCOMPARE(placed.basdroit, TPoint(200, 300));
            QCOMPARE(placed.bitmap, fitPhoto(bytes, area.width(), area.height(), Resampling::Plain, Framing{}));
        }
    }

    // A new margin: every photo fitted again to its new area, with its
    // framing and look; a package's photo keeps its pixels.
    void refitForANewStyle()
    {
        TemplateModel page = pageWithMargin(0);
        const CellBounds left{0, 200, 0, 300}, right{200, 400, 0, 300};
        const QString file = kData + QStringLiteral("orientation/Landscape_3.jpg");
        page.images.push_back(refitPhoto(keptPhotoIntoCell(file, left), PhotoTarget{left, left}, Resampling::Plain,
                                         Framing{2.0, 0.2, 0.7}, PhotoLook{1, true, PhotoTone::Sepia}));
        page.images.push_back(
            {PageBuilder::flat(30, 20), TPoint(right.gauche, right.haut), TPoint(right.droite, right.bas)});
        const PhotoStyle style{25, 3, 0, 8};
        const std::optional<std::vector<image>> refitted = refitForStyle(page, style, Resampling::Smooth);
        QVERIFY(refitted);
        QCOMPARE(refitted->size(), std::size_t(2));
        TemplateModel styled = page;
        styled.decor.photos = style;
        const image &photo = (*refitted)[0];
        QCOMPARE(photo.look, page.images[0].look);
        QCOMPARE(photo.framing, page.images[0].framing);
        QCOMPARE(photo.hautGauche, page.images[0].hautGauche);
        QCOMPARE(
            photo.bitmap,
            refitPhoto(page.images[0], photoTarget(styled, left), Resampling::Smooth, page.images[0].framing).bitmap);
        QCOMPARE(photo.bitmap.width(), int(photoArea(styled, left).width()));
        QCOMPARE((*refitted)[1].bitmap, page.images[1].bitmap);

        // Stopped: nothing comes back. A photo that cannot be fitted: what it threw.
        QVERIFY(!refitForStyle(page, style, Resampling::Plain, [](double) { return false; }));
        page.images[0].photo = QByteArray("ce n'est pas une photo");
        QVERIFY_THROWS_EXCEPTION(Error, refitForStyle(page, style, Resampling::Plain));
    }
};

QTEST_GUILESS_MAIN(TestPhotoLook)
#include "tst_photo_look.moc"
