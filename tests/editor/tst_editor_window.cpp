// SPDX-License-Identifier: MIT
// The editor window: set-up per mode, presses, view controls and the wheel.
#include "background.h"
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/history.h"
#include "editor/spin_edit.h"
#include "io/result_export.h"
#include "model/photo_errors.h"
#include "page_builder.h"
#include "scripted_prompts.h"
#include "view/drawing.h"
#include "window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace mirale;

namespace {

// The default page is 500 x 750 on the canvas at the slider's initial zoom of 50, so tests that
// leave the zoom alone find a press at 100 stored as 200.
TemplateModel newPage(int w = 1000, int h = 1500) { return PageBuilder(w, h); }

// Shows the editor and waits until its once-per-opening set-up has run.
void open(EditorWindow &form, ScriptedPrompts &prompts, int expectedDialogs = 0)
{
    // The count is taken before show() because the set-up ends with a repaint that may come later,
    // from the event loop; a higher count is the sign that it has run.
    const int before = form.repaintCount();
    form.show();
    QTRY_VERIFY(form.repaintCount() > before);
    // The list of dialogs grows over the life of the prompts, so this is a total and not a count
    // for this opening. Mode 1 opens without a dialog; modes 2 and 3 ask once for a template.
    QCOMPARE(prompts.dialogs.size(), expectedDialogs);
}

// Hears of each paint of the object it watches.
class PaintWatch : public QObject
{
public:
    std::function<void()> onPaint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && onPaint)
            onPaint();
        return false;
    }
};

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What the controls hold before any opening (their captions are checked
    // with the other windows' in the launcher's test).
    void controlsStartAsDesigned()
    {
        TemplateModel m;
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        QVERIFY(control<Canvas>(form, "PaintBox1") && control<ScrollBox>(form, "ScrollBox1"));
        QCOMPARE(control<QGroupBox>(form, "RadioGroup1")->findChildren<QRadioButton *>().size(), 8);
        QVERIFY(actionItem(form, 0)->isChecked());
        auto *zoom = control<QSlider>(form, "TrackBar1");
        QCOMPARE(zoom->minimum(), 10);
        QCOMPARE(zoom->maximum(), 100);
        QCOMPARE(zoom->value(), 50);
        auto *thickness = control<SpinEdit>(form, "SpinEdit1");
        QCOMPARE(thickness->minimumValue(), 1);
        QCOMPARE(thickness->maximumValue(), 200);
        // The 50 named colours, then "Autre couleur…".
        auto *colours = control<QComboBox>(form, "ColorBox1");
        QCOMPARE(colours->count(), 51);
        QCOMPARE(colours->itemText(50), QStringLiteral("Autre couleur…"));
    }

    void visibilityPerMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file"); // answer of the open dialog
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("package");
        QTest::newRow("mode 1") << 1 << QString() << true << false;
        QTest::newRow("mode 2, file chosen") << 2 << QStringLiteral("chosen") << true << false;
        QTest::newRow("mode 3, file chosen") << 3 << QStringLiteral("chosen") << false << true;
        QTest::newRow("mode 3, dialog cancelled") << 3 << QString() << false << false;
    }
    void visibilityPerMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, file);
        QFETCH(bool, editing);
        QFETCH(bool, package);
        QTemporaryDir dir;
        TemplateModel m = newPage(800, 600);
        m.mode = Mode(mode);
        ScriptedPrompts prompts;
        if (!file.isEmpty()) {
            file = dir.filePath(QStringLiteral("t.tm"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("800\r\n600\r\nclRed\r\n5\r\n\r\n\r\nSL\r\n");
        }
        if (mode != 1)
            prompts.fileAnswers.enqueue(file);
        EditorWindow form(m, prompts);
        // A previous mode-3 opening had shown the package buttons.
        control<QPushButton>(form, "Button4")->show();
        control<QPushButton>(form, "Button5")->show();
        open(form, prompts, mode == 1 ? 0 : 1);
        for (const char *name :
             {"RadioGroup1", "Button1", "Button2", "ColorBox1", "SpinEdit1", "Label1", "Label2", "gridButton"})
            QVERIFY2(control(form, name)->isVisible() == editing, name);
        QCOMPARE(control<QPushButton>(form, "Button3")->isVisible(), !editing);
        QCOMPARE(control<QPushButton>(form, "Button4")->isVisible(), package);
        QCOMPARE(control<QPushButton>(form, "Button5")->isVisible(), package);
        for (const char *name : {"TrackBar1", "Label4", "PaintBox1"})
            QVERIFY2(control(form, name)->isVisible(), name);
        if (mode != 1) {
            const FileDialogSpec &d = prompts.dialogs[0];
            QCOMPARE(d.name, QStringLiteral("OpenDialog1"));
            QCOMPARE(d.filter, QStringLiteral("Template Mirale|*.tm"));
            QCOMPARE(d.defaultSuffix, QStringLiteral(".tm"));
        }
    }

    void setUpRunsOncePerOpening()
    {
        TemplateModel m = newPage();
        m.lignesVerticales = {5};
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        QVERIFY(m.lignesVerticales.empty()); // mode 1 starts with no lines
        control<QSlider>(form, "TrackBar1")->setValue(100);
        form.onCanvasPressed(300, 10);
        // Activation comes back after every message box; the lines must stay.
        QApplication::setActiveWindow(&form);
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(&form, &activation);
        QTest::qWait(20);
        QCOMPARE(m.lignesVerticales, std::vector<int>{300});
        form.reject();
        QVERIFY(!form.isVisible());

        // The next opening sets up again, and the zoom chosen before is kept.
        open(form, prompts);
        QVERIFY(m.lignesVerticales.empty());
        QCOMPARE(control<QSlider>(form, "TrackBar1")->value(), 100);
        form.reject();
    }

    void cancelledOpenKeepsTheModel()
    {
        TemplateModel m = newPage(640, 480);
        m.mode = Mode::Edit;
        m.lignesHorizontales = {100};
        m.templatefilename = QStringLiteral("earlier.tm");
        QImage bmp(10, 10, QImage::Format_RGB32);
        m.images.push_back({bmp, {0, 0}, {9, 9}});
        ScriptedPrompts prompts;
        prompts.fileAnswers.enqueue(QString());
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        QCOMPARE(m.lignesHorizontales, std::vector<int>{100});
        QCOMPARE(m.largeur, 640);
        QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("earlier.tm"));
        QVERIFY(m.images.empty()); // every opening starts with no photos
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(control<Canvas>(form, "PaintBox1")->size(), QSize(320, 240));
    }

    void closingReleasesPhotosOnly()
    {
        TemplateModel m = newPage(640, 480);
        m.mode = Mode::Fill;
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        // Both are added after the opening, which clears photos itself; the empty list below can
        // then only come from closing.
        m.lignesVerticales = {10};
        m.images.push_back({QImage(5, 5, QImage::Format_RGB32), {0, 0}, {4, 4}});
        form.reject();
        QVERIFY(m.images.empty());
        QCOMPARE(m.lignesVerticales, std::vector<int>{10});
        QCOMPARE(m.largeur, 640);
    }

    void pressIsConvertedByTheZoom_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("templatePos");
        QTest::newRow("zoom 50") << 50 << QPoint(101, 37) << QPoint(202, 74);
        QTest::newRow("zoom 100 is the identity") << 100 << QPoint(123, 456) << QPoint(123, 456);
        QTest::newRow("zoom 30, x = 1 gives 3") << 30 << QPoint(1, 2) << QPoint(3, 7);
        QTest::newRow("zoom 10, last column of a 1000 page") << 10 << QPoint(99, 0) << QPoint(990, 0);
        QTest::newRow("first column gives the left edge") << 50 << QPoint(0, 0) << QPoint(0, 0);
    }
    void pressIsConvertedByTheZoom()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, press);
        QFETCH(QPoint, templatePos);
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        control<QSlider>(form, "TrackBar1")->setValue(zoom);
        actionItem(form, 0)->setChecked(true);
        form.onCanvasPressed(press.x(), press.y());
        actionItem(form, 1)->setChecked(true);
        form.onCanvasPressed(press.x(), press.y());
        QCOMPARE(m.lignesVerticales, std::vector<int>{templatePos.x()});
        QCOMPARE(m.lignesHorizontales, std::vector<int>{templatePos.y()});
    }

    void fullLinesRepeatAndRepaint()
    {
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        actionItem(form, 1)->setChecked(true);
        const int before = form.repaintCount();
        form.onCanvasPressed(40, 40);
        form.onCanvasPressed(40, 40);
        QCOMPARE(m.lignesHorizontales, (std::vector<int>{80, 80}));
        QCOMPARE(form.repaintCount(), before + 2);
        QVERIFY(prompts.shown.isEmpty());
    }

    void realMousePressReachesTheHandler()
    {
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        control<QSlider>(form, "TrackBar1")->setValue(50);
        QTest::mouseClick(control<Canvas>(form, "PaintBox1"), Qt::LeftButton, {}, QPoint(101, 37));
        QCOMPARE(m.lignesVerticales, std::vector<int>{202});
        form.reject();
    }

    void fillModeNeverAddsLines()
    {
        TemplateModel m = newPage();
        m.mode = Mode::Fill;
        ScriptedPrompts prompts; // the photo dialog is cancelled
        EditorWindow form(m, prompts);
        for (int item : {0, 1}) {
            actionItem(form, item)->setChecked(true);
            const int before = form.repaintCount();
            form.onCanvasPressed(10, 10);
            QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
            QCOMPARE(form.repaintCount(), before + 1); // a cancelled placement still repaints
        }
        QVERIFY(m.lignesVerticales.empty() && m.lignesHorizontales.empty());
    }

    // A photo printing below the resolution asked is marked on screen, with
    // the warning as its tooltip; one with enough pixels is not.
    void lowResolutionPhotosMarked()
    {
        TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).vertical(400);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        control<QSlider>(form, "TrackBar1")->setValue(100);
        m.images.push_back({PageBuilder::flat(100, 150, Qt::black), {0, 0}, {400, 600}}); // 75 dpi
        m.images.push_back({PageBuilder::flat(401, 601, Qt::black), {400, 0}, {800, 600}}); // 300 dpi
        QCOMPARE(form.tipAt(200, 300), QStringLiteral("Résolution faible : 75 dpi à l'impression (300 dpi demandés)"));
        QCOMPARE(form.tipAt(600, 300), QString());
        const QImage shown = control<Canvas>(form, "PaintBox1")->grab().toImage();
        const auto orange = [&shown](int x, int y) {
            const QColor c = shown.pixelColor(x, y);
            return c.red() > 200 && c.green() > 90 && c.green() < 160 && c.blue() < 60;
        };
        QVERIFY(orange(12, 30)); // the triangle in the corner
        QVERIFY(!orange(412, 30));
    }

    // Empty cells are tinted on the canvas of the filling mode at every zoom,
    // and never in the result image.
    void emptyCellsMarkedOnScreenOnly_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("zoom 10") << 10;
        QTest::newRow("zoom 50") << 50;
        QTest::newRow("zoom 100") << 100;
    }
    void emptyCellsMarkedOnScreenOnly()
    {
        QFETCH(int, zoom);
        TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).vertical(400).horizontal(300);
        ScriptedPrompts prompts; // the template dialog is cancelled: the page stays
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        control<QSlider>(form, "TrackBar1")->setValue(zoom);
        // As many pixels as the cell: it prints at the full resolution, unmarked.
        m.images.push_back({PageBuilder::flat(401, 301, Qt::black), {0, 0}, {400, 300}});
        const double r = zoom / 100.0;
        const auto at = [r](int x, int y) { return QPoint(toSurface(x, r), toSurface(y, r)); };
        const QImage shown = control<Canvas>(form, "PaintBox1")->grab().toImage();
        QCOMPARE(shown.pixelColor(at(200, 150)), QColor(Qt::black));
        for (const QPoint &empty : {at(560, 100), at(100, 400), at(700, 500)}) {
            const QColor c = shown.pixelColor(empty);
            QVERIFY2(c != QColor(Qt::white) && c.blue() > c.red(), qPrintable(c.name()));
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.jpg"));
        QVERIFY(exportResult(m, path));
        const QImage result(path);
        for (const QPoint &empty : {QPoint(560, 100), QPoint(100, 400), QPoint(700, 500)})
            QVERIFY(qGray(result.pixel(empty)) > 250);
    }

    // Files dropped from the desktop onto the canvas fill the cell under the
    // drop, then the next empty ones; only local files, in the filling mode.
    void dropOnTheCanvas_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("expected"); // top-left corner of each photo, in list order
        QTest::addColumn<bool>("accepted");

        const QString photos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");
        const QUrl one = QUrl::fromLocalFile(photos + QStringLiteral("Landscape_1.jpg"));
        const QUrl two = QUrl::fromLocalFile(photos + QStringLiteral("Landscape_2.jpg"));
        QTest::newRow("two files on the top right cell")
            << Mode::Fill << QList<QUrl>{one, two} << "400,0 0,300" << true;
        QTest::newRow("editing mode takes no drop") << Mode::Edit << QList<QUrl>{one} << "" << false;
        QTest::newRow("a link that is not a local file")
            << Mode::Fill << QList<QUrl>{one, QUrl(QStringLiteral("https://example.org/a.jpg"))} << "" << false;
    }
    void dropOnTheCanvas()
    {
        QFETCH(Mode, mode);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, expected);
        QFETCH(bool, accepted);
        TemplateModel m = PageBuilder(800, 600).mode(mode).vertical(400).horizontal(300);
        ScriptedPrompts prompts; // the template dialog is cancelled: the page stays
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        Canvas *canvas = control<Canvas>(form, "PaintBox1");
        control<QSlider>(form, "TrackBar1")->setValue(50);
        QCOMPARE(canvas->acceptDrops(), mode == Mode::Fill);

        QMimeData data;
        data.setUrls(urls);
        // As the desktop sends them: the drag comes in, then is dropped.
        QDragEnterEvent enter(QPoint(250, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QDropEvent drop(QPointF(250, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);
        QCOMPARE(drop.isAccepted(), accepted);
        const auto corners = [&m] {
            QStringList out;
            for (const image &im : m.images)
                out << QStringLiteral("%1,%2").arg(im.hautGauche.x()).arg(im.hautGauche.y());
            return out.join(QLatin1Char(' '));
        };
        if (accepted)
            QTRY_COMPARE_WITH_TIMEOUT(corners(), expected, 5000);
        QTest::qWait(50); // a refused drop places nothing afterwards either
        QCOMPARE(corners(), expected);
        QCOMPARE(form.history().count(), accepted ? 1 : 0);
        QVERIFY(prompts.shown.isEmpty());
    }

    // Three photos and a text file dropped on the three empty cells: the
    // photos are on the page before the box about the text file shows, and
    // the box says what the file is, not that no cell was left.
    void dropLeftOverIsNamedAfterThePhotosShow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString readme = dir.filePath(QStringLiteral("README.rst"));
        QFile text(readme);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Mirale\n======\n");
        text.close();
        const QString photos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");
        TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).vertical(400).horizontal(300);
        ScriptedPrompts prompts; // the template dialog is cancelled: the page stays
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        m.images = {image(PageBuilder::flat(400, 300), {400, 300}, {800, 600})}; // the bottom right is taken

        // What the canvas last painted, when each box came up.
        PaintWatch watch;
        std::size_t painted = 0;
        watch.onPaint = [&] { painted = m.images.size(); };
        control<Canvas>(form, "PaintBox1")->installEventFilter(&watch);
        QList<std::size_t> paintedWhenShown;
        prompts.onShown = [&](const ScriptedPrompts::Shown &) { paintedWhenShown << painted; };

        form.dropPhotos({photos + QStringLiteral("Landscape_1.jpg"), photos + QStringLiteral("Landscape_2.jpg"),
                         photos + QStringLiteral("Landscape_3.jpg"), readme},
                        10, 10);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QCOMPARE(m.images.size(), std::size_t(4));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
        QCOMPARE(prompts.shown[0].text,
                 QStringLiteral("Ce fichier n'a pas pu être placé :\n« README.rst » : %1").arg(notAPhotoMessage()));
        QCOMPARE(paintedWhenShown, QList<std::size_t>{4});
    }

    // In the filling mode a photo dragged with the mouse onto another cell
    // swaps with the photo there; a press that hardly moves is a press.
    void mouseDragOfAPhoto_data()
    {
        QTest::addColumn<QPoint>("release"); // surface pixels, zoom 50
        QTest::addColumn<QString>("expected"); // left cell's colour, right cell's colour
        QTest::addColumn<int>("photoDialogs");
        QTest::newRow("dragged onto the other cell") << QPoint(300, 100) << "#ff0000 #0000ff" << 0;
        QTest::newRow("dragged within its own cell") << QPoint(150, 250) << "#0000ff #ff0000" << 0;
        QTest::newRow("moved less than the drag distance: a press") << QPoint(101, 100) << "#0000ff #ff0000" << 1;
    }
    void mouseDragOfAPhoto()
    {
        QFETCH(QPoint, release);
        QFETCH(QString, expected);
        QFETCH(int, photoDialogs);
        TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).vertical(400);
        ScriptedPrompts prompts; // the template dialog and the photo dialog are cancelled
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        Canvas *canvas = control<Canvas>(form, "PaintBox1");
        m.images.push_back({PageBuilder::flat(4, 4, Qt::blue), {0, 0}, {400, 600}});
        m.images.push_back({PageBuilder::flat(4, 4, Qt::red), {400, 0}, {800, 600}});
        control<QSlider>(form, "TrackBar1")->setValue(50);
        const QPoint pressed(100, 100);
        QTest::mousePress(canvas, Qt::LeftButton, {}, pressed);
        QCOMPARE(prompts.dialogs.size(), 1); // nothing asked at the press
        QMouseEvent move(QEvent::MouseMove, QPointF(release), canvas->mapToGlobal(QPointF(release)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, release);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QCOMPARE(prompts.dialogs.size(), 1 + photoDialogs);
        const auto colourAt = [&m](int x, int y) {
            for (const image &im : m.images)
                if (im.hautGauche.x() <= x && x <= im.basdroit.x() && im.hautGauche.y() <= y && y <= im.basdroit.y())
                    return QColor(im.bitmap.pixel(0, 0)).name();
            return QString();
        };
        QCOMPARE(colourAt(200, 300) + QLatin1Char(' ') + colourAt(600, 300), expected);
        QCOMPARE(form.history().count(), expected.startsWith(QLatin1String("#ff0000")) ? 1 : 0);
    }

    // In the editing modes the window shows where the mouse is, and Shift +
    // press asks for the exact position.
    void mousePositionAndExactPress()
    {
        TemplateModel m = newPage(1000, 800);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        Canvas *canvas = control<Canvas>(form, "PaintBox1");
        control<QSlider>(form, "TrackBar1")->setValue(50);
        actionItem(form, int(EditAction::AddVerticalLine))->click();
        const QPoint at(100, 60);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QCOMPARE(control<QLabel>(form, "positionLabel")->text(), QStringLiteral("Position : 200, 120 pixels"));

        prompts.numberAnswers.enqueue(500);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, at);
        QCOMPARE(prompts.numbersAsked.size(), 1);
        QCOMPARE(prompts.numbersAsked[0].value, 200);
        QCOMPARE(m.lignesVerticales, std::vector<int>{500});
    }

    void zoomResizesTheCanvas()
    {
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        for (auto [zoom, size] : {std::pair{100, QSize(1000, 1500)}, {30, QSize(300, 450)}, {10, QSize(100, 150)}}) {
            const int before = form.repaintCount();
            control<QSlider>(form, "TrackBar1")->setValue(zoom);
            QCOMPARE(form.repaintCount(), before + 1);
            QCOMPARE(control<Canvas>(form, "PaintBox1")->size(), size);
        }
    }

    void colourAndThicknessControls()
    {
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        QComboBox *colours = control<QComboBox>(form, "ColorBox1");
        SpinEdit *thickness = control<SpinEdit>(form, "SpinEdit1");
        QCOMPARE(colours->currentText(), QStringLiteral("clRed"));
        const int blue = colours->findText(QStringLiteral("clBlue"));
        colours->setCurrentIndex(blue);
        Q_EMIT colours->activated(blue);
        QCOMPARE(m.couleur, Colour(0x00FF0000));

        // A colour with no name shows as the template writes it, and stays in the model.
        m.couleur = 0x000080FF;
        form.selectColour(m.couleur);
        QCOMPARE(colours->currentText(), QStringLiteral("$000080FF"));
        QCOMPARE(m.couleur, Colour(0x000080FF));

        // Typing takes any whole number; leaving the field clamps it.
        QLineEdit *edit = thickness->findChild<QLineEdit *>();
        edit->setText(QStringLiteral("0"));
        QCOMPARE(m.epaisseur, 0);
        thickness->clearFocus();
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(thickness, &out);
        QCOMPARE(edit->text(), QStringLiteral("1"));
        QCOMPARE(m.epaisseur, 1);
        edit->setText(QStringLiteral("250"));
        QCOMPARE(m.epaisseur, 250);
        QApplication::sendEvent(thickness, &out);
        QCOMPARE(m.epaisseur, 200);
        edit->setText(QString());
        QCOMPARE(m.epaisseur, 1); // no number reads as the minimum
        form.reject();
    }

    void keyboardShortcutsAndTabOrder()
    {
        TemplateModel m = newPage();
        ScriptedPrompts prompts; // the save dialog is cancelled
        EditorWindow form(m, prompts);
        open(form, prompts);
        QSlider *zoom = control<QSlider>(form, "TrackBar1");
        QApplication::setActiveWindow(&form);
        control<Canvas>(form, "PaintBox1")->setFocus();
        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoom->value(), 60);
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(zoom->value(), 40);
        // A template never saved: Ctrl+S asks for a name, as the button does.
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts.dialogs.size(), 1);
        QCOMPARE(prompts.dialogs[0].name, QStringLiteral("SaveDialog1"));
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(prompts.dialogs.size(), 2);

        // Tab goes colour, thickness, zoom, action, then the five buttons.
        QList<QWidget *> stops;
        for (const char *name : {"ColorBox1", "SpinEdit1", "TrackBar1", "RadioGroup1Item0", "Button1", "Button2",
                                 "Button3", "Button4", "Button5"})
            stops << control(form, name);
        QList<QWidget *> chain;
        QWidget *w = stops[0];
        do {
            if (stops.contains(w))
                chain << w;
            w = w->nextInFocusChain();
        } while (w != stops[0]);
        QCOMPARE(chain, stops);
        form.reject();
    }

    void wheelScrollsLineStepsPerNotch()
    {
        TemplateModel m = newPage(1000, 10000);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        form.resize(800, 600);
        open(form, prompts);
        ScrollBox *scrollBox = control<ScrollBox>(form, "ScrollBox1");
        control<QSlider>(form, "TrackBar1")->setValue(100);
        QScrollBar *bar = scrollBox->verticalScrollBar();
        QVERIFY(bar->maximum() > 100);
        QApplication::setWheelScrollLines(3);
        const QPoint inside = scrollBox->viewport()->mapToGlobal(QPoint(10, 10));
        QVERIFY(scrollBox->ScrollBox1MouseWheel(-120, inside));
        QCOMPARE(bar->value(), 24);
        QVERIFY(scrollBox->ScrollBox1MouseWheel(-1, inside)); // the size of the delta plays no part
        QCOMPARE(bar->value(), 48);
        QVERIFY(scrollBox->ScrollBox1MouseWheel(120, inside));
        QCOMPARE(bar->value(), 24);
        // The visible area's right and bottom edges are outside (the scroll bar is there).
        QWidget *view = scrollBox->viewport();
        QVERIFY(!scrollBox->ScrollBox1MouseWheel(-120, view->mapToGlobal(QPoint(view->width(), 10))));
        QVERIFY(!scrollBox->ScrollBox1MouseWheel(-120, view->mapToGlobal(QPoint(10, view->height()))));
        QVERIFY(scrollBox->ScrollBox1MouseWheel(-120, view->mapToGlobal(QPoint(0, 0))));
        QCOMPARE(bar->value(), 48);
        form.reject();
    }

    // A real wheel notch over the page, whatever the keys held (with Alt, Qt
    // turns the notch into a horizontal one), and a click on a scroll bar's
    // arrow: each moves the page by line steps of 8 pixels.
    void wheelAndArrowsMoveByLineSteps_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("altTurned");
        QTest::newRow("no key") << int(Qt::NoModifier) << false;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << false;
        // The row passes the notch the way Qt delivers it with Alt held, in the x part of the
        // delta; it must still scroll the page vertically.
        QTest::newRow("Alt, turned horizontal") << int(Qt::AltModifier) << true;
    }

    void wheelAndArrowsMoveByLineSteps()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, altTurned);
        TemplateModel m = newPage(10000, 10000);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        form.resize(800, 600);
        open(form, prompts);
        ScrollBox *scrollBox = control<ScrollBox>(form, "ScrollBox1");
        control<QSlider>(form, "TrackBar1")->setValue(100);
        QApplication::setWheelScrollLines(3);
        QScrollBar *bar = scrollBox->verticalScrollBar();
        QWidget *view = scrollBox->viewport();
        const QPoint at(10, 10);
        const QPoint notch = altTurned ? QPoint(-120, 0) : QPoint(0, -120);
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), notch, Qt::NoButton, Qt::KeyboardModifiers(modifiers),
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QCOMPARE(bar->value(), 24);
        QCOMPARE(scrollBox->horizontalScrollBar()->value(), 0);

        for (QScrollBar *b : {bar, scrollBox->horizontalScrollBar()}) {
            QCOMPARE(b->singleStep(), 8);
            const int before = b->value();
            b->triggerAction(QAbstractSlider::SliderSingleStepAdd); // what the arrow does
            QCOMPARE(b->value(), before + 8);
        }
        form.resize(900, 700); // the scroll area sets its own step again on a resize
        QCOMPARE(bar->singleStep(), 8);
        form.reject();
    }

    // Escape does not close the editor nor drop what was drawn.
    void escapeKeepsTheEditorOpen()
    {
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        form.onCanvasPressed(100, 100);
        // Escape is tried twice, as an event handed straight to the window and as a key click that
        // takes the usual route. A plain dialog would close through reject(), which the test still
        // calls at the end to close the window.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&form, &escape);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QCOMPARE(m.lignesVerticales, std::vector<int>{200});
        QVERIFY(prompts.shown.isEmpty());
        form.reject();
    }

    // Ctrl+Z, Ctrl+Y and Ctrl+Maj+Z, and the buttons, whose tip names the
    // change; the controls follow the model.
    void undoAndRedoKeys()
    {
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        QPushButton *undo = control<QPushButton>(form, "undoButton");
        QPushButton *redo = control<QPushButton>(form, "redoButton");
        QComboBox *colours = control<QComboBox>(form, "ColorBox1");
        QApplication::setActiveWindow(&form);
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        form.onCanvasPressed(100, 100);
        QCOMPARE(undo->toolTip(), QStringLiteral("Annuler l'ajout de la ligne"));
        const int blue = colours->findText(QStringLiteral("clBlue"));
        colours->setCurrentIndex(blue);
        Q_EMIT colours->activated(blue);
        QCOMPARE(undo->toolTip(), QStringLiteral("Annuler le changement de couleur"));

        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m.couleur, kRed);
        QCOMPARE(colours->currentText(), QStringLiteral("clRed"));
        QCOMPARE(redo->toolTip(), QStringLiteral("Rétablir le changement de couleur"));
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(m.lignesVerticales.empty());
        QVERIFY(!undo->isEnabled());
        QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m.lignesVerticales, std::vector<int>{200});
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(colours->currentText(), QStringLiteral("clBlue"));
        undo->click();
        undo->click();
        redo->click();
        QCOMPARE(m.lignesVerticales, std::vector<int>{200});
        QCOMPARE(m.couleur, kRed);

        // The thickness typed comes back in its field.
        QLineEdit *edit = control<SpinEdit>(form, "SpinEdit1")->findChild<QLineEdit *>();
        edit->setText(QStringLiteral("12"));
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m.epaisseur, 5);
        QCOMPARE(edit->text(), QStringLiteral("5"));
        form.reject();
    }

    // The close button asks about unsaved work: Annuler keeps the window and
    // the drawing; once saved, nothing is asked.
    void closingAsksUntilSaved()
    {
        QTemporaryDir dir;
        TemplateModel m = newPage();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        QVERIFY(form.close()); // nothing changed yet
        QVERIFY(prompts.shown.isEmpty());

        open(form, prompts);
        form.onCanvasPressed(100, 100);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(m.lignesVerticales, std::vector<int>{200});
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Enregistrer les modifications du template ?")});

        prompts.clear();
        prompts.fileAnswers.enqueue(dir.filePath(QStringLiteral("t.tm")));
        control<QPushButton>(form, "Button1")->click();
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Enregistré !")});
        QVERIFY(form.close());
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Enregistré !")});
    }

    // In the filling mode: the Delete key takes out the photo under the
    // mouse, and closing asks until the result is written.
    void photosRemovedAndCloseAsked()
    {
        QTemporaryDir dir;
        TemplateModel m = newPage(800, 600);
        m.mode = Mode::Fill;
        ScriptedPrompts prompts; // the template dialog is cancelled: the page stays
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        Canvas *canvas = control<Canvas>(form, "PaintBox1");
        control<QSlider>(form, "TrackBar1")->setValue(100);
        history::placePhoto(form.history(), m, image(PageBuilder::flat(8, 6), {0, 0}, {799, 599}));
        history::placePhoto(form.history(), m, image(PageBuilder::flat(8, 6), {0, 0}, {399, 299}));
        QApplication::setActiveWindow(&form);
        QCursor::setPos(canvas->mapToGlobal(QPoint(100, 100)));
        if (canvas->mapFromGlobal(QCursor::pos()) != QPoint(100, 100))
            QSKIP("this platform cannot move the mouse pointer");
        QTest::keyClick(&form, Qt::Key_Delete);
        QCOMPARE(m.images.size(), std::size_t(1));
        QCOMPARE(m.images[0].basdroit, TPoint(799, 599));
        QCOMPARE(control<QPushButton>(form, "undoButton")->toolTip(), QStringLiteral("Annuler le retrait de la photo"));

        QVERIFY(!form.close());
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("Les photos placées ne sont pas enregistrées. Fermer quand même ?")});
        prompts.clear();
        prompts.fileAnswers.enqueue(dir.filePath(QStringLiteral("resultat.jpg")));
        prompts.confirmAnswers.enqueue(true); // its 8 x 6 pixels print far below the minimum
        control<QPushButton>(form, "Button3")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QVERIFY(form.close());
        QCOMPARE(prompts.texts(),
                 (QStringList{QStringLiteral("1 photo sera imprimée sous 150 dpi. Enregistrer quand même ?"),
                              QStringLiteral("Enregistré !")}));
        QVERIFY(m.images.empty());
        QCOMPARE(form.history().count(), 0);
    }
};

QTEST_MAIN(TestEditor)
#include "tst_editor_window.moc"
