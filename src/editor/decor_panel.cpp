// SPDX-License-Identifier: MIT
#include "editor/decor_panel.h"

#include "editor/colour_choice.h"
#include "editor/decor_commands.h"
#include "io/template_file.h"
#include "view/named_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace mirale {

namespace {

enum class Kind { List, Button, Colour, Length, Points, Choice, Font, Check, Line, Note, Values };
// Which rows of the list show a control: always, or the properties of one kind of row.
enum class Page { Always, Background, Photos, Overlay, Text };

} // namespace

struct DecorControl
{
    const char *name;
    Kind kind;
    const char *label; // before the field; empty for none
    const char *caption; // a button's or box's; a choice's items, split by '|'
    Page page;
    DecorField field = DecorField::None;
    DecorCommand command = DecorCommand::None;
};

namespace {

using F = DecorField;
using C = DecorCommand;

// The panel from top to bottom: the list and its buttons, then each kind of
// row's properties, then the project's values.
const DecorControl kControls[] = {
    {"decorLayerList", Kind::List, "", "", Page::Always, F::Layer},
    {"decorAddImageButton", Kind::Button, "", QT_TRANSLATE_NOOP("decor_panel", "Ajouter une image…"), Page::Always,
     F::None, C::AddImage},
    {"decorAddTextButton", Kind::Button, "", QT_TRANSLATE_NOOP("decor_panel", "Ajouter un texte"), Page::Always,
     F::None, C::AddText},
    {"decorRemoveButton", Kind::Button, "", QT_TRANSLATE_NOOP("decor_panel", "Supprimer"), Page::Always, F::None,
     C::Remove},
    {"decorRaiseButton", Kind::Button, "", QT_TRANSLATE_NOOP("decor_panel", "Monter"), Page::Always, F::None, C::Raise},
    {"decorLowerButton", Kind::Button, "", QT_TRANSLATE_NOOP("decor_panel", "Descendre"), Page::Always, F::None,
     C::Lower},
    {"backgroundColourButton", Kind::Colour, QT_TRANSLATE_NOOP("decor_panel", "Couleur du fond :"),
     QT_TRANSLATE_NOOP("decor_panel", "Choisir…"), Page::Background, F::None, C::BackgroundColour},
    {"backgroundImageButton", Kind::Button, QT_TRANSLATE_NOOP("decor_panel", "Image du fond :"),
     QT_TRANSLATE_NOOP("decor_panel", "Choisir une image…"), Page::Background, F::None, C::BackgroundImage},
    {"backgroundFitBox", Kind::Choice, QT_TRANSLATE_NOOP("decor_panel", "Disposition :"),
     QT_TRANSLATE_NOOP("decor_panel", "Couvrir|Ajuster|Mosaïque"), Page::Background, F::BackgroundFit},
    {"backgroundRemoveImageButton", Kind::Button, "", QT_TRANSLATE_NOOP("decor_panel", "Retirer l'image"),
     Page::Background, F::None, C::RemoveBackgroundImage},
    {"photoMarginEdit", Kind::Length, QT_TRANSLATE_NOOP("decor_panel", "Marge des photos :"), "", Page::Photos,
     F::Margin},
    {"borderWidthEdit", Kind::Length, QT_TRANSLATE_NOOP("decor_panel", "Bordure :"), "", Page::Photos, F::BorderWidth},
    {"borderColourButton", Kind::Colour, QT_TRANSLATE_NOOP("decor_panel", "Couleur de la bordure :"),
     QT_TRANSLATE_NOOP("decor_panel", "Choisir…"), Page::Photos, F::None, C::BorderColour},
    {"cornerRadiusEdit", Kind::Length, QT_TRANSLATE_NOOP("decor_panel", "Coins arrondis :"), "", Page::Photos,
     F::Radius},
    {"overlaySourceLabel", Kind::Note, QT_TRANSLATE_NOOP("decor_panel", "Fichier :"), "", Page::Overlay},
    {"textEdit", Kind::Line, QT_TRANSLATE_NOOP("decor_panel", "Texte :"), "", Page::Text, F::Text},
    {"textFieldsLabel", Kind::Note, "", QT_TRANSLATE_NOOP("decor_panel", "Champs : {date}, {heure}, {nom}, {mot}"),
     Page::Text},
    {"textFontBox", Kind::Font, QT_TRANSLATE_NOOP("decor_panel", "Police :"), "", Page::Text, F::Family},
    {"textPointsEdit", Kind::Points, QT_TRANSLATE_NOOP("decor_panel", "Taille :"), "", Page::Text, F::Points},
    {"textColourButton", Kind::Colour, QT_TRANSLATE_NOOP("decor_panel", "Couleur du texte :"),
     QT_TRANSLATE_NOOP("decor_panel", "Choisir…"), Page::Text, F::None, C::TextColour},
    {"textBoldBox", Kind::Check, "", QT_TRANSLATE_NOOP("decor_panel", "Gras"), Page::Text, F::Bold},
    {"textItalicBox", Kind::Check, "", QT_TRANSLATE_NOOP("decor_panel", "Italique"), Page::Text, F::Italic},
    {"textAlignmentBox", Kind::Choice, QT_TRANSLATE_NOOP("decor_panel", "Alignement :"),
     QT_TRANSLATE_NOOP("decor_panel", "À gauche|Centré|À droite"), Page::Text, F::Alignment},
    {"textRotationBox", Kind::Choice, QT_TRANSLATE_NOOP("decor_panel", "Rotation :"), "0°|90°|180°|270°", Page::Text,
     F::Rotation},
    {"valuesTable", Kind::Values, QT_TRANSLATE_NOOP("decor_panel", "Valeurs du projet :"), "", Page::Always, F::Value},
};

// The buttons that read a picture, held back while work runs.
const char *const kPictureButtons[] = {"decorAddImageButton", "backgroundImageButton"};

template<typename T>
T &child(const QWidget &panel, const char *name)
{
    auto *found = panel.findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(found, "DecorPanel", name);
    return *found;
}

QString layerCaption(const Layer &layer)
{
    if (const auto *overlay = std::get_if<OverlayLayer>(&layer))
        return QCoreApplication::translate("decor_panel", "Image : %1").arg(QFileInfo(overlay->source).fileName());
    QString text = std::get<TextLayer>(layer).text.simplified();
    if (text.size() > 30)
        text = text.left(29) + QStringLiteral("…");
    return QCoreApplication::translate("decor_panel", "Texte : %1").arg(text);
}

Page pageOf(const Decor &decor, int row)
{
    if (row == 0)
        return Page::Background;
    if (row == 1)
        return Page::Photos;
    const auto index = std::size_t(row - kFirstLayerRow);
    if (row < kFirstLayerRow || index >= decor.layers.size())
        return Page::Always;
    return std::holds_alternative<OverlayLayer>(decor.layers[index]) ? Page::Overlay : Page::Text;
}

// A step of the lengths' arrows: a pixel, half a millimetre, or about as much.
double lengthStep(PageUnit unit)
{
    switch (unit) {
    case PageUnit::Pixels:
        return 1;
    case PageUnit::Millimetres:
        return 0.5;
    case PageUnit::Centimetres:
        return 0.05;
    case PageUnit::Inches:
        return 0.02;
    }
    return 1;
}

void setSwatch(QWidget &button, Colour colour)
{
    static_cast<QPushButton &>(button).setIcon(colourSwatch(toQColor(colour, button.palette())));
    button.setToolTip(colourText(colour));
}

} // namespace

DecorPanel::DecorPanel(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("decorPanel"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(300);
    setMaximumWidth(360);
    build();
}

QWidget *DecorPanel::make(const DecorControl &c)
{
    const QString caption = QCoreApplication::translate("decor_panel", c.caption);
    switch (c.kind) {
    case Kind::List: {
        auto *list = new QListWidget;
        list->setMaximumHeight(150);
        return list;
    }
    case Kind::Button:
    case Kind::Colour: {
        auto *button = new QPushButton(caption);
        button->setAutoDefault(false);
        return button;
    }
    case Kind::Length: {
        // Told once typed (Entrée, or the field left) or stepped: the photos are fitted again each time.
        auto *length = new QDoubleSpinBox;
        length->setKeyboardTracking(false);
        return length;
    }
    case Kind::Points: {
        auto *points = new QDoubleSpinBox;
        points->setRange(1, 1000);
        points->setDecimals(1);
        points->setSuffix(QStringLiteral(" pt"));
        return points;
    }
    case Kind::Choice: {
        auto *box = new QComboBox;
        box->addItems(caption.split(QLatin1Char('|')));
        return box;
    }
    case Kind::Font:
        return new QFontComboBox;
    case Kind::Check:
        return new QCheckBox(caption);
    case Kind::Line:
        return new QLineEdit;
    case Kind::Note: {
        auto *note = new QLabel(caption);
        note->setWordWrap(true);
        return note;
    }
    case Kind::Values: {
        auto *table = new QTableWidget(0, 2);
        table->setHorizontalHeaderLabels({tr("Mot"), tr("Valeur")});
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setMinimumHeight(110);
        return table;
    }
    }
    return nullptr;
}

void DecorPanel::build()
{
    auto *inside = new QWidget;
    auto *column = new QVBoxLayout(inside);
    auto *group = new QGroupBox(tr("Décor"));
    group->setObjectName(QStringLiteral("decorGroup"));
    column->addWidget(group);
    column->addStretch();
    m_form = new QFormLayout(group);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const DecorControl &c : kControls) {
        QWidget *w = make(c);
        w->setObjectName(QLatin1String(c.name));
        if (*c.label) {
            auto *label = new QLabel(QCoreApplication::translate("decor_panel", c.label));
            label->setObjectName(QLatin1String(c.name) + QStringLiteral("Label"));
            m_form->addRow(label, w);
        } else {
            m_form->addRow(w);
        }
        connectField(w, c);
    }
    setWidget(inside);
    showRows(-1, Decor{});
}

void DecorPanel::connectField(QWidget *w, const DecorControl &c)
{
    const DecorField field = c.field;
    if (c.command != DecorCommand::None) {
        connect(static_cast<QPushButton *>(w), &QPushButton::clicked, this,
                [this, command = c.command] { Q_EMIT commandClicked(command); });
        return;
    }
    switch (c.kind) {
    case Kind::List:
        connect(static_cast<QListWidget *>(w), &QListWidget::currentRowChanged, this,
                [this, field](int row) { tell(field, row); });
        break;
    case Kind::Length:
    case Kind::Points:
        connect(static_cast<QDoubleSpinBox *>(w), &QDoubleSpinBox::valueChanged, this, [this, field](double value) {
            tell(field, field == DecorField::Points ? QVariant(value) : QVariant(toPixels(value, m_unit, m_dpi)));
        });
        connect(static_cast<QDoubleSpinBox *>(w), &QDoubleSpinBox::editingFinished, this, &DecorPanel::editingEnded);
        break;
    case Kind::Choice:
        connect(static_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, this,
                [this, field](int index) { tell(field, index); });
        break;
    case Kind::Font:
        connect(static_cast<QFontComboBox *>(w), &QFontComboBox::currentFontChanged, this,
                [this, field](const QFont &font) { tell(field, font.family()); });
        break;
    case Kind::Check:
        connect(static_cast<QCheckBox *>(w), &QCheckBox::toggled, this, [this, field](bool on) { tell(field, on); });
        break;
    case Kind::Line:
        connect(static_cast<QLineEdit *>(w), &QLineEdit::textEdited, this,
                [this, field](const QString &text) { tell(field, text); });
        connect(static_cast<QLineEdit *>(w), &QLineEdit::editingFinished, this, &DecorPanel::editingEnded);
        break;
    case Kind::Values:
        connect(static_cast<QTableWidget *>(w), &QTableWidget::itemChanged, this,
                [this, field, table = static_cast<QTableWidget *>(w)](QTableWidgetItem *item) {
                    if (item->column() == 1 && table->item(item->row(), 0))
                        tell(field, QStringList{table->item(item->row(), 0)->text(), item->text()});
                });
        break;
    case Kind::Button:
    case Kind::Colour:
    case Kind::Note:
        break;
    }
}

void DecorPanel::tell(DecorField field, const QVariant &value)
{
    if (m_showing)
        return;
    if (field == DecorField::Layer)
        m_row = value.toInt();
    Q_EMIT fieldEdited(field, value);
}

void DecorPanel::setUnit(PageUnit unit, int dpi)
{
    m_unit = unit;
    m_dpi = dpi;
    const bool was = std::exchange(m_showing, true);
    for (const DecorControl &c : kControls) {
        if (c.kind != Kind::Length)
            continue;
        auto &field = child<QDoubleSpinBox>(*this, c.name);
        field.setDecimals(unitDecimals(unit));
        field.setSuffix(QStringLiteral(" ") + unitName(unit));
        field.setRange(0, fromPixels(kMaxPageSide / 2, unit, dpi));
        field.setSingleStep(lengthStep(unit));
    }
    m_showing = was;
}

void DecorPanel::showDecor(const Decor &decor, int row)
{
    const bool was = std::exchange(m_showing, true);
    m_row = row;
    showLayers(decor, row);
    showBackground(decor.background);
    showPhotoStyle(decor.photos);
    const Page page = pageOf(decor, row);
    if (page == Page::Overlay) {
        const auto &overlay = std::get<OverlayLayer>(decor.layers[std::size_t(row - kFirstLayerRow)]);
        child<QLabel>(*this, "overlaySourceLabel").setText(QFileInfo(overlay.source).fileName());
    } else if (page == Page::Text) {
        showText(std::get<TextLayer>(decor.layers[std::size_t(row - kFirstLayerRow)]));
    }
    showValues(decor);
    showRows(row, decor);
    m_showing = was;
}

void DecorPanel::showRows(int row, const Decor &decor)
{
    const Page page = pageOf(decor, row);
    for (const DecorControl &c : kControls)
        m_form->setRowVisible(&child<QWidget>(*this, c.name), c.page == Page::Always || c.page == page);
    const bool layer = page == Page::Overlay || page == Page::Text;
    const auto index = std::size_t(std::max(0, row - kFirstLayerRow));
    child<QWidget>(*this, "decorRemoveButton").setEnabled(layer);
    child<QWidget>(*this, "decorRaiseButton").setEnabled(layer && index + 1 < decor.layers.size());
    child<QWidget>(*this, "decorLowerButton").setEnabled(layer && index > 0);
    child<QWidget>(*this, "backgroundRemoveImageButton").setEnabled(!decor.background.image.isEmpty());
    child<QWidget>(*this, "backgroundFitBox").setEnabled(!decor.background.image.isEmpty());
}

void DecorPanel::showLayers(const Decor &decor, int row)
{
    auto &list = child<QListWidget>(*this, "decorLayerList");
    QStringList captions{tr("Fond"), tr("Photos")};
    for (const Layer &layer : decor.layers)
        captions << layerCaption(layer);
    while (list.count() > captions.size())
        delete list.takeItem(list.count() - 1);
    for (int i = 0; i < captions.size(); ++i) {
        if (i >= list.count())
            list.addItem(captions[i]);
        else if (list.item(i)->text() != captions[i])
            list.item(i)->setText(captions[i]);
    }
    list.setCurrentRow(row);
}

void DecorPanel::showBackground(const Background &background)
{
    setSwatch(child<QWidget>(*this, "backgroundColourButton"), background.colour);
    child<QComboBox>(*this, "backgroundFitBox").setCurrentIndex(int(background.fit));
    child<QPushButton>(*this, "backgroundImageButton")
        .setToolTip(background.source.isEmpty() ? QString() : QFileInfo(background.source).fileName());
}

void DecorPanel::showLength(const char *name, int pixels)
{
    auto &field = child<QDoubleSpinBox>(*this, name);
    // A value being typed that stands for the same pixels stays as typed.
    if (toPixels(field.value(), m_unit, m_dpi) != pixels)
        field.setValue(shownSize(fromPixels(pixels, m_unit, m_dpi), m_unit));
}

void DecorPanel::showPhotoStyle(const PhotoStyle &style)
{
    showLength("photoMarginEdit", style.margin);
    showLength("borderWidthEdit", style.borderWidth);
    showLength("cornerRadiusEdit", style.radius);
    setSwatch(child<QWidget>(*this, "borderColourButton"), style.borderColour);
}

void DecorPanel::showText(const TextLayer &text)
{
    auto &line = child<QLineEdit>(*this, "textEdit");
    if (line.text() != text.text)
        line.setText(text.text);
    auto &font = child<QFontComboBox>(*this, "textFontBox");
    if (font.currentFont().family() != text.family)
        font.setCurrentFont(QFont(text.family));
    auto &points = child<QDoubleSpinBox>(*this, "textPointsEdit");
    if (points.value() != text.points)
        points.setValue(text.points);
    setSwatch(child<QWidget>(*this, "textColourButton"), text.colour);
    child<QCheckBox>(*this, "textBoldBox").setChecked(text.bold);
    child<QCheckBox>(*this, "textItalicBox").setChecked(text.italic);
    child<QComboBox>(*this, "textAlignmentBox").setCurrentIndex(int(text.alignment));
    child<QComboBox>(*this, "textRotationBox").setCurrentIndex(std::clamp(text.quarterTurns, 0, 3));
}

void DecorPanel::showValues(const Decor &decor)
{
    auto &table = child<QTableWidget>(*this, "valuesTable");
    const QStringList words = commands::valueWords(decor);
    table.setRowCount(int(words.size()));
    for (int r = 0; r < words.size(); ++r) {
        const auto found = decor.values.find(words[r]);
        const QString value = found == decor.values.end() ? QString() : found->second;
        if (!table.item(r, 0) || table.item(r, 0)->text() != words[r]) {
            auto *word = new QTableWidgetItem(words[r]);
            word->setFlags(Qt::ItemIsEnabled);
            table.setItem(r, 0, word);
        }
        if (!table.item(r, 1))
            table.setItem(r, 1, new QTableWidgetItem(value));
        else if (table.item(r, 1)->text() != value)
            table.item(r, 1)->setText(value);
    }
}

void DecorPanel::setCommandsEnabled(bool enabled)
{
    for (const char *name : kPictureButtons)
        child<QWidget>(*this, name).setEnabled(enabled);
}

} // namespace mirale
