// SPDX-License-Identifier: MIT
#include "editor/project_commands.h"

#include "editor/output_clash.h"
#include "editor/prompts.h"
#include "io/background_jobs.h"
#include "io/project_file.h"
#include "io/recent_templates.h"
#include "io/recovery.h"
#include "model/error.h"
#include "model/photo_errors.h"
#include "photos/photo_placement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QtConcurrent>

#include <atomic>
#include <numeric>

namespace mirale::commands {

namespace {

const QString kEditorKey = QStringLiteral("editor");
const QString kModeKey = QStringLiteral("mode");
const QString kTemplateKey = QStringLiteral("templateName");
const QString kProjectKey = QStringLiteral("projectPath");

QString modeName(Mode mode) { return mode == Mode::Fill ? QStringLiteral("fill") : QStringLiteral("edit"); }

QString saveFailure(const std::exception_ptr &failure)
{
    return QCoreApplication::translate("project_commands", "Erreur à l'enregistrement du projet !\n%1")
        .arg(reasonOf(failure));
}

void writeTo(const TemplateModel &model, const PrintSettings &print, const QJsonObject &kept, Prompts &prompts,
             BackgroundWork &work, QString &projectPath, const QString &path, QSettings &store, const Then &then)
{
    // The worker writes from a copy: the photos share their bytes and pixels
    // with the model, which the window still paints.
    work.run<bool>(
        {QCoreApplication::translate("project_commands", "Enregistrement du projet…"), true, true},
        [page = model, print, path, extra = projectExtra(kept, model, path)](WorkProgress &progress) {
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
                prompts.message(QCoreApplication::translate("project_commands", "Projet enregistré !"));
            }
            tell(then, written);
        });
}

// One photo of the project as fitted, or why it could not be.
struct Fitted
{
    image photo;
    std::exception_ptr failure;
};

// Each photo that keeps its bytes fitted into its rectangle with its
// framing, side by side on Qt's pool (each decoder waits for its share of
// the decode budget); those from a package as they are. The first photo in
// the project's order that cannot be fitted is the one told, as if they had
// been fitted one after another: none after it is started once it failed.
OpenedProject fitted(const Project &project, WorkProgress &progress)
{
    OpenedProject out;
    out.page = parseTemplate(project.templateText);
    out.print = project.print;
    out.decor = project.decor;
    const QJsonObject editor = project.extra.value(kEditorKey).toObject();
    out.mode = editor.value(kModeKey).toString() == QLatin1String("edit") ? Mode::Edit : Mode::Fill;
    out.templateName = editor.value(kTemplateKey).toString();
    out.projectPath = editor.value(kProjectKey).toString();
    out.extra = project.extra;

    const std::size_t count = project.images.size();
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::atomic<std::size_t> done = 0;
    std::atomic<std::size_t> firstFailed = count;
    const Resampling resampling = out.print.resampling;
    std::vector<Fitted> fits = QtConcurrent::blockingMapped<std::vector<Fitted>>(order, [&](std::size_t i) {
        Fitted fit;
        if (progress.stopAsked() || i > firstFailed)
            return fit;
        const image &stored = project.images[i];
        try {
            const CellBounds cell = rectangleOf(stored);
            const PhotoTarget target{
                cell, photoArea(cell, out.decor.photos, out.page.largeur, out.page.hauteur, out.page.epaisseur)};
            fit.photo = stored.canBeFramed() ? refitPhoto(stored, target, resampling, stored.framing) : stored;
        } catch (...) {
            fit.failure = std::current_exception();
            keepLowest(firstFailed, i);
        }
        progress.report(0.2 + 0.8 * double(++done) / double(count));
        return fit;
    });
    if (progress.stopAsked())
        return out;
    out.images.reserve(count);
    for (Fitted &fit : fits) {
        if (fit.failure)
            std::rethrow_exception(fit.failure);
        out.images.push_back(std::move(fit.photo));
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

QJsonObject projectExtra(const QJsonObject &kept, const TemplateModel &model, const QString &projectPath)
{
    QJsonObject out = kept;
    out.insert(kEditorKey, editorPart(model, projectPath));
    return out;
}

void saveProject(const TemplateModel &model, const PrintSettings &print, const QJsonObject &kept, Prompts &prompts,
                 BackgroundWork &work, QString &projectPath, bool askName, QSettings &store, const Then &then)
{
    QString path = askName ? QString() : projectPath;
    if (path.isEmpty()) {
        FileDialogSpec dialog{QStringLiteral("SaveDialog3"), QStringLiteral("Projet Mirale|*.mirale"),
                              QStringLiteral(".mirale"), QStringLiteral("projet.mirale")};
        dialog.kind = FileKind::Projects;
        dialog.templateFile = model.templatefilename;
        path = prompts.saveFile(dialog);
    }
    if (path.isEmpty()) {
        tell(then, false);
        return;
    }
    if (const QString clash = outputClash(model, path); !clash.isEmpty()) {
        prompts.error(clash);
        tell(then, false);
        return;
    }
    writeTo(model, print, kept, prompts, work, projectPath, path, store, then);
}

void openProject(Prompts &prompts, BackgroundWork &work, const QString &given,
                 const std::function<void(std::optional<OpenedProject>)> &then)
{
    FileDialogSpec dialog{
        QStringLiteral("OpenDialog3"), QStringLiteral("Projet Mirale|*.mirale"), QStringLiteral(".mirale"), {}};
    dialog.kind = FileKind::Projects;
    const QString path = !given.isEmpty() ? QFileInfo(given).absoluteFilePath() : prompts.openFile(dialog);
    if (path.isEmpty()) {
        then(std::nullopt);
        return;
    }
    work.run<OpenedProject>(
        {QCoreApplication::translate("project_commands", "Ouverture du projet…"), true, true},
        [path](WorkProgress &progress) {
            progress.report(0.0);
            Project project = readProject(path);
            progress.report(0.2);
            OpenedProject opened = fitted(project, progress);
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
    const QLocale french(QCoreApplication::translate("project_commands", "fr")); // the language's dates
    return QCoreApplication::translate(
               "project_commands", "Des modifications non enregistrées ont été retrouvées (%1 à %2). Les récupérer ?")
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
