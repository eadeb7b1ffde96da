// SPDX-License-Identifier: MIT
// "Enregistrer l'image résultante" in the editor: the save dialog, cancelling,
// the confirmation, the error box, and a file that ignores the zoom.
#include "background.h"
#include "editor/editor_window.h"
#include "io/print_settings_store.h"
#include "page_builder.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mirale;

namespace {

// The photo's corners are 500 and 1500 apart but its bitmap is 501 x 1501: both corner pixels
// count, as with the 400 x 300 bitmap placed at {399, 299} further down. The half to the right of
// the line at 500 gets no photo.
TemplateModel filledTemplate()
{
    return PageBuilder(1000, 1500)
        .mode(Mode::Fill)
        .vertical(500)
        .photo({0, 0}, {500, 1500}, PageBuilder::flat(501, 1501, Qt::blue));
}

} // namespace

class TestResultFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The user's own print settings stay out of these tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cancelWritesNothing();
    void savedAtEveryZoom_data();
    void savedAtEveryZoom();
    void failureShowsTheReason();
    void writtenWithTheStoredQuality();
    void neverOverAnInput_data();
    void neverOverAnInput();

private:
    // Shared by the tests, so files saved by different rows need different names; the folder is
    // removed with the test object.
    QTemporaryDir m_dir;
};

void TestResultFlow::cancelWritesNothing()
{
    TemplateModel model = filledTemplate();
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    prompts.fileAnswers.enqueue(QString()); // cancel

    control<QPushButton>(form, "Button3")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);

    QCOMPARE(prompts.dialogs.size(), 1);
    const FileDialogSpec &spec = prompts.dialogs.first();
    QCOMPARE(spec.name, QStringLiteral("SavePictureDialog1"));
    QCOMPARE(spec.filter, QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg"));
    QCOMPARE(spec.defaultSuffix, QStringLiteral(".jpg"));
    QCOMPARE(spec.initialName, QStringLiteral("resultat.jpg"));
    QVERIFY(spec.preview);
    QVERIFY(prompts.shown.isEmpty());
}

void TestResultFlow::savedAtEveryZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("zoom 10") << 10;
    QTest::newRow("zoom 37") << 37;
    QTest::newRow("zoom 100") << 100;
}

void TestResultFlow::savedAtEveryZoom()
{
    QFETCH(int, zoom);
    TemplateModel model = filledTemplate();
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    control<QSlider>(form, "TrackBar1")->setValue(zoom);
    const QString path = m_dir.filePath(QStringLiteral("zoom%1.jpg").arg(zoom));
    prompts.fileAnswers.enqueue(path);

    control<QPushButton>(form, "Button3")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);

    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Enregistré !")});
    QCOMPARE(prompts.shown.first().kind, QStringLiteral("message"));
    QCOMPARE(QImageReader(path).size(), QSize(1000, 1500));
    // The export reads the model and changes nothing of it or of the view.
    QCOMPARE(model.images.size(), size_t(1));
    QCOMPARE(model.lignesVerticales, std::vector<int>{500});
    QCOMPARE(control<QSlider>(form, "TrackBar1")->value(), zoom);
}

void TestResultFlow::failureShowsTheReason()
{
    TemplateModel model = filledTemplate();
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    prompts.fileAnswers.enqueue(m_dir.filePath(QStringLiteral("missing/resultat.jpg")));

    control<QPushButton>(form, "Button3")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);

    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.first().kind, QStringLiteral("error"));
    QVERIFY2(prompts.shown.first().text.contains(QStringLiteral("resultat.jpg")),
             qPrintable(prompts.shown.first().text));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
}

// The quality chosen in "Réglages d'impression…" (stored) is the result's.
void TestResultFlow::writtenWithTheStoredQuality()
{
    QImage noise(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y * 7) % 256, (x * y) % 256));
    qint64 sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        TemplateModel model = PageBuilder(400, 300).mode(Mode::Fill).photo({0, 0}, {399, 299}, noise);
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        const QString storeFile = m_dir.filePath(QStringLiteral("settings%1.conf").arg(i));
        {
            QSettings store(storeFile, QSettings::IniFormat);
            PrintSettings print;
            print.jpeg.quality = i == 0 ? 5 : 100;
            savePrintSettings(store, print);
        }
        form.setPrintStore(std::make_unique<QSettings>(storeFile, QSettings::IniFormat));
        QCOMPARE(form.printSettings().jpeg.quality, i == 0 ? 5 : 100);
        const QString path = m_dir.filePath(QStringLiteral("quality%1.jpg").arg(i));
        prompts.fileAnswers.enqueue(path);
        control<QPushButton>(form, "Button3")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Enregistré !")});
        sizes[i] = QFileInfo(path).size();
    }
    QVERIFY2(sizes[0] * 2 < sizes[1], qPrintable(QStringLiteral("%1 / %2").arg(sizes[0]).arg(sizes[1])));
}

// The result, or a package, written over the open template or a placed
// photo's file would destroy it: refused with the reason, whatever name
// (a link, another spelling) leads there, and the file keeps its bytes.
void TestResultFlow::neverOverAnInput_data()
{
    QTest::addColumn<QString>("command"); // "result" or "package"
    QTest::addColumn<QString>("over"); // "template" or "photo"
    QTest::addColumn<QString>("name"); // "same", "link" or "dots"
    QTest::addColumn<QString>("why");
    const QString templ = QStringLiteral("est le fichier du template ouvert : choisissez un autre fichier.");
    const QString photo = QStringLiteral("est le fichier d'une photo placée : choisissez un autre fichier.");
    QTest::newRow("result over the open template") << "result"
                                                   << "template"
                                                   << "same" << templ;
    QTest::newRow("result over a photo's file") << "result"
                                                << "photo"
                                                << "same" << photo;
    QTest::newRow("result over a photo's file, through a link") << "result"
                                                                << "photo"
                                                                << "link" << photo;
    QTest::newRow("result over a photo's file, named another way") << "result"
                                                                   << "photo"
                                                                   << "dots" << photo;
    QTest::newRow("package over a photo's file") << "package"
                                                 << "photo"
                                                 << "same" << photo;
    QTest::newRow("package over the open template, through a link") << "package"
                                                                    << "template"
                                                                    << "link" << templ;
}

void TestResultFlow::neverOverAnInput()
{
    QFETCH(QString, command);
    QFETCH(QString, over);
    QFETCH(QString, name);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString input = dir.filePath(over == QLatin1String("template") ? "page.tm" : "photo.jpg");
    const QByteArray bytes = "the input, kept\n";
    {
        QFile f(input);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    TemplateModel model = filledTemplate();
    if (over == QLatin1String("template"))
        model.templatefilename = input;
    else
        model.images[0].source = input;
    QString chosen = input;
    if (name == QLatin1String("link")) {
        chosen = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(input, chosen));
    } else if (name == QLatin1String("dots")) {
        chosen = dir.filePath(QStringLiteral("sub/../") + QFileInfo(input).fileName());
    }
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    prompts.fileAnswers.enqueue(chosen);

    (command == QLatin1String("result") ? control<QPushButton>(form, "Button3") : control<QPushButton>(form, "Button4"))
        ->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);

    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
    QCOMPARE(prompts.shown[0].text, QStringLiteral("« %1 » ").arg(QDir::toNativeSeparators(chosen)) + why);
    QFile f(input);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

QTEST_MAIN(TestResultFlow)
#include "tst_result_flow.moc"
