// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "model/template_model.h"
#include "view/line_index.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace mirale {

class Canvas;
class Prompts;
class ScrollBox;
class SpinEdit;
class WorkingPlace;

// The editor window: a control panel over the scrolled canvas. Each opening
// sets itself up for the model's mode once (FormActivate); closing releases
// the photos (FormClose). Handlers are thin: the work is done by the core.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    TForm2(TemplateModel &model, Prompts &prompts, QWidget *parent = nullptr);
    ~TForm2() override;

    // Shows the editor maximised and modal; returns when it closes.
    int showEditor();

    // Handlers, named after their control and event.
    void FormActivate();
    void FormClose();
    void PaintBox1Paint(QPainter &painter, const QRect &exposed);
    void PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TrackBar1Change();
    void ColorBox1Change();
    void SpinEdit1Change();
    void Button1Click(); // Enregistrer le template
    void Button2Click(); // Enregistrer sous le template
    void Button3Click(); // Enregistrer l'image résultante
    void Button4Click(); // Exporter un fichier  modifiable
    void Button5Click(); // Importer un fichier modifiable

    // The zoom ratio: the slider's position / 100.
    double ratio() const;
    // Invalidates the whole canvas and redraws it before returning.
    void repaintCanvas();
    // How many times a handler asked for a repaint (tests read it).
    int repaintCount() const { return m_repaints; }
    // Selects `couleur` in the colour list, or nothing when it is not listed.
    void selectColour(Colour value);

    TemplateModel &model() { return m_model; }
    // This editor's own working place for the packages, made on first use
    // (throws Error when it cannot be) and removed with the editor.
    WorkingPlace &workingPlace();

    // Controls, named as in the designer.
    QWidget *Panel1;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    QSlider *TrackBar1;
    QGroupBox *RadioGroup1;
    QButtonGroup *RadioGroup1Items;
    QComboBox *ColorBox1;
    SpinEdit *SpinEdit1;
    ScrollBox *ScrollBox1;
    Canvas *PaintBox1;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void activateOnce();
    void arrangePanel();
    void updateCanvasSize();
    EditAction selectedAction() const;
    void showTemplateName();

    TemplateModel &m_model;
    // The model's lines by position, so that a paint draws only those in
    // its exposed area. The model is a plain value that the windows share
    // by reference and that changes in many places (the editing actions,
    // loading, clearing, callers holding model()), so rather than trusting
    // each of them to say so, every paint checks the index against the
    // model's lines (a comparison, far cheaper than drawing them) and builds
    // it again only when they differ: it can never fall behind.
    LineIndex m_lineIndex;
    Prompts &m_prompts;
    bool m_activatedThisOpening = false;
    bool m_closeAfterActivate = false;
    int m_repaints = 0;
    std::unique_ptr<WorkingPlace> m_place;
};

} // namespace mirale
