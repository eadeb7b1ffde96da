// SPDX-License-Identifier: MIT
// The marks of where a drag lands, in the filling mode: files dragged from
// the desktop mark the cells the drop then fills, a photo dragged with the
// mouse marks the cell it goes to (both cells when the two photos swap);
// the marks go with the drag, and only the cells whose mark changes repaint.
#include "background.h"
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/page_scene.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"
#include "view/drawing.h"
#include "window_controls.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace mirale;

namespace {

const QString kPhotos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");

// 900 x 600 in six cells of 300 x 300: three on top, three below.
TemplateModel sixCells(Mode mode = Mode::Fill)
{
    return PageBuilder(900, 600).mode(mode).vertical(300).vertical(600).horizontal(300);
}

image flatPhoto(QPoint corner, const QColor &colour = Qt::darkCyan)
{
    return image(PageBuilder::flat(4, 4, colour), {corner.x(), corner.y()}, {corner.x() + 300, corner.y() + 300});
}

QString sides(const CellBounds &c)
{
    return QStringLiteral("%1,%2-%3,%4").arg(c.gauche).arg(c.haut).arg(c.droite).arg(c.bas);
}

// The marks on show, "kind:left,top-right,bottom", in order.
QString shownMarks(const EditorWindow &form)
{
    QStringList out;
    for (const DropMark &mark : form.scene().dropMarks()) {
        const char *kind = mark.kind == DropMark::Kind::Lands ? "lands"
            : mark.kind == DropMark::Kind::SwapsInto          ? "swaps-into"
                                                              : "swaps-back";
        out << QLatin1String(kind) + QLatin1Char(':') + sides(mark.cell);
    }
    return out.join(QLatin1Char(' '));
}

// The rectangles of the photos placed from files, as the marks name them.
QString placedFromFiles(const TemplateModel &m)
{
    QStringList out;
    for (const image &photo : m.images)
        if (!photo.source.isEmpty())
            out << QStringLiteral("lands:") + sides(rectangleOf(photo));
    return out.join(QLatin1Char(' '));
}

// Shows the editor at `zoom` (a template dialog is cancelled: the page stays).
void open(EditorWindow &form, int zoom)
{
    const int before = form.repaintCount();
    form.show();
    QTRY_VERIFY(form.repaintCount() > before);
    control<QSlider>(form, "TrackBar1")->setValue(zoom);
}

QPoint onSurface(const EditorWindow &form, QPoint templatePoint)
{
    return {toSurface(templatePoint.x(), form.ratio()), toSurface(templatePoint.y(), form.ratio())};
}

// A drag of `urls` from the desktop entering the canvas at `at` (surface
// pixels) and moving there, as the desktop sends it; returns whether it was taken.
bool dragFilesTo(Canvas &canvas, const QMimeData &data, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    return enter.isAccepted() && move.isAccepted();
}

void mouseMove(Canvas &canvas, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
}

// The regions the watched widget is painted in.
class PaintWatch : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

QString textFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("Mirale\n");
    return path;
}

} // namespace

class TestDropMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Files dragged from the desktop: the cells marked while the drag is
    // over the page are those the drop fills.
    void filesMarkWhereTheDropPutsThem_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QList<QPoint>>("filled"); // the corners of the cells holding a photo already
        QTest::addColumn<QStringList>("files"); // photos of the test data, or "text" for a text file
        QTest::addColumn<QPoint>("at"); // template pixels
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("expected"); // the marks, empty for a drag refused

        const QList<QPoint> none;
        const QStringList one{QStringLiteral("Landscape_1.jpg")};
        QTest::newRow("one photo onto an empty cell")
            << Mode::Fill << none << one << QPoint(450, 150) << 50 << "lands:300,0-600,300";
        QTest::newRow("one photo onto a filled cell, at full zoom")
            << Mode::Fill << QList<QPoint>{{300, 0}} << one << QPoint(450, 150) << 100 << "lands:300,0-600,300";
        QTest::newRow("four photos, two empty cells after the one under the drag")
            << Mode::Fill << QList<QPoint>{{300, 0}, {0, 300}, {600, 300}}
            << QStringList{QStringLiteral("Landscape_1.jpg"), QStringLiteral("Landscape_2.jpg"),
                           QStringLiteral("Landscape_3.jpg"), QStringLiteral("Landscape_4.jpg")}
            << QPoint(150, 150) << 50 << "lands:0,0-300,300 lands:600,0-900,300 lands:300,300-600,600";
        QTest::newRow("two photos from a filled cell, at the smallest zoom")
            << Mode::Fill << QList<QPoint>{{300, 0}}
            << QStringList{QStringLiteral("Landscape_1.jpg"), QStringLiteral("Landscape_2.jpg")} << QPoint(450, 150)
            << 10 << "lands:300,0-600,300 lands:600,0-900,300";
        QTest::newRow("a text file then a photo: the photo takes the first cell")
            << Mode::Fill << none << QStringList{QStringLiteral("text"), QStringLiteral("Landscape_1.jpg")}
            << QPoint(150, 150) << 50 << "lands:0,0-300,300";
        QTest::newRow("over a line: the cell reaching over it")
            << Mode::Fill << none << one << QPoint(300, 150) << 50 << "lands:0,0-600,300";
        QTest::newRow("a text file alone is refused")
            << Mode::Fill << none << QStringList{QStringLiteral("text")} << QPoint(450, 150) << 50 << "";
        QTest::newRow("the editing mode refuses it") << Mode::Edit << none << one << QPoint(450, 150) << 50 << "";
        QTest::newRow("the creating mode refuses it") << Mode::Create << none << one << QPoint(450, 150) << 50 << "";
    }
    void filesMarkWhereTheDropPutsThem()
    {
        QFETCH(Mode, mode);
        QFETCH(QList<QPoint>, filled);
        QFETCH(QStringList, files);
        QFETCH(QPoint, at);
        QFETCH(int, zoom);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        TemplateModel m = sixCells(mode);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, zoom);
        for (const QPoint &corner : filled)
            m.images.push_back(flatPhoto(corner));
        QList<QUrl> urls;
        for (const QString &name : files)
            urls << QUrl::fromLocalFile(name == QLatin1String("text") ? textFile(dir) : kPhotos + name);
        QMimeData data;
        data.setUrls(urls);
        auto *canvas = control<Canvas>(form, "PaintBox1");
        const QPoint surface = onSurface(form, at);

        QCOMPARE(dragFilesTo(*canvas, data, surface), !expected.isEmpty());
        QCOMPARE(shownMarks(form), expected);
        QDropEvent drop(surface, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);
        QCOMPARE(drop.isAccepted(), !expected.isEmpty());
        QCOMPARE(shownMarks(form), QString());
        if (!expected.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(form.history().count() == 1, "the drop placed its photos", kWorkTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QCOMPARE(placedFromFiles(m), expected);
    }

    // A photo dragged with the mouse: the cell it would go to is marked, both
    // cells when the photo there swaps with it, none inside its own cell or
    // off the page; the release does what was marked.
    void photoDragMarksItsMove_data()
    {
        QTest::addColumn<QPoint>("to"); // template pixels; the blue photo is pressed at (150, 150)
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("expected");

        QTest::newRow("onto an empty cell: a move") << QPoint(750, 150) << 50 << "lands:600,0-900,300";
        QTest::newRow("onto a filled cell: a swap")
            << QPoint(450, 150) << 50 << "swaps-into:300,0-600,300 swaps-back:0,0-300,300";
        QTest::newRow("onto the filled cell's first pixel, at full zoom")
            << QPoint(301, 299) << 100 << "swaps-into:300,0-600,300 swaps-back:0,0-300,300";
        QTest::newRow("onto a line: the cell reaching over it") << QPoint(600, 450) << 30 << "lands:300,300-900,600";
        QTest::newRow("inside its own cell: framed there, nothing marked") << QPoint(200, 250) << 50 << "";
        QTest::newRow("onto its own cell's line") << QPoint(300, 150) << 50 << "";
        QTest::newRow("off the page") << QPoint(1000, 150) << 50 << "";
    }
    void photoDragMarksItsMove()
    {
        QFETCH(QPoint, to);
        QFETCH(int, zoom);
        QFETCH(QString, expected);
        TemplateModel m = sixCells();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, zoom);
        m.images = {flatPhoto({0, 0}, Qt::blue), flatPhoto({300, 0}, Qt::red)};
        auto *canvas = control<Canvas>(form, "PaintBox1");
        const QPoint from = onSurface(form, {150, 150}), release = onSurface(form, to);

        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        mouseMove(*canvas, (from + release) / 2);
        mouseMove(*canvas, release);
        QCOMPARE(shownMarks(form), expected);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, release);
        QCOMPARE(shownMarks(form), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);

        // Where each photo is now, as the marks name its cell.
        QStringList now;
        for (const image &photo : m.images) {
            const bool blue = QColor(photo.bitmap.pixel(0, 0)) == QColor(Qt::blue);
            if (rectangleOf(photo) == CellBounds{0, 300, 0, 300} && blue)
                continue; // the blue photo stayed
            if (!blue && rectangleOf(photo) == CellBounds{300, 600, 0, 300})
                continue; // so did the red one
            now << QLatin1String(blue ? (expected.startsWith(QLatin1String("swaps")) ? "swaps-into:" : "lands:")
                                      : "swaps-back:")
                    + sides(rectangleOf(photo));
        }
        now.sort(Qt::CaseSensitive); // "swaps-back" before "swaps-into"
        QStringList marked = expected.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        marked.sort(Qt::CaseSensitive);
        QCOMPARE(now, marked);
        QCOMPARE(form.history().count(), expected.isEmpty() ? 0 : 1);
    }

    // The marks show on the canvas (over white and over a photo), and going
    // from one cell to the next repaints only those two cells; moving inside
    // a cell repaints nothing.
    void marksRepaintOnlyTheCellsThatChange()
    {
        TemplateModel m = sixCells();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, 50);
        m.images = {flatPhoto({300, 0}, Qt::black)};
        auto *canvas = control<Canvas>(form, "PaintBox1");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(kPhotos + QStringLiteral("Landscape_1.jpg"))});
        const QImage before = canvas->grab().toImage();
        const QPoint white = onSurface(form, {150, 150}), black = onSurface(form, {450, 150});

        PaintWatch watch;
        canvas->installEventFilter(&watch);
        QVERIFY(dragFilesTo(*canvas, data, white));
        QTRY_VERIFY2_WITH_TIMEOUT(!watch.painted.isEmpty(), "the mark painted", 5000);
        QVERIFY(canvas->grab().toImage().pixel(white) != before.pixel(white));
        const QRect first = markArea(form.scene().dropMarks().front(), form.ratio());
        watch.painted = {};
        QVERIFY(dragFilesTo(*canvas, data, white + QPoint(20, 20)));
        QTest::qWait(50);
        QVERIFY(watch.painted.isEmpty());

        QVERIFY(dragFilesTo(*canvas, data, black));
        const QRect second = markArea(form.scene().dropMarks().front(), form.ratio());
        QTRY_VERIFY2_WITH_TIMEOUT(!watch.painted.isEmpty(), "the marks repainted", 5000);
        QVERIFY((watch.painted - QRegion(first) - QRegion(second)).isEmpty());
        QVERIFY(canvas->grab().toImage().pixel(black) != before.pixel(black));
        QCOMPARE(canvas->grab().toImage().pixel(white), before.pixel(white));
    }

    // The marks go when the drag leaves the page, and when work starts while
    // a drag is over the page, which is then refused.
    void marksGoWithTheDrag()
    {
        TemplateModel m = sixCells();
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        open(form, 50);
        auto *canvas = control<Canvas>(form, "PaintBox1");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(kPhotos + QStringLiteral("Landscape_1.jpg"))});
        const QPoint at = onSurface(form, {150, 150});
        QVERIFY(dragFilesTo(*canvas, data, at));
        QVERIFY(!form.scene().dropMarks().empty());
        QDragLeaveEvent leave;
        QApplication::sendEvent(canvas, &leave);
        QVERIFY(form.scene().dropMarks().empty());

        QVERIFY(dragFilesTo(*canvas, data, at));
        bool seen = false;
        prompts.onProgress = [&](double) {
            if (std::exchange(seen, true))
                return;
            QVERIFY(form.scene().dropMarks().empty());
            QVERIFY(!dragFilesTo(*canvas, data, at));
            QVERIFY(form.scene().dropMarks().empty());
        };
        form.dropPhotos({kPhotos + QStringLiteral("Landscape_2.jpg"), kPhotos + QStringLiteral("Landscape_3.jpg")},
                        at.x(), at.y());
        QTRY_VERIFY2_WITH_TIMEOUT(seen && !form.isWorking(), "the placement ran", kWorkTimeout);
        QVERIFY(form.scene().dropMarks().empty());
    }
};

QTEST_MAIN(TestDropMarks)
#include "tst_drop_marks.moc"
