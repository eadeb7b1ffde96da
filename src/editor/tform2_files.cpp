// SPDX-License-Identifier: MIT
// Template files: the two save commands.
#include "editor/tform2.h"

#include "editor/template_commands.h"

#include <QLabel>

namespace mirale {

void TForm2::Button1Click()
{
    commands::saveTemplate(m_model, m_prompts);
    showTemplateName();
}

void TForm2::Button2Click()
{
    commands::saveTemplateAs(m_model, m_prompts);
    showTemplateName();
}

void TForm2::showTemplateName()
{
    Label4->setText(m_model.templatefilename);
    Label4->adjustSize();
}

} // namespace mirale
