// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "model/template_model.h"

#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace mirale {

// The caption of the colour lists' last entry, "Autre couleur…".
QString otherColourCaption();

// The editor's control panel Panel1: every control made, captioned, placed
// and shown from one table (editor_panel.cpp), in the order of the
// designer's form. The window finds each by its designer name.
class EditorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit EditorPanel(QWidget *parent);

    // The control named `name` in the table (it is always there).
    template<typename T>
    T &control(const char *name) const
    {
        auto *found = findChild<T *>(QLatin1String(name));
        Q_ASSERT_X(found, "EditorPanel::control", name);
        return *found;
    }

    QPushButton &button(const char *name) const;

    // The "Action" list's choice.
    EditAction selectedAction() const;
    // The zoom ratio: the zoom's position / 100; a step moves it by 10 %.
    double ratio() const;
    void stepZoom(int steps);
    // Shows `value` in the colour list; a colour without a name shows as the
    // template writes it ("$000080FF"), in the one entry kept for it.
    void showColour(Colour value);
    int thickness() const;
    void showThickness(int value);
    void showFileName(const QString &name);
    void showPosition(const QString &text);
    void showSmoothing(bool smooth);
    // The controls of `mode` on show, the others hidden; the package buttons
    // only when `packages` (a template opened for filling).
    void showFor(Mode mode, bool packages);
    // Before the first opening: the filling mode's commands out of sight.
    void hideFillCommands();
    // While work runs, the command buttons and the check box wait; after it,
    // those that were enabled before are again (the undo buttons follow
    // their actions, HistoryActions).
    void setCommandsEnabled(bool enabled);
    // The usual keys of `window`: save, save as, print (each clicks its
    // button, not when it is hidden in this mode or waits), zoom in and out.
    void addShortcuts(QWidget &window);
    // Designer positions assume the design font; once the desktop's font and
    // style are known (at show time), grow what needs it and move the
    // right-hand column clear of the action list, each label beside its field.
    void arrange();

Q_SIGNALS:
    void zoomChanged();
    // A colour chosen in the list.
    void colourChosen(Colour value);
    // "Autre couleur…" chosen: the window asks for the colour.
    void otherColourAsked();
    // The thickness field's text changed (typed, or shown from the program).
    void thicknessChanged();
    void smoothingClicked(bool checked);

private:
    void setTabOrder();
    void connectControls();

    QButtonGroup *m_actions = nullptr;
    QList<QWidget *> m_heldBack; // disabled while work runs
};

} // namespace mirale
