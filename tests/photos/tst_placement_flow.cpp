// SPDX-License-Identifier: MIT
// Mode 3 in the editor: a press asks for a photo and appends it, or tells why not.
#include "background.h"
#include "editor/editor_window.h"
#include "editor/qt_prompts.h"
#include "formats/photo_format.h"
#include "io/photo_file.h"
#include "io/print_settings_store.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QCheckBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirale;

namespace {
// Names are relative to the photos folder, and one row below climbs out of it with "..".
QString data(const QString &name) { return QStringLiteral(MIRALE_TESTDATA "/photos/") + name; }
} // namespace

// Each test drives a real EditorWindow with scripted dialogs and then reads the outcome from
// m_model, which the editor changes in place.
class TestPlacementFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The user's own print settings stay out of these tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before every test function and every data row, so photos placed by one
    // never reach the next.
    void init();
    void photoGoesIntoTheCellUnderThePress();
    void failures_data();
    void failures();
    void cancelAppendsNothingButRepaints();
    void placedWithTheStoredSmoothing();

private:
    // Declared as a member so that it outlives the editors the tests create on it.
    TemplateModel m_model;
};

void TestPlacementFlow::init()
{
    // The line at y = 300 and the cell line at x = 400 above it make three cells: top left, top
    // right and the full-width bottom one.
    m_model = PageBuilder(800, 600).mode(Mode::Fill).colour(0).horizontal(300).cellLine({400, 300}, {400, 0});
}

void TestPlacementFlow::photoGoesIntoTheCellUnderThePress()
{
    ScriptedPrompts prompts;
    EditorWindow editor(m_model, prompts);
    prompts.fileAnswers << data("exif/has-lens-info.jpg") << data("orientation/f1-exif.jpg");
    const int before = editor.repaintCount();

    // Zoom 50: canvas (300, 100) is template (600, 200), the cell right of the cell line.
    editor.onCanvasPressed(300, 100);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
    QCOMPARE(prompts.dialogs.size(), 1);
    const FileDialogSpec &spec = prompts.dialogs.first();
    QCOMPARE(spec.name, QStringLiteral("OpenPictureDialog1"));
    // Every name --fill-from and --watch take, AVIF included, then the JPEG filters of old.
    QCOMPARE(spec.filter,
             QStringLiteral("Toutes les photos|*.jpg;*.jpeg;*.heic;*.heif;*.png;*.webp;*.tif;*.tiff;*.avif"
                            "|Image JPEG|*.jpg|Image JPEG|*.jpeg"));
    QCOMPARE(toQtFilter(spec.filter).section(QStringLiteral(";;"), 0, 0),
             QStringLiteral("Toutes les photos (%1)").arg(photoNamePatterns().join(QLatin1Char(' '))));
    QCOMPARE(spec.defaultSuffix, QStringLiteral(".jpg"));
    QVERIFY(spec.preview);
    QVERIFY(prompts.shown.isEmpty());
    QCOMPARE(m_model.images.size(), std::size_t(1));
    const image &placed = m_model.images.front();
    QCOMPARE(placed.hautGauche, TPoint(400, 0));
    QCOMPARE(placed.basdroit, TPoint(800, 300));
    QCOMPARE(placed.bitmap, fitPhoto(data("exif/has-lens-info.jpg"), 401, 301));
    QCOMPARE(editor.repaintCount(), before + 1);

    // A second photo in the same cell takes the first one's place.
    editor.onCanvasPressed(300, 100);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
    QCOMPARE(m_model.images.size(), std::size_t(1));
    QCOMPARE(m_model.images.back().hautGauche, TPoint(400, 0));
    QCOMPARE(m_model.images.back().bitmap, fitPhoto(data("orientation/f1-exif.jpg"), 401, 301));
}

// The reason starts with the bare file name between « », without its folder.
void TestPlacementFlow::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a photo") << "orientation/LICENSE"
                                 << "« LICENSE » : Ce fichier n'est pas une photo reconnue.";
    QTest::newRow("12-bit photo is refused") << "tricky/monkey12.jpg"
                                             << "« monkey12.jpg » : Format de photo non pris en charge (JPEG 12 bits).";
    QTest::newRow("absurd size is refused before allocating")
        << "tricky/max_size.jpg"
        << "« max_size.jpg » : Photo trop grande : 65535 x 65535 pixels.";
    QTest::newRow("PNG cut short") << "../hostile/photos/cut-png-exif-6.png"
                                   << "« cut-png-exif-6.png » : La photo est tronquée.";
}

void TestPlacementFlow::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    ScriptedPrompts prompts;
    EditorWindow editor(m_model, prompts);
    prompts.fileAnswers << data(file);
    const int before = editor.repaintCount();
    editor.onCanvasPressed(50, 50);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.first().kind, QStringLiteral("error"));
    QVERIFY2(prompts.shown.first().text.contains(reason), qPrintable(prompts.shown.first().text));
    QVERIFY(m_model.images.empty());
    QCOMPARE(editor.repaintCount(), before);
}

void TestPlacementFlow::cancelAppendsNothingButRepaints()
{
    ScriptedPrompts prompts;
    EditorWindow editor(m_model, prompts);
    const int before = editor.repaintCount();
    editor.onCanvasPressed(50, 50);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
    QCOMPARE(prompts.dialogs.size(), 1);
    QVERIFY(prompts.shown.isEmpty());
    QVERIFY(m_model.images.empty());
    QCOMPARE(editor.repaintCount(), before + 1);
}

// With "Lissage des photos" stored as on, a press places the photo smoothed.
void TestPlacementFlow::placedWithTheStoredSmoothing()
{
    QTemporaryDir dir;
    const QString storeFile = dir.filePath(QStringLiteral("mirale.conf"));
    {
        QSettings store(storeFile, QSettings::IniFormat);
        PrintSettings print;
        print.resampling = Resampling::Smooth;
        savePrintSettings(store, print);
    }
    ScriptedPrompts prompts;
    EditorWindow editor(m_model, prompts);
    editor.setPrintStore(std::make_unique<QSettings>(storeFile, QSettings::IniFormat));
    QVERIFY(control<QCheckBox>(editor, "smoothingCheckBox")->isChecked());
    prompts.fileAnswers << data("orientation/f1-exif.jpg");
    editor.onCanvasPressed(300, 100);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
    QVERIFY(prompts.shown.isEmpty());
    QCOMPARE(m_model.images.size(), std::size_t(1));
    QCOMPARE(m_model.images.front().bitmap, fitPhoto(data("orientation/f1-exif.jpg"), 401, 301, Resampling::Smooth));
}

// Starts a full application, which the widgets of EditorWindow need.
QTEST_MAIN(TestPlacementFlow)
#include "tst_placement_flow.moc"
