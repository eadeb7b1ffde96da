// SPDX-License-Identifier: MIT
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"
#include "io/template_file.h"
#include "scripted_prompts.h"
#include "view/drawing.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace mirale;

namespace {

const QString kIncorrect = QStringLiteral("Erreur ! Fichier incorrect !");
const QString kSaved = QStringLiteral("Enregistré !");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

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
};

void TestTemplateFlow::openChosenTemplate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("thicknessInFile");
    QTest::addColumn<int>("thicknessLoaded");

    QTest::newRow("mode 2 loads for editing") << 2 << 7 << 7;
    QTest::newRow("mode 3 loads for photos") << 3 << 7 << 7;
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
    QTRY_COMPARE(form.fileNameLabel->text(), path);

    QCOMPARE(prompts.dialogs.size(), 1);
    QCOMPARE(prompts.dialogs[0].name, QStringLiteral("OpenDialog1"));
    QVERIFY(prompts.shown.isEmpty());
    QVERIFY(form.isVisible());
    QCOMPARE(model.templatefilename, path);
    QCOMPARE(model.epaisseur, thicknessLoaded);
    model.epaisseur = thicknessInFile;
    QCOMPARE(templateBytes(model), lines);
    QCOMPARE(form.colourBox->currentText(), QStringLiteral("clNavy"));
    QCOMPARE(form.thicknessEdit->spinValue(), thicknessLoaded);
    QCOMPARE(form.canvas->size(), canvasSize(model, form.ratio()));
    QCOMPARE(form.exportPackageButton->isVisible(), mode == 3);
    QCOMPARE(form.importPackageButton->isVisible(), mode == 3);
}

void TestTemplateFlow::badTemplateClosesEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("missing file") << "absent.tm" << QByteArray();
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
    if (!bytes.isEmpty())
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

    QCOMPARE(prompts.shown[0].kind, QStringLiteral("message"));
    // A file that cannot be read says why on a second line.
    QCOMPARE(prompts.shown[0].text.section(QLatin1Char('\n'), 0, 0), kIncorrect);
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

    form.saveTemplateButton->click();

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
    form.saveTemplateAsButton->click();
    QCOMPARE(readFile(path), templateBytes(model));
    QCOMPARE(model.templatefilename, path);
    QCOMPARE(form.fileNameLabel->text(), path);
    QCOMPARE(prompts.texts(), QStringList{kSaved});

    // The next plain save goes to that file without a dialog.
    model.lignesVerticales.push_back(42);
    form.saveTemplateButton->click();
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
    form.fileNameLabel->setText(name);

    (saveAs ? form.saveTemplateAsButton : form.saveTemplateButton)->click();

    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
    QVERIFY(!prompts.shown[0].text.isEmpty());
    QCOMPARE(model.templatefilename, name);
    QCOMPARE(form.fileNameLabel->text(), name);
    QCOMPARE(files(dir), QStringList());
}

QTEST_MAIN(TestTemplateFlow)
#include "tst_template_flow.moc"
