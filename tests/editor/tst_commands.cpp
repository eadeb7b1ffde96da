// SPDX-License-Identifier: MIT
// The editor's commands run over a model and scripted prompts, with no window.
#include "background.h"
#include "editing/cells.h"
#include "editor/canvas_press.h"
#include "editor/close_commands.h"
#include "editor/history.h"
#include "editor/photo_commands.h"
#include "editor/print_commands.h"
#include "editor/template_commands.h"
#include "io/recent_templates.h"
#include "io/template_file.h"
#include "model_text.h"
#include "page_builder.h"
#include "scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace mirale;
using commands::AfterPress;

namespace {

// Runs the editor's commands on a small page and checks what each one leaves behind: the lines and
// photos, the messages shown and the undo history. A test parses or builds the model, queues the
// answers its prompts will give, runs the command, then compares. The answers have to be queued
// first, since the command asks for them while it runs. Snapshots from state() are taken around a
// change, so that undo and redo can be held to an exact match. Models, prompts and histories are
// local to each test, so no row depends on another.
const QString kPhoto = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_1.jpg");

// Everything an undo must bring back: the lines in list order, the colour,
// the thickness, and each photo's rectangle, file and pixels. The pixels are
// named by their shared storage, so a copy or a new decode would show.
QString state(const TemplateModel &m)
{
    // The mode and the template's file name are left out, so a save that renames the template
    // still compares equal in closeQuestion.
    QStringList out{modeltext::print(m), QString::number(m.couleur), QString::number(m.epaisseur)};
    for (const image &p : m.images)
        out << QStringLiteral("[%1,%2 %3,%4 %5 %6]")
                   .arg(p.hautGauche.x())
                   .arg(p.hautGauche.y())
                   .arg(p.basdroit.x())
                   .arg(p.basdroit.y())
                   .arg(p.bitmap.cacheKey())
                   .arg(p.source);
    return out.join(QLatin1Char(' '));
}

// Photos for a fixture: "p100,100" fills the cell around that point, "r0,0,500,200"
// that rectangle; each has its own flat colour and comes from kPhoto.
void addPhotos(TemplateModel &m, const QString &photos)
{
    // The hue grows by 50 inside the call, so photos get 50, 100, 150 and so on. QColor accepts
    // hues up to 359, which leaves room for seven photos per fixture.
    int hue = 0;
    for (const QString &word : photos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList n = word.mid(1).split(QLatin1Char(','));
        QPoint tl, br;
        if (word.startsWith(QLatin1Char('p'))) {
            // The cell comes from the lines already in the model, so the page must be parsed
            // before this runs. With "v400 h300" on 800x600, "p100,100" becomes the rectangle from
            // (0, 0) to (400, 300).
            const CellBounds c = findPhotoCell(m, n[0].toInt(), n[1].toInt());
            tl = {c.gauche, c.haut};
            br = {c.droite, c.bas};
        } else {
            tl = {n[0].toInt(), n[1].toInt()};
            br = {n[2].toInt(), n[3].toInt()};
        }
        m.images.emplace_back(PageBuilder::flat(8, 6, QColor::fromHsv(hue += 50, 200, 200)), tl, br, kPhoto);
    }
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void press_data();
    void press();
    void saveAsTakesTheNameOnlyOnceWritten();
    void openingABadTemplateChangesNothing();
    void undoRedo_data();
    void undoRedo();
    void thicknessTypingIsOneStep();
    void exactPosition_data();
    void exactPosition();
    void equalSplit_data();
    void equalSplit();
    void closeQuestion_data();
    void closeQuestion();

private:
    QTemporaryDir m_settings;
    // The recent templates the commands note, in a file of the test's own.
    QSettings m_store{m_settings.filePath(QStringLiteral("mirale.conf")), QSettings::IniFormat};
};

// The press is the same for all rows, (400, 50), which is right on v400: a deletion finds that
// line, and a new horizontal line lands at 50.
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
    // With no action selected the page is unchanged, yet a repaint is still expected.
    QTest::newRow("nothing selected") << Mode::Create << EditAction::None << page << false << QString() << true << page
                                      << QStringList();
    // A line action is selected on purpose, to show that the filling mode ignores it. An empty
    // file name stands for a cancelled dialog, which still asks for a repaint, unlike the
    // unreadable photo below.
    QTest::newRow("photo dialog cancelled")
        << Mode::Fill << EditAction::AddVerticalLine << page << false << QString() << true << page << QStringList();
    QTest::newRow("unreadable photo") << Mode::Fill << EditAction::AddVerticalLine << page << false
                                      << QStringLiteral("missing.jpg") << false << page
                                      << QStringList{
                                             QStringLiteral("Ce fichier n'a pas pu être placé :\n« missing.jpg » : "
                                                            "Photo illisible : dossier ou fichier introuvable.")};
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
    QUndoStack history;
    BackgroundWork work(prompts);
    const std::optional<AfterPress> outcome = outcomeOf<AfterPress>([&](auto then) {
        commands::pressCanvas(m, prompts, history, work, action, 400, 50, Resampling::Plain, {}, then);
    });
    QVERIFY(outcome);
    QCOMPARE(*outcome == AfterPress::Repaint, repaint);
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
    commands::saveTemplateAs(m, prompts, m_store);
    QCOMPARE(m.templatefilename, QStringLiteral("before.tm"));
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));

    prompts.clear();
    const QString path = dir.filePath(QStringLiteral("t.tm"));
    prompts.fileAnswers.enqueue(path);
    commands::saveTemplateAs(m, prompts, m_store);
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
    QCOMPARE(commands::openTemplate(m, prompts, m_store), commands::Opening::Failed);
    QCOMPARE(
        prompts.texts(),
        QStringList{
            badTemplateMessage()
            + QStringLiteral("\nLe fichier « %1 » n'est pas un template valide.").arg(QDir::toNativeSeparators(bad))});
    for (const RecentTemplate &recent : loadRecentTemplates(m_store))
        QVERIFY(recent.path != bad);
    QCOMPARE(m.templatefilename, QStringLiteral("kept.tm"));
    QCOMPARE(modeltext::print(m), QStringLiteral("800x600 v400"));
    QCOMPARE(commands::openTemplate(m, prompts, m_store), commands::Opening::Cancelled);
}

void TestCommands::undoRedo_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("photos");
    QTest::addColumn<QString>("change"); // "press", "colour", "remove", "refit"
    QTest::addColumn<EditAction>("action");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("answer"); // the file chosen, or "yes" to confirm a deletion
    QTest::addColumn<QString>("step"); // what "Annuler" names; empty when nothing changed

    // There are two lines of each kind, and the deletion rows below aim at the first of a pair. An
    // undo that put the line back at the end of its list would change the order, and so the
    // snapshot.
    const QString lines = QStringLiteral("800x600 v400 v600 h450 h300 c250,300,250,0 c200,300,200,0 s100,100,200,100 "
                                         "s100,200,200,200");
    const QString added = QStringLiteral("l'ajout de la ligne");
    const QString deleted = QStringLiteral("la suppression de la ligne");
    // Fills in what these rows share: the editing mode, the page above and no photos. An empty
    // step says that the change must be refused.
    const auto press = [&](const char *name, EditAction action, QPoint at, const QString &answer, const QString &step) {
        QTest::newRow(name) << Mode::Edit << lines << QString() << QStringLiteral("press") << action << at << answer
                            << step;
    };
    press("full vertical line added", EditAction::AddVerticalLine, {100, 500}, {}, added);
    press("full horizontal line added", EditAction::AddHorizontalLine, {100, 520}, {}, added);
    press("cell vertical line added", EditAction::AddCellVerticalLine, {100, 400}, {}, added);
    press("cell horizontal line added", EditAction::AddCellHorizontalLine, {500, 100}, {}, added);
    // The lines c200 and c250 bound a sub-cell from 200 to 250 above h300, and x = 225 falls
    // inside it.
    press("sub-cell vertical line added", EditAction::AddSubCellVerticalLine, {225, 100}, {}, added);
    press("sub-cell horizontal line added", EditAction::AddSubCellHorizontalLine, {225, 150}, {}, added);
    // The press is in the cell right of v600 and below h450, which no cell line crosses, so there
    // is no sub-cell to divide.
    press("sub-cell line refused", EditAction::AddSubCellVerticalLine, {700, 500}, {}, {});
    press("first full vertical line deleted", EditAction::DeleteLine, {400, 550}, QStringLiteral("yes"), deleted);
    // First means first in the list: h450 is written before h300, though it is lower on the page.
    press("first full horizontal line deleted", EditAction::DeleteLine, {100, 450}, QStringLiteral("yes"), deleted);
    press("first cell line deleted", EditAction::DeleteLine, {250, 150}, QStringLiteral("yes"), deleted);
    press("first sub-cell line deleted", EditAction::DeleteLine, {150, 100}, QStringLiteral("yes"), deleted);
    // Both sub-cell lines end on c200, so it cannot go even though the deletion would be
    // confirmed.
    press("deletion refused, sub-cells attached", EditAction::DeleteLine, {200, 50}, QStringLiteral("yes"), {});
    // The two cell lines end on h300, which holds it in place in the same way.
    press("deletion refused, cells attached", EditAction::DeleteLine, {100, 300}, QStringLiteral("yes"), {});
    // Same press as the first deletion, but the empty answer queues a refusal.
    press("deletion cancelled", EditAction::DeleteLine, {400, 550}, QString(), {});
    // Written out in full because the helper above fixes the editing mode; the action and the
    // point are not read for this change.
    QTest::newRow("colour") << Mode::Create << lines << QString() << QStringLiteral("colour") << EditAction::None
                            << QPoint() << QString() << QStringLiteral("le changement de couleur");

    const QString grid = QStringLiteral("800x600 v400 h300");
    const auto fill = [&](const char *name, const QString &photos, const QString &change, QPoint at,
                          const QString &answer, const QString &step) {
        QTest::newRow(name) << Mode::Fill << grid << photos << change << EditAction::None << at << answer << step;
    };
    const QString placed = QStringLiteral("le placement de la photo");
    fill("photo placed", QStringLiteral("p500,100"), QStringLiteral("press"), {100, 100}, kPhoto, placed);
    // The first photo overlaps the pressed cell but does not have its exact rectangle, so this is
    // a placement and not a replacement.
    fill("photo over an overlapping one", QStringLiteral("r0,0,500,200 p500,100"), QStringLiteral("press"), {100, 100},
         kPhoto, placed);
    // Here "p100,100" has exactly the rectangle of the pressed cell, so its photo is replaced and
    // the step gets another name. Undo must bring the old one back ahead of the second photo.
    fill("photo replacing the one of its rectangle", QStringLiteral("p100,100 p500,100"), QStringLiteral("press"),
         {100, 100}, kPhoto, QStringLiteral("le remplacement de la photo"));
    fill("photo unreadable", QStringLiteral("p100,100"), QStringLiteral("press"), {100, 100},
         QStringLiteral("missing.jpg"), {});
    fill("photo dialog cancelled", QStringLiteral("p100,100"), QStringLiteral("press"), {100, 100}, {}, {});
    const QString removed = QStringLiteral("le retrait de la photo");
    fill("first photo removed", QStringLiteral("p100,100 p500,100"), QStringLiteral("remove"), {100, 100}, {}, removed);
    // Two photos contain the point, and the later one in the list is on top. It sits in the middle
    // of the list, so undo has to restore it at that index and not at an end.
    fill("topmost photo removed", QStringLiteral("p100,100 r0,0,800,600 p500,100"), QStringLiteral("remove"),
         {100, 100}, {}, removed);
    fill("no photo to remove", QStringLiteral("p500,100"), QStringLiteral("remove"), {100, 100}, {}, {});
    fill("photos fitted again", QStringLiteral("p100,100 p500,100"), QStringLiteral("refit"), {}, {},
         QStringLiteral("le recalcul des photos"));
}

// Each change is one step: undone, the model is exactly as before (lists,
// order and pixels); redone, exactly as after. A refused or cancelled change
// leaves no step, so an undo changes nothing.
void TestCommands::undoRedo()
{
    QFETCH(Mode, mode);
    QFETCH(QString, page);
    QFETCH(QString, photos);
    QFETCH(QString, change);
    QFETCH(EditAction, action);
    QFETCH(QPoint, at);
    QFETCH(QString, answer);
    QFETCH(QString, step);

    TemplateModel m = modeltext::parse(page);
    m.mode = mode;
    m.epaisseur = 5;
    m.couleur = kRed;
    addPhotos(m, photos);
    ScriptedPrompts prompts;
    prompts.confirmAnswers.enqueue(answer == QStringLiteral("yes"));
    prompts.fileAnswers.enqueue(answer);
    QUndoStack history;
    BackgroundWork work(prompts);
    const QString before = state(m);

    if (change == QStringLiteral("press"))
        QVERIFY(outcomeOf<AfterPress>([&](auto then) {
            commands::pressCanvas(m, prompts, history, work, action, at.x(), at.y(), Resampling::Plain, {}, then);
        }));
    else if (change == QStringLiteral("colour"))
        history::setColour(history, m, 0x00FF0000);
    else if (change == QStringLiteral("remove"))
        QCOMPARE(commands::removePhotoAt(m, history, at.x(), at.y()), !step.isEmpty());
    else
        QCOMPARE(outcomeOf<commands::Refit>(
                     [&](auto then) { commands::refitPhotos(m, prompts, history, work, Resampling::Plain, then); }),
                 commands::Refit::Done);
    const QString after = state(m);

    QCOMPARE(history.count(), step.isEmpty() ? 0 : 1);
    QCOMPARE(after == before, step.isEmpty());
    QCOMPARE(history.undoText(), step);
    history.undo();
    QCOMPARE(state(m), before);
    history.redo();
    QCOMPARE(state(m), after);
    history.undo();
    QCOMPARE(state(m), before);
}

// Typing "25" into the thickness changes it twice, but undoes in one go; back
// where it started, there is nothing to undo.
void TestCommands::thicknessTypingIsOneStep()
{
    TemplateModel m = PageBuilder(800, 600).thickness(5);
    QUndoStack history;
    history::setThickness(history, m, 2);
    history::setThickness(history, m, 25);
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoText(), QStringLiteral("le changement d'épaisseur"));
    // The step spans both changes, so undo goes from 25 straight to 5 without stopping at 2.
    history.undo();
    QCOMPARE(m.epaisseur, 5);
    history.redo();
    QCOMPARE(m.epaisseur, 25);
    // This joins the same step, which then starts and ends at 5 and is dropped from the history.
    history::setThickness(history, m, 5);
    QCOMPARE(history.count(), 0);
    QCOMPARE(m.epaisseur, 5);
}

// Shift + press: the box proposes the press's coordinate; the line goes where
// typed, through the action's rules.
void TestCommands::exactPosition_data()
{
    QTest::addColumn<EditAction>("action");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QString>("label"); // of the box
    QTest::addColumn<int>("proposed");
    // Zero is a valid position, as the labels show, so the mark for cancelling has to be negative.
    QTest::addColumn<int>("typed"); // -1: cancelled
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("refusal");
    const QString vertical = QStringLiteral("Abscisse de la ligne verticale (0 à 3508 pixels) :");
    const QString horizontal = QStringLiteral("Ordonnée de la ligne horizontale (0 à 2480 pixels) :");
    // The press is 4 pixels off the middle; 3508 / 2 = 1754 is typed, and the line goes there and
    // not to the proposed 1758.
    QTest::newRow("full vertical line at the exact middle")
        << EditAction::AddVerticalLine << "3508x2480" << QPoint(1758, 40) << vertical << 1758 << 1754
        << "3508x2480 v1754"
        << "";
    // Only the coordinate across the line is replaced. The y becomes 1240, while x = 1000 from the
    // press still picks the column from 0 to 1754 that the line spans.
    QTest::newRow("cell line: its cell comes from the typed position")
        << EditAction::AddCellHorizontalLine << "3508x2480 v1754" << QPoint(1000, 1300) << horizontal << 1300 << 1240
        << "3508x2480 v1754 c1754,1240,0,1240"
        << "";
    QTest::newRow("cancelled") << EditAction::AddHorizontalLine << "3508x2480" << QPoint(5, 6) << horizontal << 6 << -1
                               << "3508x2480"
                               << "";
    // The page has no line, so it has no cell to divide, and the typed 50 is refused with the same
    // message as an ordinary press.
    QTest::newRow("refused by the adding rules")
        << EditAction::AddCellVerticalLine << "3508x2480" << QPoint(100, 100) << vertical << 100 << 50 << "3508x2480"
        << "Ce n'est pas une case !";
}

void TestCommands::exactPosition()
{
    QFETCH(EditAction, action);
    QFETCH(QString, page);
    QFETCH(QPoint, press);
    QFETCH(QString, label);
    QFETCH(int, proposed);
    QFETCH(int, typed);
    QFETCH(QString, after);
    QFETCH(QString, refusal);
    TemplateModel m = modeltext::parse(page);
    m.mode = Mode::Edit;
    ScriptedPrompts prompts;
    prompts.numberAnswers.enqueue(typed < 0 ? std::nullopt : std::optional(typed));
    QUndoStack history;
    BackgroundWork work(prompts);
    commands::pressAtExactPosition(m, prompts, history, work, action, press.x(), press.y());
    QCOMPARE(prompts.numbersAsked.size(), 1);
    QCOMPARE(prompts.numbersAsked[0].title, QStringLiteral("Position exacte"));
    QCOMPARE(prompts.numbersAsked[0].label, label);
    QCOMPARE(prompts.numbersAsked[0].value, proposed);
    QCOMPARE(modeltext::print(m), after);
    QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(history.count(), after == page ? 0 : 1);
}

// "Diviser en parts égales…": all the lines as one step, or none.
void TestCommands::equalSplit_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("parts"); // 0: cancelled
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("refusal");
    // The press is in the upper cell, 900 wide and 300 high. Three parts put lines at 300 and 600,
    // each running from h300 up to the top edge.
    QTest::newRow("a cell in three") << "900x600 h300" << 3 << "900x600 h300 c300,300,300,0 c600,300,600,0"
                                     << "";
    QTest::newRow("cancelled") << "900x600 h300" << 0 << "900x600 h300"
                               << "";
    // The press at x = 11 is between v10 and v12, a cell 2 pixels wide, which cannot hold five
    // parts.
    QTest::newRow("too narrow") << "900x600 v10 v12" << 5 << "900x600 v10 v12"
                                << "Cette case est trop petite pour 5 parts.";
}

void TestCommands::equalSplit()
{
    QFETCH(QString, page);
    QFETCH(int, parts);
    QFETCH(QString, after);
    QFETCH(QString, refusal);
    TemplateModel m = modeltext::parse(page);
    m.mode = Mode::Edit;
    ScriptedPrompts prompts;
    // For a cancelled row nothing is queued, and the empty queue is the cancellation.
    if (parts > 0)
        prompts.splitAnswers.enqueue(EqualSplit{parts, Axis::Vertical});
    QUndoStack history;
    QCOMPARE(commands::splitIntoEqualParts(m, prompts, history, 11, 100), after != page);
    // The box is asked for once in each case, even when the cell then turns out to be too small.
    QCOMPARE(prompts.splitsAsked, 1);
    QCOMPARE(modeltext::print(m), after);
    QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    if (after == page) {
        QCOMPARE(history.count(), 0);
        return;
    }
    // Several lines were added, but they make one step, so a single undo removes them together.
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoText(), commands::equalSplitStepName());
    history.undo();
    QCOMPARE(modeltext::print(m), page);
    history.redo();
    QCOMPARE(modeltext::print(m), after);
}

void TestCommands::closeQuestion_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("file"); // the template's file: "" none, "ok" writable, "bad" not
    // One int column serves two different questions, which is why the choices below are converted
    // to int.
    QTest::addColumn<int>("answer"); // a SaveChoice, or 1 for Fermer and 0 for Annuler
    QTest::addColumn<QString>("saveAs"); // the file chosen when the save asks for one
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("shown");

    const QString save = QStringLiteral("Enregistrer les modifications du template ?");
    const QString photos = QStringLiteral("Les photos placées ne sont pas enregistrées. Fermer quand même ?");
    const QString saved = QStringLiteral("Enregistré !");
    const int Save = int(SaveChoice::Save), Discard = int(SaveChoice::Discard), Cancel = int(SaveChoice::Cancel);
    // The queued answers differ from what the unchanged rows need no answer for: the empty list of
    // messages shows that nothing was asked.
    QTest::newRow("new page, nothing changed") << Mode::Create << false << "" << Save << "" << true << QStringList();
    QTest::newRow("new page, Annuler") << Mode::Create << true << "" << Cancel << "" << false << QStringList{save};
    QTest::newRow("new page, Ne pas enregistrer")
        << Mode::Create << true << "" << Discard << "" << true << QStringList{save};
    QTest::newRow("new page, Enregistrer, file chosen")
        << Mode::Create << true << "" << Save << "ok" << true << QStringList{save, saved};
    // The save is chosen but its file dialog is cancelled, so nothing is written and the window
    // must stay open.
    QTest::newRow("new page, Enregistrer, dialog cancelled")
        << Mode::Create << true << "" << Save << "" << false << QStringList{save};
    QTest::newRow("template, Enregistrer")
        << Mode::Edit << true << "ok" << Save << "" << true << QStringList{save, saved};
    QTest::newRow("template, Enregistrer fails")
        << Mode::Edit << true << "bad" << Save << "" << false << QStringList{save, QStringLiteral("error")};
    QTest::newRow("template, Annuler") << Mode::Edit << true << "ok" << Cancel << "" << false << QStringList{save};
    QTest::newRow("template, nothing changed") << Mode::Edit << false << "ok" << Save << "" << true << QStringList();
    QTest::newRow("photos, Fermer") << Mode::Fill << true << "" << 1 << "" << true << QStringList{photos};
    QTest::newRow("photos, Annuler") << Mode::Fill << true << "" << 0 << "" << false << QStringList{photos};
    // The queued answer would refuse to close, so closing here shows that the question was not
    // asked.
    QTest::newRow("photos, nothing changed") << Mode::Fill << false << "" << 0 << "" << true << QStringList();
}

// Closing asks only about work not saved; a refusal or a failed save keeps
// everything, a successful save leaves nothing to ask about.
void TestCommands::closeQuestion()
{
    QFETCH(Mode, mode);
    QFETCH(bool, changed);
    QFETCH(QString, file);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    QFETCH(QStringList, shown);

    QTemporaryDir dir;
    const auto path = [&dir](const QString &which) {
        if (which == QStringLiteral("ok"))
            return dir.filePath(QStringLiteral("t.tm"));
        return which.isEmpty() ? QString() : dir.filePath(QStringLiteral("no/such/folder/t.tm"));
    };
    TemplateModel m = PageBuilder(800, 600).mode(mode).vertical(400).file(path(file));
    QUndoStack history;
    ScriptedPrompts silent;
    BackgroundWork work(silent);
    if (changed) {
        if (mode == Mode::Fill)
            history::placePhoto(history, m, image(PageBuilder::flat(8, 6), {0, 0}, {400, 600}));
        else
            commands::pressCanvas(m, silent, history, work, EditAction::AddHorizontalLine, 10, 300);
    }
    const QString before = state(m);
    ScriptedPrompts prompts;
    prompts.saveAnswers.enqueue(SaveChoice(answer));
    prompts.closeAnswers.enqueue(answer == 1);
    prompts.fileAnswers.enqueue(path(saveAs));

    QSettings store(dir.filePath(QStringLiteral("mirale.conf")), QSettings::IniFormat);
    QCOMPARE(commands::mayClose(m, prompts, history, store), closes);
    QStringList texts;
    for (const ScriptedPrompts::Shown &s : prompts.shown)
        texts << (s.kind == QStringLiteral("error") ? s.kind : s.text);
    QCOMPARE(texts, shown);
    QCOMPARE(state(m), before);
    const bool written = shown.contains(QStringLiteral("Enregistré !"));
    QCOMPARE(history.isClean(), !changed || written);
    if (written) {
        QVERIFY(QFile::exists(m.templatefilename));
        QCOMPARE(readTemplateFile(m.templatefilename).lignesHorizontales, std::vector<int>{300});
        // Saved: closing again asks nothing.
        prompts.clear();
        QVERIFY(commands::mayClose(m, prompts, history, store));
        QVERIFY(prompts.shown.isEmpty());
    }
    // A template saved here joins the recent list, as from its buttons.
    const std::vector<RecentTemplate> recents = loadRecentTemplates(store);
    QCOMPARE(recents.size(), std::size_t(written ? 1 : 0));
    if (written)
        QCOMPARE(recents[0], (RecentTemplate{m.templatefilename, Mode::Edit}));
}

// Starts a QCoreApplication without the GUI part, so the commands run here must not need a widget
// or a QPixmap.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
