// SPDX-License-Identifier: MIT
#pragma once

// Every writer of the program, each run the way the user runs it, for the
// tests that put something hostile where its output goes (a full disk, a
// pipe, a device...).

#include "background.h"
#include "editor/page_printing.h"
#include "io/package.h"
#include "io/project_file.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "model/error.h"
#include "model/template_model.h"
#include "scripted_prompts.h"

#include <QProcess>
#include <QString>
#include <QStringList>

enum class Writer {
    Template,
    ResultJpeg,
    PackageCopy,
    PackageArchive,
    WorkingFolder,
    Project,
    CliTemplate,
    CliResult,
    CliPackage,
    CliProject,
    PrintedPdf
};

// The writers whose file the user names (possibly through a link), with
// the words of a test row.
struct NamedWriter
{
    const char *name;
    Writer writer;
};
inline constexpr NamedWriter kNamedWriters[] = {
    {"template", Writer::Template},
    {"result JPEG", Writer::ResultJpeg},
    {"package copied to its place", Writer::PackageCopy},
    {"project", Writer::Project},
    {"mirale-render --save-template", Writer::CliTemplate},
    {"mirale-render -o", Writer::CliResult},
    {"mirale-render --export-package", Writer::CliPackage},
    {"mirale-render --save-project", Writer::CliProject},
    {"PDF printed to a file", Writer::PrintedPdf},
};

// What the writers read: mirale-render's template and photo, the package
// that is copied, and the working folder where a package is built (on the
// disk under test for Writer::WorkingFolder).
struct WriterInputs
{
    QString templatePath;
    QString photo;
    QString package;
    QString workingFolder;
};

// How a write ended: written as the program said, refused with its message,
// or neither (`odd`: it ended some other way, said in `message`).
struct Written
{
    bool done = false;
    bool odd = false;
    QString message;
};

// Writes `page` to `named` with `writer`, within a bounded time.
inline Written writeWith(Writer writer, const mirale::TemplateModel &page, const QString &named, const WriterInputs &in)
{
    Written out;
    try {
        switch (writer) {
        case Writer::Template:
            mirale::writeTemplateFile(page, named);
            break;
        case Writer::ResultJpeg:
            mirale::exportResult(page, named);
            break;
        case Writer::PackageCopy:
            mirale::copyPackage(in.package, named);
            break;
        case Writer::PackageArchive:
        case Writer::WorkingFolder:
            mirale::exportPackage(page.images, in.workingFolder, named);
            break;
        case Writer::Project:
            mirale::writeProject(named, page, {});
            break;
        case Writer::CliTemplate:
        case Writer::CliResult:
        case Writer::CliPackage:
        case Writer::CliProject: {
            const QString option = writer == Writer::CliTemplate ? QStringLiteral("--save-template")
                : writer == Writer::CliResult                    ? QStringLiteral("-o")
                : writer == Writer::CliPackage                   ? QStringLiteral("--export-package")
                                                                 : QStringLiteral("--save-project");
            QProcess render;
            render.start(qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"),
                         {in.templatePath, QStringLiteral("--photo"), QStringLiteral("10,10=") + in.photo,
                          QStringLiteral("--min-dpi=1"), option, named});
            if (!render.waitForFinished(60000)) {
                render.kill();
                render.waitForFinished();
                return {false, true, QStringLiteral("mirale-render did not end within 60 s")};
            }
            out.message = QString::fromUtf8(render.readAllStandardError());
            out.done = render.exitStatus() == QProcess::NormalExit && render.exitCode() == 0;
            out.odd = !out.done && (render.exitStatus() != QProcess::NormalExit || render.exitCode() != 1);
            return out;
        }
        case Writer::PrintedPdf: {
            ScriptedPrompts prompts;
            prompts.printAnswers.enqueue(ScriptedPrompts::PrintAnswer{named, false});
            mirale::BackgroundWork work(prompts);
            const std::optional<bool> printed =
                outcomeOf([&](auto then) { mirale::commands::printPage(page, prompts, work, {}, then); });
            out.message = prompts.texts().join(QLatin1Char('\n'));
            out.done = printed == std::optional(true);
            out.odd = !printed || (!*printed && (prompts.shown.size() != 1 || prompts.shown[0].kind != "error"));
            return out;
        }
        }
        out.done = true;
    } catch (const mirale::Error &e) {
        out.message = e.message();
    }
    return out;
}
