// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QWidget>

#include <algorithm>

namespace mirale {

// The windows are laid out for Tahoma at 8 points; where it is missing the
// desktop substitutes its nearest sans-serif at the same size.
inline QFont windowFont()
{
    QFont f(QStringLiteral("Tahoma"), 8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// Names a control after its designer name and puts it at its designer
// position and size (96 dpi), grown where the desktop's font needs more room.
template <typename W>
W *placed(W *w, const char *name, int x, int y, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    const QSize hint = w->sizeHint();
    w->setGeometry(x, y, std::max(width, hint.width()), std::max(height, hint.height()));
    return w;
}

} // namespace mirale
