// SPDX-License-Identifier: MIT
#include "editor/editor_window.h"

#include "editing/cells.h"
#include "editing/hit_tests.h"
#include "editing/line_adding.h"
#include "editor/canvas.h"
#include "editor/canvas_press.h"
#include "editor/close_commands.h"
#include "editor/designer_layout.h"
#include "editor/history.h"
#include "editor/page_printing.h"
#include "editor/photo_commands.h"
#include "editor/photo_framing.h"
#include "editor/print_commands.h"
#include "editor/prompts.h"
#include "editor/spin_edit.h"
#include "editor/template_commands.h"
#include "io/print_settings_store.h"
#include "io/working_place.h"
#include "model/error.h"
#include "model/print_units.h"
#include "model/rounding.h"
#include "photos/framing.h"
#include "photos/photo_placement.h"
#include "view/drawing.h"
#include "view/named_colours.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace mirale {

namespace {

constexpr int kZoomStep = 10;

// "Position : 1754, 620 pixels", then the same in the page's unit at the
// print resolution: "(148,5 × 52,5 mm)".
QString positionText(int X, int Y, PageUnit unit, int dpi)
{
    QString text = QStringLiteral("Position : %1, %2 pixels").arg(X).arg(Y);
    if (unit == PageUnit::Pixels)
        return text;
    const QLocale french(QLocale::French);
    const auto shown = [&](int v) {
        return french.toString(shownSize(fromPixels(v, unit, dpi), unit), 'f', unitDecimals(unit));
    };
    return text + QStringLiteral(" (%1 × %2 %3)").arg(shown(X), shown(Y), unitName(unit));
}

// The "Action" list, in EditAction order.
const char *const kActions[] = {
    "Ajouter une ligne verticale",
    "Ajouter une ligne horizontale",
    "Ajouter une ligne verticale dans la case",
    "Ajouter une ligne horizontale dans la case",
    "Ajouter une ligne verticale dans la sous-case",
    "Ajouter une ligne horizontale dans la sous-case",
    "Supprimer la ligne",
    "Type de ligne",
};

QIcon swatch(const QColor &c)
{
    QPixmap pm(16, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}

} // namespace

EditorWindow::EditorWindow(TemplateModel &model, Prompts &prompts, QWidget *parent)
    : QDialog(parent),
      m_model(model),
      m_prompts(prompts),
      m_history(new QUndoStack(this)),
      m_printStore(userSettings()),
      m_print(loadPrintSettings(*m_printStore))
{
    setObjectName(QStringLiteral("Form2"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Mirale"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(1088, 757);
    setModal(true);

    buildPanel();
    scrollBox = new ScrollBox(this);
    canvas = new Canvas;
    canvas->resize(0, 0);
    scrollBox->setWidget(canvas);
    canvas->setHandlers([this](QPainter &p, const QRect &r) { paintCanvas(p, r); },
                        [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
                            onCanvasPressed(x, y, button, modifiers);
                        });
    canvas->setHoverHandler([this](int x, int y) { onCanvasHover(x, y); });
    canvas->setTipHandler([this](int x, int y) { return tipAt(x, y); });
    canvas->setDragHandlers(
        [this](int x, int y) {
            return m_model.mode == Mode::Fill
                && photoAt(m_model, toTemplate(x, ratio()), toTemplate(y, ratio())).has_value();
        },
        [this](int fromX, int fromY, int toX, int toY) { dragPhoto(fromX, fromY, toX, toY); },
        [this](int fromX, int fromY, int x, int y) { dragMoved(fromX, fromY, x, y); });
    canvas->setZoomHandler([this](int x, int y, int delta) { return zoomPhotoAt(x, y, delta); });
    m_zoomRest = new QTimer(this);
    m_zoomRest->setSingleShot(true);
    m_zoomRest->setInterval(400);
    connect(m_zoomRest, &QTimer::timeout, this, &EditorWindow::commitFraming);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(scrollBox, 1);

    buildHistory();
    connectControls();
    addShortcuts();
    // Until the first opening sets them up for its mode, the fill-mode commands stay out of sight.
    for (QWidget *w : {static_cast<QWidget *>(saveResultButton), static_cast<QWidget *>(exportPackageButton),
                       static_cast<QWidget *>(importPackageButton), static_cast<QWidget *>(smoothingBox),
                       static_cast<QWidget *>(printSettingsButton), static_cast<QWidget *>(printButton)})
        w->hide();
    showPrintSettings();
}

EditorWindow::~EditorWindow()
{
    m_framing.reset();
    // The history tells its listeners (the undo and redo actions) as it is
    // emptied: while the window is still whole, not among its children later.
    delete m_history;
    m_history = nullptr;
}

void EditorWindow::buildPanel()
{
    panel = named(new QWidget(this), "Panel1");
    panel->setFixedHeight(257);
    const auto label = [this](const char *name, const QString &text) { return named(new QLabel(text, panel), name); };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = named(new QPushButton(text, panel), name);
        b->setAutoDefault(false);
        return b;
    };

    // The designer's caption is never shown: the label stays empty until a
    // template has a file.
    fileNameLabel = label("Label4", QString());
    positionLabel = label("positionLabel", QString());
    fileNameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saveResultButton = button("Button3", QStringLiteral("Enregistrer l'image résultante"));
    exportPackageButton = button("Button4", QStringLiteral("Exporter un fichier  modifiable"));
    importPackageButton = button("Button5", QStringLiteral("Importer un fichier modifiable"));
    smoothingBox =
        named(new QCheckBox(QStringLiteral("Lissage des photos (qualité d'impression)"), panel), "smoothingCheckBox");
    printSettingsButton = button("printSettingsButton", QStringLiteral("Réglages d'impression…"));
    printButton = button("printButton", QStringLiteral("Imprimer…"));
    zoomLabel = label("Label3", QStringLiteral("Zoom :"));

    zoomSlider = named(new QSlider(Qt::Horizontal, panel), "TrackBar1");
    zoomSlider->setRange(10, 100);
    zoomSlider->setValue(50);
    zoomSlider->setTickPosition(QSlider::TicksBelow);
    zoomSlider->setTickInterval(10);

    buildActionGroup();

    colourLabel = label("Label1", QStringLiteral("Couleur des traits : "));
    colourBox = named(new QComboBox(panel), "ColorBox1");
    for (const NamedColour &c : pickerColours())
        colourBox->addItem(swatch(toQColor(c.value, palette())), QString::fromLatin1(c.name), c.value);
    colourBox->setMaxVisibleItems(20);

    thicknessLabel = label("Label2", QStringLiteral("Epaisseur : "));
    thicknessEdit = named(new SpinEdit(kMinThickness, kMaxThickness, kDefaultThickness, panel), "SpinEdit1");
    saveTemplateButton = button("Button1", QStringLiteral("Enregistrer le template"));
    saveTemplateAsButton = button("Button2", QStringLiteral("Enregistrer sous le template"));
    undoButton = button("undoButton", QStringLiteral("Annuler"));
    redoButton = button("redoButton", QStringLiteral("Rétablir"));

    placeControls(*panel,
                  {
                      {"Label4", 26, 8, 31, 13},
                      {"undoButton", 56, 25, 95, 25},
                      {"redoButton", 154, 25, 95, 25},
                      {"Button3", 56, 56, 193, 25},
                      {"Button4", 56, 87, 193, 25},
                      {"Button5", 56, 118, 193, 25},
                      {"smoothingCheckBox", 56, 150, 193, 17},
                      {"printSettingsButton", 56, 173, 193, 25},
                      {"printButton", 256, 56, 110, 25},
                      {"Label3", 24, 212, 33, 13},
                      {"TrackBar1", 88, 208, 657, 45},
                      {"RadioGroup1", 521, 8, 273, 154},
                      {"Label1", 800, 120, 95, 13},
                      {"ColorBox1", 909, 117, 145, 22},
                      {"Label2", 848, 160, 56, 13},
                      {"SpinEdit1", 918, 157, 121, 22},
                      {"Button1", 901, 3, 153, 25},
                      {"Button2", 901, 34, 153, 25},
                      {"positionLabel", 521, 186, 520, 13},
                  });

    // Tab order as designed: colour, thickness, zoom, action, then the buttons.
    setTabOrder(colourBox, thicknessEdit);
    setTabOrder(thicknessEdit, zoomSlider);
    setTabOrder(zoomSlider, actionButtons->button(0));
    setTabOrder(actionButtons->button(0), saveTemplateButton);
    setTabOrder(saveTemplateButton, saveTemplateAsButton);
    setTabOrder(saveTemplateAsButton, saveResultButton);
    setTabOrder(saveResultButton, exportPackageButton);
    setTabOrder(exportPackageButton, importPackageButton);
    setTabOrder(importPackageButton, smoothingBox);
    setTabOrder(smoothingBox, printSettingsButton);
    setTabOrder(printSettingsButton, printButton);
    setTabOrder(printButton, undoButton);
    setTabOrder(undoButton, redoButton);
}

// "Annuler" and "Rétablir" as keys, buttons (their tip names the change) and
// menu entries, all following this opening's history.
void EditorWindow::undoStep()
{
    commitFraming(); // a zoom still showing is the last change
    m_history->undo();
    showHistoryState();
}

void EditorWindow::redoStep()
{
    commitFraming();
    m_history->redo();
    showHistoryState();
}

void EditorWindow::buildHistory()
{
    const auto action = [this](const QString &verb, const QList<QKeySequence> &keys, void (EditorWindow::*step)()) {
        auto *a = new QAction(verb, this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        addAction(a);
        connect(a, &QAction::triggered, this, step);
        return a;
    };
    undoAction = action(QStringLiteral("Annuler"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &EditorWindow::undoStep);
    redoAction = action(QStringLiteral("Rétablir"),
                        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                        &EditorWindow::redoStep);
    const auto named = [](const QString &verb, const QString &what) {
        return what.isEmpty() ? verb : verb + QLatin1Char(' ') + what;
    };
    connect(m_history, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(m_history, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    connect(m_history, &QUndoStack::undoTextChanged, undoAction,
            [this, named](const QString &what) { undoAction->setText(named(QStringLiteral("Annuler"), what)); });
    connect(m_history, &QUndoStack::redoTextChanged, redoAction,
            [this, named](const QString &what) { redoAction->setText(named(QStringLiteral("Rétablir"), what)); });
    removePhotoAction = new QAction(QStringLiteral("Retirer la photo"), this);
    recentreAction = new QAction(QStringLiteral("Recentrer"), this);

    const auto follow = [](QPushButton *button, QAction *action) {
        const auto show = [button, action] {
            button->setEnabled(action->isEnabled());
            button->setToolTip(action->text());
        };
        connect(action, &QAction::changed, button, show);
        show();
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    };
    follow(undoButton, undoAction);
    follow(redoButton, redoAction);
}

void EditorWindow::showHistoryState()
{
    // Only what differs: a thickness being typed is already in the model.
    m_showingModel = true;
    if (colourBox->currentData() != QVariant(m_model.couleur))
        selectColour(m_model.couleur);
    if (thicknessEdit->spinValue() != m_model.epaisseur)
        thicknessEdit->setSpinValue(m_model.epaisseur);
    m_showingModel = false;
    repaintCanvas();
}

// The "Action" list: one radio button per EditAction, the first checked.
void EditorWindow::buildActionGroup()
{
    actionGroup = named(new QGroupBox(QStringLiteral("Action"), panel), "RadioGroup1");
    actionButtons = named(new QButtonGroup(actionGroup), "RadioGroup1Items");
    auto *actions = new QVBoxLayout(actionGroup);
    actions->setSpacing(0);
    actions->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < int(std::size(kActions)); ++i) {
        auto *item = new QRadioButton(QString::fromUtf8(kActions[i]), actionGroup);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        actionButtons->addButton(item, i);
        actions->addWidget(item);
    }
    actionButtons->button(0)->setChecked(true);
    actions->activate();
}

void EditorWindow::connectControls()
{
    connect(zoomSlider, &QSlider::valueChanged, this, &EditorWindow::onZoomChanged);
    connect(colourBox, &QComboBox::activated, this, &EditorWindow::onColourChosen);
    connect(thicknessEdit, &QSpinBox::textChanged, this, &EditorWindow::onThicknessChanged);
    connect(saveTemplateButton, &QPushButton::clicked, this, &EditorWindow::saveTemplate);
    connect(saveTemplateAsButton, &QPushButton::clicked, this, &EditorWindow::saveTemplateAs);
    connect(saveResultButton, &QPushButton::clicked, this, &EditorWindow::saveResultImage);
    connect(exportPackageButton, &QPushButton::clicked, this, &EditorWindow::exportPackage);
    connect(importPackageButton, &QPushButton::clicked, this, &EditorWindow::importPackage);
    connect(smoothingBox, &QCheckBox::clicked, this, &EditorWindow::onSmoothingClicked);
    connect(printSettingsButton, &QPushButton::clicked, this, &EditorWindow::editPrintSettings);
    connect(printButton, &QPushButton::clicked, this, &EditorWindow::printPage);
}

// The usual keys: save, save as, zoom in and out. A command whose button is
// hidden in this mode (or busy) is not run by its key either.
void EditorWindow::addShortcuts()
{
    const auto onKey = [this](const QKeySequence &keys, auto action) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    const auto ifAvailable = [](QPushButton *button, auto command) {
        return [button, command] {
            if (button->isVisible() && button->isEnabled())
                command();
        };
    };
    onKey(QKeySequence::Save, ifAvailable(saveTemplateButton, [this] { saveTemplate(); }));
    onKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
          ifAvailable(saveTemplateAsButton, [this] { saveTemplateAs(); }));
    onKey(QKeySequence::Print, ifAvailable(printButton, [this] { printPage(); }));
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        onKey(keys, [this] { zoomSlider->setValue(zoomSlider->value() + kZoomStep); });
    onKey(QKeySequence::ZoomOut, [this] { zoomSlider->setValue(zoomSlider->value() - kZoomStep); });
}

// Designer positions assume the design font; once the desktop's font and style
// are known (at show time), grow what needs it and move the right-hand column
// clear of the action list, each label beside its field.
void EditorWindow::arrangePanel()
{
    for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QSize hint = w->sizeHint();
        w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
    }
    const int right = actionGroup->geometry().right() + 8 + colourLabel->width() + 4;
    const int shift = std::max(0, right - colourBox->x());
    for (QWidget *w : {static_cast<QWidget *>(colourBox), static_cast<QWidget *>(thicknessEdit),
                       static_cast<QWidget *>(saveTemplateButton), static_cast<QWidget *>(saveTemplateAsButton)})
        w->move(w->x() + shift, w->y());
    colourLabel->move(colourBox->x() - colourLabel->width() - 4, colourLabel->y());
    thicknessLabel->move(thicknessEdit->x() - thicknessLabel->width() - 4, thicknessLabel->y());
}

int EditorWindow::showEditor()
{
    // Fill the screen even where no window manager honours the maximised state.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void EditorWindow::openWith(const QString &templatePath, const QString &packagePath)
{
    m_givenTemplate = templatePath;
    m_givenPackage = packagePath;
}

double EditorWindow::ratio() const { return zoomSlider->value() / 100.0; }

// Activation also follows every message box and file dialog that closes; the
// set-up belongs to the opening, so it runs once per show.
void EditorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    arrangePanel();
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
    m_activatedThisOpening = true;
    setUpForMode();
}

void EditorWindow::setUpForMode()
{
    exportPackageButton->hide();
    importPackageButton->hide();
    // The size dialog may have changed the print resolution and the unit.
    m_print = loadPrintSettings(*m_printStore);
    m_pageUnit = loadPageUnit(*m_printStore);
    showPrintSettings();

    bool closeAfter = false;
    bool opened = false;
    if (m_model.mode == Mode::Create) {
        updateCanvasSize();
        selectColour(m_model.couleur);
        thicknessEdit->setSpinValue(m_model.epaisseur);
        m_model.clearLines();
    } else if (m_model.mode == Mode::Edit || m_model.mode == Mode::Fill) {
        const QString given = std::exchange(m_givenTemplate, QString());
        // The template for a package given on the command line is looked for beside it.
        const QString folder = m_givenPackage.isEmpty() ? QString() : QFileInfo(m_givenPackage).absolutePath();
        const commands::Opening opening = commands::openTemplate(m_model, m_prompts, *m_printStore, given, folder);
        opened = opening == commands::Opening::Opened;
        if (opening != commands::Opening::Cancelled && m_model.mode == Mode::Fill) {
            exportPackageButton->show();
            importPackageButton->show();
        }
        if (opening == commands::Opening::Opened) {
            updateCanvasSize();
            selectColour(m_model.couleur);
            // Runs the thickness handler when the text changes, which stores the
            // value limited to the control's range back into the model.
            thicknessEdit->setSpinValue(m_model.epaisseur);
        }
        closeAfter = opening == commands::Opening::Failed;
    }

    showControlsForMode();
    m_model.images.clear();
    // What the set-up did is where this opening's history starts.
    m_history->clear();
    showTemplateName();
    repaintCanvas();

    const QString package = std::exchange(m_givenPackage, QString());
    if (closeAfter)
        reject();
    else if (opened && !package.isEmpty() && m_model.mode == Mode::Fill)
        commands::importPackage(
            m_model, m_prompts, *m_history, m_place, [this] { repaintCanvas(); }, package);
}

void EditorWindow::showControlsForMode()
{
    const bool editing = m_model.mode == Mode::Create || m_model.mode == Mode::Edit;
    for (QWidget *w : {static_cast<QWidget *>(actionGroup), static_cast<QWidget *>(saveTemplateButton),
                       static_cast<QWidget *>(saveTemplateAsButton), static_cast<QWidget *>(colourBox),
                       static_cast<QWidget *>(thicknessEdit), static_cast<QWidget *>(colourLabel),
                       static_cast<QWidget *>(thicknessLabel), static_cast<QWidget *>(positionLabel)})
        w->setVisible(editing);
    saveResultButton->setVisible(!editing);
    smoothingBox->setVisible(m_model.mode == Mode::Fill);
    printSettingsButton->setVisible(m_model.mode == Mode::Fill);
    printButton->setVisible(m_model.mode == Mode::Fill);
    // Photos are dropped in the filling mode only. The placement runs once
    // the drop is over, so that the program the files come from is not kept
    // waiting by a progress box or a message.
    if (m_model.mode == Mode::Fill)
        canvas->setDropHandler([this](const QStringList &paths, int x, int y) {
            QTimer::singleShot(0, this, [this, paths, x, y] { dropPhotos(paths, x, y); });
        });
    else
        canvas->setDropHandler({});
}

void EditorWindow::done(int result)
{
    releasePhotos();
    QDialog::done(result);
}

// The close button, the window manager's close and the launcher's end ask
// about unsaved work first.
void EditorWindow::closeEvent(QCloseEvent *event)
{
    commitFraming();
    if (isVisible() && !commands::mayClose(m_model, m_prompts, *m_history, *m_printStore)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape would close a dialog and drop the work: here it does nothing. Delete
// takes out the photo under the mouse in the filling mode.
void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_model.mode == Mode::Fill) {
        const QPoint at = canvas->mapFromGlobal(QCursor::pos());
        if (canvas->rect().contains(at))
            removePhotoAt(at.x(), at.y());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditorWindow::releasePhotos()
{
    m_zoomRest->stop();
    m_framing.reset();
    m_showFraming = false;
    // Each entry owns its bitmap: emptying the list releases them, first to
    // last; the history's share of them goes too.
    m_model.images.clear();
    m_history->clear();
}

void EditorWindow::updateCanvasSize()
{
    const QSize size = canvasSize(m_model, ratio());
    if (canvas->size() != size)
        canvas->resize(size);
}

void EditorWindow::repaintCanvas()
{
    ++m_repaints;
    updateCanvasSize();
    canvas->update();
}

// Photos just placed are painted at once, before a message about the files
// left over covers the page.
void EditorWindow::paintPlacedPhotos()
{
    repaintCanvas();
    canvas->repaint();
}

void EditorWindow::paintCanvas(QPainter &painter, const QRect &exposed)
{
    updateCanvasSize();
    if (!m_lineIndex.matches(m_model)) {
        m_lineIndex = LineIndex(m_model);
        m_cells = pageCells(m_model);
    }
    // A photo being framed shows its preview in its cell, under the lines.
    QImage shown;
    const bool framing = m_framing && m_showFraming && m_framing->matches(m_model);
    if (framing) {
        shown = m_framing->previewBitmap();
        std::swap(m_model.images[m_framing->index()].bitmap, shown);
    }
    paintPage(painter, m_model, ratio(), exposed, m_model.mode == Mode::Fill, palette(), &m_lineIndex);
    if (framing)
        std::swap(m_model.images[m_framing->index()].bitmap, shown);
    if (m_guide && m_model.mode != Mode::Fill) {
        QColor colour = toQColor(m_model.couleur, palette());
        colour.setAlpha(90);
        QPen pen(colour, std::max(1, roundHalfEven(m_model.epaisseur * ratio())), Qt::DashLine, Qt::FlatCap);
        painter.save();
        painter.setPen(pen);
        drawLine(painter, ratio(), m_guide->debut, m_guide->fin);
        painter.restore();
    }
    if (m_model.mode == Mode::Fill) {
        std::vector<CellBounds> empty;
        for (const CellBounds &cell : m_cells)
            if (isEmptyCell(m_model, cell))
                empty.push_back(cell);
        drawEmptyCellMarks(painter, m_model, ratio(), empty, exposed);
        std::vector<CellBounds> low;
        for (const image &photo : m_model.images)
            if (printResolution(photo, m_print.jpeg.dotsPerInch) < m_print.minimumDotsPerInch)
                low.push_back(rectangleOf(photo));
        drawLowResolutionMarks(painter, m_model, ratio(), low, exposed);
    }
}

EditAction EditorWindow::selectedAction() const { return EditAction(actionButtons->checkedId()); }

void EditorWindow::onCanvasPressed(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const int X = toTemplate(x, ratio());
    const int Y = toTemplate(y, ratio());
    commitFraming();
    const bool editing = m_model.mode == Mode::Create || m_model.mode == Mode::Edit;
    if (button == Qt::RightButton && m_model.mode == Mode::Fill && photoAt(m_model, X, Y)) {
        showPhotoMenu(x, y);
        return;
    }
    if (button == Qt::RightButton && editing) {
        showCellMenu(x, y);
        return;
    }
    const commands::AfterPress after = editing && (modifiers & Qt::ShiftModifier)
        ? commands::pressAtExactPosition(m_model, m_prompts, *m_history, selectedAction(), X, Y)
        : commands::pressCanvas(m_model, m_prompts, *m_history, selectedAction(), X, Y, m_print.resampling,
                                [this] { paintPlacedPhotos(); });
    if (after == commands::AfterPress::Repaint)
        repaintCanvas();
}

void EditorWindow::showCellMenu(int x, int y)
{
    QMenu menu(this);
    QAction *split = menu.addAction(QStringLiteral("Diviser en parts égales…"));
    menu.addSeparator();
    menu.addAction(undoAction);
    menu.addAction(redoAction);
    if (menu.exec(canvas->mapToGlobal(QPoint(x, y))) == split)
        splitCellAt(x, y);
}

void EditorWindow::splitCellAt(int x, int y)
{
    if (commands::splitIntoEqualParts(m_model, m_prompts, *m_history, toTemplate(x, ratio()), toTemplate(y, ratio())))
        repaintCanvas();
}

QString EditorWindow::tipAt(int x, int y) const
{
    if (m_model.mode != Mode::Fill)
        return {};
    const std::optional<std::size_t> index = photoAt(m_model, toTemplate(x, ratio()), toTemplate(y, ratio()));
    if (!index)
        return {};
    const int printed = printResolution(m_model.images[*index], m_print.jpeg.dotsPerInch);
    if (printed >= m_print.minimumDotsPerInch)
        return {};
    return lowResolutionWarning(printed, m_print.jpeg.dotsPerInch);
}

QRect EditorWindow::guideRect() const
{
    if (!m_guide)
        return {};
    const double r = ratio();
    const int margin = std::max(1, roundHalfEven(m_model.epaisseur * r)) + 2;
    return QRect(QPoint(toSurface(m_guide->debut.x(), r), toSurface(m_guide->debut.y(), r)),
                 QPoint(toSurface(m_guide->fin.x(), r), toSurface(m_guide->fin.y(), r)))
        .normalized()
        .adjusted(-margin, -margin, margin, margin);
}

void EditorWindow::onCanvasHover(int x, int y)
{
    const bool editing = m_model.mode == Mode::Create || m_model.mode == Mode::Edit;
    if (!editing)
        return;
    const QRect before = guideRect();
    if (x < 0) {
        positionLabel->clear();
        m_guide.reset();
    } else {
        const int X = toTemplate(x, ratio()), Y = toTemplate(y, ratio());
        positionLabel->setText(positionText(X, Y, m_pageUnit, m_print.jpeg.dotsPerInch));
        m_guide = plannedLine(m_model, selectedAction(), X, Y);
    }
    const QRect after = guideRect();
    if (before != after) {
        canvas->update(before);
        canvas->update(after);
    }
}

void EditorWindow::showPhotoMenu(int x, int y)
{
    const std::optional<std::size_t> index = photoAt(m_model, toTemplate(x, ratio()), toTemplate(y, ratio()));
    if (!index)
        return;
    const image &photo = m_model.images[*index];
    QMenu menu(this);
    menu.addAction(removePhotoAction);
    menu.addAction(recentreAction);
    recentreAction->setEnabled(photo.canBeFramed() && !photo.framing.isCentred());
    if (!photo.canBeFramed())
        menu.addAction(QStringLiteral("Photo d'un fichier modifiable : pas de recadrage"))->setEnabled(false);
    menu.addSeparator();
    menu.addAction(undoAction);
    menu.addAction(redoAction);
    const QAction *chosen = menu.exec(canvas->mapToGlobal(QPoint(x, y)));
    if (chosen == removePhotoAction)
        removePhotoAt(x, y);
    else if (chosen == recentreAction)
        recentrePhotoAt(x, y);
}

void EditorWindow::recentrePhotoAt(int x, int y)
{
    commitFraming();
    if (commands::recentrePhotoAt(m_model, m_prompts, *m_history, toTemplate(x, ratio()), toTemplate(y, ratio()),
                                  m_print.resampling))
        repaintCanvas();
}

void EditorWindow::removePhotoAt(int x, int y)
{
    if (commands::removePhotoAt(m_model, *m_history, toTemplate(x, ratio()), toTemplate(y, ratio())))
        repaintCanvas();
}

void EditorWindow::dropPhotos(const QStringList &paths, int x, int y)
{
    if (m_model.mode != Mode::Fill)
        return;
    commands::placePhotosAt(m_model, m_prompts, *m_history, paths, toTemplate(x, ratio()), toTemplate(y, ratio()),
                            m_print.resampling, [this] { paintPlacedPhotos(); });
    repaintCanvas();
}

namespace {

bool inside(const CellBounds &cell, int X, int Y)
{
    return X >= cell.gauche && X <= cell.droite && Y >= cell.haut && Y <= cell.bas;
}

// The cell's rectangle on the canvas, a pixel wider on each side.
QRect onCanvas(const CellBounds &cell, double r)
{
    return QRect(QPoint(toSurface(cell.gauche, r), toSurface(cell.haut, r)),
                 QPoint(toSurface(cell.droite, r), toSurface(cell.bas, r)))
        .adjusted(-1, -1, 1, 1);
}

} // namespace

void EditorWindow::dragPhoto(int fromX, int fromY, int toX, int toY)
{
    if (m_model.mode != Mode::Fill)
        return;
    const double r = ratio();
    const std::optional<std::size_t> index = photoAt(m_model, toTemplate(fromX, r), toTemplate(fromY, r));
    // Released in its own cell: the photo moved inside it.
    if (index && inside(rectangleOf(m_model.images[*index]), toTemplate(toX, r), toTemplate(toY, r))) {
        commitFraming();
        return;
    }
    m_framing.reset();
    m_showFraming = false;
    if (!canvas->rect().contains(toX, toY)) {
        repaintCanvas();
        return;
    }
    commands::movePhoto(m_model, m_prompts, *m_history, toTemplate(fromX, r), toTemplate(fromY, r), toTemplate(toX, r),
                        toTemplate(toY, r), m_print.resampling);
    repaintCanvas(); // the preview, if any, goes
}

void EditorWindow::dragMoved(int fromX, int fromY, int x, int y)
{
    if (m_model.mode != Mode::Fill || m_committingFraming)
        return;
    const double r = ratio();
    const std::optional<std::size_t> index = photoAt(m_model, toTemplate(fromX, r), toTemplate(fromY, r));
    if (!index)
        return;
    const image &photo = m_model.images[*index];
    const CellBounds cell = rectangleOf(photo);
    const bool within = inside(cell, toTemplate(x, r), toTemplate(y, r));
    if (within && !photo.canBeFramed()) {
        QToolTip::showText(QCursor::pos(), commands::framingRefused(), canvas);
        return;
    }
    if (within && (!m_framing || m_framing->index() != *index || !m_framing->matches(m_model))) {
        commitFraming(); // a zoom of another photo still resting
        try {
            m_framing = std::make_unique<FramingGesture>(m_model.images[*index], *index, r);
        } catch (const Error &) {
            return; // its bytes cannot be decoded now: it stays as it is
        }
        m_lastDrag = QPoint(fromX, fromY);
    }
    if (m_framing) {
        if (within) {
            m_framing->panBy(double(x - m_lastDrag.x()) / r, double(y - m_lastDrag.y()) / r);
            m_lastDrag = QPoint(x, y);
        }
        m_showFraming = within;
    }
    canvas->setCursor(within ? Qt::ClosedHandCursor : Qt::DragMoveCursor);
    canvas->update(onCanvas(cell, r));
}

bool EditorWindow::zoomPhotoAt(int x, int y, int delta)
{
    if (m_model.mode != Mode::Fill || m_committingFraming)
        return false;
    const double r = ratio();
    const int X = toTemplate(x, r), Y = toTemplate(y, r);
    const std::optional<std::size_t> index = photoAt(m_model, X, Y);
    if (!index)
        return false;
    if (!m_model.images[*index].canBeFramed()) {
        QToolTip::showText(QCursor::pos(), commands::framingRefused(), canvas);
        return true;
    }
    if (m_framing && (m_framing->index() != *index || !m_framing->matches(m_model)))
        commitFraming();
    if (!m_framing) {
        try {
            m_framing = std::make_unique<FramingGesture>(m_model.images[*index], *index, r);
        } catch (const Error &) {
            return true;
        }
    }
    const CellBounds cell = rectangleOf(m_model.images[*index]);
    // One notch (120) zooms by a quarter; finer wheels by a share of it.
    m_framing->zoomBy(std::pow(1.25, double(delta) / 120.0),
                      QPointF(double(x) / r - cell.gauche, double(y) / r - cell.haut));
    m_showFraming = true;
    m_zoomRest->start();
    canvas->update(onCanvas(cell, r));
    return true;
}

void EditorWindow::commitFraming()
{
    m_zoomRest->stop();
    if (!m_framing || m_committingFraming)
        return;
    // The preview stays on show until the photo is fitted.
    if (m_framing->matches(m_model) && m_framing->changed()) {
        m_committingFraming = true;
        commands::framePhoto(m_model, m_prompts, *m_history, m_framing->index(), m_framing->framing(),
                             m_print.resampling);
        m_committingFraming = false;
    }
    m_framing.reset();
    m_showFraming = false;
    repaintCanvas();
}

void EditorWindow::onZoomChanged() { repaintCanvas(); }

void EditorWindow::onColourChosen()
{
    if (colourBox->currentIndex() < 0)
        return;
    history::setColour(*m_history, m_model, colourBox->currentData().toInt());
    repaintCanvas();
}

void EditorWindow::onThicknessChanged()
{
    if (m_showingModel)
        return;
    history::setThickness(*m_history, m_model, thicknessEdit->spinValue());
    repaintCanvas();
}

void EditorWindow::selectColour(Colour value) { colourBox->setCurrentIndex(colourBox->findData(value)); }

void EditorWindow::showTemplateName()
{
    fileNameLabel->setText(m_model.templatefilename);
    fileNameLabel->adjustSize();
}

void EditorWindow::saveTemplate()
{
    commitFraming();
    if (commands::saveTemplate(m_model, m_prompts, *m_printStore))
        m_history->setClean();
    showTemplateName();
}

void EditorWindow::saveTemplateAs()
{
    commitFraming();
    if (commands::saveTemplateAs(m_model, m_prompts, *m_printStore))
        m_history->setClean();
    showTemplateName();
}

void EditorWindow::saveResultImage()
{
    commitFraming();
    if (commands::saveResultImage(m_model, m_prompts, m_print.jpeg))
        m_history->setClean();
}

void EditorWindow::printPage()
{
    commitFraming();
    printButton->setEnabled(false);
    commands::printPage(m_model, m_prompts, m_print);
    printButton->setEnabled(true);
}

void EditorWindow::showPrintSettings() { smoothingBox->setChecked(m_print.resampling == Resampling::Smooth); }

void EditorWindow::setPrintStore(std::unique_ptr<QSettings> store)
{
    m_printStore = std::move(store);
    m_print = loadPrintSettings(*m_printStore);
    showPrintSettings();
}

void EditorWindow::onSmoothingClicked(bool checked)
{
    smoothingBox->setEnabled(false);
    printSettingsButton->setEnabled(false);
    commands::switchResampling(m_model, m_prompts, *m_history, m_print,
                               checked ? Resampling::Smooth : Resampling::Plain, *m_printStore);
    smoothingBox->setEnabled(true);
    printSettingsButton->setEnabled(true);
    // A cancelled re-fit puts the box back as it was.
    showPrintSettings();
    repaintCanvas();
}

void EditorWindow::editPrintSettings()
{
    if (commands::editPrintSettings(m_model, m_prompts, *m_history, m_print, *m_printStore))
        repaintCanvas();
    showPrintSettings();
}

template<typename Command>
void EditorWindow::withButtonsDisabled(QPushButton *a, QPushButton *b, Command command)
{
    a->setEnabled(false);
    b->setEnabled(false);
    command();
    a->setEnabled(true);
    b->setEnabled(true);
}

void EditorWindow::exportPackage()
{
    commitFraming();
    withButtonsDisabled(exportPackageButton, importPackageButton, [this] {
        if (commands::exportPackage(m_model, m_prompts, m_place))
            m_history->setClean();
    });
}

void EditorWindow::importPackage()
{
    withButtonsDisabled(saveResultButton, exportPackageButton, [this] {
        commands::importPackage(m_model, m_prompts, *m_history, m_place, [this] { repaintCanvas(); });
    });
}

WorkingPlace &EditorWindow::workingPlace() { return commands::workingPlace(m_place); }

} // namespace mirale
