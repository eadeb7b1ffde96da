// SPDX-License-Identifier: MIT
#include "app/launcher_window.h"

#include "app/centred.h"
#include "app/page_size_dialog.h"
#include "editor/designer_layout.h"
#include "editor/tform2.h"

#include <QPushButton>

namespace mirale {

namespace {
QPushButton *button(QWidget *parent, const char *name, const QString &text, int y)
{
    return placed(new QPushButton(text, parent), name, 192, y, 225, 41);
}
} // namespace

LauncherWindow::LauncherWindow(TemplateModel &model, TForm2 &editor, PageSizeDialog &sizeDialog,
                               QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(editor), m_sizeDialog(sizeDialog)
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Mirale"));
    resize(635, 299);
    createButton = button(this, "Button1", QStringLiteral("Créer un template"), 40);
    editButton = button(this, "Button2", QStringLiteral("Editer un template"), 112);
    fillButton = button(this, "Button3", QStringLiteral("Insérer des images dans un template"), 184);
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

void LauncherWindow::showEvent(QShowEvent *event)
{
    centreOnScreen(*this);
    QWidget::showEvent(event);
}

} // namespace mirale
