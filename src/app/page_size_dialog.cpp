// SPDX-License-Identifier: MIT
#include "app/page_size_dialog.h"

#include "app/centred.h"
#include "editor/designer_layout.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"
#include "io/print_settings_store.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace mirale {

namespace {

// A format's name in the user's language; a landscape twin made from its
// format ("10 × 15 cm paysage") is named from the format's.
QString shownPresetName(const QString &nom)
{
    const QByteArray key = nom.toUtf8();
    QString shown = QCoreApplication::translate("print_units", key.constData());
    static const QString suffix = QStringLiteral(" paysage");
    if (shown != nom || !nom.endsWith(suffix))
        return shown;
    const QByteArray format = nom.chopped(suffix.size()).toUtf8();
    return QCoreApplication::translate("page_size_dialog", "%1 paysage")
        .arg(QCoreApplication::translate("print_units", format.constData()));
}

// Wide enough for any size the pixel fields can take at any resolution; what
// is beyond their range is refused with a message rather than cut short here.
constexpr double kMaxSizeInUnit = 9999999;

// The captions, in the order of the designer's form; each sits on the line of
// its field, just before or after it (Label1 at its designer place).
struct Caption
{
    const char *name;
    const char *text;
    const char *field;
    bool before;
};
const Caption kCaptions[] = {
    {"Label1", QT_TRANSLATE_NOOP("page_size_dialog", "Définition de la taille du template :"), nullptr, false},
    {"Label2", QT_TRANSLATE_NOOP("page_size_dialog", "Largeur :"), "SpinEdit1", true},
    {"Label3", QT_TRANSLATE_NOOP("page_size_dialog", "Hauteur :"), "SpinEdit2", true},
    {"PresetLabel", QT_TRANSLATE_NOOP("page_size_dialog", "Format :"), "PresetBox", true},
    {"WidthPixels", "pixels", "SpinEdit1", false},
    {"HeightPixels", "pixels", "SpinEdit2", false},
    {"UnitLabel", QT_TRANSLATE_NOOP("page_size_dialog", "Unité :"), "UnitBox", true},
    {"DpiLabel", QT_TRANSLATE_NOOP("page_size_dialog", "Résolution :"), "DpiEdit", true},
    {"DpiUnit", "dpi", "DpiEdit", false},
};

// The pixel fields and the buttons keep their places from the first version
// of this dialog; the size on paper sits beside them.
const DesignerPlace kPlaces[] = {
    {"Label1", 56, 24, 163, 13},        {"PresetBox", 186, 62, 225, 22},    {"SpinEdit1", 186, 117, 121, 22},
    {"WidthInUnit", 366, 117, 110, 22}, {"SpinEdit2", 188, 173, 121, 22},   {"HeightInUnit", 366, 173, 110, 22},
    {"UnitBox", 186, 224, 121, 22},     {"Button1", 336, 224, 75, 25},      {"DpiEdit", 186, 266, 121, 22},
    {"Button2", 336, 266, 75, 25},      {"MessageLabel", 56, 304, 420, 26},
};

// A label on the line of `field`, just before or after it.
void beside(QLabel *label, const QWidget *field, bool before)
{
    label->adjustSize();
    const int x = before ? field->x() - label->width() - 6 : field->x() + field->width() + 6;
    label->move(x, field->y() + (field->height() - label->height()) / 2);
}

} // namespace

PageSizeDialog::PageSizeDialog(TemplateModel &model, EditorWindow &editor, QWidget *parent)
    : QDialog(parent), m_model(model), m_editor(editor), m_store(userSettings())
{
    setObjectName(QStringLiteral("Form3"));
    setFont(windowFont());
    setWindowTitle(QCoreApplication::translate("page_size_dialog", "Définition de la taille du template"));
    // A fixed dialog with no title-bar buttons: only OK and Annuler close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(520, 340);
    setModal(true);

    buildControls();
    setUpFields();
    arrange();
    takeSettings();
    connectControls();
}

void PageSizeDialog::buildControls()
{
    for (const Caption &caption : kCaptions)
        named(new QLabel(QCoreApplication::translate("page_size_dialog", caption.text), this), caption.name);
    m_widthEdit = named(new SpinEdit(kMinPageSide, kMaxPageSide, 1000, this), "SpinEdit1");
    m_heightEdit = named(new SpinEdit(kMinPageSide, kMaxPageSide, 1500, this), "SpinEdit2");
    m_okButton = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    m_cancelButton = named(new QPushButton(tr("Annuler"), this), "Button2");
    m_presetBox = named(new QComboBox(this), "PresetBox");
    m_widthInUnitEdit = named(new QDoubleSpinBox(this), "WidthInUnit");
    m_heightInUnitEdit = named(new QDoubleSpinBox(this), "HeightInUnit");
    m_unitBox = named(new QComboBox(this), "UnitBox");
    m_dpiEdit =
        named(new SpinEdit(limits::kMinDotsPerInch, limits::kMaxDotsPerInch, kDefaultDotsPerInch, this), "DpiEdit");
    m_messageLabel = named(new QLabel(this), "MessageLabel");
}

void PageSizeDialog::setUpFields()
{
    m_presetBox->addItem(tr("Personnalisé"));
    for (const PagePreset &preset : pagePresets())
        m_presetBox->addItem(shownPresetName(preset.nom));
    m_presetBox->setMaxVisibleItems(m_presetBox->count());
    for (PageUnit unit : kPageUnits)
        m_unitBox->addItem(unitName(unit));
    for (QDoubleSpinBox *field : {m_widthInUnitEdit, m_heightInUnitEdit}) {
        field->setRange(0, kMaxSizeInUnit);
        field->setAlignment(Qt::AlignRight);
    }
    QPalette red = m_messageLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_messageLabel->setPalette(red);
    m_messageLabel->setWordWrap(true);
    m_okButton->setDefault(true);
}

void PageSizeDialog::arrange()
{
    placeControls(*this, kPlaces);
    for (const Caption &caption : kCaptions)
        if (caption.field)
            beside(findChild<QLabel *>(QLatin1String(caption.name)), findChild<QWidget *>(QLatin1String(caption.field)),
                   caption.before);
    QWidget *const order[] = {m_presetBox, m_widthEdit, m_heightEdit, m_widthInUnitEdit, m_heightInUnitEdit,
                              m_unitBox,   m_dpiEdit,   m_okButton,   m_cancelButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void PageSizeDialog::connectControls()
{
    connect(m_widthEdit, &QSpinBox::textChanged, this, &PageSizeDialog::onPixelsTyped);
    connect(m_heightEdit, &QSpinBox::textChanged, this, &PageSizeDialog::onPixelsTyped);
    connect(m_widthInUnitEdit, &QDoubleSpinBox::valueChanged, this, &PageSizeDialog::onSizeInUnitTyped);
    connect(m_heightInUnitEdit, &QDoubleSpinBox::valueChanged, this, &PageSizeDialog::onSizeInUnitTyped);
    connect(m_presetBox, &QComboBox::currentIndexChanged, this, &PageSizeDialog::onPresetChosen);
    connect(m_unitBox, &QComboBox::currentIndexChanged, this, &PageSizeDialog::onUnitChosen);
    connect(m_dpiEdit, &QSpinBox::textChanged, this, &PageSizeDialog::onDpiChanged);
    connect(m_okButton, &QPushButton::clicked, this, &PageSizeDialog::createPage);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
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

PageUnit PageSizeDialog::unit() const { return kPageUnits[std::max(0, m_unitBox->currentIndex())]; }

int PageSizeDialog::dotsPerInch() const
{
    return std::clamp(m_dpiEdit->spinValue(), limits::kMinDotsPerInch, limits::kMaxDotsPerInch);
}

void PageSizeDialog::takeSettings()
{
    const int dpi = newPageDotsPerInch(*m_store);
    const PageUnit stored = loadPageUnit(*m_store);
    m_updating = true;
    m_unitBox->setCurrentIndex(static_cast<int>(std::ranges::find(kPageUnits, stored) - std::begin(kPageUnits)));
    if (dpi != dotsPerInch() || m_paperWidth <= 0) {
        // The first time, or another resolution: the pixels stay, their size
        // on paper follows.
        m_dpiEdit->setSpinValue(dpi);
        m_presetBox->setCurrentIndex(0);
        m_presetShown = 0;
        m_paperWidth = fromPixels(m_widthEdit->spinValue(), PageUnit::Inches, dotsPerInch());
        m_paperHeight = fromPixels(m_heightEdit->spinValue(), PageUnit::Inches, dotsPerInch());
    }
    m_updating = false;
    m_messageLabel->clear();
    showSizeInUnit();
}

void PageSizeDialog::showSizeInUnit()
{
    const PageUnit u = unit();
    m_updating = true;
    for (QDoubleSpinBox *field : {m_widthInUnitEdit, m_heightInUnitEdit}) {
        field->setDecimals(unitDecimals(u));
        field->setSingleStep(u == PageUnit::Millimetres ? 1.0 : 0.1);
        field->setSuffix(QLatin1Char(' ') + unitName(u));
        field->setVisible(u != PageUnit::Pixels);
    }
    m_widthInUnitEdit->setValue(shownSize(fromInches(m_paperWidth, u, dotsPerInch()), u));
    m_heightInUnitEdit->setValue(shownSize(fromInches(m_paperHeight, u, dotsPerInch()), u));
    m_updating = false;
}

bool PageSizeDialog::pixelsFromPaper(double widthInches, double heightInches)
{
    const int dpi = dotsPerInch();
    const int width = toPixels(widthInches, PageUnit::Inches, dpi);
    const int height = toPixels(heightInches, PageUnit::Inches, dpi);
    const QString problem = pageSideProblem(width, height, dpi);
    m_messageLabel->setText(problem);
    if (!problem.isEmpty())
        return false;
    m_updating = true;
    m_widthEdit->setSpinValue(width);
    m_heightEdit->setSpinValue(height);
    m_updating = false;
    return true;
}

void PageSizeDialog::onPixelsTyped()
{
    if (m_updating)
        return;
    m_paperWidth = fromPixels(m_widthEdit->spinValue(), PageUnit::Inches, dotsPerInch());
    m_paperHeight = fromPixels(m_heightEdit->spinValue(), PageUnit::Inches, dotsPerInch());
    m_messageLabel->clear();
    m_updating = true;
    m_presetBox->setCurrentIndex(0);
    m_presetShown = 0;
    m_updating = false;
    showSizeInUnit();
}

void PageSizeDialog::onSizeInUnitTyped()
{
    if (m_updating)
        return;
    m_paperWidth = toInches(m_widthInUnitEdit->value(), unit(), dotsPerInch());
    m_paperHeight = toInches(m_heightInUnitEdit->value(), unit(), dotsPerInch());
    m_updating = true;
    m_presetBox->setCurrentIndex(0);
    m_presetShown = 0;
    m_updating = false;
    pixelsFromPaper(m_paperWidth, m_paperHeight);
}

void PageSizeDialog::onPresetChosen(int index)
{
    if (m_updating || index <= 0) {
        if (!m_updating)
            m_presetShown = 0;
        return;
    }
    const PagePreset &preset = pagePresets()[static_cast<std::size_t>(index - 1)];
    const double width = toInches(preset.largeurMm, PageUnit::Millimetres, dotsPerInch());
    const double height = toInches(preset.hauteurMm, PageUnit::Millimetres, dotsPerInch());
    if (!pixelsFromPaper(width, height)) {
        // Refused: everything stays as it was, the message says why.
        m_updating = true;
        m_presetBox->setCurrentIndex(m_presetShown);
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
    m_widthEdit->setSpinValue(m_widthEdit->spinValue());
    m_heightEdit->setSpinValue(m_heightEdit->spinValue());

    // The resolution chosen for the page is the one its result declares.
    PrintSettings print = loadPrintSettings(*m_store);
    if (print.jpeg.dotsPerInch != m_dpiEdit->spinValue()) {
        print.jpeg.dotsPerInch = m_dpiEdit->spinValue();
        savePrintSettings(*m_store, print);
    }

    m_model.mode = Mode::Create;
    m_model.largeur = m_widthEdit->spinValue();
    m_model.hauteur = m_heightEdit->spinValue();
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
    // Read again at each showing, because the dialog outlives its openings and the stored
    // resolution may have changed in between.
    takeSettings();
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

} // namespace mirale
