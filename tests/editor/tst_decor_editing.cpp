// SPDX-License-Identifier: MIT
// Editing the page's decor in the filling mode: the Décor panel's commands
// and fields, the layers taken with the mouse and the keys on the page, the
// photos' turns, mirror and tones from their menu, and "Autre couleur…".
#include "background.h"
#include "editor/canvas.h"
#include "editor/decor_commands.h"
#include "editor/decor_geometry.h"
#include "editor/editor_window.h"
#include "editor/history.h"
#include "io/photo_file.h"
#include "io/print_settings_store.h"
#include "io/template_file.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace mirale;

// What a row expects of the decor: the decor before, changed as the user's
// action should change it (`dpi` is the window's print resolution).
using Expect = std::function<void(Decor &, int dpi)>;
Q_DECLARE_METATYPE(Expect)

namespace {

const QString kPhotos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");

QString hex(Colour c) { return QString::number(quint32(c), 16).rightJustified(8, QLatin1Char('0')); }

QString boxText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The decor in one line, what a user would tell of it.
QString describe(const Decor &d)
{
    QStringList parts;
    parts << QStringLiteral("fond %1 %2 %3 (%4 octets)")
                 .arg(hex(d.background.colour))
                 .arg(int(d.background.fit))
                 .arg(QFileInfo(d.background.source).fileName())
                 .arg(d.background.image.size());
    parts << QStringLiteral("photos %1 %2 %3 %4")
                 .arg(d.photos.margin)
                 .arg(d.photos.borderWidth)
                 .arg(hex(d.photos.borderColour))
                 .arg(d.photos.radius);
    for (const Layer &layer : d.layers) {
        if (const auto *o = std::get_if<OverlayLayer>(&layer)) {
            parts << QStringLiteral("image %1 %2 %3")
                         .arg(QFileInfo(o->source).fileName(), boxText(o->box))
                         .arg(o->picture.isNull());
            continue;
        }
        const auto &t = std::get<TextLayer>(layer);
        parts << QStringLiteral("texte «%1» %2 %3 %4 %5%6 %7 %8 %9")
                     .arg(t.text, t.family)
                     .arg(t.points)
                     .arg(hex(t.colour))
                     .arg(t.bold ? QStringLiteral("G") : QStringLiteral("-"))
                     .arg(t.italic ? QStringLiteral("I") : QStringLiteral("-"))
                     .arg(int(t.alignment))
                     .arg(t.quarterTurns)
                     .arg(boxText(t.box));
    }
    for (const auto &[word, value] : d.values)
        parts << QStringLiteral("%1=%2").arg(word, value);
    return parts.join(QStringLiteral("; "));
}

QImage opaque(int w, int h, const QColor &c)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(c);
    return image;
}

// A page-sized frame: opaque blue, with a transparent window over the left cell.
QImage frameWithHole()
{
    QImage image = opaque(800, 600, Qt::blue);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(50, 50, 300, 500), Qt::transparent);
    return image;
}

// The editor in the filling mode on an 800 x 600 page cut at x = 400 (its
// template dialog cancelled, the page kept), its settings of its own: lengths
// in `unit`, the zoom at 50 %.
struct FillWindow
{
    QTemporaryDir dir;
    TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).vertical(400);
    ScriptedPrompts prompts;
    EditorWindow form{m, prompts};

    explicit FillWindow(PageUnit unit = PageUnit::Pixels)
    {
        auto store = std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirale.conf")), QSettings::IniFormat);
        savePageUnit(*store, unit);
        form.setPrintStore(std::move(store));
    }
    bool open()
    {
        const int before = form.repaintCount();
        form.show();
        return QTest::qWaitFor([&] { return form.repaintCount() > before; }, 5000);
    }
    Canvas *canvas() const { return control<Canvas>(form, "PaintBox1"); }
    QUndoStack &history() { return form.history(); }
    bool settled()
    {
        return QTest::qWaitFor([&] { return !form.isWorking(); }, kWorkTimeout);
    }
    void choose(int row) { control<QListWidget>(form, "decorLayerList")->setCurrentRow(row); }
    void click(const char *button) { control<QPushButton>(form, button)->click(); }
};

// Surface pixels of template position (x, y) at the zoom of 50 %.
QPoint at(int x, int y) { return QPoint(x / 2, y / 2); }

void drag(QWidget *canvas, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
{
    QTest::mousePress(canvas, Qt::LeftButton, keys, from);
    for (const QPoint p : {from + (to - from) / 2, to}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), canvas->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                         keys);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, keys, to);
}

// Chooses the entry `caption` of the menu that the next step opens.
void chooseInMenu(const QString &caption)
{
    QTimer::singleShot(0, [caption] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *entry : menu->actions())
            if (entry->text() == caption && entry->isEnabled()) {
                menu->setActiveAction(entry);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
}

} // namespace

class TestDecorEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(opaque(200, 100, Qt::red).save(file("logo.png")));
        QVERIFY(frameWithHole().save(file("cadre.png")));
        QFile text(file("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("pas une image\n");
        text.close();
        const QString current = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        const QFontComboBox fonts;
        for (int i = 0; i < fonts.count() && m_otherFamily.isEmpty(); ++i)
            if (fonts.itemText(i) != current)
                m_otherFamily = fonts.itemText(i);
        if (m_otherFamily.isEmpty())
            QSKIP("fontconfig knows a single font family: no other one to choose");
    }

    // The panel is beside the page in the filling mode only.
    void panelInTheFillingModeOnly()
    {
        for (const Mode mode : {Mode::Create, Mode::Fill}) {
            FillWindow w;
            w.m.mode = mode;
            QVERIFY(w.open());
            QCOMPARE(control(w.form, "decorPanel")->isVisible(), mode == Mode::Fill);
            QCOMPARE(control<QListWidget>(w.form, "decorLayerList")->count(), 2);
            w.form.reject();
        }
    }

    void panelCommands_data()
    {
        QTest::addColumn<bool>("layers"); // the page starts with a background image, an image and a text
        QTest::addColumn<int>("row"); // chosen in the list first
        QTest::addColumn<QString>("action");
        QTest::addColumn<Expect>("expect");
        QTest::addColumn<QString>("step"); // empty: nothing changes
        layerRows();
        propertyRows();
    }

    // Each command of the panel changes the model as one step, undone and
    // redone as a whole; a step that changes nothing is none.
    void panelCommands()
    {
        QFETCH(bool, layers);
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(Expect, expect);
        QFETCH(QString, step);
        FillWindow w;
        QVERIFY(w.open());
        if (layers)
            w.m.decor = layeredDecor();
        w.m.images.push_back(
            keptPhotoIntoCell(kPhotos + QStringLiteral("Landscape_1.jpg"), CellBounds{0, 400, 0, 600}));
        w.form.repaintCanvas(); // the panel follows
        w.choose(row);
        const Decor before = w.m.decor;
        Decor expected = before;
        expect(expected, w.form.printSettings().jpeg.dotsPerInch);

        QVERIFY2(perform(w, action), qPrintable(action));
        QVERIFY2(w.settled(), "the command's work never ended");
        // A picture read comes with its bytes and decoded: taken as they are.
        takePictures(expected, w.m.decor);
        QCOMPARE(describe(w.m.decor), describe(expected));
        for (const Layer &layer : w.m.decor.layers)
            if (const auto *o = std::get_if<OverlayLayer>(&layer))
                QVERIFY2(!o->image.isEmpty() && !o->picture.isNull(), "an image without its bytes or picture");
        if (step.isEmpty()) {
            QCOMPARE(w.history().count(), 0);
            return;
        }
        QCOMPARE(w.history().count(), 1);
        QCOMPARE(w.history().undoText(), step);
        w.history().undo();
        QCOMPARE(describe(w.m.decor), describe(before));
        w.history().redo();
        QCOMPARE(describe(w.m.decor), describe(expected));
        w.form.reject();
    }

    // A click chooses the topmost layer that shows there; a transparent pixel
    // lets it through to the photo. With a layer chosen, a click elsewhere or
    // Échap only lets it go.
    void clickChoosesWhatShows()
    {
        FillWindow w;
        QVERIFY(w.open());
        w.m.images.push_back(
            keptPhotoIntoCell(kPhotos + QStringLiteral("Landscape_1.jpg"), CellBounds{0, 400, 0, 600}));
        w.m.decor.layers.emplace_back(
            OverlayLayer{QByteArray("png"), file("cadre.png"), frameWithHole(), QRect(0, 0, 800, 600), {}});
        TextLayer words;
        words.box = QRect(100, 100, 200, 100); // over the frame's window: a text takes its whole box
        w.m.decor.layers.emplace_back(words);
        TextLayer turned; // a quarter turn: it lies across its box, from (580, 20) to (620, 220)
        turned.box = QRect(500, 100, 200, 40);
        turned.quarterTurns = 1;
        w.m.decor.layers.emplace_back(turned);
        w.form.repaintCanvas();
        Canvas *canvas = w.canvas();
        auto *list = control<QListWidget>(w.form, "decorLayerList");
        const qsizetype asked = w.prompts.dialogs.size(); // the template's, cancelled

        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(600, 300)); // the frame's blue
        QCOMPARE(list->currentRow(), 2);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(150, 150)); // the text over it
        QCOMPARE(list->currentRow(), 3);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(604, 200)); // the turned text, out of its box
        QCOMPARE(list->currentRow(), 4);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(540, 120)); // in its box, where it does not lie
        QCOMPARE(list->currentRow(), 2);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(200, 400)); // the window: let go, nothing asked
        QCOMPARE(list->currentRow(), -1);
        QCOMPARE(w.prompts.dialogs.size(), asked);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(200, 400)); // nothing chosen: the photo's dialog
        QCOMPARE(w.prompts.dialogs.size(), asked + 1);
        QCOMPARE(w.prompts.dialogs.last().name, QStringLiteral("OpenPictureDialog1"));

        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(20, 20));
        QCOMPARE(list->currentRow(), 2);
        QTest::keyClick(canvas, Qt::Key_Escape);
        QCOMPARE(list->currentRow(), -1);
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.history().count(), 0);
        w.form.reject();
    }

    // The editor's marks of an empty cell lie under the layers, as a photo
    // would: where the frame is opaque it shows, in its window the mark.
    void emptyCellMarksUnderTheLayers()
    {
        FillWindow w;
        QVERIFY(w.open());
        w.m.decor.layers.emplace_back(
            OverlayLayer{QByteArray("png"), file("cadre.png"), frameWithHole(), QRect(0, 0, 800, 600), {}});
        w.form.repaintCanvas();
        const QImage shown = w.canvas()->grab().toImage();
        QCOMPARE(shown.pixelColor(at(600, 300)), QColor(Qt::blue)); // the right cell, empty, under the frame
        const QColor inWindow = shown.pixelColor(at(100, 500)); // the left cell's mark, through the window
        QVERIFY2(inWindow != QColor(Qt::blue) && inWindow != QColor(Qt::white), qPrintable(inWindow.name()));
        w.form.reject();
    }

    // The handles show on the canvas around the layer chosen, and go with it.
    void handlesOnTheCanvasOnly()
    {
        FillWindow w;
        QVERIFY(w.open());
        w.m.decor.layers.emplace_back(OverlayLayer{
            QByteArray("png"), file("logo.png"), opaque(200, 100, Qt::red), QRect(200, 200, 200, 100), {}});
        w.form.repaintCanvas();
        const QPoint corner = at(400, 300) + QPoint(3, 3); // in the bottom-right handle, outside the box
        const auto shown = [&w, corner] { return w.canvas()->grab().toImage().pixelColor(corner); };
        const QColor plain = shown();
        w.choose(2);
        QCOMPARE(shown(), QColor(Qt::white));
        w.choose(-1);
        QCOMPARE(shown(), plain);
        w.form.reject();
    }

    void dragHandlesAndKeys_data()
    {
        QTest::addColumn<int>("text"); // the layer is a text (2: turned by a quarter), an image otherwise
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QRect>("expected"); // its box after; empty when taken out
        QTest::addColumn<QString>("step");
        const QRect start(200, 200, 200, 100); // surface (100, 100) to (200, 150)
        QTest::newRow("dragged") << 0 << "drag 300,250 400,290" << QRect(300, 240, 200, 100)
                                 << history::moveLayerStepName();
        QTest::newRow("dragged the other way, a text")
            << 1 << "drag 300,250 200,250" << QRect(100, 200, 200, 100) << history::moveLayerStepName();
        QTest::newRow("an image's corner keeps its aspect")
            << 0 << "handle 400,300 500,320" << QRect(200, 200, 300, 150) << history::resizeLayerStepName();
        QTest::newRow("with Maj it stretches")
            << 0 << "shift-handle 400,300 500,320" << QRect(200, 200, 300, 120) << history::resizeLayerStepName();
        QTest::newRow("a text's corner stretches")
            << 1 << "handle 400,300 500,320" << QRect(200, 200, 300, 120) << history::resizeLayerStepName();
        QTest::newRow("the top-left corner")
            << 0 << "handle 200,200 100,200" << QRect(100, 150, 300, 150) << history::resizeLayerStepName();
        QTest::newRow("a side") << 0 << "handle 200,250 160,230" << QRect(160, 200, 240, 100)
                                << history::resizeLayerStepName();
        QTest::newRow("past the other side: the least box")
            << 1 << "handle 400,300 0,0" << QRect(200, 200, kMinLayerSide, kMinLayerSide)
            << history::resizeLayerStepName();
        QTest::newRow("a press that does not move") << 0 << "drag 300,250 300,250" << start << QString();
        QTest::newRow("the arrows, one step")
            << 0 << "keys right right shift-down left" << QRect(201, 210, 200, 100) << history::moveLayerStepName();
        // Lying across its box, from (250, 150) to (350, 350): its box grows the other way.
        QTest::newRow("a turned text's side")
            << 2 << "handle 300,350 300,390" << QRect(180, 220, 240, 100) << history::resizeLayerStepName();
        QTest::newRow("Suppr") << 1 << "keys delete" << QRect() << history::removeLayerStepName();
    }

    // A layer moves by its drag, resizes by its handles and moves by the
    // arrows; each gesture is one step, as is a run of arrows.
    void dragHandlesAndKeys()
    {
        QFETCH(int, text);
        QFETCH(QString, gesture);
        QFETCH(QRect, expected);
        QFETCH(QString, step);
        FillWindow w;
        QVERIFY(w.open());
        const QRect start(200, 200, 200, 100);
        if (text) {
            TextLayer t;
            t.box = start;
            t.quarterTurns = text == 2 ? 1 : 0;
            w.m.decor.layers.emplace_back(t);
        } else {
            w.m.decor.layers.emplace_back(
                OverlayLayer{QByteArray("png"), file("logo.png"), opaque(200, 100, Qt::red), start, {}});
        }
        w.form.repaintCanvas();
        Canvas *canvas = w.canvas();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(300, 250)); // chosen
        QCOMPARE(control<QListWidget>(w.form, "decorLayerList")->currentRow(), 2);

        const QStringList words = gesture.split(QLatin1Char(' '));
        const auto point = [](const QString &xy) {
            const QStringList v = xy.split(QLatin1Char(','));
            return at(v[0].toInt(), v[1].toInt());
        };
        if (words[0] == QLatin1String("keys")) {
            for (const QString &key : words.mid(1)) {
                const bool shift = key.startsWith(QLatin1String("shift-"));
                const QString name = shift ? key.mid(6) : key;
                const Qt::Key k = name == QLatin1String("right") ? Qt::Key_Right
                    : name == QLatin1String("left")              ? Qt::Key_Left
                    : name == QLatin1String("down")              ? Qt::Key_Down
                                                                 : Qt::Key_Delete;
                QTest::keyClick(canvas, k, shift ? Qt::ShiftModifier : Qt::NoModifier);
            }
        } else {
            drag(canvas, point(words[1]), point(words[2]),
                 words[0].startsWith(QLatin1String("shift")) ? Qt::ShiftModifier : Qt::NoModifier);
        }
        const auto box = [&w] { return w.m.decor.layers.empty() ? QRect() : boxOf(w.m.decor.layers[0]); };
        QCOMPARE(box(), expected);
        QCOMPARE(w.prompts.dialogs.size(), 1); // no photo dialog on the way
        if (step.isEmpty()) {
            QCOMPARE(w.history().count(), 0);
            return;
        }
        QCOMPARE(w.history().count(), 1);
        QCOMPARE(w.history().undoText(), step);
        w.history().undo();
        QCOMPARE(box(), start);
        w.history().redo();
        QCOMPARE(box(), expected);
        w.form.reject();
    }

    // "Marge des photos" in the page's unit: every photo is fitted again to
    // what its cell keeps, and a run of changes is one step.
    void marginFitsThePhotosAgain()
    {
        FillWindow w(PageUnit::Millimetres);
        QVERIFY(w.open());
        w.m.images.push_back(
            keptPhotoIntoCell(kPhotos + QStringLiteral("Landscape_1.jpg"), CellBounds{0, 400, 0, 600}));
        w.m.images.push_back(
            keptPhotoIntoCell(kPhotos + QStringLiteral("Portrait_3.jpg"), CellBounds{400, 800, 0, 600}));
        const std::vector<image> before = w.m.images;
        w.choose(1);
        auto *margin = control<QDoubleSpinBox>(w.form, "photoMarginEdit");
        QCOMPARE(margin->suffix(), QStringLiteral(" mm"));
        const int dpi = w.form.printSettings().jpeg.dotsPerInch;
        margin->setValue(2.0);
        QVERIFY2(w.settled(), "the photos were never fitted");
        margin->stepBy(2); // two steps of half a millimetre
        QVERIFY2(w.settled(), "the photos were never fitted again");
        const int pixels = toPixels(3.0, PageUnit::Millimetres, dpi);
        QCOMPARE(w.m.decor.photos.margin, pixels);
        for (const image &photo : w.m.images) {
            const CellBounds area = photoArea(rectangleOf(photo), w.m.decor.photos, 800, 600, w.m.epaisseur);
            QCOMPARE(photo.bitmap.size(), QSize(int(area.width()), int(area.height())));
        }
        QCOMPARE(w.history().count(), 1);
        QCOMPARE(w.history().undoText(), history::marginStepName());
        w.history().undo();
        QCOMPARE(w.m.decor.photos.margin, 0);
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(w.m.images[i].bitmap.size(), before[i].bitmap.size());
        w.form.reject();
    }

    void photoMenu_data()
    {
        QTest::addColumn<bool>("package"); // a photo from a package, without its bytes
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("step"); // empty: nothing changes
        QTest::newRow("Tourner à gauche") << false << "Tourner à gauche" << 3 << false << 0 << history::turnStepName();
        QTest::newRow("Tourner à droite") << false << "Tourner à droite" << 1 << false << 0 << history::turnStepName();
        QTest::newRow("Miroir") << false << "Miroir" << 0 << true << 0 << history::mirrorStepName();
        QTest::newRow("Noir et blanc") << false << "Noir et blanc" << 0 << false << 1 << history::toneStepName();
        QTest::newRow("Sépia") << false << "Sépia" << 0 << false << 2 << history::toneStepName();
        QTest::newRow("Couleur, as it already is") << false << "Couleur" << 0 << false << 0 << QString();
        QTest::newRow("a package's photo cannot be turned")
            << true << "Tourner à droite" << 0 << false << 0 << QString();
    }

    // The photo's menu turns, mirrors and tones it, its framing kept, each as one step.
    void photoMenu()
    {
        QFETCH(bool, package);
        QFETCH(QString, entry);
        QFETCH(int, turns);
        QFETCH(bool, mirrored);
        QFETCH(int, tone);
        QFETCH(QString, step);
        FillWindow w;
        QVERIFY(w.open());
        image photo = keptPhotoIntoCell(kPhotos + QStringLiteral("Landscape_1.jpg"), CellBounds{0, 400, 0, 600});
        photo = refitPhoto(photo, rectangleOf(photo), Resampling::Plain, Framing{1.5, 0.25, 0.5});
        if (package)
            photo = image(photo.bitmap, photo.hautGauche, photo.basdroit, {}, {}, photo.framing);
        w.m.images.push_back(photo);
        chooseInMenu(entry);
        const QPoint p = at(200, 300);
        w.form.onCanvasPressed(p.x(), p.y(), Qt::RightButton);
        QVERIFY2(w.settled(), "the photo was never fitted again");
        const PhotoLook look = w.m.images[0].look;
        QCOMPARE(look.quarterTurns, turns);
        QCOMPARE(look.mirrored, mirrored);
        QCOMPARE(int(look.tone), tone);
        QCOMPARE(w.m.images[0].framing, photo.framing);
        if (step.isEmpty()) {
            QCOMPARE(w.history().count(), 0);
            QCOMPARE(w.m.images[0].bitmap, photo.bitmap);
            return;
        }
        // Fitted again with its look: other pixels in the same cell.
        QCOMPARE(w.m.images[0].bitmap.size(), photo.bitmap.size());
        QVERIFY(w.m.images[0].bitmap != photo.bitmap);
        QCOMPARE(w.history().count(), 1);
        QCOMPARE(w.history().undoText(), step);
        w.history().undo();
        QVERIFY(w.m.images[0].look.isPlain());
        QCOMPARE(w.m.images[0].bitmap, photo.bitmap);
        w.history().redo();
        QCOMPARE(w.m.images[0].look, look);
        w.form.reject();
    }

    // "Autre couleur…" of the lines' list: the desktop's colour dialog, the
    // colour kept as $00BBGGRR, shown as the current entry with its swatch.
    void otherColourOfTheLines()
    {
        TemplateModel m = PageBuilder(800, 600);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        const int repaints = form.repaintCount();
        form.show();
        QTRY_VERIFY(form.repaintCount() > repaints);
        auto *colours = control<QComboBox>(form, "ColorBox1");
        const auto chooseOther = [colours] {
            const int other = colours->findText(QStringLiteral("Autre couleur…"));
            colours->setCurrentIndex(other);
            Q_EMIT colours->activated(other);
        };
        prompts.colourAnswers.enqueue(QColor(255, 128, 0));
        chooseOther();
        QCOMPARE(prompts.coloursAsked.size(), 1);
        QCOMPARE(prompts.coloursAsked[0].initial, QColor(Qt::red));
        QCOMPARE(prompts.coloursAsked[0].title, QStringLiteral("Couleur des traits"));
        QCOMPARE(m.couleur, Colour(0x000080FF));
        QCOMPARE(colours->currentText(), QStringLiteral("$000080FF"));
        QCOMPARE(colours->itemIcon(colours->currentIndex()).pixmap(16, 12).toImage().pixelColor(8, 6),
                 QColor(255, 128, 0));
        const QStringList lines = enregistrer(m);
        QCOMPARE(lines[2], QStringLiteral("$000080FF"));
        QCOMPARE(parseTemplate(lines.join(QStringLiteral("\r\n")).toLatin1()).couleur, m.couleur);

        // Another one takes the same entry; a named one shows by its name.
        prompts.colourAnswers.enqueue(QColor(0x10, 0x20, 0x30));
        chooseOther();
        QCOMPARE(colours->currentText(), QStringLiteral("$00302010"));
        QCOMPARE(colours->count(), 52);
        prompts.colourAnswers.enqueue(QColor(0, 0, 255));
        chooseOther();
        QCOMPARE(m.couleur, Colour(0x00FF0000));
        QCOMPARE(colours->currentText(), QStringLiteral("clBlue"));
        // Cancelled: the colour in use shows again.
        chooseOther();
        QCOMPARE(colours->currentText(), QStringLiteral("clBlue"));
        QCOMPARE(form.history().count(), 3);
        control<QPushButton>(form, "undoButton")->click();
        QCOMPARE(colours->currentText(), QStringLiteral("$00302010"));
        form.reject();
    }

private:
    // The rows of panelCommands that add, take out and order the layers.
    static void layerRows()
    {
        QTest::newRow("the first image fills the page") << false << -1 << "add logo.png" << Expect([](Decor &d, int) {
            d.layers.emplace_back(OverlayLayer{{}, QStringLiteral("logo.png"), {}, QRect(0, 0, 800, 600), {}});
        }) << history::addImageStepName();
        QTest::newRow("a later image: half the page, its aspect kept, centred")
            << true << -1 << "add logo.png" << Expect([](Decor &d, int) {
                   d.layers.emplace_back(
                       OverlayLayer{{}, QStringLiteral("logo.png"), {}, QRect(200, 200, 400, 200), {}});
               })
            << history::addImageStepName();
        QTest::newRow("a file that is no picture adds nothing")
            << false << -1 << "add notes.txt" << Expect([](Decor &, int) {}) << QString();
        QTest::newRow("the dialog cancelled") << false << -1 << "add " << Expect([](Decor &, int) {}) << QString();
        QTest::newRow("a text") << false << -1 << "click decorAddTextButton" << Expect([](Decor &d, int dpi) {
            TextLayer t;
            t.text = QStringLiteral("Texte");
            t.family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
            t.box = newTextBox(800, 600, t.points, dpi);
            d.layers.emplace_back(t);
        }) << history::addTextStepName();
        QTest::newRow("Supprimer") << true << 2 << "click decorRemoveButton"
                                   << Expect([](Decor &d, int) { d.layers.erase(d.layers.begin()); })
                                   << history::removeLayerStepName();
        QTest::newRow("Monter") << true << 2 << "click decorRaiseButton"
                                << Expect([](Decor &d, int) { std::swap(d.layers[0], d.layers[1]); })
                                << history::orderStepName();
        QTest::newRow("Descendre") << true << 3 << "click decorLowerButton"
                                   << Expect([](Decor &d, int) { std::swap(d.layers[0], d.layers[1]); })
                                   << history::orderStepName();
        QTest::newRow("Monter the top one: nothing")
            << true << 3 << "click decorRaiseButton" << Expect([](Decor &, int) {}) << QString();
    }

    // The rows of panelCommands that change the properties of a row chosen.
    void propertyRows() const
    {
        const auto text = [](Decor &d) -> TextLayer & { return std::get<TextLayer>(d.layers[1]); };
        const QString other = m_otherFamily;
        QTest::newRow("the background's colour")
            << false << 0 << "colour backgroundColourButton"
            << Expect([](Decor &d, int) { d.background.colour = 0x00563412; }) << history::backgroundStepName();
        QTest::newRow("the background's image") << false << 0 << "background logo.png" << Expect([](Decor &d, int) {
            d.background.source = QStringLiteral("logo.png");
        }) << history::backgroundStepName();
        QTest::newRow("Mosaïque") << true << 0 << "choose backgroundFitBox 2"
                                  << Expect([](Decor &d, int) { d.background.fit = BackgroundFit::Tile; })
                                  << history::backgroundStepName();
        QTest::newRow("Retirer l'image") << true << 0 << "click backgroundRemoveImageButton"
                                         << Expect([](Decor &d, int) {
                                                d.background.image.clear(), d.background.source.clear();
                                            })
                                         << history::backgroundStepName();
        QTest::newRow("the margin") << true << 1 << "length photoMarginEdit 12"
                                    << Expect([](Decor &d, int) { d.photos.margin = 12; }) << history::marginStepName();
        QTest::newRow("the border") << true << 1 << "length borderWidthEdit 4"
                                    << Expect([](Decor &d, int) { d.photos.borderWidth = 4; })
                                    << history::borderStepName();
        QTest::newRow("the border's colour")
            << true << 1 << "colour borderColourButton"
            << Expect([](Decor &d, int) { d.photos.borderColour = 0x00563412; }) << history::borderStepName();
        QTest::newRow("the corners") << true << 1 << "length cornerRadiusEdit 30"
                                     << Expect([](Decor &d, int) { d.photos.radius = 30; })
                                     << history::borderStepName();
        QTest::newRow("a text typed: one step")
            << true << 3 << "type textEdit {nom}"
            << Expect([text](Decor &d, int) { text(d).text += QStringLiteral("{nom}"); }) << history::textStepName();
        QTest::newRow("the font") << true << 3 << "font"
                                  << Expect([text, other](Decor &d, int) { text(d).family = other; })
                                  << history::textStepName();
        QTest::newRow("the size") << true << 3 << "points 30.5"
                                  << Expect([text](Decor &d, int) { text(d).points = 30.5; })
                                  << history::textStepName();
        QTest::newRow("Gras") << true << 3 << "check textBoldBox"
                              << Expect([text](Decor &d, int) { text(d).bold = true; }) << history::textStepName();
        QTest::newRow("Italique") << true << 3 << "check textItalicBox"
                                  << Expect([text](Decor &d, int) { text(d).italic = true; })
                                  << history::textStepName();
        QTest::newRow("À droite") << true << 3 << "choose textAlignmentBox 2"
                                  << Expect([text](Decor &d, int) { text(d).alignment = TextAlignment::Right; })
                                  << history::textStepName();
        QTest::newRow("a quarter turn") << true << 3 << "choose textRotationBox 1"
                                        << Expect([text](Decor &d, int) { text(d).quarterTurns = 1; })
                                        << history::textStepName();
        QTest::newRow("the text's colour")
            << true << 3 << "colour textColourButton" << Expect([text](Decor &d, int) { text(d).colour = 0x00563412; })
            << history::textStepName();
        QTest::newRow("a value of the project") << true << -1 << "value 1 Marie" << Expect([](Decor &d, int) {
            d.values[QStringLiteral("lieu")] = QStringLiteral("Marie");
        }) << history::valuesStepName();
    }

    // The bytes and pictures of `from` where `expected` names a picture without them.
    static void takePictures(Decor &expected, const Decor &from)
    {
        for (std::size_t i = 0; i < expected.layers.size() && i < from.layers.size(); ++i) {
            auto *o = std::get_if<OverlayLayer>(&expected.layers[i]);
            const auto *read = std::get_if<OverlayLayer>(&from.layers[i]);
            if (o && read && o->image.isEmpty()) {
                o->image = read->image;
                o->picture = read->picture;
            }
        }
        if (!expected.background.source.isEmpty() && expected.background.image.isEmpty()) {
            expected.background.image = from.background.image;
            expected.background.picture = from.background.picture;
        }
    }

    QString file(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // A background image (logo.png), the logo at (10, 10) and a text over it.
    Decor layeredDecor() const
    {
        QFile logo(file("logo.png"));
        (void)logo.open(QIODevice::ReadOnly);
        const QByteArray bytes = logo.readAll();
        Decor d;
        d.background.image = bytes;
        d.background.source = file("logo.png");
        d.background.picture = opaque(200, 100, Qt::red);
        d.layers.emplace_back(
            OverlayLayer{bytes, file("logo.png"), opaque(200, 100, Qt::red), QRect(10, 10, 100, 50), {}});
        TextLayer t;
        t.text = QStringLiteral("Bienvenue à {lieu}");
        t.family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        t.box = QRect(100, 400, 600, 100);
        d.layers.emplace_back(t);
        return d;
    }

    // Does what `action` says with the window's controls: "click NAME",
    // "add FILE" (Ajouter une image…), "background FILE", "colour NAME" (the
    // dialog answers #123456), "choose NAME INDEX", "length NAME PIXELS",
    // "type NAME TEXT", "font", "points VALUE", "check NAME", "value ROW TEXT".
    bool perform(FillWindow &w, const QString &action)
    {
        const QStringList words = action.split(QLatin1Char(' '));
        const QString what = words[0];
        const QByteArray name = words.value(1).toLatin1();
        if (what == QLatin1String("click")) {
            w.click(name.constData());
        } else if (what == QLatin1String("add") || what == QLatin1String("background")) {
            w.prompts.fileAnswers.enqueue(name.isEmpty() ? QString() : m_dir.filePath(QString::fromLatin1(name)));
            const qsizetype asked = w.prompts.dialogs.size();
            w.click(what == QLatin1String("add") ? "decorAddImageButton" : "backgroundImageButton");
            return w.prompts.dialogs.size() == asked + 1
                && w.prompts.dialogs.last().name == QLatin1String("OpenDecorDialog")
                && w.prompts.dialogs.last().filter.contains(QLatin1String("*.png"));
        } else if (what == QLatin1String("colour")) {
            w.prompts.colourAnswers.enqueue(QColor(0x12, 0x34, 0x56));
            w.click(name.constData());
            return w.prompts.coloursAsked.size() == 1;
        } else if (what == QLatin1String("choose")) {
            control<QComboBox>(w.form, name.constData())->setCurrentIndex(words[2].toInt());
        } else if (what == QLatin1String("length")) {
            control<QDoubleSpinBox>(w.form, name.constData())->setValue(words[2].toDouble());
        } else if (what == QLatin1String("type")) {
            auto *line = control<QLineEdit>(w.form, name.constData());
            line->end(false);
            QTest::keyClicks(line, words[2]);
        } else if (what == QLatin1String("font")) {
            control<QFontComboBox>(w.form, "textFontBox")->setCurrentFont(QFont(m_otherFamily));
        } else if (what == QLatin1String("points")) {
            control<QDoubleSpinBox>(w.form, "textPointsEdit")->setValue(words[1].toDouble());
        } else if (what == QLatin1String("check")) {
            control<QCheckBox>(w.form, name.constData())->click();
        } else if (what == QLatin1String("value")) {
            auto *table = control<QTableWidget>(w.form, "valuesTable");
            if (table->rowCount() <= words[1].toInt())
                return false;
            table->item(words[1].toInt(), 1)->setText(words[2]);
        } else {
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_otherFamily;
};

QTEST_MAIN(TestDecorEditing)
#include "tst_decor_editing.moc"
