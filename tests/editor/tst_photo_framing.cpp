// SPDX-License-Identifier: MIT
// Framing a placed photo in its cell: the commands (moved, zoomed, back to
// the centre, each one step), photos without their file any more, photos from
// a package, and the mouse gestures of the editor window.
#include "background.h"
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/history.h"
#include "editor/photo_commands.h"
#include "editor/print_commands.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

using namespace mirale;

namespace {

const QString kPhotos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");

// 800 x 600 in two cells, left and right of x = 400.
TemplateModel twoCells() { return PageBuilder(800, 600).mode(Mode::Fill).vertical(400); }

const CellBounds kLeft{0, 400, 0, 600};

// The framing commands over one page, each waited for: its outcome.
struct Commands
{
    TemplateModel &m;
    ScriptedPrompts &prompts;
    QUndoStack &history;
    BackgroundWork work{prompts};

    std::optional<bool> place(const QString &file, int x, int y)
    {
        return outcomeOf([&](auto then) {
            commands::placePhotosAt(m, prompts, history, work, {file}, x, y, Resampling::Plain, {}, then);
        });
    }
    std::optional<bool> frame(std::size_t index, const Framing &framing)
    {
        return outcomeOf([&](auto then) {
            commands::framePhoto(m, prompts, history, work, index, framing, Resampling::Plain, then);
        });
    }
    std::optional<bool> recentre(int x, int y)
    {
        return outcomeOf(
            [&](auto then) { commands::recentrePhotoAt(m, prompts, history, work, x, y, Resampling::Plain, then); });
    }
    std::optional<bool> move(QPoint from, QPoint to)
    {
        return outcomeOf([&](auto then) {
            commands::movePhoto(m, prompts, history, work, from.x(), from.y(), to.x(), to.y(), Resampling::Plain, then);
        });
    }
    std::optional<bool> smooth(PrintSettings &settings, QSettings &store)
    {
        return outcomeOf([&](auto then) {
            commands::switchResampling(m, prompts, history, work, settings, Resampling::Smooth, store, then);
        });
    }
};

const std::optional<bool> kDone = true, kNothing = false;

} // namespace

class TestPhotoFraming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A copy of the photo, removed once placed: framing works from the kept bytes.
        m_file = m_dir.filePath(QStringLiteral("portrait.jpg"));
        QFile::remove(m_file);
        QVERIFY(QFile::copy(kPhotos + QStringLiteral("Portrait_6.jpg"), m_file));
        m_bytes = readPhotoFile(m_file);
        m_fresh = photoIntoCell(m_file, kLeft).bitmap;
    }

    // Moved, zoomed, then back to the centre: each is one step that undoes
    // and redoes, the pixels are the fit of the framing asked, and the centre
    // is the fresh placement pixel for pixel.
    void framingSteps()
    {
        TemplateModel m = twoCells();
        ScriptedPrompts prompts;
        QUndoStack history;
        Commands run{m, prompts, history};
        QCOMPARE(run.place(m_file, 100, 100), kDone);
        QVERIFY(QFile::remove(m_file));
        QCOMPARE(m.images.size(), std::size_t(1));
        QCOMPARE(m.images[0].bitmap, m_fresh);
        QCOMPARE(m.images[0].photo, m_bytes);

        const Framing moved{1, 0.1, 0.5}, zoomed{2.5, 0.8, 0.3};
        QCOMPARE(run.frame(0, moved), kDone);
        QCOMPARE(run.frame(0, zoomed), kDone);
        QCOMPARE(run.frame(0, zoomed), kNothing); // no change, no step
        QCOMPARE(m.images[0].framing, zoomed);
        QCOMPARE(m.images[0].bitmap, fitPhoto(m_bytes, 401, 601, Resampling::Plain, zoomed));
        QCOMPARE(history.count(), 3);
        QCOMPARE(history.undoText(), history::frameStepName());

        history.undo();
        QCOMPARE(m.images[0].framing, moved);
        QCOMPARE(m.images[0].bitmap, fitPhoto(m_bytes, 401, 601, Resampling::Plain, moved));
        history.redo();
        QCOMPARE(m.images[0].framing, zoomed);

        QCOMPARE(run.recentre(200, 300), kDone);
        QVERIFY(m.images[0].framing.isCentred());
        QCOMPARE(m.images[0].bitmap, m_fresh);
        QCOMPARE(run.recentre(200, 300), kNothing); // centred already
        QVERIFY(prompts.texts().isEmpty());
    }

    // Without its file, a placed photo still moves to another cell (fitted
    // anew there, centred) and follows the smoothing, framing kept.
    void keptBytesOutliveTheFile()
    {
        TemplateModel m = twoCells();
        ScriptedPrompts prompts;
        QUndoStack history;
        Commands run{m, prompts, history};
        QCOMPARE(run.place(m_file, 100, 100), kDone);
        QVERIFY(QFile::remove(m_file));
        const Framing framing{1.5, 0.2, 0.9};
        QCOMPARE(run.frame(0, framing), kDone);

        PrintSettings settings;
        QSettings store(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        QCOMPARE(run.smooth(settings, store), kDone);
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(m.images[0].framing, framing);
        QCOMPARE(m.images[0].bitmap, fitPhoto(m_bytes, 401, 601, Resampling::Smooth, framing));

        QCOMPARE(run.move({100, 100}, {600, 100}), kDone);
        QCOMPARE(m.images[0].hautGauche, TPoint(400, 0));
        QVERIFY(m.images[0].framing.isCentred());
        QCOMPARE(m.images[0].bitmap, fitPhoto(m_bytes, 401, 601, Resampling::Plain, Framing{}));
        QVERIFY(prompts.texts().isEmpty());
    }

    // A photo from a package has only its pixels: framing it is refused with
    // the reason, and nothing changes.
    void packagePhotosRefuseFraming()
    {
        TemplateModel m = twoCells();
        const QImage pixels = PageBuilder::flat(40, 60, Qt::magenta);
        m.images.emplace_back(pixels, TPoint(0, 0), TPoint(400, 600));
        ScriptedPrompts prompts;
        QUndoStack history;
        Commands run{m, prompts, history};
        QCOMPARE(run.frame(0, Framing{2, 0, 0}), kNothing);
        QCOMPARE(run.recentre(100, 100), kNothing);
        QCOMPARE(prompts.texts(), QStringList(2, commands::framingRefused()));
        QCOMPARE(m.images[0].bitmap, pixels);
        QCOMPARE(history.count(), 0);
    }

    // In the window: a drag inside the photo's cell moves the photo in it, as
    // one step; Ctrl+wheel over it zooms in once the wheel rests; over a
    // package photo the wheel changes nothing.
    void mouseFramesThePhoto()
    {
        TemplateModel m = twoCells();
        ScriptedPrompts prompts; // the template dialog is cancelled
        EditorWindow form(m, prompts);
        form.show();
        QTRY_VERIFY(form.repaintCount() > 0);
        Canvas *canvas = control<Canvas>(form, "PaintBox1");
        m.images.push_back(keptPhotoIntoCell(m_file, kLeft));
        m.images.emplace_back(PageBuilder::flat(4, 4, Qt::red), TPoint(400, 0), TPoint(800, 600));
        control<QSlider>(form, "TrackBar1")->setValue(50);

        // The portrait photo in a 401 x 601 cell overflows up and down: dragged up.
        const QPoint pressed(100, 200), released(110, 120);
        QTest::mousePress(canvas, Qt::LeftButton, {}, pressed);
        for (const QPoint at : {QPoint(100, 180), QPoint(105, 150), released}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, released);
        QTRY_COMPARE(form.history().count(), 1);
        QCOMPARE(form.history().undoText(), history::frameStepName());
        const Framing dragged = m.images[0].framing;
        QCOMPARE(dragged.zoom, 1.0);
        QCOMPARE(dragged.x, 0.5); // nothing overflows sideways
        QVERIFY2(dragged.y > 0.5, "the photo moved up: the cell shows more of its lower part");
        QCOMPARE(m.images[0].bitmap, fitPhoto(m_bytes, 401, 601, Resampling::Plain, dragged));

        const auto wheel = [canvas](QPoint at) {
            QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &event);
        };
        wheel(QPoint(100, 150));
        QTRY_COMPARE(form.history().count(), 2);
        QCOMPARE(m.images[0].framing.zoom, 1.25);
        QCOMPARE(m.images[0].bitmap, fitPhoto(m_bytes, 401, 601, Resampling::Plain, m.images[0].framing));

        wheel(QPoint(300, 150)); // the red photo, without a file
        QTest::qWait(600);
        QCOMPARE(form.history().count(), 2);
        QCOMPARE(m.images[1].bitmap, PageBuilder::flat(4, 4, Qt::red));

        form.recentrePhotoAt(100, 100);
        QTRY_COMPARE(form.history().count(), 3);
        QCOMPARE(m.images[0].bitmap, m_fresh);
        form.history().undo();
        QCOMPARE(m.images[0].framing.zoom, 1.25);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bytes;
    QImage m_fresh; // the photo freshly placed into the left cell
};

QTEST_MAIN(TestPhotoFraming)
#include "tst_photo_framing.moc"
