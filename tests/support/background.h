// SPDX-License-Identifier: MIT
#pragma once

// Waiting for the commands whose work runs in the background: they tell
// their outcome through a function they are given, once the work is over.

#include <QTest>

#include <memory>
#include <optional>

// How long a test waits for a command's work: decoding large photos under
// the sanitizers takes a while.
constexpr int kWorkTimeout = 30000;

// Starts a command with `start`, handing it the function that hears its
// outcome, and waits for that outcome, at most `timeoutMs`; nothing when it
// did not come by then.
template<typename Outcome = bool, typename Start>
std::optional<Outcome> outcomeOf(Start start, int timeoutMs = kWorkTimeout)
{
    // Shared: a late outcome still has somewhere to go.
    const auto out = std::make_shared<std::optional<Outcome>>();
    start([out](Outcome value) { *out = value; });
    // The caller tells the step that failed when nothing came.
    (void)QTest::qWaitFor([&out] { return out->has_value(); }, timeoutMs);
    return *out;
}
