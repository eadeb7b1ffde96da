// SPDX-License-Identifier: MIT
#include "app/launcher_window.h"
#include "app/page_size_dialog.h"
#include "editor/editor_window.h"
#include "editor/qt_prompts.h"
#include "io/package.h"
#include "model/template_model.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirale"));
    QApplication::setApplicationVersion(QStringLiteral(MIRALE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("mirale"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("mirale")));

    // Qt's own dialogs and buttons speak French, like the rest of the program.
    QTranslator qtFrench;
    if (qtFrench.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtFrench);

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
    return app.exec();
}
