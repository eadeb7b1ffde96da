// SPDX-License-Identifier: MIT
#pragma once

// The editor's commands run their work in the background and tell their
// outcome through a function: the benchmarks wait for it in an event loop.

#include <QEventLoop>
#include <QGuiApplication>

#include <optional>

namespace bench {

// The event loop and QPrinter want a GUI application; no display is needed.
inline void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "mirale-bench";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Starts a command with `start`, handing it the function that hears its
// outcome, and runs the event loop until the outcome came.
template<typename Outcome, typename Start>
Outcome outcomeOf(Start start)
{
    ensureGuiApplication();
    std::optional<Outcome> out;
    QEventLoop loop;
    start([&out, &loop](Outcome value) {
        out = value;
        loop.quit();
    });
    if (!out)
        loop.exec();
    return *out;
}

} // namespace bench
