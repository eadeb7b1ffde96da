// SPDX-License-Identifier: MIT
// The editor while a command's work runs on a worker: it zooms and repaints,
// its conflicting commands wait. Closed meanwhile (a placement, a package
// import, a print to PDF; by its close button, by the end of the dialog, or
// by its destruction), the work stops or is waited for, nothing it made
// lands in the closed editor's model, and no file is left half-written.
#include "background.h"
#include "editing/cells.h"
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/history.h"
#include "editor/qt_prompts.h"
#include "io/package.h"
#include "io/working_place.h"
#include "page_builder.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <memory>

using namespace mirale;

namespace {

const QString kPhotos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");

// 8000 x 6000 in nine cells, large enough for the work to take a while.
TemplateModel bigGrid()
{
    return PageBuilder(8000, 6000).mode(Mode::Fill).vertical(2667).vertical(5333).horizontal(2000).horizontal(4000);
}

QStringList nineFiles()
{
    QStringList files;
    for (int i = 0; i < 9; ++i)
        files << kPhotos + QStringLiteral("Landscape_%1.jpg").arg(i);
    return files;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestWorkInBackground : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // A package of nine large photos, one per cell.
        std::vector<image> photos;
        int hue = 0;
        for (const CellBounds &cell : pageCells(bigGrid()))
            photos.emplace_back(PageBuilder::flat(1600, 1200, QColor::fromHsv(hue += 40, 200, 200)),
                                TPoint(cell.gauche, cell.haut), TPoint(cell.droite, cell.bas));
        QCOMPARE(photos.size(), std::size_t(9));
        m_package = m_dir.filePath(QStringLiteral("nine.me"));
        exportPackage(photos, m_dir.filePath(QStringLiteral("packed")), m_package);
    }

    // The progress box, shown over a window, takes its progress without
    // running the event loop: the end of the work, heard there, would
    // destroy the box in the middle of its own update.
    void progressBoxNeverRunsTheEventLoop_data()
    {
        QTest::addColumn<bool>("stoppable");
        QTest::addColumn<double>("done");
        QTest::newRow("with Annuler, half done") << true << 0.5;
        QTest::newRow("without, all done") << false << 1.0;
        QTest::newRow("a busy bar") << true << -1.0;
    }
    void progressBoxNeverRunsTheEventLoop()
    {
        QFETCH(bool, stoppable);
        QFETCH(double, done);
        QWidget window;
        window.show();
        QApplication::setActiveWindow(&window);
        QtPrompts prompts;
        std::unique_ptr<ProgressReport> box =
            prompts.progress(QStringLiteral("Travail…"), stoppable ? std::function<void()>([] {}) : nullptr);
        const auto shown = [&window] {
            const auto *dialog = window.findChild<QProgressDialog *>();
            return dialog && dialog->isVisible();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(shown(), "the progress box comes up after half a second", 5000);
        bool ranMeanwhile = false;
        QTimer::singleShot(0, &window, [&ranMeanwhile] { ranMeanwhile = true; });
        box->update(0.25);
        box->update(done);
        QVERIFY2(!ranMeanwhile, "an update ran the event loop");
        box.reset();
        QTRY_VERIFY2_WITH_TIMEOUT(ranMeanwhile, "the event loop runs once the box is gone", 5000);
    }

    // While a placement runs, the page still zooms and repaints; the
    // commands that would change or write the photos wait, the canvas takes
    // no press and no drop. After it, each is as it was before.
    void commandsWaitWhileWorking()
    {
        TemplateModel m = bigGrid();
        ScriptedPrompts prompts; // the template dialog is cancelled: the page stays
        EditorWindow form(m, prompts);
        form.show();
        QTRY_VERIFY(form.repaintCount() > 0);
        QApplication::setActiveWindow(&form);
        history::placePhoto(form.history(), m, image(PageBuilder::flat(8, 6), {0, 0}, {2667, 2000}));
        control<QPushButton>(form, "printSettingsButton")->setEnabled(false); // stays so
        const char *const commands[] = {"Button3",           "Button4",     "Button5",
                                        "smoothingCheckBox", "printButton", "undoButton"};
        auto *canvas = control<Canvas>(form, "PaintBox1");
        bool seen = false;
        prompts.onProgress = [&](double done) {
            if (done < 0 || std::exchange(seen, true))
                return;
            for (const char *name : commands)
                QVERIFY2(!control(form, name)->isEnabled(), name);
            QVERIFY(!canvas->acceptDrops());
            const int repaints = form.repaintCount();
            control<QSlider>(form, "TrackBar1")->setValue(20);
            QCOMPARE(form.repaintCount(), repaints + 1);
            QCOMPARE(canvas->size(), QSize(1600, 1200));
            QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(700, 100)); // would ask for a photo
            QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier); // would undo
            QCOMPARE(prompts.dialogs.size(), 1); // the template's only
            QCOMPARE(form.history().count(), 1);
        };
        form.dropPhotos(nineFiles(), 1400, 10); // the second cell, then the empty ones after it
        QTRY_VERIFY_WITH_TIMEOUT(seen && !form.isWorking(), kWorkTimeout);
        for (const char *name : commands)
            QVERIFY2(control(form, name)->isEnabled(), name);
        QVERIFY(!control<QPushButton>(form, "printSettingsButton")->isEnabled());
        QVERIFY(canvas->acceptDrops());
        QCOMPARE(m.images.size(), std::size_t(9));
        QCOMPARE(form.history().count(), 2);
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("Il ne reste pas de case vide pour cette photo :\n« "
                                            "Landscape_8.jpg »")});
        form.reject();
    }

    void closedWhileWorking_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("closing"); // "close", "reject" or "destroy"
        for (const char *command : {"place", "import", "print"})
            for (const char *closing : {"close", "reject", "destroy"})
                QTest::addRow("%s, %s", command, closing)
                    << QString::fromLatin1(command) << QString::fromLatin1(closing);
    }
    void closedWhileWorking()
    {
        QFETCH(QString, command);
        QFETCH(QString, closing);
        TemplateModel m = bigGrid();
        const std::vector<int> verticals = m.lignesVerticales, horizontals = m.lignesHorizontales;
        ScriptedPrompts prompts; // the template dialog is cancelled: the page stays
        auto form = std::make_unique<EditorWindow>(m, prompts);
        form->show();
        QTRY_VERIFY(form->repaintCount() > 0);
        const QString place = form->workingPlace().path();
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString pdf = out.filePath(QStringLiteral("page.pdf"));
        if (command == QLatin1String("print"))
            for (int i = 0; i < 9; ++i)
                m.images.emplace_back(PageBuilder::flat(800, 600, Qt::darkGreen),
                                      TPoint((i % 3) * 2667, (i / 3) * 2000),
                                      TPoint((i % 3) * 2667 + 2666, (i / 3) * 2000 + 2000));
        const std::size_t photosBefore = m.images.size();

        // Told how far the work is, the editor is closed: the work is under way.
        bool workingWhenClosed = false;
        prompts.onProgress = [&](double done) {
            if (done < 0 || !form || std::exchange(workingWhenClosed, true))
                return;
            QVERIFY(form->isWorking());
            if (closing == QLatin1String("close"))
                QVERIFY(!form->close());
            else if (closing == QLatin1String("reject"))
                form->reject();
            else
                QTimer::singleShot(0, this, [&form] { form.reset(); });
        };
        if (command == QLatin1String("place")) {
            form->dropPhotos(nineFiles(), 10, 10);
        } else if (command == QLatin1String("import")) {
            prompts.fileAnswers.enqueue(m_package);
            form->importPackage();
        } else {
            prompts.printAnswers.enqueue({pdf, true});
            form->printPage();
        }
        QTRY_VERIFY_WITH_TIMEOUT(workingWhenClosed, kWorkTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!form || !form->isVisible(), kWorkTimeout);
        QTest::qWait(100); // anything late would land now

        QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(m.lignesVerticales, verticals);
        QCOMPARE(m.lignesHorizontales, horizontals);
        QCOMPARE(m.largeur, 8000);
        if (form) {
            // Closed: the photos are released, and the history with them.
            QVERIFY(m.images.empty());
            QCOMPARE(form->history().count(), 0);
            QVERIFY(!form->isWorking());
        } else {
            // Gone: what the work made never came in, and its working place went after it.
            QCOMPARE(m.images.size(), photosBefore);
            QVERIFY(!QFileInfo::exists(place));
        }
        QCOMPARE(filesIn(out.path()), QStringList()); // no PDF, whole or half, and no temporary file
    }

private:
    QTemporaryDir m_dir;
    QString m_package;
};

QTEST_MAIN(TestWorkInBackground)
#include "tst_work_in_background.moc"
