// SPDX-License-Identifier: MIT
// Moving about the page as in an image viewer: the zoom fitted to the
// window, the steps past the slider up to 400 % and back, Ctrl+1 and
// Ctrl+0, presses at a high zoom, and the lines drawn at their printed
// thickness ("Épaisseur réelle"), remembered between runs.
#include "editor/canvas.h"
#include "editor/editor_panel.h"
#include "editor/editor_window.h"
#include "editor/zoom.h"
#include "page_builder.h"
#include "scripted_prompts.h"
#include "view/drawing.h"
#include "window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace mirale;

namespace {

// Shows the editor and waits until its once-per-opening set-up has run.
void open(EditorWindow &form, ScriptedPrompts &prompts, int expectedDialogs = 0)
{
    const int before = form.repaintCount();
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.repaintCount() > before, 5000);
    QCOMPARE(prompts.dialogs.size(), expectedDialogs);
}

// A page of the filling mode whose template dialog is cancelled: the page
// stays as given, its lines with it.
TemplateModel fillPage(int w, int h) { return PageBuilder(w, h).mode(Mode::Fill); }

int shownZoom(const EditorWindow &form) { return control<EditorPanel>(form, "Panel1")->zoom(); }

QString zoomLabel(const EditorWindow &form) { return control<QLabel>(form, "zoomLabel")->text(); }

void press(EditorWindow &form, Qt::Key key)
{
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, key, Qt::ControlModifier);
}

// The width, in pixels, of the run of red pixels that `row` of `shown`
// holds around column `centre`.
int redRunAt(const QImage &shown, int row, int centre)
{
    const auto red = [&](int x) {
        const QColor c = shown.pixelColor(x, row);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    if (!red(centre))
        return 0;
    int left = centre, right = centre;
    while (left > 0 && red(left - 1))
        --left;
    while (right + 1 < shown.width() && red(right + 1))
        ++right;
    return right - left + 1;
}

// A settings file of the test's own, as the editor's store.
std::unique_ptr<QSettings> storeIn(const QTemporaryDir &dir)
{
    return std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirale.conf")), QSettings::IniFormat);
}

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fittingZoom_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<int>("zoom");
        QTest::newRow("wider than the view") << QSize(2000, 500) << QSize(1000, 1000) << 50;
        QTest::newRow("taller than the view") << QSize(500, 3000) << QSize(800, 600) << 20;
        QTest::newRow("not a whole percentage") << QSize(300, 200) << QSize(800, 600) << 266;
        // 2.5 pixels round to 2 (halves to even): 25 % fits where 20 % is the quotient's floor.
        QTest::newRow("rounded as the canvas") << QSize(10, 10) << QSize(2, 2) << 25;
        QTest::newRow("exactly the view") << QSize(1600, 1200) << QSize(800, 600) << 50;
        QTest::newRow("tiny page, at most 400 %") << QSize(10, 10) << QSize(800, 600) << 400;
        QTest::newRow("huge page below 10 %") << QSize(20000, 30000) << QSize(1200, 700) << 2;
        QTest::newRow("huge page below 10 %, wide") << QSize(65500, 6000) << QSize(1200, 700) << 1;
        QTest::newRow("not even at 1 %, at least 1 %") << QSize(65500, 65500) << QSize(300, 200) << 1;
        QTest::newRow("no view") << QSize(800, 600) << QSize(0, 0) << 1;
    }
    void fittingZoom()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, view);
        QFETCH(int, zoom);
        QCOMPARE(mirale::fittingZoom(page, view), zoom);
    }

    void steppedZoom_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("to");
        QTest::newRow("by tens up to 100") << 50 << 1 << 60;
        QTest::newRow("to 100 from between") << 95 << 1 << 100;
        QTest::newRow("past 100") << 100 << 1 << 125;
        QTest::newRow("to the next level") << 137 << 1 << 150;
        QTest::newRow("300 to 400") << 300 << 1 << 400;
        QTest::newRow("no more than 400") << 400 << 1 << 400;
        QTest::newRow("400 back to 300") << 400 << -1 << 300;
        QTest::newRow("back to the level below") << 137 << -1 << 125;
        QTest::newRow("125 back to 100") << 125 << -1 << 100;
        QTest::newRow("100 back by tens") << 100 << -1 << 90;
        QTest::newRow("no less than the slider's 10") << 15 << -1 << 10;
        QTest::newRow("10 stays") << 10 << -1 << 10;
        QTest::newRow("a fitted 4 % never lower") << 4 << -1 << 4;
        QTest::newRow("a fitted 4 % up by ten") << 4 << 1 << 14;
    }
    void steppedZoom()
    {
        QFETCH(int, from);
        QFETCH(int, steps);
        QFETCH(int, to);
        QCOMPARE(mirale::steppedZoom(from, steps), to);
    }

    // Ctrl+Plus goes on past the slider to 400 %, the slider at its end and
    // the label telling the zoom; Ctrl+Minus comes back the same way, Ctrl+1
    // is 100 %, and the slider moved is the zoom again.
    void keysStepPastTheSlider()
    {
        TemplateModel m = fillPage(1000, 1500);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts, 1);
        auto *slider = control<QSlider>(form, "TrackBar1");
        auto *canvas = control<Canvas>(form, "PaintBox1");
        QCOMPARE(zoomLabel(form), QStringLiteral("50 %"));
        const int up[] = {60, 70, 80, 90, 100, 125, 150, 200, 300, 400, 400};
        for (int zoom : up) {
            press(form, Qt::Key_Plus);
            QCOMPARE(shownZoom(form), zoom);
            QCOMPARE(slider->value(), std::min(zoom, 100));
            QCOMPARE(zoomLabel(form), QStringLiteral("%1 %").arg(zoom));
            QCOMPARE(canvas->size(), canvasSize(m, zoom / 100.0));
        }
        QCOMPARE(form.ratio(), 4.0);
        for (int zoom : {300, 200, 150, 125, 100, 90}) {
            press(form, Qt::Key_Minus);
            QCOMPARE(shownZoom(form), zoom);
        }
        press(form, Qt::Key_Plus);
        press(form, Qt::Key_Plus);
        QCOMPARE(shownZoom(form), 125);
        press(form, Qt::Key_1);
        QCOMPARE(shownZoom(form), 100);
        QCOMPARE(zoomLabel(form), QStringLiteral("100 %"));

        // Beyond the slider's range, the slider moved takes over again, even
        // onto the end it sits at.
        press(form, Qt::Key_Plus);
        slider->setValue(70);
        QCOMPARE(shownZoom(form), 70);
        QCOMPARE(zoomLabel(form), QStringLiteral("70 %"));
        for (int i = 0; i < 4; ++i)
            press(form, Qt::Key_Plus);
        QCOMPARE(shownZoom(form), 125);
        slider->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(shownZoom(form), 100);
        QCOMPARE(canvas->size(), canvasSize(m, 1.0));

        // The zoom is kept for the next opening, past the slider too.
        press(form, Qt::Key_Plus);
        press(form, Qt::Key_Plus);
        form.reject();
        open(form, prompts, 2);
        QCOMPARE(shownZoom(form), 150);
        QCOMPARE(canvas->size(), canvasSize(m, 1.5));
        form.reject();
    }

    // "Ajuster à la fenêtre" and Ctrl+0: the page lies whole in the scroll
    // box's visible area, at the largest whole zoom that allows it.
    void fitShowsTheWholePage_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("wider than the view, button") << QSize(4000, 500) << false;
        QTest::newRow("taller than the view, Ctrl+0") << QSize(600, 5000) << true;
        QTest::newRow("tiny page") << QSize(40, 30) << false;
        QTest::newRow("huge page, below 10 %") << QSize(30000, 40000) << true;
    }
    void fitShowsTheWholePage()
    {
        QFETCH(QSize, page);
        QFETCH(bool, byKey);
        TemplateModel m = fillPage(page.width(), page.height());
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        form.resize(900, 700);
        open(form, prompts, 1);
        if (byKey)
            press(form, Qt::Key_0);
        else
            control<QPushButton>(form, "fitButton")->click();
        QTest::qWait(0);
        auto *box = control<ScrollBox>(form, "ScrollBox1");
        const int zoom = shownZoom(form);
        const QSize view = box->maximumViewportSize();
        const auto lies = [&](int z) {
            const QSize size = canvasSize(m, z / 100.0);
            return size.width() <= view.width() && size.height() <= view.height();
        };
        QVERIFY2(lies(zoom), qPrintable(QString::number(zoom)));
        QVERIFY(zoom == kMaxZoom || !lies(zoom + 1));
        QCOMPARE(control<Canvas>(form, "PaintBox1")->size(), canvasSize(m, zoom / 100.0));
        QTRY_VERIFY_WITH_TIMEOUT(!box->horizontalScrollBar()->isVisible() && !box->verticalScrollBar()->isVisible(),
                                 2000);
        QCOMPARE(zoomLabel(form), QStringLiteral("%1 %").arg(zoom));
        QCOMPARE(control<QSlider>(form, "TrackBar1")->value(), std::clamp(zoom, 10, 100));
        form.reject();
    }

    // A zoom by the keys keeps the page's point under the view's centre there.
    void keysKeepTheViewCentre()
    {
        TemplateModel m = fillPage(3000, 3000);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        form.resize(900, 700);
        open(form, prompts, 1);
        auto *box = control<ScrollBox>(form, "ScrollBox1");
        const auto centre = [&] {
            const QSize view = box->viewport()->size();
            return QPointF((box->horizontalScrollBar()->value() + view.width() / 2.0) / form.ratio(),
                           (box->verticalScrollBar()->value() + view.height() / 2.0) / form.ratio());
        };
        // From the whole page (no scroll bars yet), the page's middle comes
        // to the view's centre, the bars that appear taken into account.
        press(form, Qt::Key_0);
        press(form, Qt::Key_1);
        QVERIFY(box->verticalScrollBar()->isVisible());
        const QPointF middle = centre();
        QVERIFY2(std::abs(middle.x() - 1500) <= 1 && std::abs(middle.y() - 1500) <= 1,
                 qPrintable(QStringLiteral("%1, %2").arg(middle.x()).arg(middle.y())));
        box->horizontalScrollBar()->setValue(1000);
        box->verticalScrollBar()->setValue(700);
        const QPointF before = centre();
        for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Minus}) {
            press(form, key);
            const QPointF now = centre();
            QVERIFY2(std::abs(now.x() - before.x()) <= 1 && std::abs(now.y() - before.y()) <= 1,
                     qPrintable(QStringLiteral("zoom %1: %2, %3").arg(shownZoom(form)).arg(now.x()).arg(now.y())));
        }
        form.reject();
    }

    // Presses at 200 and 400 % land on the template pixel Round(v / ratio)
    // (halves to even), and the line added there shows at its place; on a
    // 6000 x 9000 page at 400 % the canvas is 24000 x 36000.
    void pressesAtHighZooms_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("x");
        QTest::newRow("200 %, a half down to even") << QSize(1000, 1500) << 200 << QPoint(601, 40) << 300;
        QTest::newRow("200 %, a half up to even") << QSize(1000, 1500) << 200 << QPoint(603, 40) << 302;
        QTest::newRow("400 %, a quarter") << QSize(1000, 1500) << 400 << QPoint(1201, 40) << 300;
        QTest::newRow("400 %, three quarters") << QSize(1000, 1500) << 400 << QPoint(1203, 40) << 301;
        QTest::newRow("400 %, far corner of a big page") << QSize(6000, 9000) << 400 << QPoint(23902, 35900) << 5976;
    }
    void pressesAtHighZooms()
    {
        QFETCH(QSize, page);
        QFETCH(int, zoom);
        QFETCH(QPoint, at);
        QFETCH(int, x);
        TemplateModel m = PageBuilder(page.width(), page.height()); // "Ajouter une ligne verticale"
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, prompts);
        control<EditorPanel>(form, "Panel1")->setZoom(zoom);
        auto *canvas = control<Canvas>(form, "PaintBox1");
        QCOMPARE(canvas->size(), canvasSize(m, zoom / 100.0));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(m.lignesVerticales, std::vector<int>{x});
        // The line shows where the template puts it, as far down as the press.
        const int surface = toSurface(x, zoom / 100.0);
        const QImage shown = canvas->grab(QRect(surface - 20, at.y() - 2, 40, 5)).toImage();
        QCOMPARE(redRunAt(shown, 2, 20), m.epaisseur);
        form.reject();
    }

    // The lines' painted width: epaisseur screen pixels at every zoom by
    // default, epaisseur × zoom (at least one pixel) with "Épaisseur réelle".
    void realThicknessWidth_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("real");
        QTest::addColumn<int>("width");
        for (const auto &[zoom, printed] : {std::pair{10, 1}, {50, 2}, {100, 5}, {200, 10}}) {
            QTest::addRow("%d %%, off", zoom) << zoom << false << 5;
            QTest::addRow("%d %%, on", zoom) << zoom << true << printed;
        }
    }
    void realThicknessWidth()
    {
        QFETCH(int, zoom);
        QFETCH(bool, real);
        QFETCH(int, width);
        QTemporaryDir dir;
        TemplateModel m = PageBuilder(1000, 1500).mode(Mode::Fill).vertical(500);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        form.setPrintStore(storeIn(dir));
        open(form, prompts, 1);
        auto *box = control<QCheckBox>(form, "realThicknessCheckBox");
        QVERIFY(!box->isChecked());
        if (real)
            box->click();
        control<EditorPanel>(form, "Panel1")->setZoom(zoom);
        const double ratio = zoom / 100.0;
        const QPoint at(toSurface(500, ratio), toSurface(750, ratio));
        const QImage shown =
            control<Canvas>(form, "PaintBox1")->grab(QRect(at - QPoint(30, 0), QSize(61, 1))).toImage();
        QCOMPARE(redRunAt(shown, 0, 30), width);
        form.reject();
    }

    // The box's state is stored at each click and read by the next editor.
    void realThicknessRemembered()
    {
        QTemporaryDir dir;
        TemplateModel m = PageBuilder(1000, 1500).mode(Mode::Fill).vertical(500);
        ScriptedPrompts prompts;
        {
            EditorWindow form(m, prompts);
            form.setPrintStore(storeIn(dir));
            open(form, prompts, 1);
            control<QCheckBox>(form, "realThicknessCheckBox")->click();
            form.reject();
        }
        QCOMPARE(storeIn(dir)->value(QStringLiteral("view/realThickness")).toBool(), true);
        EditorWindow form(m, prompts);
        form.setPrintStore(storeIn(dir));
        auto *box = control<QCheckBox>(form, "realThicknessCheckBox");
        QVERIFY(box->isChecked());
        open(form, prompts, 2);
        const QImage shown = control<Canvas>(form, "PaintBox1")->grab(QRect(230, 375, 41, 1)).toImage();
        QCOMPARE(redRunAt(shown, 0, 20), 2); // 50 %: 2.5 pixels, halves to even
        box->click();
        QCOMPARE(storeIn(dir)->value(QStringLiteral("view/realThickness")).toBool(), false);
        form.reject();
    }

    // The zoom's controls and the box sit beside the slider, clear of every
    // other control and inside the panel, at the design font and at a larger
    // one, in every mode; in a narrow window the slider gives up room.
    void panelControlsDoNotOverlap_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("width");
        for (int mode : {1, 2, 3})
            for (int points : {8, 9}) {
                QTest::addRow("mode %d, %d points", mode, points) << mode << points << 1088;
            }
        QTest::newRow("mode 3, 9 points, narrow") << 3 << 9 << 760;
    }
    void panelControlsDoNotOverlap()
    {
        QFETCH(int, mode);
        QFETCH(int, points);
        QFETCH(int, width);
        TemplateModel m = PageBuilder(800, 600).mode(Mode(mode));
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        auto *panel = control<EditorPanel>(form, "Panel1");
        QFont font = panel->font();
        font.setPointSize(points);
        panel->setFont(font);
        form.resize(width, 757);
        open(form, prompts, mode == 1 ? 0 : 1);
        QList<QWidget *> shown;
        for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !(qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->text().isEmpty()))
                shown << w;
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + QStringLiteral(" / ") + shown[j]->objectName()));
        for (const char *name : {"TrackBar1", "zoomLabel", "fitButton", "realThicknessCheckBox"}) {
            QWidget *w = control(form, name);
            QVERIFY2(w->isVisible() && panel->rect().contains(w->geometry()), name);
        }
        // The label holds its widest text.
        auto *label = control<QLabel>(form, "zoomLabel");
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("400 %")));
        form.reject();
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
