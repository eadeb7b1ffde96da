// SPDX-License-Identifier: MIT
// The stall log: turns of the window's loop past the threshold are told,
// named after what ran; shorter ones and a modal loop's wait are not; the
// environment turns it on and sets the threshold.
#include "editor/stall_log.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

using namespace mirale;

namespace {

// What the queued call does in its turn.
enum class Turn { Sleep, KeyThenSleep, NestedIdle, SleepInNested };

struct Told
{
    int ms;
    QString what;
};

// Runs one queued call to `sleeper` doing `turn`, under a log of `thresholdMs`,
// and lets the loop wait a while after it: every stall told.
QList<Told> stallsOf(Turn turn, int thresholdMs, int sleepMs)
{
    QList<Told> told;
    QObject sleeper;
    sleeper.setObjectName(QStringLiteral("sleeper"));
    QWidget keys;
    keys.setObjectName(QStringLiteral("PaintBox1"));
    StallLog log(thresholdMs, [&told](int ms, const QString &what) { told.append({ms, what}); });
    const auto nested = [](int idleMs, const std::function<void()> &inside) {
        // As a modal dialog does: a loop of its own, waiting.
        QEventLoop loop;
        QTimer::singleShot(idleMs, &loop, &QEventLoop::quit);
        if (inside)
            QTimer::singleShot(0, &loop, inside);
        loop.exec();
    };
    QTimer::singleShot(0, &sleeper, [&] {
        const auto sleep = [sleepMs] { QThread::msleep(sleepMs); };
        switch (turn) {
        case Turn::Sleep:
            sleep();
            break;
        case Turn::KeyThenSleep: {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
            QApplication::sendEvent(&keys, &key);
            sleep();
            break;
        }
        case Turn::NestedIdle:
            nested(3 * thresholdMs, {});
            break;
        case Turn::SleepInNested:
            nested(sleepMs + 3 * thresholdMs, sleep);
            break;
        }
    });
    QEventLoop outer;
    QTimer::singleShot(sleepMs + 6 * thresholdMs, &outer, &QEventLoop::quit);
    outer.exec();
    return told;
}

} // namespace

Q_DECLARE_METATYPE(Turn)
Q_DECLARE_METATYPE(std::shared_ptr<QEvent>)

class TestStallLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void turns_data()
    {
        QTest::addColumn<Turn>("turn");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("sleep");
        QTest::addColumn<QString>("expected"); // what the one stall names; empty: none told
        QTest::newRow("past the threshold") << Turn::Sleep << 40 << 120 << "appel différé vers sleeper";
        QTest::newRow("just past a larger one") << Turn::Sleep << 150 << 220 << "appel différé vers sleeper";
        QTest::newRow("under the threshold") << Turn::Sleep << 200 << 5 << "";
        QTest::newRow("a key pressed during it names it") << Turn::KeyThenSleep << 40 << 120 << "touche Ctrl+Z";
        QTest::newRow("a modal loop waiting for the user") << Turn::NestedIdle << 100 << 0 << "";
        QTest::newRow("work inside a modal loop")
            << Turn::SleepInNested << 40 << 150 << "appel différé vers QEventLoop";
    }
    void turns()
    {
        QFETCH(Turn, turn);
        QFETCH(int, threshold);
        QFETCH(int, sleep);
        QFETCH(QString, expected);
        const QList<Told> told = stallsOf(turn, threshold, sleep);
        if (expected.isEmpty()) {
            QVERIFY2(told.isEmpty(), qPrintable(told.value(0).what));
            return;
        }
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].what, expected);
        QVERIFY2(told[0].ms >= sleep, qPrintable(QString::number(told[0].ms)));
        // The turn is the work, not the waits around it.
        QVERIFY2(told[0].ms < sleep + 2 * threshold + 100, qPrintable(QString::number(told[0].ms)));
    }

    void line()
    {
        QCOMPARE(StallLog::lineOf(73, QStringLiteral("molette sur PaintBox1")), "stall: 73 ms (molette sur PaintBox1)");
    }

    void environment_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QByteArray>("ms");
        QTest::addColumn<int>("expected"); // -1: off
        QTest::newRow("unset") << QByteArray() << QByteArray("20") << -1;
        QTest::newRow("asked not to") << QByteArray("0") << QByteArray() << -1;
        QTest::newRow("asked, default threshold") << QByteArray("1") << QByteArray() << 50;
        QTest::newRow("asked, threshold given") << QByteArray("1") << QByteArray("250") << 250;
        QTest::newRow("threshold of 1 ms") << QByteArray("1") << QByteArray("1") << 1;
        QTest::newRow("threshold zero") << QByteArray("1") << QByteArray("0") << 50;
        QTest::newRow("threshold negative") << QByteArray("1") << QByteArray("-5") << 50;
        QTest::newRow("threshold not a number") << QByteArray("1") << QByteArray("vite") << 50;
    }
    void environment()
    {
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, ms);
        QFETCH(int, expected);
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("MIRALE_STALL_LOG", log);
        set("MIRALE_STALL_MS", ms);
        const std::optional<int> threshold = StallLog::thresholdFromEnvironment();
        const std::unique_ptr<StallLog> installed = StallLog::fromEnvironment();
        qunsetenv("MIRALE_STALL_LOG");
        qunsetenv("MIRALE_STALL_MS");
        QCOMPARE(threshold.value_or(-1), expected);
        QCOMPARE(installed != nullptr, expected != -1);
    }

    // What each kind of event names, on the controls' designer names.
    void naming_data()
    {
        QTest::addColumn<QString>("receiver"); // "button", "canvas", "dialog" or "timer"
        QTest::addColumn<std::shared_ptr<QEvent>>("event");
        QTest::addColumn<QString>("expected");
        const auto mouse = [](QEvent::Type type, Qt::MouseButtons buttons) {
            return std::make_shared<QMouseEvent>(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, buttons,
                                                 Qt::NoModifier);
        };
        const auto wheel = [](Qt::KeyboardModifiers modifiers) {
            return std::make_shared<QWheelEvent>(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                                                 modifiers, Qt::NoScrollPhase, false);
        };
        static QMimeData data;
        QTest::newRow("a button released") << "button" << std::shared_ptr<QEvent>(mouse(QEvent::MouseButtonRelease, {}))
                                           << "clic sur Button3 « Enregistrer l'image résultante »";
        QTest::newRow("a drag") << "canvas" << std::shared_ptr<QEvent>(mouse(QEvent::MouseMove, Qt::LeftButton))
                                << "glisser sur PaintBox1";
        QTest::newRow("a hover") << "canvas" << std::shared_ptr<QEvent>(mouse(QEvent::MouseMove, {}))
                                 << "survol de PaintBox1";
        QTest::newRow("the wheel") << "canvas" << std::shared_ptr<QEvent>(wheel(Qt::NoModifier))
                                   << "molette sur PaintBox1";
        QTest::newRow("Ctrl+wheel") << "canvas" << std::shared_ptr<QEvent>(wheel(Qt::ControlModifier))
                                    << "Ctrl+molette sur PaintBox1";
        QTest::newRow("a key") << "canvas"
                               << std::shared_ptr<QEvent>(
                                      std::make_shared<QKeyEvent>(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier))
                               << "touche Ctrl++";
        QTest::newRow("a drop") << "canvas"
                                << std::shared_ptr<QEvent>(std::make_shared<QDropEvent>(
                                       QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier))
                                << "dépôt sur PaintBox1";
        QTest::newRow("a dialog opening")
            << "dialog" << std::make_shared<QEvent>(QEvent::Show) << "ouverture de « Ouvrir un template »";
        QTest::newRow("a timer") << "timer" << std::shared_ptr<QEvent>(std::make_shared<QTimerEvent>(1))
                                 << "minuterie de QTimer de Form2";
        QTest::newRow("a queued call") << "dialog" << std::make_shared<QEvent>(QEvent::MetaCall)
                                       << "appel différé vers Form2";
        QTest::newRow("a repaint") << "canvas" << std::make_shared<QEvent>(QEvent::Paint) << "dessin de PaintBox1";
        QTest::newRow("a child shown names nothing") << "canvas" << std::make_shared<QEvent>(QEvent::Show) << "";
        QTest::newRow("a layout names nothing") << "canvas" << std::make_shared<QEvent>(QEvent::LayoutRequest) << "";
    }
    void naming()
    {
        QFETCH(QString, receiver);
        QFETCH(std::shared_ptr<QEvent>, event);
        QFETCH(QString, expected);
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("Form2"));
        dialog.setWindowTitle(QStringLiteral("Ouvrir un template"));
        QPushButton button(QStringLiteral("Enregistrer l'image &résultante"), &dialog);
        button.setObjectName(QStringLiteral("Button3"));
        QWidget canvas(&dialog);
        canvas.setObjectName(QStringLiteral("PaintBox1"));
        QTimer timer(&dialog);
        QObject *const receivers[] = {&button, &canvas, &dialog, &timer};
        const QStringList names{"button", "canvas", "dialog", "timer"};
        QCOMPARE(StallLog::nameOf(receivers[names.indexOf(receiver)], event.get()).what, expected);
    }
};

QTEST_MAIN(TestStallLog)
#include "tst_stall_log.moc"
