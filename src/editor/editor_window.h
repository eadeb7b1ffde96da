// SPDX-License-Identifier: MIT
#pragma once

#include "editor/decor_commands.h"
#include "editor/package_commands.h"
#include "editor/project_commands.h"
#include "editor/template_commands.h"
#include "model/print_settings.h"
#include "model/print_units.h"
#include "model/template_model.h"

#include <QDialog>
#include <QJsonObject>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QPushButton;
class QSettings;
class QUndoStack;

namespace mirale {

class BackgroundWork;
class Canvas;
class DecorController;
class DecorPanel;
class EditorPanel;
class HistoryActions;
class PageScene;
class PhotoFramingController;
class RecoveryKeeper;
class ScrollBox;
class Prompts;
class WorkingPlace;

// The editor window: a control panel over the scrolled canvas. Each opening
// sets itself up for the model's mode once; closing releases the photos. The
// commands themselves run over the model and the prompts (template_commands,
// photo_commands, package_commands, project_commands, canvas_press), their
// long work on BackgroundWork's workers; the framing of a photo with the
// mouse is PhotoFramingController's; the page on the canvas is PageScene's.
// The window keeps the controls, their enabling and the repaints. While
// work runs the commands that would conflict wait, and closing stops the
// work first. Tests and the description find the controls by designer name:
//
// designer name  | in code                  | what it does
// Form2          | EditorWindow             | maximised and modal
// Panel1         | EditorPanel              | the controls above the page (editor_panel.cpp's table)
// Label1         | panel                    | "Couleur des traits : "
// Label2         | panel                    | "Epaisseur : "
// Label3         | panel                    | "Zoom :"
// Label4         | panel                    | the template's file
// Button1        | panel → saveTemplate     | "Enregistrer le template" (Ctrl+S)
// Button2        | panel → saveTemplateAs   | "Enregistrer sous le template" (Ctrl+Maj+S)
// Button3        | panel → saveResultImage  | "Enregistrer l'image résultante"
// Button4        | panel → exportPackage    | "Exporter un fichier  modifiable"
// Button5        | panel → importPackage    | "Importer un fichier modifiable"
// TrackBar1      | panel → ratio()          | zoom, 10 to 100 % (Ctrl+Plus, Ctrl+Minus go on to 400 %)
// RadioGroup1    | panel                    | "Action": what a press on the page does
// ColorBox1      | panel → selectColour     | the lines' colour
// SpinEdit1      | panel                    | the lines' thickness, 1 to 200
// ScrollBox1     | ScrollBox                | scrolls the page
// PaintBox1      | Canvas                   | the page
// Controls added since the designer, named for what they do:
// smoothingCheckBox   | panel → switches smoothing  | "Lissage des photos (qualité d'impression)", filling mode
// printSettingsButton | panel → editPrintSettings   | "Réglages d'impression…", filling mode
// printButton         | panel → printPage           | "Imprimer…" the page (Ctrl+P), filling mode
// undoButton          | panel, HistoryActions       | "Annuler" the last change (Ctrl+Z), every mode
// redoButton          | panel, HistoryActions       | "Rétablir" it (Ctrl+Y, Ctrl+Maj+Z), every mode
// positionLabel       | panel                       | where the mouse is on the page, editing modes
// zoomLabel           | panel                       | the zoom beside the slider, "37 %", 1 to 400 %
// fitButton           | panel → fitPage             | "Ajuster à la fenêtre" (Ctrl+0); Ctrl+1 is 100 %
// realThicknessCheckBox | panel → PageScene          | "Épaisseur réelle": lines as thick as printed, remembered
// gridButton          | panel → makeGrid            | "Grille…": the whole page in rows × columns, editing modes
// projectSaveButton   | panel → saveProject         | "Enregistrer le projet" (Ctrl+S), filling mode
// projectSaveAsButton | panel → saveProjectAs       | "Enregistrer le projet sous…" (Ctrl+Maj+S), filling mode
// ColorBox1's last entry "Autre couleur…" → askOtherColour: the desktop's colour dialog (Prompts::askColour)
// The Décor panel beside the page, filling mode (decor_panel.cpp's table; DecorController makes the changes):
// decorPanel          | DecorPanel                  | the panel, its group "Décor"
// decorLayerList      | decor panel → select        | "Fond", "Photos", then each layer in drawing order
// decorAddImageButton | → addOverlayImage           | "Ajouter une image…" (OpenDecorDialog)
// decorAddTextButton  | → addText                   | "Ajouter un texte"
// decorRemoveButton   | → removeLayer               | "Supprimer" the layer chosen (Suppr on the page)
// decorRaiseButton    | → moveLayer +1              | "Monter": drawn later, over the next one
// decorLowerButton    | → moveLayer -1              | "Descendre"
// backgroundColourButton | → colour dialog          | "Couleur du fond :", "Fond" chosen
// backgroundImageButton  | → chooseBackgroundImage  | "Image du fond :" "Choisir une image…"
// backgroundFitBox       | decor panel              | "Disposition :" "Couvrir", "Ajuster", "Mosaïque"
// backgroundRemoveImageButton | decor panel         | "Retirer l'image"
// photoMarginEdit     | → setPhotoMargin            | "Marge des photos :" in the page's unit, "Photos" chosen
// borderWidthEdit     | decor panel                 | "Bordure :" its width, in the page's unit
// borderColourButton  | → colour dialog             | "Couleur de la bordure :"
// cornerRadiusEdit    | decor panel                 | "Coins arrondis :" their radius, in the page's unit
// overlaySourceLabel  | decor panel                 | "Fichier :" the image chosen's file
// textEdit            | decor panel                 | "Texte :" with {date}, {heure}, {nom}, {mot}
// textFontBox         | decor panel                 | "Police :" a font of the system
// textPointsEdit      | decor panel                 | "Taille :" in points
// textColourButton    | → colour dialog             | "Couleur du texte :"
// textBoldBox, textItalicBox | decor panel          | "Gras", "Italique"
// textAlignmentBox    | decor panel                 | "Alignement :" "À gauche", "Centré", "À droite"
// textRotationBox     | decor panel                 | "Rotation :" "0°" to "270°", by quarter turns
// valuesTable         | decor panel                 | "Valeurs du projet :" {nom} and each {mot} of the texts
//
// While the work has changes not saved, a recovery copy of it is kept
// (RecoveryKeeper); it goes once the work is saved or given up.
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
    // The next opening of a new page starts from `page` (its size, its
    // lines' thickness and colour, its lines: a ready template) rather than
    // a blank page: a new template without a file, unsaved from the start,
    // so that saving asks for a file and closing asks before losing it.
    void openNewPage(const TemplateModel &page);
    // The next opening takes the project at `path` (asked for when empty):
    // the page, its photos as framed and its print settings, the history
    // fresh and the work saved. A recovery copy (`recovered`) opens in the
    // mode it was written in, unsaved, and becomes this editor's own copy.
    void openProject(const QString &path, bool recovered = false);
    // The project file the work was last opened from or saved to.
    QString projectPath() const { return m_projectPath; }
    RecoveryKeeper &recovery() { return *m_recovery; }

    TemplateModel &model() { return m_model; }
    Prompts &prompts() { return m_prompts; }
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

    // The zoom ratio: the zoom in percent / 100 (the slider's position while
    // the user moves it; 1 to 400 % from the keys and the fit).
    double ratio() const;
    // "Ajuster à la fenêtre": the largest whole zoom at which the page lies
    // whole in the scroll box's visible area.
    void fitPage();
    // How many times the page was asked to repaint (tests read it).
    int repaintCount() const { return m_repaints; }
    // Whether a command's work runs now (its conflicting commands wait).
    bool isWorking() const { return !idle(); }
    // The tooltip at surface position (x, y): in the filling mode, over a
    // photo that prints below the resolution asked, the warning.
    QString tipAt(int x, int y) const;
    // The page as the canvas shows it (tests read its marks).
    const PageScene &scene() const { return *m_scene; }

public Q_SLOTS:
    // A press at surface position (x, y) of the canvas, any button and keys;
    // in the filling mode the right button on a photo opens its menu instead.
    // In the editing modes, Shift asks for an adding action's exact position
    // and the right button opens the cell's menu ("Diviser en parts égales…").
    void onCanvasPressed(int x, int y, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Files dropped at surface position (x, y): in the filling mode they
    // fill the cell there and the next empty ones, as the photo dialog's.
    void dropPhotos(const QStringList &paths, int x, int y);
    // "Diviser en parts égales…" at surface position (x, y).
    void splitCellAt(int x, int y);
    // "Grille…": the whole page cut into rows × columns (grid_commands.h).
    void makeGrid();
    // "Retirer la photo" at surface position (x, y): the topmost photo there.
    void removePhotoAt(int x, int y);
    // "Recentrer" at surface position (x, y).
    void recentrePhotoAt(int x, int y);
    // A turn, the mirror or a tone of the photo's menu at surface position (x, y).
    void changePhotoLookAt(int x, int y, commands::LookChange change);
    void saveTemplate();
    void saveTemplateAs();
    void saveResultImage();
    void saveProject();
    void saveProjectAs();
    void printPage();
    void exportPackage();
    void importPackage();
    void editPrintSettings();
    // Shows `value` in the colour list (an unnamed one as "$00BBGGRR").
    void selectColour(Colour value);
    // Invalidates the whole canvas; it repaints at the next turn of the loop.
    // The Décor panel follows the model's decor.
    void repaintCanvas();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void connectCanvas();
    void connectControls();
    void activateOnce();
    // Set-up of an opening for the model's mode: a new page, or a template
    // asked for and loaded (the editor closes when it cannot be read).
    void setUpForMode();
    commands::Opening openForMode();
    // The opening of a project: read on a worker, then shown.
    void setUpProject();
    void showProject(commands::OpenedProject opened, bool recovered);
    void saveProjectAsking(bool askName);
    // The controls follow a page just made or opened.
    void showPage();
    bool idle() const;
    void whenFramed(const std::function<void()> &command);
    void showBusy(bool busy);
    void pressAt(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void startHistory();
    void takeGivenPage();
    // Closing: the photos are released.
    void releasePhotos();
    // The controls and the page follow the model after an undo or a redo.
    void showHistoryState();
    void undoStep();
    void redoStep();
    void showMousePosition(QPoint at);
    void showTip(QPoint at, QPoint globalPos);
    void showPhotoMenu(int x, int y);
    void showCellMenu(int x, int y);
    void movePhotoDragged(QPoint from, QPoint to);
    void showPhotoDragTarget(QPoint from, QPoint to);
    void onZoomChanged(bool keepCentre);
    // The point of the page at the view's centre, in template pixels, and
    // the view scrolled to put such a point there again.
    QPointF viewCentre() const;
    void centreViewOn(QPointF at);
    ScrollBox &scrollBox() const;
    // "Épaisseur réelle" as the settings remember it, and its box clicked.
    void showLineWidth();
    void onRealThicknessClicked(bool checked);
    void onColourChosen(Colour colour);
    void askOtherColour();
    void showDecor();
    void onThicknessChanged();
    void onSmoothingClicked(bool checked);
    // Photos just placed are painted at once, before a message about the
    // files left over covers the page.
    void paintPlacedPhotos();
    void showTemplateName();
    void showPrintSettings();
    QPushButton &button(const char *name) const;
    std::function<void()> holdBack(std::initializer_list<const char *> names);

    TemplateModel &m_model;
    Prompts &m_prompts;
    QUndoStack *m_history;
    std::unique_ptr<QSettings> m_printStore;
    PrintSettings m_print;
    EditorPanel *m_panel;
    Canvas *m_canvas;
    HistoryActions *m_historyActions;
    std::unique_ptr<BackgroundWork> m_work;
    PhotoFramingController *m_framing;
    DecorPanel *m_decorPanel;
    DecorController *m_decor;
    std::unique_ptr<PageScene> m_scene;
    commands::PlaceHolder m_place;
    PageUnit m_pageUnit = PageUnit::Pixels; // the size dialog's, for the mouse position
    // Set while the controls are brought back to the model: their handlers
    // then change nothing.
    bool m_showingModel = false;
    bool m_activatedThisOpening = false;
    int m_repaints = 0;
    // Files the next opening takes without asking (openWith).
    QString m_givenTemplate, m_givenPackage;
    std::optional<TemplateModel> m_givenPage; // for the next new page
    bool m_givenPageTaken = false; // this opening's page came from it
    // The project the next opening takes (openProject).
    bool m_projectGiven = false, m_projectRecovered = false;
    QString m_givenProject;
    QString m_projectPath;
    // What the project opened holds that this version does not read, written back with it.
    QJsonObject m_projectKept;
    RecoveryKeeper *m_recovery;
};

} // namespace mirale
