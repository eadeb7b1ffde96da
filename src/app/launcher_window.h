// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace mirale {

class EditorWindow;
class PageSizeDialog;
class TemplateGallery;

// The launcher: three ways into the editor. Closing it ends the program;
// with the editor open, the editor closes first (asking about unsaved work,
// and the launcher stays when the user keeps the editor).
//
// designer name | member          | what it does
// Form1         | (the window)    |
// Button1       | m_createButton  | "Créer un template": asks the page size
// Button2       | m_editButton    | "Editer un template": opens a template's lines
// Button3       | m_fillButton    | "Insérer des images dans un template"
// Added since the designer:
// openProjectButton | m_projectButton | "Ouvrir un projet": a saved page, to go on filling it
// galleryButton | m_galleryButton | "Nouveau à partir d'un modèle…": a ready template or one of the
//               |                 | user's own (TemplateGallery), opened as a new template
// recentLabel   | (caption)       | "Fichiers récents :"
// recentList    | m_recentList    | the last templates and projects opened or saved, a click opens one
class LauncherWindow : public QWidget
{
    Q_OBJECT
public:
    LauncherWindow(TemplateModel &model, EditorWindow &editor, PageSizeDialog &sizeDialog, QWidget *parent = nullptr);

    void createTemplate();
    // "Nouveau à partir d'un modèle…": the gallery at the print resolution a
    // new page is made at, with the templates of `userFolder` (the user's
    // own when empty); the one chosen opens in the editor as a new template.
    void newFromGallery(const QString &userFolder = {});
    void editTemplate();
    void fillTemplate();
    // The editor on a project (asked for when `path` is empty); a recovery
    // copy (`recovered`) opens unsaved, in the mode it was written in.
    void openProject(const QString &path = {}, bool recovered = false);
    // The copies of work left unsaved by an editor that is gone (a crash),
    // offered one by one; `folder` is the recovery folder (the user's own
    // when empty).
    void offerRecoveredWork(const QString &folder = {});
    // The editor on this template, in `mode` (Edit or Fill), without asking
    // for it; in the filling mode, `package` is imported once it is open.
    void openFile(Mode mode, const QString &templatePath, const QString &package = {});
    // A click on the recent list's row: the template opens in the mode it
    // was last used in, a project in the filling mode; a file gone since is
    // taken off the list, with a message.
    void openRecent(int row);
    // Shows the recent templates as stored now.
    void showRecentTemplates();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openEditor(Mode mode);
    void placeControlsForRecents(bool shown);

    TemplateModel &m_model;
    EditorWindow &m_editor;
    PageSizeDialog &m_sizeDialog;
    QPushButton *m_createButton, *m_editButton, *m_fillButton, *m_projectButton, *m_galleryButton;
    TemplateGallery *m_gallery;
    QTreeWidget *m_recentList;
    bool m_recentPending = false; // a row of the recent list is about to open
};

} // namespace mirale
