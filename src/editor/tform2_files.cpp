// SPDX-License-Identifier: MIT
// Template files: loading when the editor opens, and the two save commands.
#include "editor/tform2.h"

#include <QPushButton>

namespace mirale {

bool TForm2::ouvrir()
{
    if (m_model.mode == 3) {
        Button4->show();
        Button5->show();
    }
    return true;
}

void TForm2::Button1Click() {}

void TForm2::Button2Click() {}

void TForm2::saveTemplateTo(const QString &, bool) {}

} // namespace mirale
