// SPDX-License-Identifier: MIT
// Template files: loading when the editor opens, and the two save commands.
#include "editor/tform2.h"

#include "editor/prompts.h"
#include "editor/spin_edit.h"
#include "io/template_file.h"
#include "model/error.h"

#include <QLabel>
#include <QPushButton>

namespace mirale {

bool TForm2::ouvrir()
{
    if (m_model.mode == Mode::Fill) {
        Button4->show();
        Button5->show();
    }
    TemplateData data;
    try {
        data = readTemplateFile(m_model.templatefilename);
    } catch (const Error &e) {
        m_prompts.message(e.message());
        return false;
    }
    applyTemplate(m_model, data);
    updateCanvasSize();
    selectColour(m_model.couleur);
    // Runs the thickness handler when the text changes, which stores the
    // value limited to the control's range back into the model.
    SpinEdit1->setSpinValue(m_model.epaisseur);
    return true;
}

void TForm2::Button1Click()
{
    if (m_model.templatefilename.isEmpty()) {
        Button2Click();
        return;
    }
    saveTemplateTo(m_model.templatefilename, false);
}

void TForm2::Button2Click()
{
    const QString path = m_prompts.saveFile({QStringLiteral("SaveDialog1"), QStringLiteral("Template mirale|*.tm"),
                                             QStringLiteral(".tm"), QStringLiteral("template.tm")});
    if (path.isEmpty())
        return;
    saveTemplateTo(path, true);
}

void TForm2::saveTemplateTo(const QString &path, bool updateFileName)
{
    try {
        writeTemplateFile(m_model, path);
    } catch (const Error &e) {
        // The file name changes only once the file is really there.
        m_prompts.error(e.message());
        return;
    }
    if (updateFileName) {
        m_model.templatefilename = path;
        Label4->setText(path);
        Label4->adjustSize();
    }
    m_prompts.message(QStringLiteral("Enregistré !"));
}

} // namespace mirale
