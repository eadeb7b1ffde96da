// SPDX-License-Identifier: MIT
// The editor window's files: saving the template, and saving and opening the
// filled page as a project (project_commands), through the background work.
#include "editor/background_work.h"
#include "editor/canvas.h"
#include "editor/editor_panel.h"
#include "editor/editor_window.h"
#include "editor/project_commands.h"
#include "editor/prompts.h"
#include "editor/recovery_keeper.h"
#include "editor/template_commands.h"
#include "io/print_settings_store.h"
#include "io/recent_templates.h"
#include "io/template_file.h"
#include "view/decor_drawing.h"

#include <QUndoStack>

#include <utility>

namespace mirale {

void EditorWindow::openProject(const QString &path, bool recovered)
{
    m_projectGiven = true;
    m_givenProject = path;
    m_projectRecovered = recovered;
}

void EditorWindow::setUpProject()
{
    m_projectGiven = false;
    const QString path = std::exchange(m_givenProject, QString());
    const bool recovered = std::exchange(m_projectRecovered, false);
    m_projectPath.clear();
    m_projectKept = {};
    // An empty page until the project is read.
    m_model.images.clear();
    m_model.decor = {};
    m_model.templatefilename.clear();
    applyTemplate(m_model, TemplateData{});
    startHistory();
    m_panel->showFor(m_model.mode, true);
    showTemplateName();
    repaintCanvas();
    commands::openProject(m_prompts, *m_work, path, [this, recovered](std::optional<commands::OpenedProject> opened) {
        if (opened)
            showProject(std::move(*opened), recovered);
        else
            reject();
    });
}

void EditorWindow::showProject(commands::OpenedProject opened, bool recovered)
{
    m_model.mode = opened.mode;
    applyTemplate(m_model, opened.page);
    m_model.templatefilename = opened.templateName;
    m_model.images = std::move(opened.images);
    m_model.decor = std::move(opened.decor);
    m_projectKept = std::move(opened.extra);
    if (m_model.mode == Mode::Fill) {
        // The project's own settings, for this page only: the user's
        // stored choice stays for the next pages.
        m_print = opened.print;
        showPrintSettings();
    }
    m_panel->showFor(m_model.mode, true);
    showDecor();
    m_canvas->setAcceptDrops(m_model.mode == Mode::Fill);
    m_showingModel = true; // the controls follow the page: no change of it
    showPage();
    m_showingModel = false;
    showTemplateName();
    startHistory();
    if (recovered) {
        // Saved back to the project it came from, if any; unsaved until then.
        m_projectPath = opened.projectPath;
        m_recovery->adopt(opened.file);
        m_history->resetClean();
    } else {
        m_projectPath = opened.file;
        noteRecentTemplate(*m_printStore, opened.file, Mode::Fill);
    }
    repaintCanvas();
    // A text whose font this machine lacks is drawn in another, never silently.
    if (const QStringList fonts = missingFontWarnings(m_model.decor); !fonts.isEmpty())
        m_prompts.message(fonts.join(QLatin1Char('\n')));
}

void EditorWindow::saveTemplate()
{
    whenFramed([this] {
        if (commands::saveTemplate(m_model, m_prompts, *m_printStore))
            m_history->setClean();
        showTemplateName();
    });
}

void EditorWindow::saveTemplateAs()
{
    whenFramed([this] {
        if (commands::saveTemplateAs(m_model, m_prompts, *m_printStore))
            m_history->setClean();
        showTemplateName();
    });
}

void EditorWindow::saveProject() { saveProjectAsking(false); }

void EditorWindow::saveProjectAs() { saveProjectAsking(true); }

void EditorWindow::saveProjectAsking(bool askName)
{
    whenFramed([this, askName] {
        commands::saveProject(m_model, m_print, m_projectKept, m_prompts, *m_work, m_projectPath, askName,
                              *m_printStore, [this](bool written) {
                                  if (written)
                                      m_history->setClean();
                              });
    });
}

} // namespace mirale
