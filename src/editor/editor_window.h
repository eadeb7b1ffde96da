// SPDX-License-Identifier: MIT
#pragma once

#include "editing/edit_action.h"
#include "editor/package_commands.h"
#include "model/cell_bounds.h"
#include "model/print_settings.h"
#include "model/print_units.h"
#include "model/template_model.h"
#include "view/line_index.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSettings;
class QSlider;
class QTimer;
class QUndoStack;
class QWidget;

namespace mirale {

class Canvas;
class FramingGesture;
class Prompts;
class ScrollBox;
class SpinEdit;
class WorkingPlace;

// The editor window: a control panel over the scrolled canvas. Each opening
// sets itself up for the model's mode once; closing releases the photos. The
// commands themselves run over the model and the prompts (template_commands,
// photo_commands, package_commands, canvas_press); the window keeps the
// widgets, their enabling and the repaints.
//
// designer name  | member               | what it does
// Form2          | (the window)         | maximised and modal
// Panel1         | panel                | the controls above the page
// Label1         | colourLabel          | "Couleur des traits : "
// Label2         | thicknessLabel       | "Epaisseur : "
// Label3         | zoomLabel            | "Zoom :"
// Label4         | fileNameLabel        | the template's file
// Button1        | saveTemplateButton   | "Enregistrer le template" (Ctrl+S)
// Button2        | saveTemplateAsButton | "Enregistrer sous le template" (Ctrl+Maj+S)
// Button3        | saveResultButton     | "Enregistrer l'image résultante"
// Button4        | exportPackageButton  | "Exporter un fichier  modifiable"
// Button5        | importPackageButton  | "Importer un fichier modifiable"
// TrackBar1      | zoomSlider           | zoom, 10 to 100 % (Ctrl+Plus, Ctrl+Minus)
// RadioGroup1    | actionGroup          | "Action": what a press on the page does
// ColorBox1      | colourBox            | the lines' colour
// SpinEdit1      | thicknessEdit        | the lines' thickness, 1 to 200
// ScrollBox1     | scrollBox            | scrolls the page
// PaintBox1      | canvas               | the page
// Controls added since the designer, named for what they do:
// smoothingCheckBox   | smoothingBox        | "Lissage des photos (qualité d'impression)", filling mode
// printSettingsButton | printSettingsButton | "Réglages d'impression…", filling mode
// printButton         | printButton         | "Imprimer…" the page (Ctrl+P), filling mode
// undoButton          | undoButton          | "Annuler" the last change (Ctrl+Z), every mode
// redoButton          | redoButton          | "Rétablir" it (Ctrl+Y, Ctrl+Maj+Z), every mode
// positionLabel       | positionLabel       | where the mouse is on the page, editing modes
//
// Each opening has its own history of changes; closing with changes not
// saved asks first (close_commands). Escape never closes the editor.
class EditorWindow : public QDialog
{
    Q_OBJECT
public:
    EditorWindow(TemplateModel &model, Prompts &prompts, QWidget *parent = nullptr);
    ~EditorWindow() override;

    // Shows the editor maximised and modal; returns when it closes.
    int showEditor();
    // The next opening (Edit or Fill) takes `templatePath` instead of asking
    // for a template, then, in the filling mode, imports `packagePath` when
    // given. An empty template path still asks.
    void openWith(const QString &templatePath, const QString &packagePath = {});

    // Set-up of an opening for the model's mode: a new page, or a template
    // asked for and loaded (the editor closes when it cannot be read).
    void setUpForMode();
    // Closing: the photos are released.
    void releasePhotos();
    void paintCanvas(QPainter &painter, const QRect &exposed);
    // A press at surface position (x, y) of the canvas, any button and keys;
    // in the filling mode the right button on a photo opens its menu instead.
    // In the editing modes, Shift asks for an adding action's exact position
    // and the right button opens the cell's menu ("Diviser en parts égales…").
    void onCanvasPressed(int x, int y, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The mouse over the page at surface position (x, y), (-1, -1) when it
    // left: in the editing modes its position is shown, and the line the
    // selected adding action would add, as a faint guide.
    void onCanvasHover(int x, int y);
    // The tooltip at surface position (x, y): in the filling mode, over a
    // photo that prints below the resolution asked, the warning.
    QString tipAt(int x, int y) const;
    // "Diviser en parts égales…" at surface position (x, y).
    void splitCellAt(int x, int y);
    // "Retirer la photo" at surface position (x, y): the topmost photo there.
    void removePhotoAt(int x, int y);
    // Files dropped at surface position (x, y): in the filling mode they
    // fill the cell there and the next empty ones, as the photo dialog's.
    void dropPhotos(const QStringList &paths, int x, int y);
    // A photo dragged with the mouse from surface position (fromX, fromY)
    // to (toX, toY) in the filling mode: moved there, or swapped.
    void dragPhoto(int fromX, int fromY, int toX, int toY);
    // The mouse at (x, y) while a photo dragged from (fromX, fromY) is held:
    // inside its own cell the photo moves in the cell (a preview), outside
    // it the photo is about to go to another cell.
    void dragMoved(int fromX, int fromY, int x, int y);
    // Ctrl+wheel at surface position (x, y) in the filling mode: the photo
    // there zooms in or out around the mouse (a preview; the photo is fitted
    // once the wheel rests). Returns whether a photo was there.
    bool zoomPhotoAt(int x, int y, int delta);
    // The framing being shown (a drag or a zoom), made for good now.
    void commitFraming();
    // "Recentrer" at surface position (x, y).
    void recentrePhotoAt(int x, int y);
    void onZoomChanged();
    void onColourChosen();
    void onThicknessChanged();
    void saveTemplate();
    void saveTemplateAs();
    void saveResultImage();
    void printPage();
    void exportPackage();
    void importPackage();
    void onSmoothingClicked(bool checked);
    void editPrintSettings();

    // The zoom ratio: the slider's position / 100.
    double ratio() const;
    // Invalidates the whole canvas and redraws it before returning.
    void repaintCanvas();
    // How many times a handler asked for a repaint (tests read it).
    int repaintCount() const { return m_repaints; }
    // Selects `couleur` in the colour list, or nothing when it is not listed.
    void selectColour(Colour value);

    TemplateModel &model() { return m_model; }
    // This opening's changes, for "Annuler" and "Rétablir".
    QUndoStack &history() { return *m_history; }
    // This editor's own working place for the packages, made on first use
    // (throws Error when it cannot be) and removed with the editor.
    WorkingPlace &workingPlace();
    // The print settings in use, read from the user's settings when the
    // editor is made and stored again at each change.
    const PrintSettings &printSettings() const { return m_print; }
    // Where the print settings are remembered (tests give a file of their own).
    void setPrintStore(std::unique_ptr<QSettings> store);
    // The user's settings the editor reads and writes: the print settings and
    // the recent templates.
    QSettings &settingsStore() { return *m_printStore; }
    Prompts &prompts() { return m_prompts; }

    QWidget *panel;
    QLabel *colourLabel, *thicknessLabel, *zoomLabel, *fileNameLabel, *positionLabel;
    QPushButton *saveTemplateButton, *saveTemplateAsButton, *saveResultButton, *exportPackageButton,
        *importPackageButton, *printSettingsButton, *printButton, *undoButton, *redoButton;
    // "Annuler ..." and "Rétablir ..." naming the change (keys, buttons and the
    // photo menu run them; the controls and the page follow), and the photo
    // menu's "Retirer la photo".
    QAction *undoAction, *redoAction, *removePhotoAction, *recentreAction;
    QCheckBox *smoothingBox;
    QSlider *zoomSlider;
    QGroupBox *actionGroup;
    QButtonGroup *actionButtons;
    QComboBox *colourBox;
    SpinEdit *thicknessEdit;
    ScrollBox *scrollBox;
    Canvas *canvas;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPanel();
    void buildActionGroup();
    void connectControls();
    void addShortcuts();
    void buildHistory();
    // The controls and the page follow the model after an undo or a redo.
    void showHistoryState();
    void undoStep();
    void redoStep();
    void showPhotoMenu(int x, int y);
    void showCellMenu(int x, int y);
    // The surface rectangle the guide covers (empty without one).
    QRect guideRect() const;
    void activateOnce();
    void arrangePanel();
    void showControlsForMode();
    void updateCanvasSize();
    void paintPlacedPhotos();
    EditAction selectedAction() const;
    void showTemplateName();
    void showPrintSettings();
    // Runs a package command with both package buttons and the other
    // command's button disabled meanwhile.
    template<typename Command>
    void withButtonsDisabled(QPushButton *a, QPushButton *b, Command command);

    TemplateModel &m_model;
    // The model's lines by position, so that a paint draws only those in
    // its exposed area. The model is a plain value that the windows share
    // by reference and that changes in many places (the editing actions,
    // loading, clearing, callers holding model()), so rather than trusting
    // each of them to say so, every paint checks the index against the
    // model's lines (a comparison, far cheaper than drawing them) and builds
    // it again only when they differ: it can never fall behind.
    LineIndex m_lineIndex;
    // The page's cells (pageCells), made again with the line index.
    std::vector<CellBounds> m_cells;
    Prompts &m_prompts;
    QUndoStack *m_history;
    // Set while the controls are brought back to the model: their handlers
    // then change nothing.
    bool m_showingModel = false;
    bool m_activatedThisOpening = false;
    int m_repaints = 0;
    commands::PlaceHolder m_place;
    // A photo being framed with the mouse, shown from its preview while
    // `m_showFraming`; a zoom is made for good when `m_zoomRest` runs out.
    std::unique_ptr<FramingGesture> m_framing;
    bool m_showFraming = false;
    bool m_committingFraming = false;
    QPoint m_lastDrag;
    QTimer *m_zoomRest;
    // The line the selected adding action would add under the mouse.
    std::optional<ligne> m_guide;
    PageUnit m_pageUnit = PageUnit::Pixels; // the size dialog's, for the mouse position
    std::unique_ptr<QSettings> m_printStore;
    PrintSettings m_print;
    // Files the next opening takes without asking (openWith).
    QString m_givenTemplate, m_givenPackage;
};

} // namespace mirale
