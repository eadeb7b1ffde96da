// SPDX-License-Identifier: MIT
// The editor's commands run over a model and scripted prompts, with no window.
#include "editor/canvas_press.h"
#include "editor/template_commands.h"
#include "io/template_file.h"
#include "model_text.h"
#include "scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mirale;
using commands::AfterPress;

class TestCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void press_data();
    void press();
    void saveAsTakesTheNameOnlyOnceWritten();
    void openingABadTemplateChangesNothing();
};

void TestCommands::press_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<EditAction>("action");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("photo"); // the file chosen in the photo dialog
    QTest::addColumn<bool>("repaint");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("shown");

    const QString page = QStringLiteral("800x600 v400");
    QTest::newRow("full line added") << Mode::Create << EditAction::AddHorizontalLine << page << false << QString()
                                     << true << "800x600 v400 h50" << QStringList();
    QTest::newRow("cell line refused") << Mode::Edit << EditAction::AddCellVerticalLine << page << false << QString()
                                       << false << page << QStringList{QStringLiteral("Ce n'est pas une case !")};
    QTest::newRow("deletion cancelled") << Mode::Edit << EditAction::DeleteLine << page << false << QString() << false
                                        << page << QStringList{QStringLiteral("Supprimer cette ligne ?")};
    QTest::newRow("deletion confirmed") << Mode::Edit << EditAction::DeleteLine << page << true << QString() << true
                                        << "800x600" << QStringList{QStringLiteral("Supprimer cette ligne ?")};
    QTest::newRow("nothing selected") << Mode::Create << EditAction::None << page << false << QString() << true << page
                                      << QStringList();
    QTest::newRow("photo dialog cancelled")
        << Mode::Fill << EditAction::AddVerticalLine << page << false << QString() << true << page << QStringList();
    QTest::newRow("unreadable photo") << Mode::Fill << EditAction::AddVerticalLine << page << false
                                      << QStringLiteral("missing.jpg") << false << page
                                      << QStringList{
                                             QStringLiteral("Photo illisible : dossier ou fichier introuvable.")};
}

// A press in the filling mode places a photo whatever action is selected; in
// the editing modes it runs the action, and says whether to repaint.
void TestCommands::press()
{
    QFETCH(Mode, mode);
    QFETCH(EditAction, action);
    QFETCH(QString, page);
    QFETCH(bool, confirm);
    QFETCH(QString, photo);
    QFETCH(bool, repaint);
    QFETCH(QString, after);
    QFETCH(QStringList, shown);

    TemplateModel m = modeltext::parse(page);
    m.mode = mode;
    ScriptedPrompts prompts;
    prompts.confirmAnswers.enqueue(confirm);
    prompts.fileAnswers.enqueue(photo);
    const AfterPress outcome = commands::pressCanvas(m, prompts, action, 400, 50);
    QCOMPARE(outcome == AfterPress::Repaint, repaint);
    QCOMPARE(modeltext::print(m), after);
    QCOMPARE(prompts.texts(), shown);
    QVERIFY(m.images.empty());
}

void TestCommands::saveAsTakesTheNameOnlyOnceWritten()
{
    QTemporaryDir dir;
    TemplateModel m = modeltext::parse(QStringLiteral("800x600 v400"));
    m.epaisseur = 5;
    m.templatefilename = QStringLiteral("before.tm");
    ScriptedPrompts prompts;

    prompts.fileAnswers.enqueue(dir.filePath(QStringLiteral("no/such/folder/t.tm")));
    commands::saveTemplateAs(m, prompts);
    QCOMPARE(m.templatefilename, QStringLiteral("before.tm"));
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));

    prompts.clear();
    const QString path = dir.filePath(QStringLiteral("t.tm"));
    prompts.fileAnswers.enqueue(path);
    commands::saveTemplateAs(m, prompts);
    QCOMPARE(m.templatefilename, path);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Enregistré !")});
    QVERIFY(QFile::exists(path));
}

void TestCommands::openingABadTemplateChangesNothing()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.tm"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a template\r\n");
    f.close();

    TemplateModel m = modeltext::parse(QStringLiteral("800x600 v400"));
    m.templatefilename = QStringLiteral("kept.tm");
    ScriptedPrompts prompts;
    prompts.fileAnswers.enqueue(bad);
    QCOMPARE(commands::openTemplate(m, prompts), commands::Opening::Failed);
    QCOMPARE(prompts.texts(), QStringList{kBadTemplateMessage});
    QCOMPARE(m.templatefilename, QStringLiteral("kept.tm"));
    QCOMPARE(modeltext::print(m), QStringLiteral("800x600 v400"));
    QCOMPARE(commands::openTemplate(m, prompts), commands::Opening::Cancelled);
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
