// SPDX-License-Identifier: MIT
#pragma once

// A template written on one line, so that tables can hold whole pages:
// "800x600 v400 h300 c400,300,0,300 s100,0,100,300" is a page 800 wide and
// 600 high with a full vertical line at 400, a full horizontal line at 300, a
// cell line from (400,300) to (0,300) and a sub-cell line from (100,0) to
// (100,300). Lines are listed per list, in list order.

#include "model/template_model.h"

#include <QStringList>
#include <QTest>

namespace modeltext {

inline mirale::TemplateModel parse(const QString &text)
{
    mirale::TemplateModel m;
    m.mode = mirale::Mode::Create;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList size = words.value(0).split(QLatin1Char('x'));
    m.largeur = size.value(0).toInt();
    m.hauteur = size.value(1).toInt();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QChar kind = words[i].front();
        const QStringList n = words[i].mid(1).split(QLatin1Char(','));
        if (kind == QLatin1Char('v')) {
            m.lignesVerticales.push_back(n.value(0).toInt());
        } else if (kind == QLatin1Char('h')) {
            m.lignesHorizontales.push_back(n.value(0).toInt());
        } else {
            const mirale::ligne l{{n.value(0).toInt(), n.value(1).toInt()}, {n.value(2).toInt(), n.value(3).toInt()}};
            (kind == QLatin1Char('c') ? m.lignes : m.souslignes).push_back(l);
        }
    }
    return m;
}

inline QString print(const mirale::TemplateModel &m)
{
    QStringList out{QStringLiteral("%1x%2").arg(m.largeur).arg(m.hauteur)};
    for (int v : m.lignesVerticales)
        out << QStringLiteral("v%1").arg(v);
    for (int h : m.lignesHorizontales)
        out << QStringLiteral("h%1").arg(h);
    auto segment = [](char kind, const mirale::ligne &l) {
        return QStringLiteral("%1%2,%3,%4,%5")
            .arg(QLatin1Char(kind))
            .arg(l.debut.x())
            .arg(l.debut.y())
            .arg(l.fin.x())
            .arg(l.fin.y());
    };
    for (const mirale::ligne &l : m.lignes)
        out << segment('c', l);
    for (const mirale::ligne &l : m.souslignes)
        out << segment('s', l);
    return out.join(QLatin1Char(' '));
}

} // namespace modeltext
