// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QWidget>

class QPushButton;

namespace mirale {

class TForm2;
class TForm3;

// The launcher: three ways into the editor. Closing it ends the program.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    TForm1(TemplateModel &model, TForm2 &editor, TForm3 &sizeDialog, QWidget *parent = nullptr);

    void Button1Click(); // Créer un template
    void Button2Click(); // Editer un template
    void Button3Click(); // Insérer des images dans un template

    QPushButton *Button1, *Button2, *Button3;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TemplateModel &m_model;
    TForm2 &m_editor;
    TForm3 &m_sizeDialog;
};

} // namespace mirale
