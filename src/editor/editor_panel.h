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
    // The zoom ratio: the zoom in percent / 100. The slider covers 10 to
    // 100 % and is the zoom while the user moves it; the keys and the fit go
    // beyond (1 to 400 %, zoom.h), the slider then at its end.
    double ratio() const;
    int zoom() const { return m_zoom; }
    // One key step (steppedZoom), or a zoom of its own: zoomChanged(true).
    void stepZoom(int steps);
    void setZoom(int percent);
    // "Épaisseur réelle": the lines at their printed thickness on the screen.
    bool realThickness() const;
    void showRealThickness(bool real);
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
    // button, not when it is hidden in this mode or waits), zoom in and out,
    // back to 100 % (Ctrl+1) and the page fitted to the window (Ctrl+0).
    void addShortcuts(QWidget &window);
    // Designer positions assume the design font; once the desktop's font and
    // style are known (at show time), grow what needs it and move the
    // right-hand column clear of the action list, each label beside its field.
    void arrange();

Q_SIGNALS:
    // The zoom changed: from the keys or the fit (`keepCentre`: the point
    // under the view's centre stays there), or from the slider.
    void zoomChanged(bool keepCentre);
    // "Ajuster à la fenêtre" or Ctrl+0: the window works the zoom out.
    void fitAsked();
    void realThicknessClicked(bool checked);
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
    void takeSlider(int position);
    void arrangeZoomRow();

    QButtonGroup *m_actions = nullptr;
    int m_zoom = 50; // percent
    bool m_movingSlider = false; // the slider follows the zoom set
    QList<QWidget *> m_heldBack; // disabled while work runs
};

} // namespace mirale
