// SPDX-License-Identifier: MIT
#include "app/page_size_dialog.h"

#include "app/centred.h"
#include "editor/designer_layout.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace mirale {

PageSizeDialog::PageSizeDialog(TemplateModel &model, EditorWindow &editor, QWidget *parent)
    : QDialog(parent), m_model(model), m_editor(editor)
{
    setObjectName(QStringLiteral("Form3"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Définition de la taille du template"));
    // A fixed dialog with no title-bar buttons: only OK and Annuler close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(482, 309);
    setModal(true);

    titleLabel = named(new QLabel(QStringLiteral("Définition de la taille du template :"), this), "Label1");
    widthLabel = named(new QLabel(QStringLiteral("Largeur :"), this), "Label2");
    heightLabel = named(new QLabel(QStringLiteral("Hauteur :"), this), "Label3");
    widthEdit = named(new SpinEdit(100, 10000, 1000, this), "SpinEdit1");
    heightEdit = named(new SpinEdit(100, 10000, 1500, this), "SpinEdit2");
    okButton = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    cancelButton = named(new QPushButton(QStringLiteral("Annuler"), this), "Button2");
    placeControls(*this,
                  {
                      {"Label1", 56, 56, 163, 13},
                      {"Label2", 136, 120, 44, 13},
                      {"Label3", 136, 176, 46, 13},
                      {"SpinEdit1", 186, 117, 121, 22},
                      {"SpinEdit2", 188, 173, 121, 22},
                      {"Button1", 336, 224, 75, 25},
                      {"Button2", 336, 266, 75, 25},
                  });
    widthLabel->move(widthEdit->x() - widthLabel->width() - 6, widthLabel->y());
    heightLabel->move(heightEdit->x() - heightLabel->width() - 6, heightLabel->y());
    setTabOrder(widthEdit, heightEdit);
    setTabOrder(heightEdit, okButton);
    setTabOrder(okButton, cancelButton);
    okButton->setDefault(true);

    connect(okButton, &QPushButton::clicked, this, &PageSizeDialog::createPage);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void PageSizeDialog::createPage()
{
    // Leaving a field clamps it, as clicking OK does with the mouse.
    widthEdit->setSpinValue(widthEdit->spinValue());
    heightEdit->setSpinValue(heightEdit->spinValue());

    m_model.mode = Mode::Create;
    m_model.largeur = widthEdit->spinValue();
    m_model.hauteur = heightEdit->spinValue();
    m_model.epaisseur = kDefaultThickness;
    m_model.couleur = kRed;
    m_model.templatefilename.clear();

    // The dialog stays under the editor, disabled, until the editor closes.
    setEnabled(false);
    m_editor.showEditor();
    setEnabled(true);
    accept();
}

void PageSizeDialog::showEvent(QShowEvent *event)
{
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

} // namespace mirale
