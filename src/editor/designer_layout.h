// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <span>

namespace mirale {

// The windows are laid out for Tahoma at 8 points; where it is missing the
// desktop substitutes its nearest sans-serif at the same size.
inline QFont windowFont()
{
    QFont f(QStringLiteral("Tahoma"), 8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// Gives a control its designer name, by which tests and the description find it.
template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A control's designer name and its designer position and size (96 dpi).
struct DesignerPlace
{
    const char *name;
    int x, y, width, height;
};

// Puts each named direct child of `parent` at its designer place, grown where
// the desktop's font needs more room. Each window lists its places in one
// table, in the order of the designer's form.
inline void placeControls(QWidget &parent, std::span<const DesignerPlace> places)
{
    for (const DesignerPlace &p : places) {
        auto *w = parent.findChild<QWidget *>(QLatin1String(p.name), Qt::FindDirectChildrenOnly);
        Q_ASSERT_X(w, "placeControls", p.name);
        const QSize hint = w->sizeHint();
        w->setGeometry(p.x, p.y, std::max(p.width, hint.width()), std::max(p.height, hint.height()));
    }
}

inline void placeControls(QWidget &parent, std::initializer_list<DesignerPlace> places)
{
    placeControls(parent, std::span<const DesignerPlace>(places.begin(), places.size()));
}

} // namespace mirale
