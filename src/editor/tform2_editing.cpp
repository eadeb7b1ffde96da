// SPDX-License-Identifier: MIT
// The editing actions of the "Action" group beyond the full lines.
#include "editor/tform2.h"

#include "editing/line_adding.h"
#include "editing/line_deletion.h"
#include "editing/line_identification.h"
#include "editor/prompts.h"

namespace mirale {

// Carries out one action of the group, by its number, at a point in the model. Additions and
// deletions may be refused, and the refusal text is then shown to the user. The result is false
// when the action was refused or declined, or when a deletion has already repainted; otherwise it
// is true, even if no line was found.
bool TForm2::runEditingAction(int item, int x, int y)
{
    AddResult added;
    switch (item) {
    case 2: added = addCellLine(m_model, Orientation::Vertical, x, y); break;
    case 3: added = addCellLine(m_model, Orientation::Horizontal, x, y); break;
    case 4: added = addSubCellLine(m_model, Orientation::Vertical, x, y); break;
    case 5: added = addSubCellLine(m_model, Orientation::Horizontal, x, y); break;
    case 6: {
        // The check yields both the verdict and the line, so the user confirms before removeLine
        // touches the model, and the line removed is the one that was checked.
        const DeletionCheck check = checkDeletion(m_model, x, y);
        switch (check.outcome) {
        case DeletionCheck::Outcome::NoLine:
            return true;
        case DeletionCheck::Outcome::Refused:
            m_prompts.message(check.refusal);
            return false;
        case DeletionCheck::Outcome::NeedsConfirm:
            if (!m_prompts.confirm(confirmDeletionMessage()))
                return false;
            removeLine(m_model, check.line);
            // The deletion repaints by itself and ends the handler, so the
            // canvas is drawn once.
            repaintCanvas();
            return false;
        }
        return false;
    }
    case 7:
        for (const QString &text : identifyLines(m_model, x, y))
            m_prompts.message(text);
        return true;
    default:
        return true;
    }
    // Only the four additions, 2 to 5, get this far; the other cases return inside the switch.
    if (!added.added()) {
        m_prompts.message(added.refusal);
        return false;
    }
    return true;
}

} // namespace mirale
