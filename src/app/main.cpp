// SPDX-License-Identifier: MIT
#include "app/command_line.h"
#include "app/launcher_window.h"
#include "app/page_size_dialog.h"
#include "editor/editor_window.h"
#include "editor/qt_prompts.h"
#include "editor/stall_log.h"
#include "io/image_readers.h"
#include "io/language.h"
#include "io/package.h"
#include "model/template_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void print(FILE *to, const QString &text) { std::fputs(text.toLocal8Bit().constData(), to); }

// The help and the version need no window, so no display either.
int answerWithoutWindow(const mirale::LaunchRequest &request)
{
    using Kind = mirale::LaunchRequest::Kind;
    if (request.kind == Kind::Help)
        print(stdout, mirale::helpText());
    else if (request.kind == Kind::Version)
        print(stdout, QStringLiteral("mirale %1\n").arg(QStringLiteral(MIRALE_VERSION)));
    else
        print(stderr, QCoreApplication::translate("main", "mirale : %1\n%2").arg(request.problem, mirale::usageText()));
    return request.kind == Kind::Usage ? 2 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    using Kind = mirale::LaunchRequest::Kind;
    mirale::LaunchRequest request;
    {
        // The command line is read, and the help written, in the user's
        // language before any window, so with no display.
        int coreArgc = 1;
        QCoreApplication core(coreArgc, argv);
        mirale::installTranslations(core);
        request = mirale::parseCommandLine(mirale::withoutQtOptions(arguments));
        if (request.kind != Kind::Launcher && request.kind != Kind::Template && request.kind != Kind::Package
            && request.kind != Kind::Project)
            return answerWithoutWindow(request);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirale"));
    QApplication::setApplicationVersion(QStringLiteral(MIRALE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("mirale"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("mirale")));
    mirale::configureImageReaders();
    // MIRALE_STALL_LOG=1: every turn of the window's loop over MIRALE_STALL_MS
    // (50 ms) is told on stderr; unset, nothing watches.
    const std::unique_ptr<mirale::StallLog> stalls = mirale::StallLog::fromEnvironment();

    // The windows, and Qt's own dialogs and buttons, speak the user's language.
    mirale::installTranslations(app);

    // Working places left by editors that were killed go now; this editor's
    // own is made at its first package command and goes when it closes.
    mirale::removeStaleEditorPlaces();

    mirale::TemplateModel model;
    mirale::QtPrompts prompts;
    // Created once, in this order, and kept until the end: every control keeps
    // its state from one opening to the next.
    mirale::EditorWindow editor(model, prompts);
    mirale::PageSizeDialog sizeDialog(model, editor);
    mirale::LauncherWindow launcher(model, editor, sizeDialog);
    launcher.show();
    QTimer::singleShot(0, &launcher, [&] {
        // Work left unsaved by an editor that is gone comes first.
        launcher.offerRecoveredWork();
        // A file opened from the file manager: the editor on it, over the launcher.
        if (request.kind == Kind::Template)
            launcher.openFile(mirale::Mode::Edit, request.path);
        else if (request.kind == Kind::Package)
            launcher.openFile(mirale::Mode::Fill, {}, request.path);
        else if (request.kind == Kind::Project)
            launcher.openProject(request.path);
    });
    return app.exec();
}
