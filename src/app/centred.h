// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QScreen>
#include <QWidget>

namespace mirale {

// Windows open in the middle of the screen they are on.
inline void centreOnScreen(QWidget &w)
{
    if (QScreen *s = w.screen()) {
        QRect frame = w.frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        w.move(frame.topLeft());
    }
}

} // namespace mirale
