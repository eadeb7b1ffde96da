// SPDX-License-Identifier: MIT
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"
#include "io/recent_templates.h"
#include "io/template_file.h"
#include "scripted_prompts.h"
#include "view/drawing.h"
#include "window_controls.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace mirale;

namespace {

const QString kIncorrect = QStringLiteral("Erreur ! Fichier incorrect !");
const QString kSaved = QStringLiteral("Enregistré !");

// A failed check returns from this helper alone: the calling test is marked as failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, which still fails the comparisons below since they
// expect the bytes of a filled template.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A model that differs from every fixture below in every field a template holds.
void fillPrevious(TemplateModel &m, int mode)
{
    m.mode = Mode(mode);
    m.largeur = 300;
    m.hauteur = 200;
    m.couleur = 0x00008000;
    m.epaisseur = 3;
    m.lignesVerticales = {150};
    m.lignesHorizontales = {100, 50};
    m.lignes = {{TPoint(10, 100), TPoint(10, 0)}};
    m.souslignes = {{TPoint(0, 20), TPoint(10, 20)}};
    m.templatefilename = QStringLiteral("previous.tm");
}

// Hidden files are listed so that a temporary file left by a save would show. Folders are not,
// which is why the "sub" folder made further down does not count.
QStringList files(const QTemporaryDir &dir) { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

} // namespace

class TestTemplateFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openChosenTemplate_data();
    void openChosenTemplate();
    void badTemplateClosesEditor_data();
    void badTemplateClosesEditor();
    void firstSaveCancelledWritesNothing();
    void saveAsThenSave();
    void failedSaveKeepsFileName_data();
    void failedSaveKeepsFileName();
    void everySaveJoinsTheRecentTemplates_data();
    void everySaveJoinsTheRecentTemplates();
};

void TestTemplateFlow::openChosenTemplate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("thicknessInFile");
    QTest::addColumn<int>("thicknessLoaded");

    QTest::newRow("mode 2 loads for editing") << 2 << 7 << 7;
    QTest::newRow("mode 3 loads for photos") << 3 << 7 << 7;
    // The file says 500 and the control stops at 200, so the model must hold 200 too, not just the
    // control.
    QTest::newRow("thickness beyond the control's range is limited") << 2 << 500 << 200;
}

void TestTemplateFlow::openChosenTemplate()
{
    QFETCH(int, mode);
    QFETCH(int, thicknessInFile);
    QFETCH(int, thicknessLoaded);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cadre.tm"));
    const QByteArray lines = "900\r\n700\r\nclNavy\r\n" + QByteArray::number(thicknessInFile)
        + "\r\n450\r\n350\r\n100,350,100,0\r\nSL\r\n100,200,450,200\r\n";
    writeFile(path, lines);

    TemplateModel model;
    fillPrevious(model, mode);
    ScriptedPrompts prompts;
    prompts.fileAnswers.enqueue(path);
    EditorWindow form(model, prompts);
    form.show();
    QTRY_COMPARE(control<QLabel>(form, "Label4")->text(), path);

    QCOMPARE(prompts.dialogs.size(), 1);
    QCOMPARE(prompts.dialogs[0].name, QStringLiteral("OpenDialog1"));
    QVERIFY(prompts.shown.isEmpty());
    QVERIFY(form.isVisible());
    QCOMPARE(model.templatefilename, path);
    QCOMPARE(model.epaisseur, thicknessLoaded);
    model.epaisseur = thicknessInFile;
    QCOMPARE(templateBytes(model), lines);
    QCOMPARE(control<QComboBox>(form, "ColorBox1")->currentText(), QStringLiteral("clNavy"));
    QCOMPARE(control<SpinEdit>(form, "SpinEdit1")->spinValue(), thicknessLoaded);
    QCOMPARE(control<Canvas>(form, "PaintBox1")->size(), canvasSize(model, form.ratio()));
    QCOMPARE(control<QPushButton>(form, "Button4")->isVisible(), mode == 3);
    QCOMPARE(control<QPushButton>(form, "Button5")->isVisible(), mode == 3);
}

void TestTemplateFlow::badTemplateClosesEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("missing file") << "absent.tm" << QByteArray();
    QTest::newRow("empty file") << "empty.tm" << QByteArray("");
    QTest::newRow("five lines") << "five.tm" << QByteArray("800\r\n600\r\nclRed\r\n5\r\n400\r\n");
    // Everything before the bad line is valid: none of it may reach the model.
    QTest::newRow("bad sub-cell line after good lines")
        << "late.tm" << QByteArray("800\r\n600\r\nclBlue\r\n9\r\n400\r\n300\r\n1,2,3,4\r\nSL\r\n1,2,3\r\n");
}

void TestTemplateFlow::badTemplateClosesEditor()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (name != QLatin1String("absent.tm"))
        writeFile(path, bytes);

    TemplateModel model;
    fillPrevious(model, 2);
    const QByteArray before = templateBytes(model);
    ScriptedPrompts prompts;
    prompts.fileAnswers.enqueue(path);
    EditorWindow form(model, prompts);
    form.show();
    QTRY_COMPARE(prompts.shown.size(), 1);
    QTRY_VERIFY(!form.isVisible());

    // The file is named, and why it cannot be read when it cannot.
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("message"));
    const QString shownPath = QDir::toNativeSeparators(path);
    QCOMPARE(prompts.shown[0].text,
             kIncorrect + QLatin1Char('\n')
                 + (!QFileInfo::exists(path)
                        ? QStringLiteral("Impossible de lire le fichier « %1 » : dossier ou fichier introuvable.")
                        : QStringLiteral("Le fichier « %1 » n'est pas un template valide."))
                       .arg(shownPath));
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(templateBytes(model), before);
    QCOMPARE(model.templatefilename, QStringLiteral("previous.tm"));
    QCOMPARE(model.mode, Mode::Edit);
}

void TestTemplateFlow::firstSaveCancelledWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TemplateModel model;
    fillPrevious(model, 1);
    model.templatefilename.clear();
    ScriptedPrompts prompts; // the save dialog is cancelled
    EditorWindow form(model, prompts);

    control<QPushButton>(form, "Button1")->click();

    QCOMPARE(prompts.dialogs.size(), 1);
    const FileDialogSpec &dialog = prompts.dialogs[0];
    QCOMPARE(dialog.name, QStringLiteral("SaveDialog1"));
    QCOMPARE(dialog.filter, QStringLiteral("Template mirale|*.tm"));
    QCOMPARE(dialog.defaultSuffix, QStringLiteral(".tm"));
    QCOMPARE(dialog.initialName, QStringLiteral("template.tm"));
    QVERIFY(prompts.shown.isEmpty());
    QVERIFY(model.templatefilename.isEmpty());
    QCOMPARE(files(dir), QStringList());
}

void TestTemplateFlow::saveAsThenSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("existing.tm"));
    writeFile(path, QByteArray(4000, 'z'));

    TemplateModel model;
    fillPrevious(model, 2);
    ScriptedPrompts prompts;
    prompts.fileAnswers.enqueue(path);
    EditorWindow form(model, prompts);

    // Replaces the existing file without asking, and makes it the current one.
    control<QPushButton>(form, "Button2")->click();
    QCOMPARE(readFile(path), templateBytes(model));
    QCOMPARE(model.templatefilename, path);
    QCOMPARE(control<QLabel>(form, "Label4")->text(), path);
    QCOMPARE(prompts.texts(), QStringList{kSaved});

    // The next plain save goes to that file without a dialog.
    model.lignesVerticales.push_back(42);
    control<QPushButton>(form, "Button1")->click();
    QCOMPARE(prompts.dialogs.size(), 1);
    QCOMPARE(readFile(path), templateBytes(model));
    QCOMPARE(prompts.texts(), (QStringList{kSaved, kSaved}));
    QCOMPARE(files(dir), QStringList{QStringLiteral("existing.tm")});
}

void TestTemplateFlow::failedSaveKeepsFileName_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("target");

    QTest::newRow("save as into a missing folder") << true << "missing/t.tm";
    QTest::newRow("save onto a path that is a folder") << false << "sub";
}

void TestTemplateFlow::failedSaveKeepsFileName()
{
    QFETCH(bool, saveAs);
    QFETCH(QString, target);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    TemplateModel model;
    fillPrevious(model, 2);
    if (!saveAs)
        model.templatefilename = dir.filePath(target);
    const QString name = model.templatefilename;
    ScriptedPrompts prompts;
    prompts.fileAnswers.enqueue(dir.filePath(target));
    EditorWindow form(model, prompts);
    control<QLabel>(form, "Label4")->setText(name);

    (saveAs ? control<QPushButton>(form, "Button2") : control<QPushButton>(form, "Button1"))->click();

    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
    QVERIFY(!prompts.shown[0].text.isEmpty());
    QCOMPARE(model.templatefilename, name);
    QCOMPARE(control<QLabel>(form, "Label4")->text(), name);
    QCOMPARE(files(dir), QStringList());
}

// Whichever way a template is saved (its buttons, their keys, the question
// when the editor closes), it goes to the top of the recent templates.
void TestTemplateFlow::everySaveJoinsTheRecentTemplates_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("named"); // the template already has its file
    QTest::newRow("Enregistrer sous le template") << "save as" << false;
    QTest::newRow("Enregistrer le template, a file given") << "save" << false;
    QTest::newRow("Enregistrer le template, its own file") << "save" << true;
    QTest::newRow("Ctrl+Maj+S") << "ctrl+shift+s" << false;
    QTest::newRow("Ctrl+S") << "ctrl+s" << true;
    QTest::newRow("Enregistrer on closing, a file given") << "close" << false;
    QTest::newRow("Enregistrer on closing, its own file") << "close" << true;
}

void TestTemplateFlow::everySaveJoinsTheRecentTemplates()
{
    QFETCH(QString, how);
    QFETCH(bool, named);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("nouveau.tm"));
    TemplateModel model;
    fillPrevious(model, 1);
    model.templatefilename.clear();
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    form.setPrintStore(std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirale.conf")), QSettings::IniFormat));
    form.show();
    QTRY_VERIFY(form.repaintCount() > 0); // set up for a new page
    if (named)
        model.templatefilename = path;
    else
        prompts.fileAnswers.enqueue(path);
    form.onCanvasPressed(100, 100); // a line: there is something to save

    if (how == QLatin1String("save as"))
        control<QPushButton>(form, "Button2")->click();
    else if (how == QLatin1String("save"))
        control<QPushButton>(form, "Button1")->click();
    else if (how == QLatin1String("ctrl+shift+s"))
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    else if (how == QLatin1String("ctrl+s"))
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    else {
        prompts.saveAnswers.enqueue(SaveChoice::Save);
        QVERIFY(form.close());
    }
    QCOMPARE(prompts.texts().last(), kSaved);
    QCOMPARE(readFile(path), templateBytes(model));
    const std::vector<RecentTemplate> expected{{path, Mode::Edit}};
    QCOMPARE(loadRecentTemplates(form.settingsStore()), expected);
}

QTEST_MAIN(TestTemplateFlow)
#include "tst_template_flow.moc"
