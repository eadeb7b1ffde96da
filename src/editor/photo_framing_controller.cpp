// SPDX-License-Identifier: MIT
#include "editor/photo_framing_controller.h"

#include "editing/hit_tests.h"
#include "editor/background_work.h"
#include "editor/canvas.h"
#include "editor/photo_commands.h"
#include "editor/photo_framing.h"
#include "model/error.h"
#include "photos/framing.h"
#include "photos/photo_placement.h"
#include "view/drawing.h"

#include <QCursor>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <new>

namespace mirale {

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

PhotoFramingController::PhotoFramingController(TemplateModel &model, Prompts &prompts, QUndoStack &history,
                                               BackgroundWork &work, const PrintSettings &print, QObject *parent)
    : QObject(parent), m_model(model), m_prompts(prompts), m_history(history), m_work(work), m_print(print)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(400);
    connect(&m_rest, &QTimer::timeout, this, [this] { commit(); });
    connect(&m_decoding, &QFutureWatcher<QImage>::finished, this, &PhotoFramingController::previewDecoded);
}

PhotoFramingController::~PhotoFramingController() = default;

void PhotoFramingController::attach(Canvas &canvas)
{
    connect(&canvas, &Canvas::photoPressed, this, &PhotoFramingController::pressAt);
    connect(&canvas, &Canvas::pressed, this, &PhotoFramingController::pressEnded);
    connect(&canvas, &Canvas::photoDragMoved, this, &PhotoFramingController::dragTo);
    connect(&canvas, &Canvas::wheelZoomed, this, &PhotoFramingController::zoomAt);
    connect(this, &PhotoFramingController::previewChanged, &canvas,
            [&canvas](const QRect &area) { canvas.update(area); });
    connect(this, &PhotoFramingController::cursorWanted, &canvas,
            [&canvas](Qt::CursorShape shape) { canvas.setCursor(shape); });
    connect(this, &PhotoFramingController::refused, &canvas,
            [&canvas](const QString &why) { QToolTip::showText(QCursor::pos(), why, &canvas); });
}

std::optional<std::size_t> PhotoFramingController::photoUnder(QPoint at) const
{
    return photoAt(m_model, toTemplate(at.x(), m_ratio), toTemplate(at.y(), m_ratio));
}

bool PhotoFramingController::follows(std::size_t index) const
{
    return m_gesture && m_gesture->index() == index && m_gesture->matches(m_model);
}

bool PhotoFramingController::start(std::size_t index)
{
    // The press's gesture, its preview on its way or there.
    if (m_pressed && m_pressed->index() == index && m_pressed->matches(m_model)) {
        m_gesture = std::move(m_pressed);
        return true;
    }
    m_pressed.reset();
    try {
        m_gesture = std::make_unique<FramingGesture>(m_model.images[index], index, m_ratio);
    } catch (const Error &) {
        return false; // its bytes cannot be read now: it stays as it is
    }
    decodePreview(*m_gesture);
    return true;
}

void PhotoFramingController::pressAt(QPoint at)
{
    m_pressed.reset();
    if (m_model.mode != Mode::Fill || m_work.isBusy())
        return;
    const std::optional<std::size_t> index = photoUnder(at);
    if (!index || !m_model.images[*index].canBeFramed() || follows(*index))
        return;
    try {
        m_pressed = std::make_unique<FramingGesture>(m_model.images[*index], *index, m_ratio);
    } catch (const Error &) {
        return;
    }
    decodePreview(*m_pressed);
}

void PhotoFramingController::pressEnded() { m_pressed.reset(); }

// On a worker of Qt's pool, never awaited here: its end comes as
// previewDecoded. One decode at a time: a gesture wanting a larger preview
// meanwhile asks again then.
void PhotoFramingController::decodePreview(const FramingGesture &gesture)
{
    const QSize wanted = gesture.previewWanted();
    if (wanted.isEmpty() || (m_decodingFor == gesture.serial() && m_decoding.isRunning()))
        return;
    m_decodingFor = gesture.serial();
    m_decoding.setFuture(QtConcurrent::run([bytes = gesture.bytes(), look = gesture.look(), wanted] {
        try {
            return framingPreview(bytes, wanted, look);
        } catch (const Error &) {
        } catch (const std::bad_alloc &) { }
        return QImage(); // the cell's bitmap shows until the gesture ends
    }));
}

void PhotoFramingController::previewDecoded()
{
    if (!m_decoding.future().isFinished())
        return; // the end of a decode since replaced
    const QImage preview = m_decoding.result();
    FramingGesture *gesture = m_gesture && m_gesture->serial() == m_decodingFor ? m_gesture.get()
        : m_pressed && m_pressed->serial() == m_decodingFor                     ? m_pressed.get()
                                                                                : nullptr;
    m_decodingFor = 0;
    if (!gesture || !gesture->matches(m_model) || preview.isNull())
        return; // its gesture is over, or the photo was replaced
    gesture->setPreview(preview);
    if (gesture == m_gesture.get() && m_shown)
        Q_EMIT previewChanged(onCanvas(rectangleOf(m_model.images[gesture->index()]), m_ratio));
    decodePreview(*gesture); // the zoom went on meanwhile
}

void PhotoFramingController::dragTo(QPoint from, QPoint to)
{
    if (m_model.mode != Mode::Fill || m_work.isBusy())
        return;
    const std::optional<std::size_t> index = photoUnder(from);
    if (!index)
        return;
    const image &photo = m_model.images[*index];
    const CellBounds cell = rectangleOf(photo);
    const bool within = inside(cell, toTemplate(to.x(), m_ratio), toTemplate(to.y(), m_ratio));
    if (within && !photo.canBeFramed()) {
        Q_EMIT refused(commands::framingRefused());
        return;
    }
    if (within && !follows(*index)) {
        commit(); // a zoom of another photo still resting
        if (m_committing)
            return; // its framing is being made: no gesture starts meanwhile
        if (!start(*index))
            return;
        m_lastDrag = from;
    }
    if (m_gesture) {
        if (within) {
            m_gesture->panBy(double(to.x() - m_lastDrag.x()) / m_ratio, double(to.y() - m_lastDrag.y()) / m_ratio);
            m_lastDrag = to;
        }
        m_shown = within;
    }
    Q_EMIT cursorWanted(within ? Qt::ClosedHandCursor : Qt::DragMoveCursor);
    Q_EMIT previewChanged(onCanvas(cell, m_ratio));
}

bool PhotoFramingController::endDrag(QPoint from, QPoint to)
{
    const std::optional<std::size_t> index = photoUnder(from);
    // Released in its own cell: the photo moved inside it.
    if (index
        && inside(rectangleOf(m_model.images[*index]), toTemplate(to.x(), m_ratio), toTemplate(to.y(), m_ratio))) {
        commit();
        return true;
    }
    discard();
    return false;
}

bool PhotoFramingController::zoomAt(QPoint at, int delta)
{
    if (m_model.mode != Mode::Fill || m_work.isBusy())
        return false;
    const std::optional<std::size_t> index = photoUnder(at);
    if (!index)
        return false;
    if (!m_model.images[*index].canBeFramed()) {
        Q_EMIT refused(commands::framingRefused());
        return true;
    }
    if (m_gesture && !follows(*index)) {
        commit();
        if (m_committing)
            return true; // its framing is being made: no gesture starts meanwhile
    }
    if (!m_gesture && !start(*index))
        return true;
    const CellBounds cell = rectangleOf(m_model.images[*index]);
    // From the corner of the photo's bitmap, the cell less the page's margin.
    const CellBounds area = photoArea(m_model, cell);
    // One notch (120) zooms by a quarter; finer wheels by a share of it.
    m_gesture->zoomBy(std::pow(1.25, double(delta) / 120.0),
                      QPointF(double(at.x()) / m_ratio - area.gauche, double(at.y()) / m_ratio - area.haut));
    decodePreview(*m_gesture);
    m_shown = true;
    m_rest.start();
    Q_EMIT previewChanged(onCanvas(cell, m_ratio));
    return true;
}

void PhotoFramingController::commit(const std::function<void()> &then)
{
    m_rest.stop();
    if (m_committing)
        return;
    if (!m_gesture) {
        if (then)
            then();
        return;
    }
    if (!m_gesture->matches(m_model) || !m_gesture->changed()) {
        finish(then);
        return;
    }
    // The preview stays on show until the photo is fitted.
    m_committing = true;
    commands::framePhoto(m_model, m_prompts, m_history, m_work, m_gesture->index(), m_gesture->framing(),
                         m_print.resampling, [this, then](bool) { finish(then); });
}

void PhotoFramingController::finish(const std::function<void()> &then)
{
    m_committing = false;
    m_gesture.reset();
    m_shown = false;
    Q_EMIT ended();
    if (then)
        then();
}

void PhotoFramingController::discard()
{
    m_rest.stop();
    m_committing = false;
    m_gesture.reset();
    m_pressed.reset();
    m_shown = false;
}

std::optional<std::size_t> PhotoFramingController::shownIndex() const
{
    if (m_gesture && m_shown && m_gesture->matches(m_model))
        return m_gesture->index();
    return std::nullopt;
}

QImage PhotoFramingController::shownBitmap() const { return shownIndex() ? m_gesture->previewBitmap() : QImage(); }

} // namespace mirale
