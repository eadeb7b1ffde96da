// SPDX-License-Identifier: MIT
#include "editing/line_identification.h"

#include "editing/hit_tests.h"

#include <QCoreApplication>

namespace mirale {

QStringList identifyLines(const TemplateModel &model, int x, int y)
{
    QStringList out;
    for (int p : model.lignesVerticales)
        if (nearFullLine(p, x))
            out << QCoreApplication::translate("line_identification", "Ligne verticale !");
    for (int p : model.lignesHorizontales)
        if (nearFullLine(p, y))
            out << QCoreApplication::translate("line_identification", "Ligne horizontale !");
    for (const ligne &s : model.lignes)
        if (nearSegment(s, x, y))
            out << QCoreApplication::translate("line_identification", "Ligne de case");
    for (const ligne &s : model.souslignes)
        if (nearSegment(s, x, y))
            out << QCoreApplication::translate("line_identification", "Ligne de sous-case");
    return out;
}

} // namespace mirale
