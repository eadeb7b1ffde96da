// SPDX-License-Identifier: MIT
#include "editor/canvas_press.h"

#include "editing/equal_split.h"
#include "editing/line_adding.h"
#include "editing/line_deletion.h"
#include "editing/line_identification.h"
#include "editor/history.h"
#include "editor/photo_commands.h"
#include "editor/prompts.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <algorithm>

namespace mirale::commands {

namespace {

void told(const AfterPressThen &then, AfterPress after)
{
    if (then)
        then(after);
}

// Carries out a press on the page: the model is changed, the undo history is told, and the user is
// asked or informed through Prompts. pressCanvas is the common entry, choosing between placing a
// photo, adding, deleting and identifying. pressAtExactPosition replaces one coordinate and then
// goes through it, while splitIntoEqualParts runs the adding actions itself to group them in one
// step. A line is added to the model first and recorded afterwards, whereas a deletion is handed
// to the history as a whole.
AfterPress added(TemplateModel &model, Prompts &prompts, QUndoStack &history, LineList list, const AddResult &result)
{
    if (result.added()) {
        history::lineAdded(history, model, list);
        return AfterPress::Repaint;
    }
    prompts.message(result.refusal);
    return AfterPress::NoRepaint;
}

AfterPress deleteLine(TemplateModel &model, Prompts &prompts, QUndoStack &history, int x, int y)
{
    const DeletionCheck check = checkDeletion(model, x, y);
    switch (check.outcome) {
    case DeletionCheck::Outcome::NoLine:
        // A miss counts as a normal press, with no message.
        return AfterPress::Repaint;
    case DeletionCheck::Outcome::Refused:
        prompts.message(check.refusal);
        return AfterPress::NoRepaint;
    case DeletionCheck::Outcome::NeedsConfirm:
        if (!prompts.confirm(confirmDeletionMessage()))
            return AfterPress::NoRepaint;
        // Reached only after the user agrees; check.line still matches the model because nothing
        // here has changed it since the check.
        history::removeLine(history, model, check.line);
        return AfterPress::Repaint;
    }
    return AfterPress::NoRepaint;
}

bool addsVertical(EditAction action)
{
    return action == EditAction::AddVerticalLine || action == EditAction::AddCellVerticalLine
        || action == EditAction::AddSubCellVerticalLine;
}

// The list an adding action appends its line to.
LineList listOf(EditAction action)
{
    // The default stands for the two sub-cell actions, but would also take any action that adds
    // nothing, so callers must pass an adding action.
    switch (action) {
    case EditAction::AddVerticalLine:
        return LineList::Verticales;
    case EditAction::AddHorizontalLine:
        return LineList::Horizontales;
    case EditAction::AddCellVerticalLine:
    case EditAction::AddCellHorizontalLine:
        return LineList::Lignes;
    default:
        return LineList::Souslignes;
    }
}

AfterPress editingPress(TemplateModel &model, Prompts &prompts, QUndoStack &history, EditAction action, int x, int y)
{
    if (isAddingAction(action))
        return added(model, prompts, history, listOf(action), runAddingAction(model, action, x, y));
    switch (action) {
    case EditAction::DeleteLine:
        return deleteLine(model, prompts, history, x, y);
    case EditAction::IdentifyLine:
        for (const QString &text : identifyLines(model, x, y))
            prompts.message(text);
        return AfterPress::Repaint;
    default: // nothing selected
        return AfterPress::Repaint;
    }
}

} // namespace

QString equalSplitStepName() { return QCoreApplication::translate("canvas_press", "la division en parts égales"); }

void pressAtExactPosition(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                          EditAction action, int x, int y, const AfterPressThen &then)
{
    if (model.mode == Mode::Fill || !isAddingAction(action)) {
        pressCanvas(model, prompts, history, work, action, x, y, Resampling::Plain, {}, then);
        return;
    }
    const bool vertical = addsVertical(action);
    const int limit = vertical ? model.largeur : model.hauteur;
    const std::optional<int> chosen = prompts.askNumber(
        QCoreApplication::translate("canvas_press", "Position exacte"),
        vertical
            ? QCoreApplication::translate("canvas_press", "Abscisse de la ligne verticale (0 à %1 pixels) :").arg(limit)
            : QCoreApplication::translate("canvas_press", "Ordonnée de la ligne horizontale (0 à %1 pixels) :")
                  .arg(limit),
        std::clamp(vertical ? x : y, 0, limit), 0, limit);
    if (!chosen) {
        told(then, AfterPress::NoRepaint);
        return;
    }
    pressCanvas(model, prompts, history, work, action, vertical ? *chosen : x, vertical ? y : *chosen,
                Resampling::Plain, {}, then);
}

bool splitIntoEqualParts(TemplateModel &model, Prompts &prompts, QUndoStack &history, int x, int y)
{
    if (model.mode == Mode::Fill)
        return false;
    const std::optional<EqualSplit> split = prompts.askEqualSplit();
    if (!split)
        return false;
    const EqualSplitPlan plan = planEqualSplit(model, x, y, split->parts, split->axis);
    if (!plan.refusal.isEmpty()) {
        prompts.message(plan.refusal);
        return false;
    }
    // Tried on a copy first: either every line goes in, or none.
    TemplateModel trial = model;
    // Each press runs on the copy with the earlier lines already in it, so the line limit and the
    // cell bounds are tested as they will be during the real run.
    for (const PlannedPress &press : plan.presses) {
        if (const AddResult result = runAddingAction(trial, press.action, press.at.x(), press.at.y());
            !result.added()) {
            prompts.message(result.refusal);
            return false;
        }
    }
    // Opened only once the trial has passed, so a refusal leaves no empty step in the history.
    history.beginMacro(equalSplitStepName());
    for (const PlannedPress &press : plan.presses) {
        // Repeats the accepted presses in the same order on the model the copy was taken from,
        // which is why the result is not tested again.
        runAddingAction(model, press.action, press.at.x(), press.at.y());
        history::lineAdded(history, model, listOf(press.action));
    }
    history.endMacro();
    return true;
}

void pressCanvas(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, EditAction action,
                 int x, int y, Resampling resampling, const std::function<void()> &placed, const AfterPressThen &then)
{
    if (model.mode == Mode::Fill) {
        placePhotoAt(model, prompts, history, work, x, y, resampling, placed,
                     [then](bool ok) { told(then, ok ? AfterPress::Repaint : AfterPress::NoRepaint); });
        return;
    }
    told(then, editingPress(model, prompts, history, action, x, y));
}

} // namespace mirale::commands
