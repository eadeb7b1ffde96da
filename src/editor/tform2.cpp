// SPDX-License-Identifier: MIT
#include "editor/tform2.h"
#include "editor/designer_layout.h"

#include "editor/canvas.h"
#include "editor/canvas_press.h"
#include "editor/prompts.h"
#include "editor/spin_edit.h"
#include "editor/template_commands.h"
#include "io/working_place.h"
#include "view/drawing.h"
#include "view/named_colours.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mirale {

namespace {


// Builds the template editor window and ties its controls to the shared model. Each opening passes
// through showEvent and activateOnce to FormActivate, which prepares the window for the model's
// mode and may ask for a template file. Handlers store colour and thickness in the model and pass
// canvas presses to pressCanvas; changes reach the screen through repaintCanvas. The slider's zoom
// ratio links screen and template coordinates. Closing goes through done, which drops the photos.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    return placed(new QLabel(text, parent), name, x, y, w, h);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    return placed(new QPushButton(text, parent), name, x, y, w, h);
}

// In slider units, which are percent: one key press takes the slider from 50 to 60, and ratio()
// from 0.5 to 0.6.
constexpr int kZoomStep = 10;

// The position in this list is the action's number: the constructor uses it as the radio button's
// id and selectedAction casts that id to EditAction. Reordering the texts alone would make a
// button run another action. The loop that reads the list has its own bound of 8.
const char *const kActions[] = {
    "Ajouter une ligne verticale",
    "Ajouter une ligne horizontale",
    "Ajouter une ligne verticale dans la case",
    "Ajouter une ligne horizontale dans la case",
    "Ajouter une ligne verticale dans la sous-case",
    "Ajouter une ligne horizontale dans la sous-case",
    "Supprimer la ligne",
    "Type de ligne",
};

QIcon swatch(const QColor &c)
{
    QPixmap pm(16, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the size passed to drawRect, so 15 by 11
    // frames the full 16 by 12 pixmap.
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}

} // namespace

// The model and the prompts are kept by reference, so both must outlive the window. Controls are
// created and given their first values before any signal is connected.
TForm2::TForm2(TemplateModel &model, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_model(model), m_prompts(prompts)
{
    setObjectName(QStringLiteral("Form2"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Mirale"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(1088, 757);
    setModal(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(257);

    Label4 = label(Panel1, "Label4", QStringLiteral("Label4"), 26, 8, 31, 13);
    Label4->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Button3 = button(Panel1, "Button3", QStringLiteral("Enregistrer l'image résultante"), 56, 56, 193, 25);
    Button4 = button(Panel1, "Button4", QStringLiteral("Exporter un fichier  modifiable"), 56, 87, 193, 25);
    Button5 = button(Panel1, "Button5", QStringLiteral("Importer un fichier modifiable"), 56, 118, 193, 25);
    Label3 = label(Panel1, "Label3", QStringLiteral("Zoom :"), 24, 212, 33, 13);

    TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    TrackBar1->setRange(10, 100);
    TrackBar1->setValue(50);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(10);
    placed(TrackBar1, "TrackBar1", 88, 208, 657, 45);

    RadioGroup1 = new QGroupBox(QStringLiteral("Action"), Panel1);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    RadioGroup1Items->setObjectName(QStringLiteral("RadioGroup1Items"));
    auto *actions = new QVBoxLayout(RadioGroup1);
    actions->setSpacing(0);
    actions->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < 8; ++i) {
        auto *item = new QRadioButton(QString::fromUtf8(kActions[i]), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        RadioGroup1Items->addButton(item, i);
        actions->addWidget(item);
    }
    RadioGroup1Items->button(0)->setChecked(true);
    actions->activate();
    placed(RadioGroup1, "RadioGroup1", 521, 8, 273, 154);

    Label1 = label(Panel1, "Label1", QStringLiteral("Couleur des traits : "), 800, 120, 95, 13);
    ColorBox1 = new QComboBox(Panel1);
    // The colour value travels as the item's data; ColorBox1Change reads it back and selectColour
    // searches for it, so neither depends on the name or the position.
    for (const NamedColour &c : pickerColours())
        ColorBox1->addItem(swatch(toQColor(c.value, palette())), QString::fromLatin1(c.name), c.value);
    ColorBox1->setMaxVisibleItems(20);
    placed(ColorBox1, "ColorBox1", 909, 117, 145, 22);

    Label2 = label(Panel1, "Label2", QStringLiteral("Epaisseur : "), 848, 160, 56, 13);
    SpinEdit1 = placed(new SpinEdit(kMinThickness, kMaxThickness, kDefaultThickness, Panel1), "SpinEdit1", 918, 157, 121, 22);
    Button1 = button(Panel1, "Button1", QStringLiteral("Enregistrer le template"), 901, 3, 153, 25);
    Button2 = button(Panel1, "Button2", QStringLiteral("Enregistrer sous le template"), 901, 34, 153, 25);


    ScrollBox1 = new ScrollBox(this);
    PaintBox1 = new Canvas;
    // Empty until updateCanvasSize gives it the size computed from the template and the zoom.
    PaintBox1->resize(0, 0);
    ScrollBox1->setWidget(PaintBox1);
    PaintBox1->setHandlers([this](QPainter &p, const QRect &r) { PaintBox1Paint(p, r); },
                           [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
                               PaintBox1MouseDown(b, m, x, y);
                           });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox1, 1);

    // Tab order as designed: colour, thickness, zoom, action, then the buttons.
    setTabOrder(ColorBox1, SpinEdit1);
    setTabOrder(SpinEdit1, TrackBar1);
    setTabOrder(TrackBar1, RadioGroup1Items->button(0));
    setTabOrder(RadioGroup1Items->button(0), Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Button5);

    // Connected this late, the slider's initial 50 runs no handler. From here on, any change of
    // its value repaints, whether it comes from the mouse or from a zoom key.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    // activated fires only for a choice made by the user. selectColour can therefore change the
    // current entry without writing back to the model.
    connect(ColorBox1, &QComboBox::activated, this, [this] { ColorBox1Change(); });
    connect(SpinEdit1, &QSpinBox::textChanged, this, [this] { SpinEdit1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    // Push buttons in a QDialog are auto-default, so without this the Enter key could click one of
    // them, for instance while a thickness is being typed.
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button5})
        b->setAutoDefault(false);
    // Until the first opening sets them up for its mode, the fill-mode commands stay out of sight.
    for (QPushButton *b : {Button3, Button4, Button5})
        b->hide();

    // The usual keys: save, save as, zoom in and out. A command whose button is
    // hidden in this mode (or busy) is not run by its key either.
    const auto onKey = [this](const QKeySequence &keys, auto action) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    onKey(QKeySequence::Save, [this] { if (Button1->isVisible() && Button1->isEnabled()) Button1Click(); });
    onKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
          [this] { if (Button2->isVisible() && Button2->isEnabled()) Button2Click(); });
    // The slider limits the value to its range: a step up from 95 stops at 100, and one at 100
    // changes nothing, so no repaint follows.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        onKey(keys, [this] { TrackBar1->setValue(TrackBar1->value() + kZoomStep); });
    onKey(QKeySequence::ZoomOut, [this] { TrackBar1->setValue(TrackBar1->value() - kZoomStep); });
}

// Designer positions assume the design font; once the desktop's font and style
// are known (at show time), grow what needs it and move the right-hand column
// clear of the action list, each label beside its field.
void TForm2::arrangePanel()
{
    // Direct children only: the radio buttons belong to the group's own layout. Sizes grow but
    // never shrink, so running this again at each show is harmless.
    for (QWidget *w : Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QSize hint = w->sizeHint();
        w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
    }
    // The leftmost x at which ColorBox1 leaves room for its label beside the action group. At the
    // design sizes this is 793 + 8 + 95 + 4 = 900, and the box at 909 stays put. Were the group 27
    // pixels wider, the result would be 927 and the column would move right by 18.
    const int right = RadioGroup1->geometry().right() + 8 + Label1->width() + 4;
    const int shift = std::max(0, right - ColorBox1->x());
    for (QWidget *w : {static_cast<QWidget *>(ColorBox1), static_cast<QWidget *>(SpinEdit1),
                       static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2)})
        w->move(w->x() + shift, w->y());
    // The labels are placed last because their positions derive from the shifted fields and their
    // own grown widths.
    Label1->move(ColorBox1->x() - Label1->width() - 4, Label1->y());
    Label2->move(SpinEdit1->x() - Label2->width() - 4, Label2->y());
}

int TForm2::showEditor()
{
    // Fill the screen even where no window manager honours the maximised state.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // The set-up for the mode has not run yet at this point: exec shows the window, and
    // FormActivate is reached from inside its event loop.
    return exec();
}

// The slider's range of 10 to 100 keeps the result between 0.1 and 1.0, so it is never zero.
double TForm2::ratio() const { return TrackBar1->value() / 100.0; }

// Activation also follows every message box and file dialog that closes; the
// set-up belongs to the opening, so it runs once per show.
void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    arrangePanel();
    m_activatedThisOpening = false;
    // Platforms without window activation (offscreen) still get their set-up.
    QTimer::singleShot(0, this, [this] { activateOnce(); });
}

void TForm2::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        activateOnce();
}

void TForm2::activateOnce()
{
    // The queued call from showEvent may arrive after an activation has already done the set-up,
    // or after the window has closed; both cases end here.
    if (m_activatedThisOpening || !isVisible())
        return;
    // Set before the call, not after: FormActivate can open a file dialog or a message, and the
    // activation changes these cause would otherwise start a second set-up inside the first.
    m_activatedThisOpening = true;
    FormActivate();
}

// Create starts from the page size, colour and thickness already in the model and clears the
// lines. Edit and Fill load a template first: cancelling keeps the window open with the current
// template, while a failed load closes it.
void TForm2::FormActivate()
{
    m_closeAfterActivate = false;
    Button4->hide();
    Button5->hide();

    if (m_model.mode == Mode::Create) {
        updateCanvasSize();
        selectColour(m_model.couleur);
        SpinEdit1->setSpinValue(m_model.epaisseur);
        m_model.clearLines();
    } else if (m_model.mode == Mode::Edit || m_model.mode == Mode::Fill) {
        const commands::Opening opening = commands::openTemplate(m_model, m_prompts);
        if (opening != commands::Opening::Cancelled && m_model.mode == Mode::Fill) {
            Button4->show();
            Button5->show();
        }
        if (opening == commands::Opening::Opened) {
            updateCanvasSize();
            selectColour(m_model.couleur);
            // Runs the thickness handler when the text changes, which stores the
            // value limited to the control's range back into the model.
            SpinEdit1->setSpinValue(m_model.epaisseur);
        }
        // Only noted here; the window closes at the end, once the controls, the photos and the
        // name have been brought up to date.
        m_closeAfterActivate = opening == commands::Opening::Failed;
    }

    const bool editing = m_model.mode == Mode::Create || m_model.mode == Mode::Edit;
    for (QWidget *w : {static_cast<QWidget *>(RadioGroup1), static_cast<QWidget *>(Button1),
                       static_cast<QWidget *>(Button2), static_cast<QWidget *>(ColorBox1),
                       static_cast<QWidget *>(SpinEdit1), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Label2)})
        w->setVisible(editing);
    Button3->setVisible(!editing);

    // Photos never carry over from one opening to the next, whichever mode is used and even when
    // the file dialog was cancelled.
    m_model.images.clear();
    showTemplateName();
    repaintCanvas();

    if (m_closeAfterActivate)
        reject();
}

// accept and reject both end in done, and closing the window by its title bar goes through reject,
// so the photos are released on each of these ways out.
void TForm2::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TForm2::FormClose()
{
    // Each entry owns its bitmap: emptying the list releases them, first to last.
    m_model.images.clear();
}

void TForm2::updateCanvasSize()
{
    const QSize size = canvasSize(m_model, ratio());
    // This also runs during a paint, where a size that already fits must not set off another
    // resize.
    if (PaintBox1->size() != size)
        PaintBox1->resize(size);
}

void TForm2::repaintCanvas()
{
    // Counts requests, not paints.
    ++m_repaints;
    updateCanvasSize();
    PaintBox1->update();
}

void TForm2::PaintBox1Paint(QPainter &painter, const QRect &exposed)
{
    // The model may have changed without going through repaintCanvas, so the size is checked again
    // before drawing.
    updateCanvasSize();
    if (!m_lineIndex.matches(m_model))
        m_lineIndex = LineIndex(m_model);
    paintPage(painter, m_model, ratio(), exposed, m_model.mode == Mode::Fill, palette(), &m_lineIndex);
}

EditAction TForm2::selectedAction() const { return EditAction(RadioGroup1Items->checkedId()); }

void TForm2::PaintBox1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    // The press arrives in canvas pixels, which depend on the zoom; the model's lines do not, so
    // both coordinates are converted before the model is searched or changed.
    const int X = toTemplate(x, ratio());
    const int Y = toTemplate(y, ratio());
    if (commands::pressCanvas(m_model, m_prompts, selectedAction(), X, Y) == commands::AfterPress::Repaint)
        repaintCanvas();
}

void TForm2::TrackBar1Change() { repaintCanvas(); }

void TForm2::ColorBox1Change()
{
    // With no entry selected, currentData is an invalid QVariant whose toInt gives 0, which would
    // be stored as if it were a chosen colour.
    if (ColorBox1->currentIndex() < 0)
        return;
    m_model.couleur = ColorBox1->currentData().toInt();
    repaintCanvas();
}

void TForm2::SpinEdit1Change()
{
    m_model.epaisseur = SpinEdit1->spinValue();
    repaintCanvas();
}

// findData gives -1 for a colour outside the list, which clears the selection; the model keeps its
// colour until the user picks another.
void TForm2::selectColour(Colour value) { ColorBox1->setCurrentIndex(ColorBox1->findData(value)); }

} // namespace mirale
