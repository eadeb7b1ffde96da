// SPDX-License-Identifier: MIT
// The editor's common gestures on a page of 12 photos of 24 megapixels, in a
// real EditorWindow (offscreen), each driven as the user's events come: one
// event a turn of the window's loop. For each gesture, the longest turn of
// the loop from its first event until its work is applied and the page
// repainted, as the stall log measures it (MIRALE_STALL_LOG).
//   mirale-stall-gestures PAGE.tm PHOTO_DIR HEIC OUT_DIR
// PHOTO_DIR holds photo0.jpg ... photo11.jpg; HEIC is a 24-megapixel HEIC.
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/photo_preview.h"
#include "editor/stall_log.h"
#include "io/image_readers.h"
#include "model/template_model.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mirale;

namespace {

using Step = std::function<void()>;

// One gesture: its steps, one turn of the loop each, 16 ms apart as a mouse's
// events come; then the loop runs until `done` holds and the page settled.
struct Gestures
{
    Gestures(EditorWindow &window, ScriptedPrompts &answers) : form(window), prompts(answers) { }

    EditorWindow &form;
    ScriptedPrompts &prompts;
    // The longest turn of each part of a gesture: its first `startSteps`
    // steps, the steps after them, and what follows the last step (the work
    // applied, the page repainted).
    int phase = 0;
    int longest[3] = {0, 0, 0};
    QString longestWhat[3];

    void told(int ms, const QString &what)
    {
        if (ms > longest[phase]) {
            longest[phase] = ms;
            longestWhat[phase] = what;
        }
    }

    void measure(const QString &name, std::vector<Step> steps, const std::function<bool()> &done = {},
                 std::size_t startSteps = 0)
    {
        QEventLoop loop;
        std::size_t next = 0;
        QTimer pace;
        pace.setInterval(16);
        QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
            if (next < steps.size())
                steps[next++]();
            phase = next <= startSteps ? 0 : next < steps.size() ? 1 : 2;
        });
        phase = 0;
        for (int i = 0; i < 3; ++i) {
            longest[i] = 0;
            longestWhat[i].clear();
        }
        bool ended = false;
        QElapsedTimer settled, spent;
        spent.start();
        QTimer check;
        check.setInterval(20);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            const bool finished = next == steps.size() && !form.isWorking() && (!done || done());
            if (!finished)
                settled.invalidate();
            else if (!settled.isValid())
                settled.start();
            // Repaints and the refit once the wheel rests come well within 0.8 s.
            if (settled.isValid() && settled.elapsed() > 800) {
                ended = true;
                loop.quit();
            }
            if (spent.elapsed() > 120000)
                loop.quit();
        });
        pace.start();
        check.start();
        loop.exec();
        if (!ended)
            std::fprintf(stderr, "%s: no end within 120 s (%d steps, working: %d, %lld boxes shown: %s)\n",
                         qPrintable(name), form.history().count(), int(form.isWorking()),
                         qlonglong(prompts.shown.size()),
                         qPrintable(prompts.shown.isEmpty() ? QString() : prompts.shown.last().text));
        report(name, ended, startSteps > 0);
    }

    void report(const QString &name, bool ended, bool inParts) const
    {
        int all = 0;
        for (int i = 0; i < 3; ++i)
            all = std::max(all, longest[i]);
        const auto row = [ended](const QString &what, int ms, const QString &during) {
            std::printf("| %s | %d | %s |\n", qPrintable(what), ended ? ms : -1, qPrintable(during));
        };
        if (!inParts) {
            const int at = int(std::max_element(longest, longest + 3) - longest);
            row(name, all, longestWhat[at]);
        } else {
            row(name + QStringLiteral(", son début"), longest[0], longestWhat[0]);
            row(name + QStringLiteral(", pendant"), longest[1], longestWhat[1]);
            row(name + QStringLiteral(", sa fin"), longest[2], longestWhat[2]);
        }
        std::fflush(stdout);
    }
};

Canvas *canvasOf(EditorWindow &form) { return control<Canvas>(form, "PaintBox1"); }

// Template pixel (x, y) on the canvas.
QPoint on(EditorWindow &form, int x, int y) { return {int(x * form.ratio()), int(y * form.ratio())}; }

void send(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// A press at `from`, `moves` moves along to `to`, the release there.
std::vector<Step> drag(EditorWindow &form, QPoint from, QPoint to, int moves)
{
    Canvas *canvas = canvasOf(form);
    std::vector<Step> steps;
    steps.emplace_back([=] { send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton); });
    for (int i = 1; i <= moves; ++i) {
        const QPoint at = from + (to - from) * i / moves;
        steps.emplace_back([=] { send(canvas, QEvent::MouseMove, at, Qt::LeftButton); });
    }
    steps.emplace_back([=] {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    });
    return steps;
}

std::vector<Step> wheel(EditorWindow &form, QPoint at, int notches)
{
    Canvas *canvas = canvasOf(form);
    std::vector<Step> steps;
    for (int i = 0; i < notches; ++i)
        steps.emplace_back([=] {
            QWheelEvent event(QPointF(at), canvas->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &event);
        });
    return steps;
}

Step click(EditorWindow &form, const char *button)
{
    return [&form, button] { control<QAbstractButton>(form, button)->click(); };
}

// The gesture, then its undo and its redo, each measured.
void withHistory(Gestures &g, const QString &name, std::vector<Step> steps, const std::function<bool()> &done,
                 std::size_t startSteps = 0)
{
    g.measure(name, std::move(steps), done, startSteps);
    const int index = g.form.history().index();
    g.measure(name + QStringLiteral(", annulé"), {click(g.form, "undoButton")},
              [&] { return g.form.history().index() == index - 1; });
    g.measure(name + QStringLiteral(", rétabli"), {click(g.form, "redoButton")},
              [&] { return g.form.history().index() == index; });
}

void photoGestures(Gestures &g, const QString &photos)
{
    EditorWindow &form = g.form;
    QUndoStack &history = form.history();
    const auto stepsDone = [&history](int count) { return [&history, count] { return history.count() >= count; }; };
    // The 12 cells of 2000 x 2250: one photo by the dialog, then 11 dropped.
    g.prompts.fileAnswers.enqueue(photos + QStringLiteral("/photo0.jpg"));
    const QPoint empty = on(form, 1000, 1100);
    withHistory(g, QStringLiteral("placer une photo"),
                {[&form, empty] { send(canvasOf(form), QEvent::MouseButtonPress, empty, Qt::LeftButton); },
                 [&form, empty] { send(canvasOf(form), QEvent::MouseButtonRelease, empty, Qt::NoButton); }},
                stepsDone(1));
    withHistory(g, QStringLiteral("déposer 11 photos"), {[&, photos] {
                    auto *data = new QMimeData;
                    QList<QUrl> urls;
                    for (int i = 1; i < 12; ++i)
                        urls << QUrl::fromLocalFile(photos + QStringLiteral("/photo%1.jpg").arg(i));
                    data->setUrls(urls);
                    const QPoint at = on(form, 3000, 1100);
                    // As the desktop sends them: the drag comes in, then is dropped.
                    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(canvasOf(form), &enter);
                    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(canvasOf(form), &drop);
                    delete data;
                }},
                stepsDone(2));
    // The landscape photo overflows its cell sideways: dragged left to right.
    // The drag starts once the mouse went QApplication::startDragDistance()
    // (10 pixels, the fourth move): its first five steps decode the preview.
    withHistory(g, QStringLiteral("cadrer en glissant (60 mouvements)"),
                drag(form, on(form, 1000, 1100), on(form, 1400, 1100), 60), stepsDone(3), 5);
    withHistory(g, QStringLiteral("Ctrl+molette (5 crans)"), wheel(form, on(form, 3000, 1100), 5), stepsDone(4), 1);
    withHistory(g, QStringLiteral("échanger deux photos"), drag(form, on(form, 5000, 3300), on(form, 5000, 5600), 30),
                stepsDone(5));
    withHistory(g, QStringLiteral("lissage"), {click(form, "smoothingCheckBox")}, stepsDone(6));
}

void fileGestures(Gestures &g, const QString &out)
{
    EditorWindow &form = g.form;
    const auto told = [&g](qsizetype before) { return [&g, before] { return g.prompts.shown.size() > before; }; };
    g.prompts.fileAnswers.enqueue(out + QStringLiteral("/result.jpg"));
    g.measure(QStringLiteral("enregistrer l'image résultante"), {click(form, "Button3")}, told(g.prompts.shown.size()));
    g.prompts.fileAnswers.enqueue(out + QStringLiteral("/page.me"));
    g.measure(QStringLiteral("exporter le fichier modifiable"), {click(form, "Button4")}, told(g.prompts.shown.size()));
    g.prompts.fileAnswers.enqueue(out + QStringLiteral("/page.me"));
    g.prompts.confirmAnswers.enqueue(true);
    const int steps = form.history().count();
    const qsizetype shown = g.prompts.shown.size();
    g.measure(QStringLiteral("importer le fichier modifiable"), {click(form, "Button5")},
              [&form, &g, steps, shown] { return form.history().count() > steps || g.prompts.shown.size() > shown; });
    g.prompts.printAnswers.enqueue({out + QStringLiteral("/page.pdf"), true});
    g.measure(QStringLiteral("imprimer en PDF"), {click(form, "printButton")}, told(g.prompts.shown.size()));
}

void zoomGestures(Gestures &g)
{
    auto *zoom = control<QSlider>(g.form, "TrackBar1");
    for (const int value : {10, 100, 50})
        g.measure(QStringLiteral("zoom %1, la page redessinée").arg(value), {[zoom, value] { zoom->setValue(value); }});
}

void previewGestures(Gestures &g, const QString &photos, const QString &heic)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    PhotoPreview::attach(dialog);
    for (const QString &file : {photos + QStringLiteral("/photo0.jpg"), heic})
        g.measure(QStringLiteral("aperçu du dialogue, %1").arg(file.endsWith(QLatin1String("heic")) ? "HEIC" : "JPEG"),
                  {[&dialog, file] { Q_EMIT dialog.currentChanged(file); }});
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fputs("usage: mirale-stall-gestures PAGE.tm PHOTO_DIR HEIC OUT_DIR\n", stderr);
        return 2;
    }
    configureImageReaders();
    const QString page = QString::fromLocal8Bit(argv[1]), photos = QString::fromLocal8Bit(argv[2]);
    const QString heic = QString::fromLocal8Bit(argv[3]), out = QString::fromLocal8Bit(argv[4]);
    TemplateModel model;
    model.mode = Mode::Fill;
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    Gestures g(form, prompts);
    StallLog log(0, [&g](int ms, const QString &what) { g.told(ms, what); });
    std::puts("| geste | plus long tour (ms) | pendant |\n|---|---:|---|");
    form.resize(1920, 1080);
    form.openWith(page);
    g.measure(QStringLiteral("ouvrir le template"), {[&form] { form.show(); }},
              [&form] { return form.repaintCount() > 0; });
    control<QSlider>(form, "TrackBar1")->setValue(50);
    photoGestures(g, photos);
    zoomGestures(g);
    fileGestures(g, out);
    previewGestures(g, photos, heic);
    return 0;
}
