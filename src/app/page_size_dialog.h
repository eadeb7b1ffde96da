// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_units.h"
#include "model/template_model.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSettings;

namespace mirale {

class SpinEdit;
class EditorWindow;

// "Définition de la taille du template": the page size of a new template.
// "OK" stays open, disabled, under the editor it opens until that closes.
//
// The pixel fields are what the page gets. The size on paper (in the chosen
// unit, at the resolution) follows them, and drives them when it is typed, a
// format is chosen or the resolution changes. A size that would go beyond
// 100 to 10000 pixels leaves the pixel fields as they were and says why.
// The resolution starts at the print settings' one at each opening; the
// unit chosen last is remembered with them.
//
// designer name | member             | what it does
// Form3         | (the dialog)     |
// Label1        | (caption)          | "Définition de la taille du template :"
// Label2        | (caption)          | "Largeur :"
// Label3        | (caption)          | "Hauteur :"
// SpinEdit1     | m_widthEdit        | page width in template pixels, 100 to 10000
// SpinEdit2     | m_heightEdit       | page height in template pixels, 100 to 10000
// Button1       | m_okButton         | "OK": a new page of that size in the editor
// Button2       | m_cancelButton     | "Annuler"
// PresetLabel   | (caption)          | "Format :"
// PresetBox     | m_presetBox        | "Personnalisé", then the usual print formats
// WidthPixels   | (caption)          | "pixels" after the width
// HeightPixels  | (caption)          | "pixels" after the height
// WidthInUnit   | m_widthInUnitEdit  | the width in the unit (hidden in pixels)
// HeightInUnit  | m_heightInUnitEdit | the height in the unit (hidden in pixels)
// UnitLabel     | (caption)          | "Unité :"
// UnitBox       | m_unitBox          | pixels, mm, cm, pouces
// DpiLabel      | (caption)          | "Résolution :"
// DpiEdit       | m_dpiEdit          | pixels to the inch on paper, 1 to 65535
// DpiUnit       | (caption)          | "dpi"
// MessageLabel  | m_messageLabel     | why a size was refused, in red
class PageSizeDialog : public QDialog
{
    Q_OBJECT
public:
    PageSizeDialog(TemplateModel &model, EditorWindow &editor, QWidget *parent = nullptr);
    ~PageSizeDialog() override;

    // Where the print resolution is read and the unit remembered (tests give
    // a file of their own).
    void setSettingsStore(std::unique_ptr<QSettings> store);

    void createPage();
    PageUnit unit() const;
    int dotsPerInch() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void setUpFields();
    void arrange();
    void connectControls();
    void onPixelsTyped();
    void onSizeInUnitTyped();
    void onPresetChosen(int index);
    void onUnitChosen(int index);
    void onDpiChanged();
    // Sets the pixel fields to the paper size at the resolution, when they
    // stay within their range; says why not otherwise. False when refused.
    bool pixelsFromPaper(double widthInches, double heightInches);
    void showSizeInUnit();
    void takeSettings();

    TemplateModel &m_model;
    EditorWindow &m_editor;
    SpinEdit *m_widthEdit, *m_heightEdit;
    QPushButton *m_okButton, *m_cancelButton;
    QLabel *m_messageLabel;
    QComboBox *m_presetBox, *m_unitBox;
    QDoubleSpinBox *m_widthInUnitEdit, *m_heightInUnitEdit;
    SpinEdit *m_dpiEdit;
    std::unique_ptr<QSettings> m_store;
    // The size on paper in inches, as last chosen or typed (not rounded).
    double m_paperWidth = 0, m_paperHeight = 0;
    int m_presetShown = 0;
    bool m_updating = false;
};

} // namespace mirale
