// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace mirale {

// The windows are laid out for Tahoma at 8 points; where it is missing the
// desktop substitutes its nearest sans-serif at the same size.
inline QFont windowFont()
{
    QFont f(QStringLiteral("Tahoma"), 8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace mirale
