// SPDX-License-Identifier: MIT
#include "app/page_size_dialog.h"

#include "app/centred.h"
#include "editor/designer_layout.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"
#include "io/print_settings_store.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace mirale {

namespace {

// Wide enough for any size the pixel fields can take at any resolution; what
// is beyond their range is refused with a message rather than cut short here.
constexpr double kMaxSizeInUnit = 9999999;

// A label sitting just left of `field`, on its line.
void besideLeft(QLabel *label, QWidget *field)
{
    // The label takes its final size first, because its left edge is worked out from its own
    // width: 50 wide beside a field at x 186 gives 186 - 50 - 6 = 130. The field must already be
    // in place.
    label->adjustSize();
    label->move(field->x() - label->width() - 6, field->y() + (field->height() - label->height()) / 2);
}

// A label sitting just right of `field`, on its line.
void besideRight(QLabel *label, QWidget *field)
{
    // Only the height of the label matters here: 13 high beside a field 22 high, it starts (22 -
    // 13) / 2 = 4 pixels below the field's top.
    label->adjustSize();
    label->move(field->x() + field->width() + 6, field->y() + (field->height() - label->height()) / 2);
}

} // namespace

// Builds the dialog in a fixed order: create the controls, fill the lists, place the fields, then
// the labels that depend on them, load the settings, and connect the signals last so that no slot
// runs on a half-built dialog. The paper size starts at 0, which makes the first takeSettings()
// derive it from the initial pixel values.
PageSizeDialog::PageSizeDialog(TemplateModel &model, EditorWindow &editor, QWidget *parent)
    : QDialog(parent), m_model(model), m_editor(editor), m_store(userSettings())
{
    setObjectName(QStringLiteral("Form3"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Définition de la taille du template"));
    // A fixed dialog with no title-bar buttons: only OK and Annuler close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(520, 340);
    setModal(true);

    titleLabel = named(new QLabel(QStringLiteral("Définition de la taille du template :"), this), "Label1");
    widthLabel = named(new QLabel(QStringLiteral("Largeur :"), this), "Label2");
    heightLabel = named(new QLabel(QStringLiteral("Hauteur :"), this), "Label3");
    widthEdit = named(new SpinEdit(kMinPageSide, kMaxPageSide, 1000, this), "SpinEdit1");
    heightEdit = named(new SpinEdit(kMinPageSide, kMaxPageSide, 1500, this), "SpinEdit2");
    okButton = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    cancelButton = named(new QPushButton(QStringLiteral("Annuler"), this), "Button2");
    presetLabel = named(new QLabel(QStringLiteral("Format :"), this), "PresetLabel");
    presetBox = named(new QComboBox(this), "PresetBox");
    widthPixels = named(new QLabel(QStringLiteral("pixels"), this), "WidthPixels");
    heightPixels = named(new QLabel(QStringLiteral("pixels"), this), "HeightPixels");
    widthInUnitEdit = named(new QDoubleSpinBox(this), "WidthInUnit");
    heightInUnitEdit = named(new QDoubleSpinBox(this), "HeightInUnit");
    unitLabel = named(new QLabel(QStringLiteral("Unité :"), this), "UnitLabel");
    unitBox = named(new QComboBox(this), "UnitBox");
    dpiLabel = named(new QLabel(QStringLiteral("Résolution :"), this), "DpiLabel");
    dpiEdit = named(new SpinEdit(limits::kMinDotsPerInch, limits::kMaxDotsPerInch, 300, this), "DpiEdit");
    dpiUnit = named(new QLabel(QStringLiteral("dpi"), this), "DpiUnit");
    messageLabel = named(new QLabel(this), "MessageLabel");

    // Entry 0 stands for a size that is no listed format, so preset n of pagePresets() sits at
    // index n + 1. onPresetChosen() relies on this shift.
    presetBox->addItem(QStringLiteral("Personnalisé"));
    for (const PagePreset &preset : pagePresets())
        presetBox->addItem(preset.nom);
    presetBox->setMaxVisibleItems(presetBox->count());
    // Filled in the order of kPageUnits, since unit() uses the box's index directly as an index
    // into that array.
    for (PageUnit unit : kPageUnits)
        unitBox->addItem(unitName(unit));
    for (QDoubleSpinBox *field : {widthInUnitEdit, heightInUnitEdit}) {
        field->setRange(0, kMaxSizeInUnit);
        field->setAlignment(Qt::AlignRight);
    }
    QPalette red = messageLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    messageLabel->setPalette(red);
    messageLabel->setWordWrap(true);

    // The pixel fields and the buttons keep their places from the first
    // version of this dialog; the size on paper sits beside them.
    placeControls(*this,
                  {
                      {"Label1", 56, 24, 163, 13},
                      {"PresetBox", 186, 62, 225, 22},
                      {"SpinEdit1", 186, 117, 121, 22},
                      {"WidthInUnit", 366, 117, 110, 22},
                      {"SpinEdit2", 188, 173, 121, 22},
                      {"HeightInUnit", 366, 173, 110, 22},
                      {"UnitBox", 186, 224, 121, 22},
                      {"Button1", 336, 224, 75, 25},
                      {"DpiEdit", 186, 266, 121, 22},
                      {"Button2", 336, 266, 75, 25},
                      {"MessageLabel", 56, 304, 420, 26},
                  });
    // These read the geometry of the fields, so they have to follow placeControls().
    besideLeft(presetLabel, presetBox);
    besideLeft(widthLabel, widthEdit);
    besideLeft(heightLabel, heightEdit);
    besideLeft(unitLabel, unitBox);
    besideLeft(dpiLabel, dpiEdit);
    besideRight(widthPixels, widthEdit);
    besideRight(heightPixels, heightEdit);
    besideRight(dpiUnit, dpiEdit);

    setTabOrder(presetBox, widthEdit);
    setTabOrder(widthEdit, heightEdit);
    setTabOrder(heightEdit, widthInUnitEdit);
    setTabOrder(widthInUnitEdit, heightInUnitEdit);
    setTabOrder(heightInUnitEdit, unitBox);
    setTabOrder(unitBox, dpiEdit);
    setTabOrder(dpiEdit, okButton);
    setTabOrder(okButton, cancelButton);
    okButton->setDefault(true);

    takeSettings();

    connect(widthEdit, &QSpinBox::textChanged, this, &PageSizeDialog::onPixelsTyped);
    connect(heightEdit, &QSpinBox::textChanged, this, &PageSizeDialog::onPixelsTyped);
    connect(widthInUnitEdit, &QDoubleSpinBox::valueChanged, this, &PageSizeDialog::onSizeInUnitTyped);
    connect(heightInUnitEdit, &QDoubleSpinBox::valueChanged, this, &PageSizeDialog::onSizeInUnitTyped);
    connect(presetBox, &QComboBox::currentIndexChanged, this, &PageSizeDialog::onPresetChosen);
    connect(unitBox, &QComboBox::currentIndexChanged, this, &PageSizeDialog::onUnitChosen);
    connect(dpiEdit, &QSpinBox::textChanged, this, &PageSizeDialog::onDpiChanged);
    connect(okButton, &QPushButton::clicked, this, &PageSizeDialog::createPage);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
PageSizeDialog::~PageSizeDialog() = default;

// Takes ownership of the store and destroys the previous one. It must not be null: takeSettings()
// dereferences it at once to bring the controls in line with the new store.
void PageSizeDialog::setSettingsStore(std::unique_ptr<QSettings> store)
{
    m_store = std::move(store);
    takeSettings();
}

// A combo box without a selection reports -1; that counts as the first unit instead of indexing
// before the array.
PageUnit PageSizeDialog::unit() const { return kPageUnits[std::max(0, unitBox->currentIndex())]; }

int PageSizeDialog::dotsPerInch() const
{
    // Clamped so that the conversions between pixels and inches get a resolution within the
    // limits, whatever the field returns while it is being edited.
    return std::clamp(dpiEdit->spinValue(), limits::kMinDotsPerInch, limits::kMaxDotsPerInch);
}

// Brings the controls in line with the store, at construction, on a change of store and at each
// showing. When the resolution is the one already shown, the format and the exact paper size from
// the previous opening are kept.
void PageSizeDialog::takeSettings()
{
    const int dpi = loadPrintSettings(*m_store).jpeg.dotsPerInch;
    const PageUnit stored = loadPageUnit(*m_store);
    // Holds off the change slots: setting the unit would otherwise save it again, and setting the
    // resolution would recompute the pixels that have to stay.
    m_updating = true;
    unitBox->setCurrentIndex(static_cast<int>(std::ranges::find(kPageUnits, stored) - std::begin(kPageUnits)));
    if (dpi != dotsPerInch() || m_paperWidth <= 0) {
        // The first time, or another resolution: the pixels stay, their size
        // on paper follows.
        dpiEdit->setSpinValue(dpi);
        presetBox->setCurrentIndex(0);
        m_presetShown = 0;
        // With the initial 1000 pixels at 300 dpi, the width on paper is about 3.33 inches.
        // dotsPerInch() reads the field, so the new resolution has to be set before this.
        m_paperWidth = fromPixels(widthEdit->spinValue(), PageUnit::Inches, dotsPerInch());
        m_paperHeight = fromPixels(heightEdit->spinValue(), PageUnit::Inches, dotsPerInch());
    }
    m_updating = false;
    messageLabel->clear();
    showSizeInUnit();
}

// Rewrites the two paper size fields from the exact inches, without touching the pixels. It leaves
// m_updating false, so a caller that still needs the flag must set it again.
void PageSizeDialog::showSizeInUnit()
{
    const PageUnit u = unit();
    // Changing decimals or values can emit valueChanged; unguarded, onSizeInUnitTyped() would
    // replace the exact inches with the rounded figures shown.
    m_updating = true;
    for (QDoubleSpinBox *field : {widthInUnitEdit, heightInUnitEdit}) {
        // Decimals go before the values, because the spin box rounds a value to the decimals it
        // has when the value is set.
        field->setDecimals(unitDecimals(u));
        field->setSingleStep(u == PageUnit::Millimetres ? 1.0 : 0.1);
        field->setSuffix(QLatin1Char(' ') + unitName(u));
        field->setVisible(u != PageUnit::Pixels);
    }
    widthInUnitEdit->setValue(shownSize(fromInches(m_paperWidth, u, dotsPerInch()), u));
    heightInUnitEdit->setValue(shownSize(fromInches(m_paperHeight, u, dotsPerInch()), u));
    m_updating = false;
}

// Checks both sides before writing either, so a refusal never leaves one new side next to an old
// one. For example, 4 by 6 inches gives 1200 by 1800 at 300 dpi, but at 2000 dpi the 6 inches
// would need 12000 pixels and are refused. The paper size members are left to the caller.
bool PageSizeDialog::pixelsFromPaper(double widthInches, double heightInches)
{
    const int dpi = dotsPerInch();
    const int width = toPixels(widthInches, PageUnit::Inches, dpi);
    const int height = toPixels(heightInches, PageUnit::Inches, dpi);
    const QString problem = pageSideProblem(width, height, dpi);
    // The text is empty when the size fits, which also removes the message of an earlier refusal.
    messageLabel->setText(problem);
    if (!problem.isEmpty())
        return false;
    m_updating = true;
    widthEdit->setSpinValue(width);
    heightEdit->setSpinValue(height);
    m_updating = false;
    return true;
}

// Typed pixels take the lead: the paper size is derived from them and the format falls back to the
// custom entry.
void PageSizeDialog::onPixelsTyped()
{
    if (m_updating)
        return;
    m_paperWidth = fromPixels(widthEdit->spinValue(), PageUnit::Inches, dotsPerInch());
    m_paperHeight = fromPixels(heightEdit->spinValue(), PageUnit::Inches, dotsPerInch());
    messageLabel->clear();
    m_updating = true;
    presetBox->setCurrentIndex(0);
    m_presetShown = 0;
    m_updating = false;
    showSizeInUnit();
}

// The paper size is kept even when its pixels are refused, so a later change of resolution starts
// from what was typed. showSizeInUnit() is not called, as it would rewrite the field while the
// user is typing in it.
void PageSizeDialog::onSizeInUnitTyped()
{
    if (m_updating)
        return;
    m_paperWidth = toInches(widthInUnitEdit->value(), unit(), dotsPerInch());
    m_paperHeight = toInches(heightInUnitEdit->value(), unit(), dotsPerInch());
    m_updating = true;
    presetBox->setCurrentIndex(0);
    m_presetShown = 0;
    m_updating = false;
    pixelsFromPaper(m_paperWidth, m_paperHeight);
}

void PageSizeDialog::onPresetChosen(int index)
{
    // The custom entry carries no size, so choosing it changes neither pixels nor paper; only the
    // entry to fall back on is recorded.
    if (m_updating || index <= 0) {
        if (!m_updating)
            m_presetShown = 0;
        return;
    }
    const PagePreset &preset = pagePresets()[static_cast<std::size_t>(index - 1)];
    // Kept in local variables until the pixels are accepted, so a refused format does not alter
    // the stored paper size.
    const double width = toInches(preset.largeurMm, PageUnit::Millimetres, dotsPerInch());
    const double height = toInches(preset.hauteurMm, PageUnit::Millimetres, dotsPerInch());
    if (!pixelsFromPaper(width, height)) {
        // Refused: everything stays as it was, the message says why.
        m_updating = true;
        // m_presetShown holds the last accepted entry, since the box itself has already moved to
        // the refused one.
        presetBox->setCurrentIndex(m_presetShown);
        m_updating = false;
        return;
    }
    m_paperWidth = width;
    m_paperHeight = height;
    m_presetShown = index;
    showSizeInUnit();
}

void PageSizeDialog::onUnitChosen(int)
{
    if (m_updating)
        return;
    // Saved at once, so leaving with Annuler does not undo the choice. The page itself is
    // unchanged; only its display is converted.
    savePageUnit(*m_store, unit());
    showSizeInUnit();
}

// A width of 4 inches goes from 1200 to 2400 pixels when 300 dpi becomes 600. On a refusal the
// pixels stay, and the next resolution is tried on the same paper size.
void PageSizeDialog::onDpiChanged()
{
    if (m_updating)
        return;
    // The size on paper stays; the pixels it takes follow the resolution.
    if (pixelsFromPaper(m_paperWidth, m_paperHeight))
        showSizeInUnit();
}

void PageSizeDialog::createPage()
{
    // Leaving a field clamps it, as clicking OK does with the mouse.
    widthEdit->setSpinValue(widthEdit->spinValue());
    heightEdit->setSpinValue(heightEdit->spinValue());

    // The resolution chosen for the page is the one its result declares.
    PrintSettings print = loadPrintSettings(*m_store);
    // The settings are loaded whole and one value is replaced, so the others are written back as
    // they were; nothing is written when the resolution is unchanged.
    if (print.jpeg.dotsPerInch != dpiEdit->spinValue()) {
        print.jpeg.dotsPerInch = dpiEdit->spinValue();
        savePrintSettings(*m_store, print);
    }

    // showEditor() takes no arguments: the shared model carries the page to the editor and must be
    // complete before the call. The empty file name keeps a previously used template from being
    // attached to the new page.
    m_model.mode = Mode::Create;
    m_model.largeur = widthEdit->spinValue();
    m_model.hauteur = heightEdit->spinValue();
    m_model.epaisseur = kDefaultThickness;
    m_model.couleur = kRed;
    m_model.templatefilename.clear();

    // The dialog stays under the editor, disabled, until the editor closes.
    setEnabled(false);
    m_editor.showEditor();
    // The same dialog object serves every opening, so it must be enabled again before it closes.
    setEnabled(true);
    accept();
}

void PageSizeDialog::showEvent(QShowEvent *event)
{
    // Read again at each showing, because the dialog outlives its openings and the stored
    // resolution may have changed in between.
    takeSettings();
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

} // namespace mirale
