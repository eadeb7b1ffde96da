// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace mirale {

class SpinEdit;
class EditorWindow;

// "Définition de la taille du template": the page size of a new template.
// "OK" stays open, disabled, under the editor it opens until that closes.
//
// designer name | member        | what it does
// Form3         | (the dialog)  |
// Label1        | titleLabel    | "Définition de la taille du template :"
// Label2        | widthLabel    | "Largeur :"
// Label3        | heightLabel   | "Hauteur :"
// SpinEdit1     | widthEdit     | page width in template pixels, 100 to 10000
// SpinEdit2     | heightEdit    | page height in template pixels, 100 to 10000
// Button1       | okButton      | "OK": a new page of that size in the editor
// Button2       | cancelButton  | "Annuler"
class PageSizeDialog : public QDialog
{
    Q_OBJECT
public:
    PageSizeDialog(TemplateModel &model, EditorWindow &editor, QWidget *parent = nullptr);

    void createPage();

    QLabel *titleLabel, *widthLabel, *heightLabel;
    SpinEdit *widthEdit, *heightEdit;
    QPushButton *okButton, *cancelButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TemplateModel &m_model;
    EditorWindow &m_editor;
};

} // namespace mirale
