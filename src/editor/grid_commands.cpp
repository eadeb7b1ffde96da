// SPDX-License-Identifier: MIT
#include "editor/grid_commands.h"

#include "editing/equal_split.h"
#include "editing/line_adding.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "model/limits.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <algorithm>
#include <optional>

namespace mirale::commands {

QString gridStepName() { return QCoreApplication::translate("grid_commands", "la grille"); }
QString gridQuestion()
{
    return QCoreApplication::translate(
        "grid_commands", "La page a déjà des lignes. La grille doit-elle les remplacer, ou s'y ajouter ?");
}
QString gridReplaceChoice() { return QCoreApplication::translate("grid_commands", "Remplacer les lignes"); }
QString gridAddChoice() { return QCoreApplication::translate("grid_commands", "Ajouter la grille"); }

namespace {

// Each position of `grid` that `lines` lacks, appended to it.
void addMissing(std::vector<int> &lines, const std::vector<int> &grid)
{
    for (const int at : grid)
        if (std::ranges::find(lines, at) == lines.end())
            lines.push_back(at);
}

// Whether the grid replaces the lines there are (asked when there are);
// nothing when the question is cancelled.
std::optional<bool> replacesLines(const TemplateModel &model, Prompts &prompts)
{
    if (model.lineCount() == 0)
        return true;
    const std::optional<int> choice = prompts.askChoice(gridQuestion(), {gridReplaceChoice(), gridAddChoice()});
    if (!choice)
        return std::nullopt;
    return *choice == 0;
}

} // namespace

bool splitPageIntoGrid(TemplateModel &model, Prompts &prompts, QUndoStack &history)
{
    if (model.mode != Mode::Create && model.mode != Mode::Edit)
        return false;
    const std::optional<std::pair<int, int>> size =
        prompts.askTwoNumbers(QCoreApplication::translate("grid_commands", "Grille"),
                              QCoreApplication::translate("grid_commands", "Nombre de rangées :"), 2,
                              QCoreApplication::translate("grid_commands", "Nombre de colonnes :"), 2, 1, kMaxGridSide);
    if (!size)
        return false;
    const auto [rows, columns] = *size;
    const GridLines grid = gridLines(model.largeur, model.hauteur, rows, columns);
    if (grid == GridLines{} && rows * columns > 1) {
        prompts.message(
            QCoreApplication::translate("grid_commands", "La page est trop petite pour une grille de %1 × %2 cases.")
                .arg(rows)
                .arg(columns));
        return false;
    }
    const std::optional<bool> replacing = replacesLines(model, prompts);
    if (!replacing)
        return false;
    TemplateModel lines;
    if (!*replacing)
        lines = model;
    addMissing(lines.lignesVerticales, grid.verticales);
    addMissing(lines.lignesHorizontales, grid.horizontales);
    if (lines.lineCount() > limits::kMaxTemplateLines) {
        prompts.message(tooManyLinesMessage());
        return false;
    }
    if (lines.lignesVerticales == model.lignesVerticales && lines.lignesHorizontales == model.lignesHorizontales
        && lines.lignes == model.lignes && lines.souslignes == model.souslignes)
        return false; // nothing would change
    history::replaceLines(history, model, lines, gridStepName());
    return true;
}

} // namespace mirale::commands
