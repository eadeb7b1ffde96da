// SPDX-License-Identifier: MIT
#include "app/tform1.h"
#include "editor/designer_layout.h"

#include "app/tform3.h"
#include "editor/tform2.h"

#include "app/centred.h"

#include <QPushButton>

namespace mirale {

namespace {
// The buttons share one column and size, so only the top varies: tops 72 apart with a height of 41
// leave gaps of 31.
QPushButton *button(QWidget *parent, const char *name, const QString &text, int y)
{
    return placed(new QPushButton(text, parent), name, 192, y, 225, 41);
}
} // namespace

// Keeps references to the model and both windows, which must therefore outlive the launcher.
TForm1::TForm1(TemplateModel &model, TForm2 &editor, TForm3 &sizeDialog, QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(editor), m_sizeDialog(sizeDialog)
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Mirale"));
    resize(635, 299);
    Button1 = button(this, "Button1", QStringLiteral("Créer un template"), 40);
    Button2 = button(this, "Button2", QStringLiteral("Editer un template"), 112);
    Button3 = button(this, "Button3", QStringLiteral("Insérer des images dans un template"), 184);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// Runs the dialog modally; it fills the model and opens the editor itself.
void TForm1::Button1Click() { m_sizeDialog.exec(); }

void TForm1::Button2Click()
{
    // The mode travels through the shared model, so it is set before the editor is shown.
    m_model.mode = 2;
    m_editor.showEditor();
}

void TForm1::Button3Click()
{
    m_model.mode = 3;
    m_editor.showEditor();
}

void TForm1::showEvent(QShowEvent *event)
{
    // Runs at each showing, so the window is centred again every time.
    centreOnScreen(*this);
    QWidget::showEvent(event);
}

} // namespace mirale
