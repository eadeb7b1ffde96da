// SPDX-License-Identifier: MIT
// The framing gesture on its own, without a window: a drag inside the cell
// and Ctrl+wheel show a preview and change nothing until the gesture ends,
// then the photo is fitted with that framing as one step. The preview is
// decoded on a worker: the cell's bitmap shows until it comes, and one that
// comes after its gesture is dropped.
#include "background.h"
#include "editor/background_work.h"
#include "editor/history.h"
#include "editor/photo_commands.h"
#include "editor/photo_framing_controller.h"
#include "io/photo_file.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUndoStack>

using namespace mirale;

namespace {

const CellBounds kLeft{0, 400, 0, 600};
// Surface pixels at the ratio of 0.5 the controller is given.
const QPoint kOnPhoto(100, 150), kOnRed(300, 150);

// Two cells left and right of x = 400: a portrait photo kept with its bytes
// on the left, a photo from a package (pixels only) on the right.
struct Page
{
    TemplateModel model = PageBuilder(800, 600).mode(Mode::Fill).vertical(400);
    ScriptedPrompts prompts;
    QUndoStack history;
    PrintSettings print;
    BackgroundWork work{prompts};
    PhotoFramingController framing{model, prompts, history, work, print};
    QSignalSpy previews{&framing, &PhotoFramingController::previewChanged};
    QSignalSpy ended{&framing, &PhotoFramingController::ended};
    QSignalSpy refused{&framing, &PhotoFramingController::refused};

    explicit Page(const QString &photo)
    {
        model.images.push_back(keptPhotoIntoCell(photo, kLeft));
        model.images.emplace_back(PageBuilder::flat(4, 4, Qt::red), TPoint(400, 0), TPoint(800, 600));
        framing.setRatio(0.5);
    }
};

// Every decode under way on Qt's pool ended and its end delivered, more
// asked meanwhile included; false when they took longer than kWorkTimeout.
bool decodesSettle()
{
    for (int round = 0; round < 20; ++round) {
        if (!QThreadPool::globalInstance()->waitForDone(kWorkTimeout))
            return false;
        QCoreApplication::processEvents();
        if (QThreadPool::globalInstance()->activeThreadCount() == 0)
            return true;
    }
    return false;
}

const QColor kNotDecoded(128, 128, 128);

// Shown from the cell's bitmap, the photo dragged right: its left edge, which
// the bitmap does not hold, is grey.
bool fromTheBitmap(const QImage &shown) { return shown.pixelColor(0, shown.height() / 2) == kNotDecoded; }

// The mean difference of `a` and `b` (of one size) over a channel, where `a` is not grey.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (p == kNotDecoded)
                continue;
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            ++count;
        }
    return count ? sum / (3.0 * count) : 0;
}

} // namespace

class TestPhotoFramingController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_photo = m_dir.filePath(QStringLiteral("portrait.jpg"));
        QVERIFY(QFile::copy(QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Portrait_6.jpg"), m_photo));
        // Square, so that it overflows the left cell sideways: gradients and
        // squares of 100 pixels show where each part of it goes.
        QImage textured(2400, 2400, QImage::Format_RGB32);
        for (int y = 0; y < textured.height(); ++y)
            for (int x = 0; x < textured.width(); ++x)
                textured.setPixel(x, y, qRgb(x * 255 / 2400, y * 255 / 2400, ((x / 100 + y / 100) % 2) * 255));
        m_textured = m_dir.filePath(QStringLiteral("textured.jpg"));
        QVERIFY(textured.save(m_textured, "JPEG", 95));
    }

    // Dragged within its cell the photo shows from the preview, the model
    // untouched; released there, it is fitted with the framing, as one step.
    // Dragged out of its cell, nothing is framed: the caller moves it.
    void dragInAndOutOfTheCell_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("framed");
        QTest::newRow("released in its cell") << QPoint(110, 60) << true;
        QTest::newRow("released on the other cell") << QPoint(300, 60) << false;
        QTest::newRow("released on the cell's edge") << QPoint(200, 60) << true;
    }
    void dragInAndOutOfTheCell()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, framed);
        Page page(m_photo);
        const QImage before = page.model.images[0].bitmap;
        QSignalSpy cursors(&page.framing, &PhotoFramingController::cursorWanted);

        page.framing.dragTo(kOnPhoto, QPoint(100, 120));
        QCOMPARE(page.framing.shownIndex(), std::optional<std::size_t>(0));
        QVERIFY(!page.framing.shownBitmap().isNull());
        QCOMPARE(page.previews.size(), 1);
        QCOMPARE(page.previews[0][0].toRect(), QRect(-1, -1, 203, 303)); // the left cell, a pixel wider
        QCOMPARE(cursors[0][0].value<Qt::CursorShape>(), Qt::ClosedHandCursor);
        page.framing.dragTo(kOnPhoto, release);
        QCOMPARE(page.framing.shownIndex().has_value(), framed);
        QCOMPARE(cursors.last()[0].value<Qt::CursorShape>(), framed ? Qt::ClosedHandCursor : Qt::DragMoveCursor);
        QCOMPARE(page.model.images[0].bitmap, before);
        QCOMPARE(page.history.count(), 0);

        QCOMPARE(page.framing.endDrag(kOnPhoto, release), framed);
        if (framed) {
            // The preview stays until the photo is fitted, on a worker.
            QCOMPARE(page.framing.shownIndex(), std::optional<std::size_t>(0));
            QCOMPARE(page.history.count(), 0);
            QVERIFY(page.ended.wait(kWorkTimeout));
        }
        QVERIFY(!page.framing.shownIndex());
        QCOMPARE(page.history.count(), framed ? 1 : 0);
        QCOMPARE(page.ended.size(), framed ? 1 : 0);
        if (framed) {
            QCOMPARE(page.history.undoText(), history::frameStepName());
            QVERIFY2(page.model.images[0].framing.y > 0.5, "dragged up: the cell shows more of the lower part");
            QCOMPARE(page.model.images[0].bitmap,
                     refitPhoto(page.model.images[0], kLeft, Resampling::Plain, page.model.images[0].framing).bitmap);
        }
        QVERIFY(page.refused.isEmpty());
    }

    // Ctrl+wheel zooms by a quarter a notch once the wheel rests; where no
    // photo is, or outside the filling mode, the wheel is not taken.
    void wheelZoomsOnceAtRest()
    {
        Page page(m_photo);
        QVERIFY(!page.framing.zoomAt(QPoint(100, 400), 120)); // below the page: no photo
        QVERIFY(page.framing.zoomAt(kOnPhoto, 120));
        QCOMPARE(page.history.count(), 0);
        QCOMPARE(page.framing.shownIndex(), std::optional<std::size_t>(0));
        QVERIFY(page.ended.wait(kWorkTimeout));
        QCOMPARE(page.history.count(), 1);
        QCOMPARE(page.model.images[0].framing.zoom, 1.25);
        QVERIFY(!page.framing.shownIndex());

        page.model.mode = Mode::Edit;
        QVERIFY(!page.framing.zoomAt(kOnPhoto, 120));
    }

    // A command waits for the framing shown: it runs once the photo is
    // fitted; meanwhile, no other gesture starts.
    void commandWaitsForTheFraming()
    {
        Page page(m_photo);
        QVERIFY(page.framing.zoomAt(kOnPhoto, 120));
        int stepsSeen = -1;
        page.framing.commit([&] { stepsSeen = page.history.count(); });
        QVERIFY(page.work.isBusy());
        QCOMPARE(stepsSeen, -1);
        QVERIFY(!page.framing.zoomAt(kOnPhoto, 120));
        const qsizetype previews = page.previews.size();
        page.framing.dragTo(kOnPhoto, QPoint(100, 120));
        QCOMPARE(page.previews.size(), previews); // the drag shows nothing
        QTRY_COMPARE_WITH_TIMEOUT(stepsSeen, 1, kWorkTimeout);
        QCOMPARE(page.model.images[0].framing.zoom, 1.25);

        bool ran = false;
        page.framing.commit([&] { ran = true; }); // nothing to make: at once
        QVERIFY(ran);
    }

    // A zoom resting on one photo is made when another photo is taken; the
    // other's gesture does not start while it is made, and is not lost into
    // the first one's end: the next gesture on it works.
    void otherPhotoWhileAZoomRests_data()
    {
        QTest::addColumn<bool>("byWheel");
        QTest::newRow("dragged") << false;
        QTest::newRow("zoomed") << true;
    }
    void otherPhotoWhileAZoomRests()
    {
        QFETCH(bool, byWheel);
        Page page(m_photo);
        page.model.images[1] = keptPhotoIntoCell(m_photo, CellBounds{400, 800, 0, 600});
        QVERIFY(page.framing.zoomAt(kOnPhoto, 120));
        if (byWheel)
            QVERIFY(page.framing.zoomAt(kOnRed, 120));
        else
            page.framing.dragTo(kOnRed, kOnRed + QPoint(10, 10));
        QVERIFY(page.work.isBusy());
        QVERIFY(!page.framing.shownIndex() || *page.framing.shownIndex() == 0);
        QVERIFY2(page.ended.wait(kWorkTimeout), "the first photo's zoom was not made");
        QCOMPARE(page.history.count(), 1);
        QCOMPARE(page.model.images[0].framing.zoom, 1.25);
        QCOMPARE(page.model.images[1].framing.zoom, 1.0);

        QVERIFY(page.framing.zoomAt(kOnRed, 120));
        QCOMPARE(page.framing.shownIndex(), std::optional<std::size_t>(1));
        QVERIFY2(page.ended.wait(kWorkTimeout), "the second photo's zoom was not made");
        QCOMPARE(page.history.count(), 2);
        QCOMPARE(page.model.images[1].framing.zoom, 1.25);
    }

    // A photo from a package keeps its pixels: the gesture is refused, with why.
    void packagePhotoRefused()
    {
        Page page(m_photo);
        QVERIFY(page.framing.zoomAt(kOnRed, 120)); // taken, so the page does not scroll
        page.framing.dragTo(kOnRed, QPoint(310, 160));
        QCOMPARE(page.refused.size(), 2);
        QCOMPARE(page.refused[0][0].toString(), commands::framingRefused());
        QVERIFY(!page.framing.shownIndex());
        QVERIFY(!page.ended.wait(600));
        QCOMPARE(page.history.count(), 0);
    }

    // A photo replaced while its preview shows (an undo, a placement) is not
    // framed from the old one; a discarded gesture makes nothing either.
    void replacedOrDiscardedMakesNothing()
    {
        Page page(m_photo);
        QVERIFY(page.framing.zoomAt(kOnPhoto, 120));
        page.model.images[0].bitmap = PageBuilder::flat(4, 4, Qt::blue);
        QVERIFY(!page.framing.shownIndex());
        page.framing.commit();
        QCOMPARE(page.ended.size(), 1);
        QCOMPARE(page.history.count(), 0);

        Page other(m_photo);
        QVERIFY(other.framing.zoomAt(kOnPhoto, 120));
        other.framing.discard();
        QVERIFY(!other.framing.shownIndex());
        QVERIFY(!other.ended.wait(600));
        QCOMPARE(other.history.count(), 0);
    }

    // A press starts the preview's decode; the drag shows the cell's bitmap,
    // moved, then the preview once decoded (the same picture where both hold
    // the photo), then makes the same framing as ever. Ctrl+wheel the same,
    // from its first notch.
    void bitmapThenPreviewThenTheFraming_data()
    {
        QTest::addColumn<bool>("zoomed");
        QTest::newRow("dragged") << false;
        QTest::newRow("zoomed, then dragged") << true;
    }
    void bitmapThenPreviewThenTheFraming()
    {
        QFETCH(bool, zoomed);
        Page page(m_textured);
        const QImage before = page.model.images[0].bitmap;
        if (zoomed)
            QVERIFY(page.framing.zoomAt(kOnPhoto, 120));
        else
            page.framing.pressAt(kOnPhoto);
        page.framing.dragTo(kOnPhoto, kOnPhoto + QPoint(40, 0));
        const QImage shownFirst = page.framing.shownBitmap();
        QCOMPARE(shownFirst.size(), QSize(201, 301)); // the cell's 401 x 601 bitmap on screen
        QVERIFY2(fromTheBitmap(shownFirst), "nothing decoded yet: the photo's left edge is not in the bitmap");
        const double unmoved = meanDifference(shownFirst, before.scaled(shownFirst.size()));
        QVERIFY2(unmoved > 20, qPrintable(QStringLiteral("the bitmap moved: %1").arg(unmoved)));

        const qsizetype shown = page.previews.size();
        QTRY_VERIFY_WITH_TIMEOUT(page.previews.size() > shown, kWorkTimeout);
        const QImage decoded = page.framing.shownBitmap();
        QVERIFY2(!fromTheBitmap(decoded), "from the preview: the whole photo");
        const double apart = meanDifference(shownFirst, decoded.scaled(shownFirst.size()));
        QVERIFY2(apart < 12, qPrintable(QStringLiteral("the bitmap and the preview apart by %1").arg(apart)));
        QCOMPARE(page.model.images[0].bitmap, before);

        QVERIFY(page.framing.endDrag(kOnPhoto, kOnPhoto + QPoint(40, 0)));
        QVERIFY(page.ended.wait(kWorkTimeout));
        const image &framed = page.model.images[0];
        QCOMPARE(framed.framing.zoom, zoomed ? 1.25 : 1.0);
        QVERIFY2(framed.framing.x < 0.5, "dragged right: the cell shows more of the left part");
        QCOMPARE(framed.bitmap, refitPhoto(framed, kLeft, Resampling::Plain, framed.framing).bitmap);
    }

    // Zoomed in far, the preview is decoded again larger: the cell shows at
    // least a preview pixel for each pixel of the screen.
    void zoomDecodesALargerPreview()
    {
        Page page(m_textured);
        for (int notch = 0; notch < 8; ++notch)
            QVERIFY(page.framing.zoomAt(kOnPhoto, 120));
        QTRY_VERIFY_WITH_TIMEOUT(page.framing.shownBitmap().width() >= 201, kWorkTimeout);
        QCOMPARE(page.framing.shownIndex(), std::optional<std::size_t>(0));
    }

    // A decode that ends after its gesture (discarded, its press released as
    // a click) or after the photo was replaced is dropped: nothing repaints,
    // and the next gesture starts from the bitmap again.
    void lateDecodeDropped_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("gesture discarded") << QStringLiteral("discard");
        QTest::newRow("press released as a click") << QStringLiteral("click");
        QTest::newRow("photo replaced") << QStringLiteral("replace");
    }
    void lateDecodeDropped()
    {
        QFETCH(QString, meanwhile);
        Page page(m_textured);
        page.framing.pressAt(kOnPhoto);
        if (meanwhile == QLatin1String("click")) {
            page.framing.pressEnded();
        } else {
            page.framing.dragTo(kOnPhoto, kOnPhoto + QPoint(40, 0));
            if (meanwhile == QLatin1String("discard"))
                page.framing.discard();
            else
                page.model.images[0] = refitPhoto(page.model.images[0], kLeft, Resampling::Plain);
        }
        const qsizetype shown = page.previews.size();
        QVERIFY2(decodesSettle(), "the decode did not end in time");
        QCOMPARE(page.previews.size(), shown);
        QVERIFY(!page.framing.shownIndex());

        page.framing.dragTo(kOnPhoto, kOnPhoto + QPoint(40, 0));
        QVERIFY2(fromTheBitmap(page.framing.shownBitmap()), "the dropped preview is not shown");
        page.framing.discard();
        QVERIFY2(decodesSettle(), "the second decode did not end in time");
    }

private:
    QTemporaryDir m_dir;
    QString m_photo;
    QString m_textured;
};

QTEST_MAIN(TestPhotoFramingController)
#include "tst_photo_framing_controller.moc"
