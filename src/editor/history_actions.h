// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QAction;
class QPushButton;
class QUndoStack;
class QWidget;

namespace mirale {

// "Annuler" and "Rétablir" as keys (Ctrl+Z; Ctrl+Y and Ctrl+Maj+Z) and menu
// entries of `window`, following one opening's history: each is enabled
// while there is a step for it, and named after that step ("Annuler l'ajout
// de la ligne"). Buttons follow them, their tip naming the step.
class HistoryActions : public QObject
{
    Q_OBJECT
public:
    HistoryActions(QUndoStack &history, QWidget &window);

    QAction &undo() const { return *m_undo; }
    QAction &redo() const { return *m_redo; }
    // While work runs, neither can be used; after it, they follow the history again.
    void setPaused(bool paused);

    // `button` follows `action`: enabled with it, its tip the action's text;
    // a click runs it.
    static void follow(QPushButton &button, QAction &action);

private:
    void followHistory();

    QUndoStack &m_history;
    QAction *m_undo;
    QAction *m_redo;
    bool m_paused = false;
};

} // namespace mirale
