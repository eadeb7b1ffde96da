// SPDX-License-Identifier: MIT
// The editor window's commands over the photos, in the filling mode: each
// runs its command (photo_commands, package_commands, print_commands,
// page_printing) once no work runs, and turns the outcome into repaints and
// enabling; the buttons it names wait until it is over.
#include "editing/hit_tests.h"
#include "editor/background_work.h"
#include "editor/canvas.h"
#include "editor/canvas_menus.h"
#include "editor/decor_commands.h"
#include "editor/editor_panel.h"
#include "editor/editor_window.h"
#include "editor/history_actions.h"
#include "editor/package_commands.h"
#include "editor/page_printing.h"
#include "editor/page_scene.h"
#include "editor/photo_commands.h"
#include "editor/photo_framing_controller.h"
#include "editor/print_commands.h"
#include "view/drawing.h"

#include <QUndoStack>

#include <vector>

namespace mirale {

namespace {

std::optional<commands::LookChange> lookChangeOf(PhotoChoice choice)
{
    switch (choice) {
    case PhotoChoice::TurnLeft:
        return commands::LookChange::TurnLeft;
    case PhotoChoice::TurnRight:
        return commands::LookChange::TurnRight;
    case PhotoChoice::Mirror:
        return commands::LookChange::Mirror;
    case PhotoChoice::Colour:
        return commands::LookChange::Colour;
    case PhotoChoice::Grey:
        return commands::LookChange::Grey;
    case PhotoChoice::Sepia:
        return commands::LookChange::Sepia;
    case PhotoChoice::Nothing:
    case PhotoChoice::Remove:
    case PhotoChoice::Recentre:
        break;
    }
    return std::nullopt;
}

} // namespace

// The controls named are disabled until the function returned is called.
std::function<void()> EditorWindow::holdBack(std::initializer_list<const char *> names)
{
    std::vector<QWidget *> held;
    for (const char *name : names) {
        held.push_back(&m_panel->control<QWidget>(name));
        held.back()->setEnabled(false);
    }
    return [held] {
        for (QWidget *w : held)
            w->setEnabled(true);
    };
}

void EditorWindow::paintPlacedPhotos()
{
    repaintCanvas();
    m_canvas->repaint();
}

void EditorWindow::showPhotoMenu(int x, int y)
{
    const std::optional<std::size_t> index = photoAt(m_model, toTemplate(x, ratio()), toTemplate(y, ratio()));
    if (!index)
        return;
    const PhotoChoice chosen = askPhotoMenu(*this, m_canvas->mapToGlobal(QPoint(x, y)), m_model.images[*index],
                                            m_historyActions->undo(), m_historyActions->redo());
    if (chosen == PhotoChoice::Remove)
        removePhotoAt(x, y);
    else if (chosen == PhotoChoice::Recentre)
        recentrePhotoAt(x, y);
    else if (const std::optional<commands::LookChange> change = lookChangeOf(chosen))
        changePhotoLookAt(x, y, *change);
}

// "Tourner à gauche", "Tourner à droite", "Miroir" and the tones at surface
// position (x, y): the topmost photo there, fitted again on a worker.
void EditorWindow::changePhotoLookAt(int x, int y, commands::LookChange change)
{
    whenFramed([this, change, X = toTemplate(x, ratio()), Y = toTemplate(y, ratio())] {
        const std::optional<std::size_t> index = photoAt(m_model, X, Y);
        if (!index)
            return;
        commands::changePhotoLook(m_model, m_prompts, *m_history, *m_work, *index, change, m_print.resampling,
                                  [this](bool done) {
                                      if (done)
                                          repaintCanvas();
                                  });
    });
}

void EditorWindow::recentrePhotoAt(int x, int y)
{
    whenFramed([this, X = toTemplate(x, ratio()), Y = toTemplate(y, ratio())] {
        commands::recentrePhotoAt(m_model, m_prompts, *m_history, *m_work, X, Y, m_print.resampling, [this](bool done) {
            if (done)
                repaintCanvas();
        });
    });
}

void EditorWindow::removePhotoAt(int x, int y)
{
    if (idle() && commands::removePhotoAt(m_model, *m_history, toTemplate(x, ratio()), toTemplate(y, ratio())))
        repaintCanvas();
}

void EditorWindow::dropPhotos(const QStringList &paths, int x, int y)
{
    if (m_model.mode != Mode::Fill || !idle())
        return;
    commands::placePhotosAt(
        m_model, m_prompts, *m_history, *m_work, paths, toTemplate(x, ratio()), toTemplate(y, ratio()),
        m_print.resampling, [this] { paintPlacedPhotos(); }, [this](bool) { repaintCanvas(); });
}

// A photo dragged with the mouse in the filling mode: within its own cell it
// was framed; elsewhere on the page it moves there, or swaps.
void EditorWindow::movePhotoDragged(QPoint from, QPoint to)
{
    m_scene->clearDropMarks();
    if (m_model.mode != Mode::Fill)
        return;
    if (idle() && m_framing->endDrag(from, to))
        return; // framed in its own cell
    if (!idle() || !m_canvas->rect().contains(to)) {
        repaintCanvas();
        return;
    }
    const double r = ratio();
    // The preview, if any, goes once the photo moved.
    commands::movePhoto(m_model, m_prompts, *m_history, *m_work, toTemplate(from.x(), r), toTemplate(from.y(), r),
                        toTemplate(to.x(), r), toTemplate(to.y(), r), m_print.resampling,
                        [this](bool) { repaintCanvas(); });
}

// While the drag goes on, the cell the photo would go to is marked, once no
// work runs.
void EditorWindow::showPhotoDragTarget(QPoint from, QPoint to)
{
    if (idle())
        m_scene->followPhotoDrag(from, to);
    else
        m_scene->clearDropMarks();
}

void EditorWindow::saveResultImage()
{
    whenFramed([this] {
        commands::saveResultImage(m_model, m_prompts, *m_work, m_print, [this](bool written) {
            if (written)
                m_history->setClean();
        });
    });
}

void EditorWindow::printPage()
{
    whenFramed([this] {
        commands::printPage(m_model, m_prompts, *m_work, m_print,
                            [release = holdBack({"printButton"})](bool) { release(); });
    });
}

void EditorWindow::onSmoothingClicked(bool checked)
{
    if (!idle()) {
        showPrintSettings();
        return;
    }
    commands::switchResampling(m_model, m_prompts, *m_history, *m_work, m_print,
                               checked ? Resampling::Smooth : Resampling::Plain, *m_printStore,
                               [this, release = holdBack({"smoothingCheckBox", "printSettingsButton"})](bool) {
                                   release();
                                   // A cancelled re-fit puts the box back as it was.
                                   showPrintSettings();
                                   repaintCanvas();
                               });
}

void EditorWindow::editPrintSettings()
{
    if (!idle())
        return;
    commands::editPrintSettings(m_model, m_prompts, *m_history, *m_work, m_print, *m_printStore, [this](bool changed) {
        if (changed)
            repaintCanvas();
        showPrintSettings();
    });
}

void EditorWindow::exportPackage()
{
    // Both package buttons wait while it runs, its questions included.
    whenFramed([this] {
        commands::exportPackage(m_model, m_prompts, *m_work, m_place,
                                [this, release = holdBack({"Button4", "Button5"})](bool exported) {
                                    if (exported)
                                        m_history->setClean();
                                    release();
                                });
    });
}

void EditorWindow::importPackage()
{
    if (!idle())
        return;
    // The other commands over the photos wait while it runs, its questions included.
    commands::importPackage(
        m_model, m_prompts, *m_history, *m_work, m_place, [this] { repaintCanvas(); }, {},
        [release = holdBack({"Button3", "Button4"})](bool) { release(); });
}

WorkingPlace &EditorWindow::workingPlace() { return commands::workingPlace(m_place); }

} // namespace mirale
