// SPDX-License-Identifier: MIT
#include "editor/template_commands.h"

#include "editor/prompts.h"
#include "io/file_read.h"
#include "io/recent_templates.h"
#include "io/template_file.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirale::commands {

namespace {

// Every save of a template comes here, whichever command asked for it.
bool saveTo(TemplateModel &model, Prompts &prompts, QSettings &store, const QString &path)
{
    try {
        writeTemplateFile(model, path);
    } catch (...) {
        prompts.error(reasonOf(std::current_exception()));
        return false;
    }
    // The file name changes only once the file is really there.
    model.templatefilename = path;
    noteRecentTemplate(store, path, model.mode);
    prompts.message(QCoreApplication::translate("template_commands", "Enregistré !"));
    return true;
}

// Why `path` cannot be opened as a template, or empty when it can be read:
// asked first, without waiting (a pipe with no writer, a device), so that the
// message can say which file and why.
QString unreadable(const QString &path)
{
    QFile probe;
    const QString why = openRegularFile(probe, path);
    return why.isEmpty() ? QString() : readErrorMessage(path, why);
}

// The one message of a template that cannot be opened, then the file and
// what is wrong with it, in the reader's words when they say more.
QString openingFailure(const QString &path, const QString &detail)
{
    QString said = detail.trimmed();
    if (said.startsWith(badTemplateMessage()))
        said = said.mid(badTemplateMessage().size()).trimmed();
    QStringList lines{badTemplateMessage()};
    if (!said.contains(QDir::toNativeSeparators(path)))
        lines << QCoreApplication::translate("template_commands", "Le fichier « %1 » n'est pas un template valide.")
                     .arg(QDir::toNativeSeparators(path));
    if (!said.isEmpty())
        lines << said;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

Opening openTemplate(TemplateModel &model, Prompts &prompts, QSettings &store, const QString &given,
                     const QString &folder)
{
    FileDialogSpec dialog{QStringLiteral("OpenDialog1"),
                          QCoreApplication::translate("template_commands", "Template Mirale|*.tm"),
                          QStringLiteral(".tm"),
                          {},
                          false};
    dialog.folder = folder;
    dialog.kind = FileKind::Templates;
    dialog.templateFile = model.templatefilename; // the one opened last
    const QString path = !given.isEmpty() ? QFileInfo(given).absoluteFilePath() : prompts.openFile(dialog);
    if (path.isEmpty())
        return Opening::Cancelled;
    if (const QString why = unreadable(path); !why.isEmpty()) {
        prompts.message(badTemplateMessage() + QLatin1Char('\n') + why);
        return Opening::Failed;
    }
    TemplateData data;
    try {
        data = readTemplateFile(path);
    } catch (...) {
        prompts.message(openingFailure(path, reasonOf(std::current_exception())));
        return Opening::Failed;
    }
    model.templatefilename = path;
    applyTemplate(model, data);
    noteRecentTemplate(store, path, model.mode);
    return Opening::Opened;
}

bool saveTemplate(TemplateModel &model, Prompts &prompts, QSettings &store)
{
    if (model.templatefilename.isEmpty())
        return saveTemplateAs(model, prompts, store);
    return saveTo(model, prompts, store, model.templatefilename);
}

bool saveTemplateAs(TemplateModel &model, Prompts &prompts, QSettings &store)
{
    FileDialogSpec dialog{QStringLiteral("SaveDialog1"), QStringLiteral("Template mirale|*.tm"), QStringLiteral(".tm"),
                          QStringLiteral("template.tm")};
    dialog.kind = FileKind::Templates;
    dialog.templateFile = model.templatefilename;
    const QString path = prompts.saveFile(dialog);
    return !path.isEmpty() && saveTo(model, prompts, store, path);
}

} // namespace mirale::commands
