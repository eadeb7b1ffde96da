// SPDX-License-Identifier: MIT
#include "editor/canvas_press.h"

#include "editing/line_adding.h"
#include "editing/line_deletion.h"
#include "editing/line_identification.h"
#include "editor/history.h"
#include "editor/photo_commands.h"
#include "editor/prompts.h"

namespace mirale::commands {

namespace {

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
        return AfterPress::Repaint;
    case DeletionCheck::Outcome::Refused:
        prompts.message(check.refusal);
        return AfterPress::NoRepaint;
    case DeletionCheck::Outcome::NeedsConfirm:
        if (!prompts.confirm(confirmDeletionMessage()))
            return AfterPress::NoRepaint;
        history::removeLine(history, model, check.line);
        return AfterPress::Repaint;
    }
    return AfterPress::NoRepaint;
}

} // namespace

AfterPress pressCanvas(TemplateModel &model, Prompts &prompts, QUndoStack &history, EditAction action, int x, int y,
                       Resampling resampling)
{
    if (model.mode == Mode::Fill)
        return placePhotoAt(model, prompts, history, x, y, resampling) ? AfterPress::Repaint : AfterPress::NoRepaint;
    const auto add = [&](LineList list, const AddResult &result) {
        return added(model, prompts, history, list, result);
    };

    switch (action) {
    case EditAction::None:
        return AfterPress::Repaint;
    case EditAction::AddVerticalLine:
        return add(LineList::Verticales, addFullLine(model, Axis::Vertical, x, y));
    case EditAction::AddHorizontalLine:
        return add(LineList::Horizontales, addFullLine(model, Axis::Horizontal, x, y));
    case EditAction::AddCellVerticalLine:
        return add(LineList::Lignes, addCellLine(model, Axis::Vertical, x, y));
    case EditAction::AddCellHorizontalLine:
        return add(LineList::Lignes, addCellLine(model, Axis::Horizontal, x, y));
    case EditAction::AddSubCellVerticalLine:
        return add(LineList::Souslignes, addSubCellLine(model, Axis::Vertical, x, y));
    case EditAction::AddSubCellHorizontalLine:
        return add(LineList::Souslignes, addSubCellLine(model, Axis::Horizontal, x, y));
    case EditAction::DeleteLine:
        return deleteLine(model, prompts, history, x, y);
    case EditAction::IdentifyLine:
        for (const QString &text : identifyLines(model, x, y))
            prompts.message(text);
        return AfterPress::Repaint;
    }
    return AfterPress::Repaint;
}

} // namespace mirale::commands
