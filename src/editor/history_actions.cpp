// SPDX-License-Identifier: MIT
#include "editor/history_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QUndoStack>
#include <QWidget>

namespace mirale {

namespace {

QAction *windowAction(QWidget &window, const QString &verb, const QList<QKeySequence> &keys)
{
    auto *a = new QAction(verb, &window);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setEnabled(false);
    window.addAction(a);
    return a;
}

QString stepNamed(const QString &verb, const QString &what)
{
    return what.isEmpty() ? verb : verb + QLatin1Char(' ') + what;
}

} // namespace

HistoryActions::HistoryActions(QUndoStack &history, QWidget &window)
    : QObject(&window),
      m_history(history),
      m_undo(windowAction(window, QCoreApplication::translate("history_actions", "Annuler"),
                          {QKeySequence(Qt::CTRL | Qt::Key_Z)})),
      m_redo(windowAction(window, QCoreApplication::translate("history_actions", "Rétablir"),
                          {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}))
{
    connect(&history, &QUndoStack::canUndoChanged, this, &HistoryActions::followHistory);
    connect(&history, &QUndoStack::canRedoChanged, this, &HistoryActions::followHistory);
    connect(&history, &QUndoStack::undoTextChanged, m_undo, [this](const QString &what) {
        m_undo->setText(stepNamed(QCoreApplication::translate("history_actions", "Annuler"), what));
    });
    connect(&history, &QUndoStack::redoTextChanged, m_redo, [this](const QString &what) {
        m_redo->setText(stepNamed(QCoreApplication::translate("history_actions", "Rétablir"), what));
    });
}

void HistoryActions::followHistory()
{
    m_undo->setEnabled(!m_paused && m_history.canUndo());
    m_redo->setEnabled(!m_paused && m_history.canRedo());
}

void HistoryActions::setPaused(bool paused)
{
    m_paused = paused;
    followHistory();
}

void HistoryActions::follow(QPushButton &button, QAction &action)
{
    const auto show = [&button, &action] {
        button.setEnabled(action.isEnabled());
        button.setToolTip(action.text());
    };
    connect(&action, &QAction::changed, &button, show);
    show();
    connect(&button, &QPushButton::clicked, &action, &QAction::trigger);
}

} // namespace mirale
