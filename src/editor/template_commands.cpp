// SPDX-License-Identifier: MIT
#include "editor/template_commands.h"

#include "editor/prompts.h"
#include "io/template_file.h"
#include "model/error.h"

#include <QFileInfo>

namespace mirale::commands {

namespace {

// Opens and saves template files for the editor, turning exceptions from the file functions into
// prompts and plain return values. Both save commands end in saveTo, which writes first and sets
// templatefilename afterwards, so a failed write leaves the old name in place. openTemplate reads
// into a separate TemplateData and touches the model only once the whole read has succeeded.
bool saveTo(TemplateModel &model, Prompts &prompts, const QString &path)
{
    try {
        writeTemplateFile(model, path);
    } catch (...) {
        prompts.error(reasonOf(std::current_exception()));
        return false;
    }
    // The file name changes only once the file is really there.
    model.templatefilename = path;
    prompts.message(QStringLiteral("Enregistré !"));
    return true;
}

} // namespace

Opening openTemplate(TemplateModel &model, Prompts &prompts, const QString &given, const QString &folder)
{
    FileDialogSpec dialog{
        QStringLiteral("OpenDialog1"), QStringLiteral("Template Mirale|*.tm"), QStringLiteral(".tm"), {}, false};
    dialog.folder = folder;
    // A given path is made absolute, so the name kept in the model no longer depends on the
    // current directory. The dialog appears only when no path was given.
    const QString path = !given.isEmpty() ? QFileInfo(given).absoluteFilePath() : prompts.openFile(dialog);
    if (path.isEmpty())
        return Opening::Cancelled;
    TemplateData data;
    try {
        data = readTemplateFile(path);
    } catch (...) {
        prompts.message(reasonOf(std::current_exception()));
        return Opening::Failed;
    }
    model.templatefilename = path;
    applyTemplate(model, data);
    return Opening::Opened;
}

bool saveTemplate(TemplateModel &model, Prompts &prompts)
{
    if (model.templatefilename.isEmpty())
        return saveTemplateAs(model, prompts);
    return saveTo(model, prompts, model.templatefilename);
}

bool saveTemplateAs(TemplateModel &model, Prompts &prompts)
{
    const QString path = prompts.saveFile({QStringLiteral("SaveDialog1"), QStringLiteral("Template mirale|*.tm"),
                                           QStringLiteral(".tm"), QStringLiteral("template.tm")});
    return !path.isEmpty() && saveTo(model, prompts, path);
}

} // namespace mirale::commands
