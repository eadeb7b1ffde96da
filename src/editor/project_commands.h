// SPDX-License-Identifier: MIT
#pragma once

#include "editor/background_work.h"
#include "io/template_file.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QSettings;

namespace mirale {

class Prompts;

namespace commands {

// What the editor keeps of its own in a project, beside the page: the mode
// it was in, the template's file and the project's own file, so that a
// recovery copy opens again as the work was (a template being edited too,
// as a project without photos).
QJsonObject editorPart(const TemplateModel &model, const QString &projectPath);

// What a project of the editor's page holds beside it: `kept` (what the
// project opened held that this version does not read) with the editor's part.
QJsonObject projectExtra(const QJsonObject &kept, const TemplateModel &model, const QString &projectPath);

// "Enregistrer le projet" (`askName` false) writes to `projectPath`, or asks
// for a file first ("SaveDialog3", "*.mirale") when it is empty; "Enregistrer
// le projet sous…" (`askName` true) always asks. The project is written on a
// worker of `work` behind a progress box whose "Annuler" abandons it (the
// earlier file stays whole, as when the write fails: the reason is shown).
// Once written, `projectPath` is that file, which goes to the top of the
// recent list kept in `store`. `kept` is what the project opened held that
// this version does not read (OpenedProject::extra), written back beside the
// editor's part. The outcome is true once it is written.
void saveProject(const TemplateModel &model, const PrintSettings &print, const QJsonObject &kept, Prompts &prompts,
                 BackgroundWork &work, QString &projectPath, bool askName, QSettings &store, const Then &then = {});

// A project as the editor opens it: the page, each photo fitted anew from
// its bytes with its framing, the print settings, and the editor's part.
struct OpenedProject
{
    TemplateData page;
    // Around and over the photos (its pictures decoded); its photo style
    // gave the areas the photos were fitted to.
    Decor decor;
    std::vector<image> images;
    PrintSettings print;
    Mode mode = Mode::Fill; // Edit or Fill
    QString templateName; // the template's file, when the project knows it
    QString projectPath; // the project's own file, for a recovery copy
    QString file; // the file read
    QJsonObject extra; // what it holds that this version does not read (Project::extra)
};

// Asks for a project ("OpenDialog3"), or takes `path` when given, then reads
// it and fits its photos on a worker of `work`. A project that cannot be
// opened is told (projectOpenFailure) and `then` hears nothing; cancelled,
// it hears nothing either.
void openProject(Prompts &prompts, BackgroundWork &work, const QString &path,
                 const std::function<void(std::optional<OpenedProject>)> &then);

// The question about a recovery copy written at `written`.
QString recoveryQuestion(const QDateTime &written);

// At start: each copy left in `folder` by an editor that is gone is offered,
// one question each, the latest first. Récupérer hands it to `recover` (which
// opens it, and may take a while: the next question waits), Supprimer
// removes it, Plus tard leaves it for the next start.
void offerRecoveryCopies(Prompts &prompts, const QString &folder, const std::function<void(const QString &)> &recover);

} // namespace commands
} // namespace mirale
