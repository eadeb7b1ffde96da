// SPDX-License-Identifier: MIT
#pragma once

#include "model/decor.h"
#include "model/print_units.h"

#include <QScrollArea>
#include <QVariant>

class QFormLayout;

namespace mirale {

// What a field of the Décor panel changes, told with its new value.
enum class DecorField {
    None,
    Layer, // the list's row (int): 0 "Fond", 1 "Photos", then each layer
    BackgroundFit, // BackgroundFit (int)
    Margin, // template pixels (int), as the next two
    BorderWidth,
    Radius,
    Text, // QString
    Family, // QString
    Points, // double
    Bold, // bool, as Italic
    Italic,
    Alignment, // TextAlignment (int)
    Rotation, // quarter turns (int)
    Value, // QStringList {word, value}
};

// What a button of the Décor panel asks for.
enum class DecorCommand {
    None,
    AddImage,
    AddText,
    Remove,
    Raise,
    Lower,
    BackgroundColour,
    BackgroundImage,
    RemoveBackgroundImage,
    BorderColour,
    TextColour,
};

struct DecorControl;

// The row of the list that shows layer `index`.
inline constexpr int kFirstLayerRow = 2;

// The Décor panel beside the page, in the filling mode (decorPanel): the
// page's layers in a list, the buttons that add, take out and order them,
// and the properties of the row chosen, every control made and captioned
// from one table (decor_panel.cpp). It only shows and tells: the window's
// DecorController makes the changes. Lengths show in the page's unit.
class DecorPanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit DecorPanel(QWidget *parent = nullptr);

    // The unit of the page's lengths and the print resolution they are read at.
    void setUnit(PageUnit unit, int dpi);
    // Shows `decor` with row `row` chosen (its properties under the list),
    // telling nothing back.
    void showDecor(const Decor &decor, int row);
    int row() const { return m_row; }
    // While work runs, the buttons that read a picture wait.
    void setCommandsEnabled(bool enabled);

Q_SIGNALS:
    void fieldEdited(mirale::DecorField field, const QVariant &value);
    void commandClicked(mirale::DecorCommand command);
    // A field left, or a choice made: the next change is a step of its own.
    void editingEnded();

private:
    void build();
    QWidget *make(const DecorControl &c);
    void connectField(QWidget *w, const DecorControl &c);
    void showRows(int row, const Decor &decor);
    void showLayers(const Decor &decor, int row);
    void showBackground(const Background &background);
    void showPhotoStyle(const PhotoStyle &style);
    void showText(const TextLayer &text);
    void showValues(const Decor &decor);
    void showLength(const char *name, int pixels);
    void tell(DecorField field, const QVariant &value);

    QFormLayout *m_form = nullptr;
    PageUnit m_unit = PageUnit::Pixels;
    int m_dpi = 300;
    int m_row = -1;
    bool m_showing = false; // the fields follow the model: they tell nothing
};

} // namespace mirale
