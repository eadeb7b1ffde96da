// SPDX-License-Identifier: MIT
#include "app/launcher_window.h"

#include "app/centred.h"
#include "app/page_size_dialog.h"
#include "editor/designer_layout.h"
#include "editor/editor_window.h"

#include <QCloseEvent>
#include <QPushButton>

namespace mirale {

LauncherWindow::LauncherWindow(TemplateModel &model, EditorWindow &editor, PageSizeDialog &sizeDialog, QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(editor), m_sizeDialog(sizeDialog)
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Mirale"));
    resize(635, 299);
    createButton = named(new QPushButton(QStringLiteral("Créer un template"), this), "Button1");
    editButton = named(new QPushButton(QStringLiteral("Editer un template"), this), "Button2");
    fillButton = named(new QPushButton(QStringLiteral("Insérer des images dans un template"), this), "Button3");
    placeControls(*this,
                  {
                      {"Button1", 192, 40, 225, 41},
                      {"Button2", 192, 112, 225, 41},
                      {"Button3", 192, 184, 225, 41},
                  });
    connect(createButton, &QPushButton::clicked, this, &LauncherWindow::createTemplate);
    connect(editButton, &QPushButton::clicked, this, &LauncherWindow::editTemplate);
    connect(fillButton, &QPushButton::clicked, this, &LauncherWindow::fillTemplate);
}

void LauncherWindow::createTemplate() { m_sizeDialog.exec(); }

void LauncherWindow::editTemplate() { openEditor(Mode::Edit); }

void LauncherWindow::fillTemplate() { openEditor(Mode::Fill); }

void LauncherWindow::openEditor(Mode mode)
{
    m_model.mode = mode;
    m_editor.showEditor();
}

void LauncherWindow::closeEvent(QCloseEvent *event)
{
    if (m_editor.isVisible() && !m_editor.close()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void LauncherWindow::showEvent(QShowEvent *event)
{
    centreOnScreen(*this);
    QWidget::showEvent(event);
}

} // namespace mirale
