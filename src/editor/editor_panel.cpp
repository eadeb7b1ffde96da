// SPDX-License-Identifier: MIT
#include "editor/editor_panel.h"

#include "editor/colour_choice.h"
#include "editor/designer_layout.h"
#include "editor/spin_edit.h"
#include "editor/zoom.h"
#include "io/template_file.h"
#include "view/named_colours.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace mirale {

namespace {

// A view button or option acts on the view alone: it never waits for work.
enum class Kind { Label, Button, CheckBox, Zoom, Actions, Colours, Thickness, ViewButton, ViewOption };
// In which modes a control is on show.
enum class Shown { Always, Editing, NotEditing, Filling, Packages };

struct PanelControl
{
    DesignerPlace place;
    Kind kind;
    const char *caption;
    Shown shown;
};

// The panel, in the order of the designer's form. The designer's caption of
// Label4 is never shown: the label stays empty until a template has a file.
const PanelControl kControls[] = {
    {{"Label4", 26, 8, 31, 13}, Kind::Label, "", Shown::Always},
    {{"undoButton", 56, 25, 95, 25}, Kind::Button, QT_TRANSLATE_NOOP("editor_panel", "Annuler"), Shown::Always},
    {{"redoButton", 154, 25, 95, 25}, Kind::Button, QT_TRANSLATE_NOOP("editor_panel", "Rétablir"), Shown::Always},
    {{"Button3", 56, 56, 193, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Enregistrer l'image résultante"),
     Shown::NotEditing},
    {{"Button4", 56, 87, 193, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Exporter un fichier  modifiable"),
     Shown::Packages},
    {{"Button5", 56, 118, 193, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Importer un fichier modifiable"),
     Shown::Packages},
    {{"smoothingCheckBox", 56, 150, 193, 17},
     Kind::CheckBox,
     QT_TRANSLATE_NOOP("editor_panel", "Lissage des photos (qualité d'impression)"),
     Shown::Filling},
    {{"printSettingsButton", 56, 173, 193, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Réglages d'impression…"),
     Shown::Filling},
    {{"printButton", 256, 56, 110, 25}, Kind::Button, QT_TRANSLATE_NOOP("editor_panel", "Imprimer…"), Shown::Filling},
    {{"Label3", 24, 212, 33, 13}, Kind::Label, QT_TRANSLATE_NOOP("editor_panel", "Zoom :"), Shown::Always},
    {{"TrackBar1", 88, 208, 657, 45}, Kind::Zoom, "", Shown::Always},
    {{"zoomLabel", 752, 212, 40, 13}, Kind::Label, "", Shown::Always},
    {{"fitButton", 800, 208, 130, 25},
     Kind::ViewButton,
     QT_TRANSLATE_NOOP("editor_panel", "Ajuster à la fenêtre"),
     Shown::Always},
    {{"realThicknessCheckBox", 938, 212, 110, 17},
     Kind::ViewOption,
     QT_TRANSLATE_NOOP("editor_panel", "Épaisseur réelle"),
     Shown::Always},
    {{"RadioGroup1", 521, 8, 273, 154}, Kind::Actions, QT_TRANSLATE_NOOP("editor_panel", "Action"), Shown::Editing},
    {{"Label1", 800, 120, 95, 13},
     Kind::Label,
     QT_TRANSLATE_NOOP("editor_panel", "Couleur des traits : "),
     Shown::Editing},
    {{"ColorBox1", 909, 117, 145, 22}, Kind::Colours, "", Shown::Editing},
    {{"Label2", 848, 160, 56, 13}, Kind::Label, QT_TRANSLATE_NOOP("editor_panel", "Epaisseur : "), Shown::Editing},
    {{"SpinEdit1", 918, 157, 121, 22}, Kind::Thickness, "", Shown::Editing},
    {{"Button1", 901, 3, 153, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Enregistrer le template"),
     Shown::Editing},
    {{"Button2", 901, 34, 153, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Enregistrer sous le template"),
     Shown::Editing},
    {{"gridButton", 56, 56, 193, 25}, Kind::Button, QT_TRANSLATE_NOOP("editor_panel", "Grille…"), Shown::Editing},
    {{"positionLabel", 521, 186, 520, 13}, Kind::Label, "", Shown::Editing},
    {{"projectSaveButton", 901, 3, 153, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Enregistrer le projet"),
     Shown::Filling},
    {{"projectSaveAsButton", 901, 34, 153, 25},
     Kind::Button,
     QT_TRANSLATE_NOOP("editor_panel", "Enregistrer le projet sous…"),
     Shown::Filling},
};

// The "Action" list, in EditAction order.
const char *const kActions[] = {
    QT_TRANSLATE_NOOP("editor_panel", "Ajouter une ligne verticale"),
    QT_TRANSLATE_NOOP("editor_panel", "Ajouter une ligne horizontale"),
    QT_TRANSLATE_NOOP("editor_panel", "Ajouter une ligne verticale dans la case"),
    QT_TRANSLATE_NOOP("editor_panel", "Ajouter une ligne horizontale dans la case"),
    QT_TRANSLATE_NOOP("editor_panel", "Ajouter une ligne verticale dans la sous-case"),
    QT_TRANSLATE_NOOP("editor_panel", "Ajouter une ligne horizontale dans la sous-case"),
    QT_TRANSLATE_NOOP("editor_panel", "Supprimer la ligne"),
    QT_TRANSLATE_NOOP("editor_panel", "Type de ligne"),
};

// Tab order as designed: colour, thickness, zoom, action, then the buttons.
const char *const kTabOrder[] = {
    "ColorBox1",
    "SpinEdit1",
    "TrackBar1",
    "fitButton",
    "realThicknessCheckBox",
    "RadioGroup1Item0",
    "Button1",
    "Button2",
    "Button3",
    "Button4",
    "Button5",
    "smoothingCheckBox",
    "printSettingsButton",
    "printButton",
    "undoButton",
    "redoButton",
    "projectSaveButton",
    "projectSaveAsButton",
};

// The right-hand column, moved clear of the action list by arrange().
const char *const kRightColumn[] = {"ColorBox1", "SpinEdit1",         "Button1",
                                    "Button2",   "projectSaveButton", "projectSaveAsButton"};

// Beside the slider, one after the other, moved by arrange().
const char *const kZoomRow[] = {"zoomLabel", "fitButton", "realThicknessCheckBox"};

QSlider *zoomSlider(QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(kSliderMinZoom, kSliderMaxZoom);
    slider->setValue(50);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(kSliderStep);
    return slider;
}

// The named colours, then "Autre couleur…", which holds no colour: it asks
// for one (an unnamed colour then shows before it, as the template writes it).
QComboBox *colourList(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const NamedColour &c : pickerColours())
        box->addItem(colourSwatch(toQColor(c.value, parent->palette())), QString::fromLatin1(c.name), c.value);
    box->addItem(otherColourCaption());
    box->setMaxVisibleItems(20);
    return box;
}

// The "Action" list: one radio button per EditAction, the first checked.
QGroupBox *actionList(const QString &title, QWidget *parent, QButtonGroup *&buttons)
{
    auto *group = new QGroupBox(title, parent);
    buttons = named(new QButtonGroup(group), "RadioGroup1Items");
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(0);
    layout->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < int(std::size(kActions)); ++i) {
        auto *item = new QRadioButton(QCoreApplication::translate("editor_panel", kActions[i]), group);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        buttons->addButton(item, i);
        layout->addWidget(item);
    }
    buttons->button(0)->setChecked(true);
    layout->activate();
    return group;
}

bool shownIn(Shown shown, Mode mode, bool packages)
{
    const bool editing = mode == Mode::Create || mode == Mode::Edit;
    switch (shown) {
    case Shown::Always:
        return true;
    case Shown::Editing:
        return editing;
    case Shown::NotEditing:
        return !editing;
    case Shown::Filling:
        return mode == Mode::Fill;
    case Shown::Packages:
        return mode == Mode::Fill && packages;
    }
    return true;
}

} // namespace

EditorPanel::EditorPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    // The designer's sizes are for the window's font: the controls are made with it.
    setFont(windowFont());
    setFixedHeight(257);
    for (const PanelControl &c : kControls) {
        const QString caption = QCoreApplication::translate("editor_panel", c.caption);
        QWidget *w = nullptr;
        switch (c.kind) {
        case Kind::Label:
            w = new QLabel(caption, this);
            break;
        case Kind::Button:
        case Kind::ViewButton:
            w = new QPushButton(caption, this);
            static_cast<QPushButton *>(w)->setAutoDefault(false);
            break;
        case Kind::CheckBox:
        case Kind::ViewOption:
            w = new QCheckBox(caption, this);
            break;
        case Kind::Zoom:
            w = zoomSlider(this);
            break;
        case Kind::Actions:
            w = actionList(caption, this, m_actions);
            break;
        case Kind::Colours:
            w = colourList(this);
            break;
        case Kind::Thickness:
            w = new SpinEdit(kMinThickness, kMaxThickness, kDefaultThickness, this);
            break;
        }
        named(w, c.place.name);
    }
    control<QLabel>("Label4").setTextInteractionFlags(Qt::TextSelectableByMouse);
    control<QLabel>("zoomLabel").setText(zoomText(m_zoom));
    std::vector<DesignerPlace> places;
    for (const PanelControl &c : kControls)
        places.push_back(c.place);
    placeControls(*this, places);
    setTabOrder();
    connectControls();
}

void EditorPanel::connectControls()
{
    // The slider's position is the zoom again as soon as the user moves it,
    // even onto the end it sits at while the zoom is beyond its range.
    auto &slider = control<QSlider>("TrackBar1");
    connect(&slider, &QSlider::valueChanged, this, &EditorPanel::takeSlider);
    connect(&slider, &QSlider::actionTriggered, this, [this, &slider] { takeSlider(slider.sliderPosition()); });
    connect(&button("fitButton"), &QPushButton::clicked, this, &EditorPanel::fitAsked);
    connect(&control<QCheckBox>("realThicknessCheckBox"), &QCheckBox::clicked, this,
            &EditorPanel::realThicknessClicked);
    auto &colours = control<QComboBox>("ColorBox1");
    connect(&colours, &QComboBox::activated, this, [this, &colours] {
        if (colours.currentIndex() < 0)
            return;
        if (colours.currentData().isValid())
            Q_EMIT colourChosen(colours.currentData().toInt());
        else
            Q_EMIT otherColourAsked();
    });
    connect(&control<SpinEdit>("SpinEdit1"), &QSpinBox::textChanged, this, &EditorPanel::thicknessChanged);
    connect(&control<QCheckBox>("smoothingCheckBox"), &QCheckBox::clicked, this, &EditorPanel::smoothingClicked);
}

QPushButton &EditorPanel::button(const char *name) const { return control<QPushButton>(name); }

double EditorPanel::ratio() const { return m_zoom / 100.0; }

void EditorPanel::stepZoom(int steps) { setZoom(steppedZoom(m_zoom, steps)); }

void EditorPanel::setZoom(int percent)
{
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    m_movingSlider = true;
    control<QSlider>("TrackBar1").setValue(std::clamp(percent, kSliderMinZoom, kSliderMaxZoom));
    m_movingSlider = false;
    control<QLabel>("zoomLabel").setText(zoomText(m_zoom));
    Q_EMIT zoomChanged(true);
}

void EditorPanel::takeSlider(int position)
{
    if (m_movingSlider || position == m_zoom)
        return;
    m_zoom = position;
    control<QLabel>("zoomLabel").setText(zoomText(m_zoom));
    Q_EMIT zoomChanged(false);
}

bool EditorPanel::realThickness() const { return control<QCheckBox>("realThicknessCheckBox").isChecked(); }

void EditorPanel::showRealThickness(bool real) { control<QCheckBox>("realThicknessCheckBox").setChecked(real); }

QString otherColourCaption() { return QCoreApplication::translate("editor_panel", "Autre couleur…"); }

void EditorPanel::showColour(Colour value)
{
    auto &colours = control<QComboBox>("ColorBox1");
    if (colours.currentData() == QVariant(value))
        return;
    int index = colours.findData(value);
    if (index < 0) {
        // One entry for an unnamed colour, just before "Autre couleur…".
        index = colours.count() - 1;
        const QIcon swatch = colourSwatch(toQColor(value, palette()));
        if (colours.count() > int(pickerColours().size()) + 1)
            --index;
        else
            colours.insertItem(index, QString());
        colours.setItemIcon(index, swatch);
        colours.setItemText(index, colourText(value));
        colours.setItemData(index, value);
    }
    colours.setCurrentIndex(index);
}

int EditorPanel::thickness() const { return control<SpinEdit>("SpinEdit1").spinValue(); }

void EditorPanel::showThickness(int value)
{
    auto &field = control<SpinEdit>("SpinEdit1");
    if (field.spinValue() != value)
        field.setSpinValue(value);
}

void EditorPanel::showFileName(const QString &name)
{
    auto &label = control<QLabel>("Label4");
    label.setText(name);
    label.adjustSize();
}

void EditorPanel::showPosition(const QString &text) { control<QLabel>("positionLabel").setText(text); }

void EditorPanel::showSmoothing(bool smooth) { control<QCheckBox>("smoothingCheckBox").setChecked(smooth); }

void EditorPanel::setTabOrder()
{
    for (std::size_t i = 1; i < std::size(kTabOrder); ++i)
        QWidget::setTabOrder(&control<QWidget>(kTabOrder[i - 1]), &control<QWidget>(kTabOrder[i]));
}

EditAction EditorPanel::selectedAction() const { return EditAction(m_actions->checkedId()); }

void EditorPanel::showFor(Mode mode, bool packages)
{
    for (const PanelControl &c : kControls)
        control<QWidget>(c.place.name).setVisible(shownIn(c.shown, mode, packages));
}

void EditorPanel::hideFillCommands()
{
    for (const PanelControl &c : kControls)
        if (c.shown == Shown::NotEditing || c.shown == Shown::Filling || c.shown == Shown::Packages)
            control<QWidget>(c.place.name).hide();
}

void EditorPanel::addShortcuts(QWidget &window)
{
    // The template's save in the editing modes, the project's in the filling mode.
    const std::pair<QKeySequence, std::vector<const char *>> clicks[] = {
        {QKeySequence::Save, {"Button1", "projectSaveButton"}},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {"Button2", "projectSaveAsButton"}},
        {QKeySequence::Print, {"printButton"}},
    };
    for (const auto &[keys, names] : clicks) {
        std::vector<QPushButton *> targets;
        for (const char *name : names)
            targets.push_back(&button(name));
        connect(new QShortcut(keys, &window), &QShortcut::activated, this, [targets] {
            for (QPushButton *target : targets)
                if (target->isVisible() && target->isEnabled())
                    target->click();
        });
    }
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, &window), &QShortcut::activated, this, [this] { stepZoom(1); });
    connect(new QShortcut(QKeySequence::ZoomOut, &window), &QShortcut::activated, this, [this] { stepZoom(-1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), &window), &QShortcut::activated, this,
            [this] { setZoom(kSliderMaxZoom); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), &window), &QShortcut::activated, this,
            &EditorPanel::fitAsked);
}

void EditorPanel::setCommandsEnabled(bool enabled)
{
    if (enabled) {
        for (QWidget *w : std::exchange(m_heldBack, {}))
            w->setEnabled(true);
        return;
    }
    for (const PanelControl &c : kControls) {
        QWidget &w = control<QWidget>(c.place.name);
        const bool command = c.kind == Kind::CheckBox
            || (c.kind == Kind::Button && c.place.name != std::string_view("undoButton")
                && c.place.name != std::string_view("redoButton"));
        if (command && w.isEnabled()) {
            w.setEnabled(false);
            m_heldBack << &w;
        }
    }
}

void EditorPanel::arrange()
{
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QSize hint = w->sizeHint();
        w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
    }
    auto &colourLabel = control<QLabel>("Label1");
    auto &thicknessLabel = control<QLabel>("Label2");
    const QWidget &colours = control<QWidget>("ColorBox1");
    const int right = control<QWidget>("RadioGroup1").geometry().right() + 8 + colourLabel.width() + 4;
    const int shift = std::max(0, right - colours.x());
    for (const char *name : kRightColumn) {
        QWidget &w = control<QWidget>(name);
        w.move(w.x() + shift, w.y());
    }
    colourLabel.move(colours.x() - colourLabel.width() - 4, colourLabel.y());
    const QWidget &thickness = control<QWidget>("SpinEdit1");
    thicknessLabel.move(thickness.x() - thicknessLabel.width() - 4, thicknessLabel.y());
    arrangeZoomRow();
}

// The zoom's label as wide as its widest text, then the row beside the
// slider; the slider gives up room when the panel is too narrow for it.
void EditorPanel::arrangeZoomRow()
{
    auto &label = control<QLabel>("zoomLabel");
    label.resize(std::max(label.width(), label.fontMetrics().horizontalAdvance(zoomText(kMaxZoom)) + 2),
                 label.height());
    constexpr int kGap = 8;
    int row = 0;
    for (const char *name : kZoomRow)
        row += kGap + control<QWidget>(name).width();
    auto &slider = control<QWidget>("TrackBar1");
    const int room = width() - kGap - row - slider.x();
    if (room < slider.width())
        slider.resize(std::max(slider.minimumSizeHint().width(), room), slider.height());
    int x = slider.geometry().right() + 1;
    for (const char *name : kZoomRow) {
        QWidget &w = control<QWidget>(name);
        w.move(x + kGap, w.y());
        x = w.geometry().right() + 1;
    }
}

} // namespace mirale
