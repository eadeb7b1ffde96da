// SPDX-License-Identifier: MIT
#include "editing/line_identification.h"

#include "editing/hit_tests.h"

namespace mirale {

// Tests the press with the same nearFullLine and nearSegment checks as deletion, but goes through
// all four lists without stopping, so a press near a crossing gives several texts, and two lines
// of one kind give the same text twice.
QStringList identifyLines(const TemplateModel &model, int x, int y)
{
    QStringList out;
    for (int p : model.lignesVerticales)
        if (nearFullLine(p, x))
            out << QStringLiteral("Ligne verticale !");
    for (int p : model.lignesHorizontales)
        if (nearFullLine(p, y))
            out << QStringLiteral("Ligne horizontale !");
    for (const ligne &s : model.lignes)
        if (nearSegment(s, x, y))
            out << QStringLiteral("Ligne de case");
    for (const ligne &s : model.souslignes)
        if (nearSegment(s, x, y))
            out << QStringLiteral("Ligne de sous-case");
    return out;
}

} // namespace mirale
