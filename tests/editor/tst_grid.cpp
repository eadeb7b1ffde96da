// SPDX-License-Identifier: MIT
// "Grille…": the whole page cut into rows x columns as one step, what it
// asks, and its button in the editing modes' panel.
#include "editing/equal_split.h"
#include "editing/line_adding.h"
#include "editor/editor_window.h"
#include "editor/grid_commands.h"
#include "model/limits.h"
#include "page_builder.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

using namespace mirale;
using namespace mirale::commands;

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

bool sameLines(const TemplateModel &a, const TemplateModel &b)
{
    return a.lignesVerticales == b.lignesVerticales && a.lignesHorizontales == b.lignesHorizontales
        && a.lignes == b.lignes && a.souslignes == b.souslignes;
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // On a blank page: the lines of gridLines, one step, undone and redone whole.
    void gridOnABlankPage_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("2 x 2") << 1000 << 1500 << 2 << 2;
        QTest::newRow("3 rows x 4 columns, not divisible") << 1001 << 1502 << 3 << 4;
        QTest::newRow("1 x 5") << 1000 << 1000 << 1 << 5;
        QTest::newRow("50 x 50 on the smallest page") << 100 << 100 << 50 << 50;
        QTest::newRow("50 x 50 on the largest") << 10000 << 9999 << 50 << 50;
    }
    void gridOnABlankPage()
    {
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        QFETCH(int, rows);
        QFETCH(int, columns);
        TemplateModel m = PageBuilder(largeur, hauteur);
        ScriptedPrompts prompts;
        QUndoStack history;
        prompts.twoNumbersAnswers.enqueue(std::pair(rows, columns));
        QVERIFY(splitPageIntoGrid(m, prompts, history));
        QCOMPARE(prompts.twoNumbersAsked.size(), 1);
        const auto &asked = prompts.twoNumbersAsked.front();
        QCOMPARE(asked.title, QStringLiteral("Grille"));
        QCOMPARE(asked.firstLabel, QStringLiteral("Nombre de rangées :"));
        QCOMPARE(asked.secondLabel, QStringLiteral("Nombre de colonnes :"));
        QCOMPARE(std::pair(asked.minimum, asked.maximum), std::pair(1, 50));
        QVERIFY(prompts.shown.isEmpty()); // no question on a blank page
        QCOMPARE(m.lignesVerticales, equalCuts(0, largeur, columns));
        QCOMPARE(m.lignesHorizontales, equalCuts(0, hauteur, rows));
        QCOMPARE(m.lineCount(), std::size_t(rows - 1 + columns - 1));
        QCOMPARE(history.count(), 1);
        QCOMPARE(history.undoText(), gridStepName());
        const TemplateModel after = m;
        history.undo();
        QCOMPARE(m.lineCount(), std::size_t(0));
        history.redo();
        QVERIFY(sameLines(m, after));
    }

    // On a page with lines, the question decides: replace them, add to
    // them (a full line already there not doubled), or nothing.
    void pageWithLines_data()
    {
        QTest::addColumn<std::optional<int>>("choice");
        QTest::addColumn<std::vector<int>>("verticales");
        QTest::addColumn<std::size_t>("cellLines");
        QTest::newRow("Remplacer les lignes") << std::optional(0) << std::vector<int>{250, 500, 750} << std::size_t(0);
        QTest::newRow("Ajouter la grille") << std::optional(1) << std::vector<int>{500, 250, 750} << std::size_t(1);
        QTest::newRow("Annuler") << std::optional<int>() << std::vector<int>{500} << std::size_t(1);
    }
    void pageWithLines()
    {
        QFETCH(std::optional<int>, choice);
        QFETCH(std::vector<int>, verticales);
        QFETCH(std::size_t, cellLines);
        TemplateModel m = PageBuilder(1000, 800).vertical(500);
        QVERIFY(addCellLine(m, Axis::Horizontal, 100, 400).added());
        const TemplateModel before = m;
        ScriptedPrompts prompts;
        QUndoStack history;
        prompts.twoNumbersAnswers.enqueue(std::pair(1, 4));
        prompts.choiceAnswers.enqueue(choice);
        QCOMPARE(splitPageIntoGrid(m, prompts, history), bool(choice));
        QCOMPARE(prompts.texts(), QStringList{gridQuestion()});
        QCOMPARE(prompts.choicesAsked.front(), QStringList({gridReplaceChoice(), gridAddChoice()}));
        QCOMPARE(m.lignesVerticales, verticales);
        QCOMPARE(m.lignes.size(), cellLines);
        QCOMPARE(history.count(), choice ? 1 : 0);
        if (choice) {
            history.undo();
            QVERIFY(sameLines(m, before));
        }
    }

    void refusals()
    {
        ScriptedPrompts prompts;
        QUndoStack history;
        // Cancelled: nothing asked after, nothing done.
        TemplateModel m = PageBuilder(1000, 800);
        QVERIFY(!splitPageIntoGrid(m, prompts, history));
        QCOMPARE(history.count(), 0);
        // The filling mode has no grid: nothing is even asked.
        TemplateModel filling = PageBuilder(1000, 800).mode(Mode::Fill);
        prompts.twoNumbersAnswers.enqueue(std::pair(2, 2));
        QVERIFY(!splitPageIntoGrid(filling, prompts, history));
        QCOMPARE(prompts.twoNumbersAsked.size(), 1);
        QCOMPARE(filling.lineCount(), std::size_t(0));
        prompts.twoNumbersAnswers.clear();
        // Added to lines already near the limit: refused, nothing changed.
        TemplateModel full = PageBuilder(10000, 10000);
        for (int y = 1; full.lineCount() < limits::kMaxTemplateLines - 10; ++y)
            full.lignesHorizontales.push_back(y);
        const TemplateModel before = full;
        prompts.twoNumbersAnswers.enqueue(std::pair(1, 20));
        prompts.choiceAnswers.enqueue(1);
        QVERIFY(!splitPageIntoGrid(full, prompts, history));
        QCOMPARE(prompts.texts().last(), tooManyLinesMessage());
        QVERIFY(sameLines(full, before));
        QCOMPARE(history.count(), 0);
        // 1 x 1 on a blank page changes nothing: no step.
        prompts.twoNumbersAnswers.enqueue(std::pair(1, 1));
        QVERIFY(!splitPageIntoGrid(m, prompts, history));
        QCOMPARE(history.count(), 0);
        // 1 x 1 replacing the lines clears the page, as one step.
        TemplateModel lined = PageBuilder(1000, 800).vertical(300).horizontal(200);
        prompts.twoNumbersAnswers.enqueue(std::pair(1, 1));
        prompts.choiceAnswers.enqueue(0);
        QVERIFY(splitPageIntoGrid(lined, prompts, history));
        QCOMPARE(lined.lineCount(), std::size_t(0));
        QCOMPARE(history.count(), 1);
    }

    // The button of the editing modes, clear of every other control on show;
    // the result is the page's, repainted, and "Annuler" takes it back whole.
    void theButton()
    {
        TemplateModel m = PageBuilder(1000, 1500);
        ScriptedPrompts prompts;
        EditorWindow form(m, prompts);
        const int before = form.repaintCount();
        form.show();
        QTRY_VERIFY(form.repaintCount() > before);
        auto *grid = control<QPushButton>(form, "gridButton");
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->text(), QStringLiteral("Grille…"));
        const QWidget *panel = grid->parentWidget();
        for (const QWidget *other : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (other != grid && other->isVisible())
                QVERIFY2(!other->geometry().intersects(grid->geometry()), qPrintable(other->objectName()));
        QVERIFY(panel->rect().contains(grid->geometry()));
        prompts.twoNumbersAnswers.enqueue(std::pair(3, 2));
        const int painted = form.repaintCount();
        grid->click();
        QCOMPARE(m.lignesVerticales, std::vector<int>{500});
        QCOMPARE(m.lignesHorizontales, (std::vector<int>{500, 1000}));
        QTRY_VERIFY(form.repaintCount() > painted);
        QVERIFY(control<QPushButton>(form, "undoButton")->isEnabled());
        control<QPushButton>(form, "undoButton")->click();
        QCOMPARE(m.lineCount(), std::size_t(0));
        // In the filling mode it is out of sight.
        form.reject();
        m.mode = Mode::Fill;
        prompts.fileAnswers.enqueue(QString());
        form.show();
        QTRY_VERIFY(!grid->isVisible() && form.isVisible());
        form.reject();
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
