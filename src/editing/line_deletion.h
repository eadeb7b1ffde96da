// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

#include <cstddef>

namespace mirale {

// The four line lists of the model.
enum class LineList { Verticales, Horizontales, Lignes, Souslignes };

struct LineRef
{
    LineList list = LineList::Verticales;
    std::size_t index = 0;
    friend bool operator==(const LineRef &, const LineRef &) = default;
};

QString cellsAttachedMessage(); // a full line still bounds cell lines
QString subCellsAttachedMessage(); // a cell line still bounds sub-cell lines
QString confirmDeletionMessage(); // "Supprimer cette ligne ?"

// First step of a deletion: the line under the press and whether it may go.
struct DeletionCheck
{
    enum class Outcome {
        NoLine, // nothing within tolerance: nothing to do
        Refused, // lines of the next level still end on it: `refusal`
        NeedsConfirm, // `line` may be removed once the user agrees
    };
    Outcome outcome = Outcome::NoLine;
    LineRef line;
    QString refusal;
};

// Only the first line hit counts, searched in the order full vertical, full
// horizontal, cell, sub-cell lines and by lowest index within a list, even
// when another line is nearer. A full line is blocked by any cell line with an
// end at its exact position; a cell line by any sub-cell line with an end in
// its closed bounding box; a sub-cell line is never blocked.
DeletionCheck checkDeletion(const TemplateModel &model, int x, int y);

// Second step: removes exactly that entry, keeping the order of the others.
void removeLine(TemplateModel &model, const LineRef &line);

} // namespace mirale
