// SPDX-License-Identifier: MIT
#include "editor/editor_window.h"

#include "editing/hit_tests.h"
#include "editor/background_work.h"
#include "editor/canvas.h"
#include "editor/canvas_menus.h"
#include "editor/canvas_press.h"
#include "editor/close_commands.h"
#include "editor/colour_choice.h"
#include "editor/decor_controller.h"
#include "editor/decor_panel.h"
#include "editor/designer_layout.h"
#include "editor/editor_panel.h"
#include "editor/grid_commands.h"
#include "editor/history.h"
#include "editor/history_actions.h"
#include "editor/page_scene.h"
#include "editor/photo_framing_controller.h"
#include "editor/prompts.h"
#include "editor/recovery_keeper.h"
#include "editor/template_commands.h"
#include "io/print_settings_store.h"
#include "io/recent_templates.h"
#include "io/template_file.h"
#include "io/working_place.h"
#include "view/drawing.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>
#include <QVBoxLayout>

#include <utility>

namespace mirale {

namespace {

bool isEditing(Mode mode) { return mode == Mode::Create || mode == Mode::Edit; }

} // namespace

EditorWindow::EditorWindow(TemplateModel &model, Prompts &prompts, QWidget *parent)
    : QDialog(parent),
      m_model(model),
      m_prompts(prompts),
      m_history(new QUndoStack(this)),
      m_printStore(userSettings()),
      m_print(loadPrintSettings(*m_printStore)),
      m_panel(new EditorPanel(this)),
      m_canvas(new Canvas),
      m_historyActions(new HistoryActions(*m_history, *this)),
      m_work(std::make_unique<BackgroundWork>(prompts)),
      m_framing(new PhotoFramingController(model, prompts, *m_history, *m_work, m_print, this)),
      m_decorPanel(new DecorPanel(this)),
      m_decor(new DecorController(model, prompts, *m_history, *m_work, m_print, *m_decorPanel, *m_canvas, this)),
      m_scene(std::make_unique<PageScene>(model, m_print, *m_framing, *m_decor, *m_canvas)),
      m_recovery(new RecoveryKeeper(
          *m_history,
          [this] {
              return RecoveryKeeper::Snapshot{m_model, m_print,
                                              commands::projectExtra(m_projectKept, m_model, m_projectPath)};
          },
          this))
{
    setObjectName(QStringLiteral("Form2"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Mirale"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(1088, 757);
    setModal(true);

    auto *scrollBox = new ScrollBox(this);
    m_canvas->resize(0, 0);
    m_canvas->setContent(m_scene.get());
    scrollBox->setWidget(m_canvas);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);
    // The Décor panel beside the page, in the filling mode only.
    auto *page = new QHBoxLayout;
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(scrollBox, 1);
    page->addWidget(m_decorPanel);
    layout->addLayout(page, 1);
    m_decorPanel->hide();

    m_scene->setRatio(ratio());
    m_framing->setRatio(ratio());
    m_decor->setRatio(ratio());
    showLineWidth();
    connectCanvas();
    connectControls();
    m_panel->addShortcuts(*this);
    m_recovery->setBusyTest([this] { return m_framing->isActive(); });
    // Until the first opening sets them up for its mode, the fill-mode commands stay out of sight.
    m_panel->hideFillCommands();
    showPrintSettings();
    // The dialogs' folders are remembered beside the print settings.
    m_prompts.rememberFoldersIn(m_printStore.get());
}

EditorWindow::~EditorWindow()
{
    m_prompts.rememberFoldersIn(nullptr);
    // The work under way stops first: nothing it makes is applied, and the
    // working place it may write into goes only after it.
    m_work.reset();
    m_framing->discard();
    // The history tells its listeners (the undo and redo actions) as it is
    // emptied: while the window is still whole, not among its children later.
    delete m_history;
    m_history = nullptr;
}

QPushButton &EditorWindow::button(const char *name) const { return m_panel->button(name); }

void EditorWindow::connectCanvas()
{
    connect(m_canvas, &Canvas::pressed, this, [this](QPoint at, Qt::MouseButton pressed, Qt::KeyboardModifiers keys) {
        onCanvasPressed(at.x(), at.y(), pressed, keys);
    });
    connect(m_canvas, &Canvas::hovered, this, &EditorWindow::showMousePosition);
    connect(m_canvas, &Canvas::tipRequested, this, &EditorWindow::showTip);
    // The placement runs once the drop is over, so that the program the
    // files come from is not kept waiting by a progress box or a message.
    connect(
        m_canvas, &Canvas::photosDropped, this,
        [this](const QStringList &paths, QPoint at) { dropPhotos(paths, at.x(), at.y()); }, Qt::QueuedConnection);
    connect(m_canvas, &Canvas::photoDragged, this, &EditorWindow::movePhotoDragged);
    connect(m_canvas, &Canvas::photoDragMoved, this, &EditorWindow::showPhotoDragTarget);
    m_framing->attach(*m_canvas);
    connect(m_framing, &PhotoFramingController::ended, this, &EditorWindow::repaintCanvas);
    connect(m_decor, &DecorController::pageChanged, this, &EditorWindow::repaintCanvas);
    m_decor->setBeforeGesture([this] { m_framing->commit(); });
}

void EditorWindow::connectControls()
{
    const std::pair<const char *, void (EditorWindow::*)()> commands[] = {
        {"Button1", &EditorWindow::saveTemplate},
        {"Button2", &EditorWindow::saveTemplateAs},
        {"gridButton", &EditorWindow::makeGrid},
        {"Button3", &EditorWindow::saveResultImage},
        {"Button4", &EditorWindow::exportPackage},
        {"Button5", &EditorWindow::importPackage},
        {"printSettingsButton", &EditorWindow::editPrintSettings},
        {"printButton", &EditorWindow::printPage},
        {"projectSaveButton", &EditorWindow::saveProject},
        {"projectSaveAsButton", &EditorWindow::saveProjectAs},
    };
    for (const auto &[name, command] : commands)
        connect(&button(name), &QPushButton::clicked, this, command);
    connect(m_panel, &EditorPanel::zoomChanged, this, &EditorWindow::onZoomChanged);
    connect(m_panel, &EditorPanel::fitAsked, this, &EditorWindow::fitPage);
    connect(m_panel, &EditorPanel::realThicknessClicked, this, &EditorWindow::onRealThicknessClicked);
    connect(m_panel, &EditorPanel::colourChosen, this, &EditorWindow::onColourChosen);
    connect(m_panel, &EditorPanel::otherColourAsked, this, &EditorWindow::askOtherColour);
    connect(m_panel, &EditorPanel::thicknessChanged, this, &EditorWindow::onThicknessChanged);
    connect(m_panel, &EditorPanel::smoothingClicked, this, &EditorWindow::onSmoothingClicked);
    connect(m_work.get(), &BackgroundWork::busyChanged, this, &EditorWindow::showBusy);
    connect(&m_historyActions->undo(), &QAction::triggered, this, &EditorWindow::undoStep);
    connect(&m_historyActions->redo(), &QAction::triggered, this, &EditorWindow::redoStep);
    HistoryActions::follow(button("undoButton"), m_historyActions->undo());
    HistoryActions::follow(button("redoButton"), m_historyActions->redo());
}

// Blocks until the dialog ends and returns its result. Showing the window inside exec() is what
// starts the set-up, so the model's mode and any openWith paths have to be in place before this
// call.
int EditorWindow::showEditor()
{
    // Fill the screen even where no window manager honours the maximised state.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

// Only stores the paths. The next set-up in the editing or filling mode takes the template path,
// and the next set-up of any mode takes the package path; each is emptied as it is taken, so it
// serves one opening.
void EditorWindow::openWith(const QString &templatePath, const QString &packagePath)
{
    m_givenTemplate = templatePath;
    m_givenPackage = packagePath;
}

double EditorWindow::ratio() const { return m_panel->ratio(); }

// Activation also follows every message box and file dialog that closes; the
// set-up belongs to the opening, so it runs once per show.
void EditorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_panel->arrange();
    m_activatedThisOpening = false;
    // Platforms without window activation (offscreen) still get their set-up.
    QTimer::singleShot(0, this, [this] { activateOnce(); });
}

void EditorWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        activateOnce();
}

void EditorWindow::activateOnce()
{
    if (m_activatedThisOpening || !isVisible())
        return;
    // Set before the work, not after it: the set-up can open dialogs, and when these close the
    // window is activated again, which would start a second set-up inside the first.
    m_activatedThisOpening = true;
    setUpForMode();
}

void EditorWindow::setUpForMode()
{
    button("Button4").hide();
    button("Button5").hide();
    // The size dialog may have changed the print resolution and the unit.
    m_print = loadPrintSettings(*m_printStore);
    m_pageUnit = loadPageUnit(*m_printStore);
    showPrintSettings();
    if (m_projectGiven) {
        setUpProject();
        return;
    }
    m_projectPath.clear();
    m_projectKept = {};

    const commands::Opening opening = openForMode();
    m_panel->showFor(m_model.mode, opening != commands::Opening::Cancelled);
    // Photos are dropped in the filling mode only.
    m_canvas->setAcceptDrops(m_model.mode == Mode::Fill);
    m_model.images.clear();
    // A template brings no decor: each page starts plain.
    m_model.decor = Decor{};
    showDecor();
    // What the set-up did is where this opening's history starts.
    startHistory();
    if (std::exchange(m_givenPageTaken, false))
        m_history->resetClean();
    showTemplateName();
    repaintCanvas();

    const QString package = std::exchange(m_givenPackage, QString());
    if (opening == commands::Opening::Failed)
        reject();
    else if (opening == commands::Opening::Opened && !package.isEmpty() && m_model.mode == Mode::Fill)
        commands::importPackage(
            m_model, m_prompts, *m_history, *m_work, m_place, [this] { repaintCanvas(); }, package);
}

// A new page, or the template asked for (or given) in the editing and filling modes.
commands::Opening EditorWindow::openForMode()
{
    if (m_model.mode == Mode::Create) {
        m_model.clearLines();
        takeGivenPage();
        showPage();
        return commands::Opening::Opened;
    }
    if (m_model.mode != Mode::Edit && m_model.mode != Mode::Fill)
        return commands::Opening::Cancelled;
    const QString given = std::exchange(m_givenTemplate, QString());
    // The template for a package given on the command line is looked for beside it.
    const QString folder = m_givenPackage.isEmpty() ? QString() : QFileInfo(m_givenPackage).absolutePath();
    const commands::Opening opening = commands::openTemplate(m_model, m_prompts, *m_printStore, given, folder);
    if (opening == commands::Opening::Opened)
        showPage();
    return opening;
}

void EditorWindow::showPage()
{
    m_scene->fitCanvas();
    m_panel->showColour(m_model.couleur);
    // Runs the thickness handler when the text changes, which stores the
    // value limited to the control's range back into the model.
    m_panel->showThickness(m_model.epaisseur);
}

void EditorWindow::done(int result)
{
    // Work under way is asked to stop; the editor closes once it ended.
    if (!idle()) {
        m_work->stop();
        m_work->whenIdle([this, result] { done(result); });
        return;
    }
    releasePhotos();
    QDialog::done(result);
}

// The close button, the window manager's close and the launcher's end ask
// about unsaved work first.
void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!idle() || m_framing->isActive()) {
        event->ignore();
        if (!idle()) {
            // The work under way is asked to stop; the editor closes once it ended.
            m_work->stop();
            m_work->whenIdle([this] { close(); });
        } else {
            // The framing shown is made first, as before any command.
            m_framing->commit([this] { QTimer::singleShot(0, this, &QWidget::close); });
        }
        return;
    }
    if (isVisible() && !commands::mayClose(m_model, m_prompts, *m_history, *m_printStore)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape would close a dialog and drop the work: here it only lets a decor
// layer go. Delete takes out the layer chosen, or else the photo under the
// mouse, in the filling mode.
void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_decor->takeKey(*event))
        return;
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_model.mode == Mode::Fill) {
        const QPoint at = m_canvas->mapFromGlobal(QCursor::pos());
        if (m_canvas->rect().contains(at))
            removePhotoAt(at.x(), at.y());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// An empty history, the work counted as saved: QUndoStack::clear() leaves
// an empty stack as it was, unsaved after a recovery.
void EditorWindow::openNewPage(const TemplateModel &page) { m_givenPage = page; }

void EditorWindow::takeGivenPage()
{
    if (!m_givenPage)
        return;
    const TemplateModel page = *std::exchange(m_givenPage, std::nullopt);
    m_model.largeur = page.largeur;
    m_model.hauteur = page.hauteur;
    m_model.epaisseur = page.epaisseur;
    m_model.couleur = page.couleur;
    m_model.lignesVerticales = page.lignesVerticales;
    m_model.lignesHorizontales = page.lignesHorizontales;
    m_model.lignes = page.lignes;
    m_model.souslignes = page.souslignes;
    m_model.templatefilename.clear();
    m_givenPageTaken = true;
}

void EditorWindow::startHistory()
{
    m_history->clear();
    m_history->setClean();
}

void EditorWindow::releasePhotos()
{
    m_framing->discard();
    // Each entry owns its bitmap: emptying the list releases them, first to
    // last; the history's share of them goes too.
    m_model.images.clear();
    startHistory();
}

// "Annuler" and "Rétablir" from their keys, buttons and menu entries.
void EditorWindow::undoStep()
{
    // A zoom still showing is the last change.
    whenFramed([this] {
        m_history->undo();
        showHistoryState();
    });
}

void EditorWindow::redoStep()
{
    whenFramed([this] {
        m_history->redo();
        showHistoryState();
    });
}

bool EditorWindow::idle() const { return !m_work->isBusy(); }

// A command runs only while no work does, after the framing shown is made.
void EditorWindow::whenFramed(const std::function<void()> &command)
{
    if (idle())
        m_framing->commit(command);
}

// While work runs, the commands that would change the photos or write them
// wait; the page still repaints and zooms.
void EditorWindow::showBusy(bool busy)
{
    m_panel->setCommandsEnabled(!busy);
    m_historyActions->setPaused(busy);
    m_decorPanel->setCommandsEnabled(!busy);
    m_canvas->setAcceptDrops(!busy && m_model.mode == Mode::Fill);
    if (busy)
        m_scene->clearDropMarks(); // a drag under way is refused from now on
}

void EditorWindow::showHistoryState()
{
    // Only what differs: a thickness being typed is already in the model.
    m_showingModel = true;
    m_panel->showColour(m_model.couleur);
    m_panel->showThickness(m_model.epaisseur);
    m_showingModel = false;
    repaintCanvas();
}

void EditorWindow::repaintCanvas()
{
    ++m_repaints;
    m_decor->refresh();
    m_scene->fitCanvas();
    m_canvas->update();
}

void EditorWindow::onCanvasPressed(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    whenFramed([this, x, y, button, modifiers] { pressAt(x, y, button, modifiers); });
}

void EditorWindow::pressAt(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const int X = toTemplate(x, ratio());
    const int Y = toTemplate(y, ratio());
    if (button == Qt::RightButton && m_model.mode == Mode::Fill && photoAt(m_model, X, Y)) {
        showPhotoMenu(x, y);
        return;
    }
    if (button == Qt::RightButton && isEditing(m_model.mode)) {
        showCellMenu(x, y);
        return;
    }
    const EditAction action = m_panel->selectedAction();
    const auto after = [this](commands::AfterPress what) {
        if (what == commands::AfterPress::Repaint)
            repaintCanvas();
    };
    if (isEditing(m_model.mode) && (modifiers & Qt::ShiftModifier))
        commands::pressAtExactPosition(m_model, m_prompts, *m_history, *m_work, action, X, Y, after);
    else
        commands::pressCanvas(
            m_model, m_prompts, *m_history, *m_work, action, X, Y, m_print.resampling, [this] { paintPlacedPhotos(); },
            after);
}

void EditorWindow::showCellMenu(int x, int y)
{
    const CellChoice choice =
        askCellMenu(*this, m_canvas->mapToGlobal(QPoint(x, y)), m_historyActions->undo(), m_historyActions->redo());
    if (choice == CellChoice::Split)
        splitCellAt(x, y);
    else if (choice == CellChoice::Grid)
        makeGrid();
}

void EditorWindow::makeGrid()
{
    if (idle() && commands::splitPageIntoGrid(m_model, m_prompts, *m_history))
        repaintCanvas();
}

void EditorWindow::splitCellAt(int x, int y)
{
    if (idle()
        && commands::splitIntoEqualParts(m_model, m_prompts, *m_history, toTemplate(x, ratio()),
                                         toTemplate(y, ratio())))
        repaintCanvas();
}

QString EditorWindow::tipAt(int x, int y) const { return m_scene->tipAt(QPoint(x, y)); }

void EditorWindow::showTip(QPoint at, QPoint globalPos)
{
    const QString text = tipAt(at.x(), at.y());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, m_canvas);
}

// The mouse over the page, (-1, -1) when it left: in the editing modes
// where it is, and the line the selected action would add there.
void EditorWindow::showMousePosition(QPoint at)
{
    if (isEditing(m_model.mode))
        m_panel->showPosition(m_scene->followMouse(at, m_panel->selectedAction(), m_pageUnit));
}

void EditorWindow::onZoomChanged(bool keepCentre)
{
    const QPointF centre = viewCentre();
    m_scene->setRatio(ratio());
    m_framing->setRatio(ratio());
    m_decor->setRatio(ratio());
    repaintCanvas();
    if (keepCentre)
        centreViewOn(centre);
}

void EditorWindow::onColourChosen(Colour colour)
{
    history::setColour(*m_history, m_model, colour);
    repaintCanvas();
}

// "Autre couleur…" of the lines' list: the list shows the colour chosen, or
// again the one in use when the dialog is cancelled.
void EditorWindow::askOtherColour()
{
    if (const std::optional<Colour> chosen = askColour(m_prompts, m_model.couleur, palette(), tr("Couleur des traits")))
        onColourChosen(*chosen);
    m_panel->showColour(m_model.couleur);
}

// The Décor panel in the filling mode, nothing chosen.
void EditorWindow::showDecor()
{
    m_decorPanel->setVisible(m_model.mode == Mode::Fill);
    m_decor->deselect();
}

void EditorWindow::onThicknessChanged()
{
    if (m_showingModel)
        return;
    history::setThickness(*m_history, m_model, m_panel->thickness());
    repaintCanvas();
}

void EditorWindow::selectColour(Colour value) { m_panel->showColour(value); }

void EditorWindow::showTemplateName() { m_panel->showFileName(m_model.templatefilename); }

// The smoothing's box, and the decor's lengths read at the print resolution.
void EditorWindow::showPrintSettings()
{
    m_panel->showSmoothing(m_print.resampling == Resampling::Smooth);
    m_decor->setPageUnit(m_pageUnit);
}

void EditorWindow::setPrintStore(std::unique_ptr<QSettings> store)
{
    m_printStore = std::move(store);
    m_prompts.rememberFoldersIn(m_printStore.get());
    m_print = loadPrintSettings(*m_printStore);
    showPrintSettings();
    showLineWidth();
}

} // namespace mirale
