// SPDX-License-Identifier: MIT
#include "app/tform3.h"
#include "editor/designer_layout.h"

#include "editor/spin_edit.h"
#include "editor/tform2.h"

#include <QLabel>
#include "app/centred.h"

#include <QPushButton>

#include <algorithm>

namespace mirale {

// The model and the editor are held by reference and must outlive the dialog. Both size fields
// accept 100 to 10000 and start at 1000 by 1500.
TForm3::TForm3(TemplateModel &model, TForm2 &editor, QWidget *parent)
    : QDialog(parent), m_model(model), m_editor(editor)
{
    setObjectName(QStringLiteral("Form3"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Définition de la taille du template"));
    // A fixed dialog with no title-bar buttons: only OK and Annuler close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(482, 309);
    setModal(true);

    Label1 = placed(new QLabel(QStringLiteral("Définition de la taille du template :"), this), "Label1", 56, 56, 163, 13);
    Label2 = placed(new QLabel(QStringLiteral("Largeur :"), this), "Label2", 136, 120, 44, 13);
    Label3 = placed(new QLabel(QStringLiteral("Hauteur :"), this), "Label3", 136, 176, 46, 13);
    SpinEdit1 = placed(new SpinEdit(100, 10000, 1000, this), "SpinEdit1", 186, 117, 121, 22);
    SpinEdit2 = placed(new SpinEdit(100, 10000, 1500, this), "SpinEdit2", 188, 173, 121, 22);
    Button1 = placed(new QPushButton(QStringLiteral("OK"), this), "Button1", 336, 224, 75, 25);
    Button2 = placed(new QPushButton(QStringLiteral("Annuler"), this), "Button2", 336, 266, 75, 25);
    // The left edge is recomputed from the label's actual width, so the text ends 6 pixels before
    // its field whatever the font: a width of 44 gives 186 - 44 - 6 = 136.
    Label2->move(SpinEdit1->x() - Label2->width() - 6, Label2->y());
    Label3->move(SpinEdit2->x() - Label3->width() - 6, Label3->y());
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, Button1);
    setTabOrder(Button1, Button2);
    Button1->setDefault(true);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Hands the new page to the editor through the shared model, then closes the dialog as accepted
// once the editor is done.
void TForm3::Button1Click()
{
    // Leaving a field clamps it, as clicking OK does with the mouse.
    SpinEdit1->setSpinValue(SpinEdit1->spinValue());
    SpinEdit2->setSpinValue(SpinEdit2->spinValue());

    // Every value has to be in the model before showEditor(), which receives no arguments.
    // Clearing the file name detaches the page from any template used earlier.
    m_model.mode = 1;
    m_model.largeur = SpinEdit1->spinValue();
    m_model.hauteur = SpinEdit2->spinValue();
    m_model.epaisseur = kDefaultThickness;
    m_model.couleur = kRed;
    m_model.templatefilename.clear();

    // The dialog stays under the editor, disabled, until the editor closes.
    setEnabled(false);
    m_editor.showEditor();
    // Without this, the dialog would still be disabled the next time it is opened.
    setEnabled(true);
    accept();
}

void TForm3::Button2Click() { reject(); }

void TForm3::showEvent(QShowEvent *event)
{
    // Centred at each showing, before the base class handles the event.
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

} // namespace mirale
