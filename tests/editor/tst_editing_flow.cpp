// SPDX-License-Identifier: MIT
// Presses on the editor's canvas with the editing actions selected: the boxes
// the user sees, the model afterwards and whether the canvas was repainted.
#include "editor/editor_window.h"
#include "model_text.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QAbstractButton>
#include <QSlider>
#include <QTest>

using namespace mirale;

// Drives a real EditorWindow over a model parsed from a line of text, with ScriptedPrompts
// answering in the user's place. The rows of press_data() run through press(), one press each,
// which compares the boxes, the page text and the number of repaints. deleteInTheAllowedOrder()
// chains presses on a single window instead, so its later steps rely on the lines left by the
// earlier ones. The window works on the caller's model, which is where the outcome is read.
class TestEditingFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void press_data();
    void press();
    void deleteInTheAllowedOrder();
};

namespace {
// Joins the boxes in the order they came up, as kind:text with a bar between them, so one string
// checks kind, wording and order together. No box gives an empty string, which is what the silent
// rows expect.
QString shownText(const ScriptedPrompts &p)
{
    QStringList out;
    for (const ScriptedPrompts::Shown &s : p.shown)
        out << s.kind + QLatin1Char(':') + s.text;
    return out.join(QLatin1Char('|'));
}
} // namespace

void TestEditingFlow::press_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("x"); // canvas pixels
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("answer"); // to the confirmation, if asked
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after"); // empty: unchanged
    QTest::addColumn<int>("repaints");

    // The left column, x 0 to 400, is cut by a cell line from (400,300) to (0,300); withSub then
    // cuts the upper half with a sub-cell line from (100,0) to (100,300).
    const QString example = QStringLiteral("800x600 v400 c400,300,0,300");
    const QString withSub = example + QStringLiteral(" s100,0,100,300");

    QTest::newRow("cell line added, handler repaints") << 2 << "800x600 h200" << 100 << 100 << 50 << false << ""
                                                       << "800x600 h200 c100,200,100,0" << 1;
    // 50,25 on the canvas at zoom 50 is 100,50 on the page, so the outcome must equal that of the
    // row above.
    QTest::newRow("press converted at zoom 50") << 2 << "800x600 h200" << 50 << 50 << 25 << false << ""
                                                << "800x600 h200 c100,200,100,0" << 1;
    // Item 2 is accepted above on a page cut by h200 and refused here with only v400. Item 3 is
    // the mirror case: refused below with only h300, accepted with v400 in
    // deleteInTheAllowedOrder().
    QTest::newRow("not a cell: message, no repaint")
        << 2 << "800x600 v400" << 100 << 100 << 100 << false << "message:Ce n'est pas une case !"
        << "" << 0;
    QTest::newRow("horizontal cell line refused")
        << 3 << "800x600 h300" << 100 << 100 << 100 << false << "message:Ce n'est pas une case !"
        << "" << 0;
    QTest::newRow("sub-cell line added") << 4 << example << 100 << 100 << 100 << false << ""
                                         << example + " s100,0,100,300" << 1;
    QTest::newRow("not a sub-cell: message, no repaint")
        << 5 << example << 100 << 500 << 100 << false << "message:Erreur ! Ce n'est pas une sous-case !"
        << "" << 0;
    QTest::newRow("deletion hitting nothing repaints") << 6 << example << 100 << 200 << 150 << false << ""
                                                       << "" << 1;
    QTest::newRow("full line with cell lines: refused, no repaint")
        << 6 << example << 100 << 400 << 100 << false
        << "message:Erreur ! Des cases sont associées ! Supprimez les cases d'abord !"
        << "" << 0;
    // y = 305 is 5 pixels below the cell line at 300 and still hits it, so a deletion press need
    // not be exact.
    QTest::newRow("cell line with sub-cell lines: refused, no repaint")
        << 6 << withSub << 100 << 200 << 305 << false
        << "message:Erreur ! Des sous-cases sont associées ! Supprimez les sous-cases d'abord !"
        << "" << 0;
    QTest::newRow("deletion cancelled: unchanged, no repaint")
        << 6 << withSub << 100 << 103 << 150 << false << "confirm:Supprimer cette ligne ?"
        << "" << 0;
    QTest::newRow("deletion confirmed: removed, one repaint")
        << 6 << withSub << 100 << 103 << 150 << true << "confirm:Supprimer cette ligne ?" << example << 1;
    // 398,302 lies 2 pixels from the full line x = 400 and 2 from the cell line y = 300: both are
    // named, the full line first.
    QTest::newRow("identification: one box per line, in order, repaint")
        << 7 << withSub << 100 << 398 << 302 << false << "message:Ligne verticale !|message:Ligne de case"
        << "" << 1;
    QTest::newRow("identification hitting nothing is silent") << 7 << withSub << 100 << 250 << 500 << false << ""
                                                              << "" << 1;
}

void TestEditingFlow::press()
{
    QFETCH(int, item);
    QFETCH(QString, page);
    QFETCH(int, zoom);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, answer);
    QFETCH(QString, shown);
    QFETCH(QString, after);
    QFETCH(int, repaints);

    TemplateModel model = modeltext::parse(page);
    ScriptedPrompts prompts;
    prompts.confirmAnswers.enqueue(answer);
    EditorWindow form(model, prompts);
    control<QSlider>(form, "TrackBar1")->setValue(zoom);
    actionItem(form, item)->setChecked(true);
    const int before = form.repaintCount();

    form.onCanvasPressed(x, y);

    QCOMPARE(shownText(prompts), shown);
    QCOMPARE(modeltext::print(model), after.isEmpty() ? page : after);
    QCOMPARE(form.repaintCount() - before, repaints);
}

// A user takes a small grid apart: the refusals name what must go first, and
// following them empties the page.
void TestEditingFlow::deleteInTheAllowedOrder()
{
    TemplateModel model = modeltext::parse(QStringLiteral("800x600"));
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    control<QSlider>(form, "TrackBar1")->setValue(100);
    auto press = [&form](int item, int x, int y) {
        actionItem(form, item)->setChecked(true);
        form.onCanvasPressed(x, y);
    };

    press(0, 400, 10); // full vertical line
    press(3, 100, 300); // horizontal cell line in the left cell
    press(4, 200, 100); // vertical sub-cell line above it
    QCOMPARE(modeltext::print(model), QStringLiteral("800x600 v400 c400,300,0,300 s200,0,200,300"));

    const QString cells = QStringLiteral("Erreur ! Des cases sont associées ! Supprimez les cases d'abord !");
    const QString subs = QStringLiteral("Erreur ! Des sous-cases sont associées ! Supprimez les sous-cases d'abord !");
    press(6, 400, 500);
    press(6, 50, 300);
    QCOMPARE(prompts.texts(), QStringList({cells, subs}));

    prompts.clear();
    prompts.confirmAnswers << true << true << true;
    press(6, 200, 50);
    press(6, 50, 300);
    press(6, 400, 500);
    QCOMPARE(prompts.texts(), QStringList(3, QStringLiteral("Supprimer cette ligne ?")));
    QCOMPARE(modeltext::print(model), QStringLiteral("800x600"));
}

QTEST_MAIN(TestEditingFlow)
#include "tst_editing_flow.moc"
