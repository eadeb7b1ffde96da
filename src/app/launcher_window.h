// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QWidget>

class QPushButton;

namespace mirale {

class EditorWindow;
class PageSizeDialog;

// The launcher: three ways into the editor. Closing it ends the program;
// with the editor open, the editor closes first (asking about unsaved work,
// and the launcher stays when the user keeps the editor).
//
// designer name | member          | what it does
// Form1         | (the window)    |
// Button1       | createButton    | "Créer un template": asks the page size
// Button2       | editButton      | "Editer un template": opens a template's lines
// Button3       | fillButton      | "Insérer des images dans un template"
class LauncherWindow : public QWidget
{
    Q_OBJECT
public:
    LauncherWindow(TemplateModel &model, EditorWindow &editor, PageSizeDialog &sizeDialog, QWidget *parent = nullptr);

    void createTemplate();
    void editTemplate();
    void fillTemplate();

    QPushButton *createButton, *editButton, *fillButton;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openEditor(Mode mode);

    TemplateModel &m_model;
    EditorWindow &m_editor;
    PageSizeDialog &m_sizeDialog;
};

} // namespace mirale
