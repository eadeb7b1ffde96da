// SPDX-License-Identifier: MIT
#include "editor/stall_log.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cstdio>

namespace mirale {

namespace {

// How much an event tells of the turn it ran in.
enum Rank : int { Nothing, Repaint, Queued, Opening, Hover, Gesture };

// An object as the user or a developer knows it: its designer name, else its class.
QString nameOfObject(const QObject *object)
{
    if (!object->objectName().isEmpty())
        return object->objectName();
    QString kind = QString::fromLatin1(object->metaObject()->className());
    if (!object->isWidgetType() && object->parent() && !object->parent()->objectName().isEmpty())
        return QStringLiteral("%1 de %2").arg(kind, object->parent()->objectName());
    return kind;
}

// A widget and, for a button, its caption.
QString nameOfWidget(const QWidget *widget)
{
    QString name = nameOfObject(widget);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" « %1 »").arg(QString(button->text()).remove(QLatin1Char('&')));
    return name;
}

QString titleOf(const QWidget *window)
{
    return window->windowTitle().isEmpty() ? nameOfObject(window) : window->windowTitle();
}

StallLog::Named nameOfMouse(const QWidget *widget, const QMouseEvent *event)
{
    const QString on = nameOfWidget(widget);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        return {Gesture, QStringLiteral("double-clic sur %1").arg(on)};
    case QEvent::MouseMove:
        if (event->buttons() == Qt::NoButton)
            return {Hover, QStringLiteral("survol de %1").arg(on)};
        return {Gesture, QStringLiteral("glisser sur %1").arg(on)};
    default:
        return {Gesture, QStringLiteral("clic sur %1").arg(on)};
    }
}

// The user's gestures, on the widget that takes them (not on the window
// that hands them on).
StallLog::Named nameOfInput(const QWidget *widget, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return nameOfMouse(widget, static_cast<QMouseEvent *>(event));
    case QEvent::Wheel: {
        const bool ctrl = static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier;
        return {Gesture,
                QStringLiteral("%1 sur %2")
                    .arg(ctrl ? QStringLiteral("Ctrl+molette") : QStringLiteral("molette"), nameOfWidget(widget))};
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const QKeySequence keys(static_cast<QKeyEvent *>(event)->keyCombination());
        return {Gesture, QStringLiteral("touche %1").arg(keys.toString(QKeySequence::PortableText))};
    }
    case QEvent::Drop:
        return {Gesture, QStringLiteral("dépôt sur %1").arg(nameOfWidget(widget))};
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return {Hover, QStringLiteral("glisser-déposer sur %1").arg(nameOfWidget(widget))};
    case QEvent::Close:
        return {widget->isWindow() ? Gesture : Nothing, QStringLiteral("fermeture de « %1 »").arg(titleOf(widget))};
    case QEvent::Show:
        return {widget->isWindow() ? Opening : Nothing, QStringLiteral("ouverture de « %1 »").arg(titleOf(widget))};
    case QEvent::Paint:
        return {Repaint, QStringLiteral("dessin de %1").arg(nameOfWidget(widget))};
    default:
        return {};
    }
}

} // namespace

StallLog::StallLog(int thresholdMs, Sink sink, QObject *parent)
    : QObject(parent), m_thresholdMs(thresholdMs), m_sink(std::move(sink))
{
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT(app);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread());
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &StallLog::wake, Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &StallLog::aboutToWait, Qt::DirectConnection);
    app->installEventFilter(this);
}

StallLog::~StallLog()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

std::optional<int> StallLog::thresholdFromEnvironment()
{
    const QByteArray asked = qgetenv("MIRALE_STALL_LOG");
    if (asked.isEmpty() || asked == "0")
        return std::nullopt;
    bool number = false;
    const int ms = qEnvironmentVariableIntValue("MIRALE_STALL_MS", &number);
    return number && ms > 0 ? ms : kDefaultThresholdMs;
}

std::unique_ptr<StallLog> StallLog::fromEnvironment()
{
    const std::optional<int> threshold = thresholdFromEnvironment();
    if (!threshold)
        return nullptr;
    return std::make_unique<StallLog>(*threshold, [](int ms, const QString &what) {
        std::fputs(qPrintable(lineOf(ms, what) + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
    });
}

QString StallLog::lineOf(int ms, const QString &what) { return QStringLiteral("stall: %1 ms (%2)").arg(ms).arg(what); }

StallLog::Named StallLog::nameOf(QObject *receiver, QEvent *event)
{
    if (const auto *widget = qobject_cast<const QWidget *>(receiver)) {
        if (Named named = nameOfInput(widget, event); named.rank != Nothing)
            return named;
    }
    if (event->type() == QEvent::Timer)
        return {Queued, QStringLiteral("minuterie de %1").arg(nameOfObject(receiver))};
    if (event->type() == QEvent::MetaCall)
        return {Queued, QStringLiteral("appel différé vers %1").arg(nameOfObject(receiver))};
    return {};
}

bool StallLog::eventFilter(QObject *watched, QEvent *event)
{
    // Work after a wait that the dispatcher did not report as a wake.
    if (!m_running)
        wake();
    if (Named named = nameOf(watched, event); named.rank > m_named.rank)
        m_named = std::move(named);
    return false;
}

void StallLog::wake()
{
    if (m_running)
        return;
    m_running = true;
    m_named = {};
    m_turn.start();
}

void StallLog::aboutToWait()
{
    if (!m_running)
        return;
    m_running = false;
    const qint64 ms = m_turn.elapsed();
    if (ms > m_thresholdMs)
        m_sink(int(ms), m_named.what.isEmpty() ? QStringLiteral("boucle d'événements") : m_named.what);
}

} // namespace mirale
