// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace mirale {

class SpinEdit;
class TForm2;

// "Définition de la taille du template": the page size of a new template.
// "OK" stays open, disabled, under the editor it opens until that closes.
class TForm3 : public QDialog
{
    Q_OBJECT
public:
    TForm3(TemplateModel &model, TForm2 &editor, QWidget *parent = nullptr);

    void Button1Click(); // OK
    void Button2Click(); // Annuler

    QLabel *Label1, *Label2, *Label3;
    SpinEdit *SpinEdit1, *SpinEdit2;
    QPushButton *Button1, *Button2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TemplateModel &m_model;
    TForm2 &m_editor;
};

} // namespace mirale
