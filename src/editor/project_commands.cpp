// SPDX-License-Identifier: MIT
#include "editor/project_commands.h"

#include "editor/output_clash.h"
#include "editor/prompts.h"
#include "io/project_file.h"
#include "io/recent_templates.h"
#include "io/recovery.h"
#include "model/error.h"
#include "model/photo_errors.h"
#include "photos/photo_placement.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <atomic>

namespace mirale::commands {

namespace {

const QString kEditorKey = QStringLiteral("editor");
const QString kModeKey = QStringLiteral("mode");
const QString kTemplateKey = QStringLiteral("templateName");
const QString kProjectKey = QStringLiteral("projectPath");

QString modeName(Mode mode) { return mode == Mode::Fill ? QStringLiteral("fill") : QStringLiteral("edit"); }

QString saveFailure(const std::exception_ptr &failure)
{
    return QStringLiteral("Erreur à l'enregistrement du projet !\n%1").arg(reasonOf(failure));
}

void writeTo(const TemplateModel &model, const PrintSettings &print, Prompts &prompts, BackgroundWork &work,
             QString &projectPath, const QString &path, QSettings &store, const Then &then)
{
    // The worker writes from a copy: the photos share their bytes and pixels
    // with the model, which the window still paints.
    work.run<bool>(
        {QStringLiteral("Enregistrement du projet…"), true, true},
        [page = model, print, path,
         extra = QJsonObject{{kEditorKey, editorPart(model, path)}}](WorkProgress &progress) {
            std::atomic<bool> stop = false;
            return writeProject(
                path, page, print, extra,
                [&progress, &stop](double done) {
                    progress.report(done);
                    if (progress.stopAsked())
                        stop = true;
                },
                &stop);
        },
        [&prompts, &projectPath, &store, path, then](const Finished<bool> &done) {
            if (done.failure)
                prompts.error(saveFailure(done.failure));
            const bool written = done.result.value_or(false);
            if (written) {
                projectPath = path;
                noteRecentTemplate(store, path, Mode::Fill);
                prompts.message(QStringLiteral("Projet enregistré !"));
            }
            tell(then, written);
        });
}

// Each photo that keeps its bytes fitted into its rectangle with its framing.
OpenedProject fitted(Project project, WorkProgress &progress)
{
    OpenedProject out;
    out.page = parseTemplate(project.templateText);
    out.print = project.print;
    const QJsonObject editor = project.extra.value(kEditorKey).toObject();
    out.mode = editor.value(kModeKey).toString() == QLatin1String("edit") ? Mode::Edit : Mode::Fill;
    out.templateName = editor.value(kTemplateKey).toString();
    out.projectPath = editor.value(kProjectKey).toString();
    out.images.reserve(project.images.size());
    for (std::size_t i = 0; i < project.images.size(); ++i) {
        if (progress.stopAsked())
            return out;
        const image &stored = project.images[i];
        out.images.push_back(stored.canBeFramed()
                                 ? refitPhoto(stored, rectangleOf(stored), out.print.resampling, stored.framing)
                                 : stored);
        // The photo's bytes stay with the record only.
        project.images[i] = {};
        progress.report(0.2 + 0.8 * double(i + 1) / double(project.images.size()));
    }
    return out;
}

} // namespace

QJsonObject editorPart(const TemplateModel &model, const QString &projectPath)
{
    QJsonObject part{{kModeKey, modeName(model.mode)}};
    if (!model.templatefilename.isEmpty())
        part.insert(kTemplateKey, model.templatefilename);
    if (!projectPath.isEmpty())
        part.insert(kProjectKey, QFileInfo(projectPath).absoluteFilePath());
    return part;
}

void saveProject(const TemplateModel &model, const PrintSettings &print, Prompts &prompts, BackgroundWork &work,
                 QString &projectPath, bool askName, QSettings &store, const Then &then)
{
    QString path = askName ? QString() : projectPath;
    if (path.isEmpty())
        path = prompts.saveFile({QStringLiteral("SaveDialog3"), QStringLiteral("Projet Mirale|*.mirale"),
                                 QStringLiteral(".mirale"), QStringLiteral("projet.mirale")});
    if (path.isEmpty()) {
        tell(then, false);
        return;
    }
    if (const QString clash = outputClash(model, path); !clash.isEmpty()) {
        prompts.error(clash);
        tell(then, false);
        return;
    }
    writeTo(model, print, prompts, work, projectPath, path, store, then);
}

void openProject(Prompts &prompts, BackgroundWork &work, const QString &given,
                 const std::function<void(std::optional<OpenedProject>)> &then)
{
    const QString path = !given.isEmpty()
        ? QFileInfo(given).absoluteFilePath()
        : prompts.openFile(
            {QStringLiteral("OpenDialog3"), QStringLiteral("Projet Mirale|*.mirale"), QStringLiteral(".mirale"), {}});
    if (path.isEmpty()) {
        then(std::nullopt);
        return;
    }
    work.run<OpenedProject>(
        {QStringLiteral("Ouverture du projet…"), true, true},
        [path](WorkProgress &progress) {
            progress.report(0.0);
            Project project = readProject(path);
            progress.report(0.2);
            OpenedProject opened = fitted(std::move(project), progress);
            opened.file = path;
            return opened;
        },
        [&prompts, then](Finished<OpenedProject> done) {
            if (done.failure)
                prompts.message(projectOpenFailure(done.failure));
            then(done.complete() ? std::move(done.result) : std::nullopt);
        });
}

QString recoveryQuestion(const QDateTime &written)
{
    const QLocale french(QLocale::French);
    return QStringLiteral("Des modifications non enregistrées ont été retrouvées (%1 à %2). Les récupérer ?")
        .arg(french.toString(written.date(), QLocale::LongFormat),
             french.toString(written.time(), QStringLiteral("HH:mm")));
}

void offerRecoveryCopies(Prompts &prompts, const QString &folder, const std::function<void(const QString &)> &recover)
{
    for (const LeftCopy &copy : leftRecoveryCopies(folder)) {
        // One recovered meanwhile may have been saved or given up.
        if (!QFileInfo::exists(copy.path))
            continue;
        switch (prompts.askRecovery(recoveryQuestion(copy.written))) {
        case RecoveryChoice::Recover:
            recover(copy.path);
            break;
        case RecoveryChoice::Discard:
            discardRecoveryCopy(copy.path);
            break;
        case RecoveryChoice::Later:
            break;
        }
    }
}

} // namespace mirale::commands
