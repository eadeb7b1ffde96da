// SPDX-License-Identifier: MIT
#include "editing/line_deletion.h"

#include "editing/hit_tests.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>

namespace mirale {

QString cellsAttachedMessage()
{
    return QCoreApplication::translate("line_deletion",
                                       "Erreur ! Des cases sont associées ! Supprimez les cases d'abord !");
}

QString subCellsAttachedMessage()
{
    return QCoreApplication::translate("line_deletion",
                                       "Erreur ! Des sous-cases sont associées ! Supprimez les sous-cases d'abord !");
}

QString confirmDeletionMessage() { return QCoreApplication::translate("line_deletion", "Supprimer cette ligne ?"); }

namespace {

std::optional<LineRef> firstHit(const TemplateModel &m, int x, int y)
{
    for (std::size_t i = 0; i < m.lignesVerticales.size(); ++i)
        if (nearFullLine(m.lignesVerticales[i], x))
            return LineRef{LineList::Verticales, i};
    for (std::size_t i = 0; i < m.lignesHorizontales.size(); ++i)
        if (nearFullLine(m.lignesHorizontales[i], y))
            return LineRef{LineList::Horizontales, i};
    for (std::size_t i = 0; i < m.lignes.size(); ++i)
        if (nearSegment(m.lignes[i], x, y))
            return LineRef{LineList::Lignes, i};
    for (std::size_t i = 0; i < m.souslignes.size(); ++i)
        if (nearSegment(m.souslignes[i], x, y))
            return LineRef{LineList::Souslignes, i};
    return std::nullopt;
}

// Takes min and max because the ends may be stored in either order. For a vertical cell line from
// (50, 300) to (50, 0) the box is x 50 to 50 and y 0 to 300: an end at (50, 120) is inside, one at
// (51, 120) is not.
bool inClosedBox(const ligne &s, const TPoint &p)
{
    return std::min(s.debut.x(), s.fin.x()) <= p.x() && p.x() <= std::max(s.debut.x(), s.fin.x())
        && std::min(s.debut.y(), s.fin.y()) <= p.y() && p.y() <= std::max(s.debut.y(), s.fin.y());
}

bool hasDependants(const TemplateModel &m, const LineRef &line)
{
    switch (line.list) {
    case LineList::Verticales: {
        const int x = m.lignesVerticales[line.index];
        // Exact equality, unlike the tolerant hit test: a cell line ending at x 200 blocks the
        // full line at 200, not one at 201.
        return std::ranges::any_of(m.lignes, [x](const ligne &s) { return s.debut.x() == x || s.fin.x() == x; });
    }
    case LineList::Horizontales: {
        const int y = m.lignesHorizontales[line.index];
        return std::ranges::any_of(m.lignes, [y](const ligne &s) { return s.debut.y() == y || s.fin.y() == y; });
    }
    case LineList::Lignes: {
        const ligne &cell = m.lignes[line.index];
        return std::ranges::any_of(
            m.souslignes, [&cell](const ligne &s) { return inClosedBox(cell, s.debut) || inClosedBox(cell, s.fin); });
    }
    case LineList::Souslignes:
        break;
    }
    return false;
}

} // namespace

DeletionCheck checkDeletion(const TemplateModel &model, int x, int y)
{
    const std::optional<LineRef> hit = firstHit(model, x, y);
    // A default DeletionCheck already means NoLine.
    if (!hit)
        return {};
    if (hasDependants(model, *hit)) {
        // The message names what must go first: cells for a full line, sub-cells for a cell line.
        const bool fullLine = hit->list == LineList::Verticales || hit->list == LineList::Horizontales;
        return {DeletionCheck::Outcome::Refused, *hit, fullLine ? cellsAttachedMessage() : subCellsAttachedMessage()};
    }
    return {DeletionCheck::Outcome::NeedsConfirm, *hit, {}};
}

void removeLine(TemplateModel &model, const LineRef &line)
{
    auto eraseAt = [&line](auto &list) {
        // An index past the end leaves the list untouched instead of erasing out of range.
        if (line.index < list.size())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(line.index));
    };
    switch (line.list) {
    case LineList::Verticales:
        eraseAt(model.lignesVerticales);
        break;
    case LineList::Horizontales:
        eraseAt(model.lignesHorizontales);
        break;
    case LineList::Lignes:
        eraseAt(model.lignes);
        break;
    case LineList::Souslignes:
        eraseAt(model.souslignes);
        break;
    }
}

} // namespace mirale
