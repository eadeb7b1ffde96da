// SPDX-License-Identifier: MIT
#pragma once

#include "editor/prompts.h"

namespace mirale {

// Prompts shown with Qt's own message boxes and file dialogs, parented to
// the window that is active when they open.
class QtPrompts final : public Prompts
{
public:
    void message(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    SaveChoice askSaveChanges(const QString &text) override;
    bool confirmClose(const QString &text) override;
    RecoveryChoice askRecovery(const QString &text) override;
    QStringList fileDialog(const FileDialogSpec &shown, FileDialogMode mode) override;
    std::unique_ptr<ProgressReport> progress(const QString &label, std::function<void()> cancel) override;
    std::optional<PrintSettings> askPrintSettings(const PrintSettings &current) override;
    std::optional<int> askNumber(const QString &title, const QString &label, int value, int minimum,
                                 int maximum) override;
    std::optional<EqualSplit> askEqualSplit() override;
    std::optional<std::pair<int, int>> askTwoNumbers(const QString &title, const QString &firstLabel, int first,
                                                     const QString &secondLabel, int second, int minimum,
                                                     int maximum) override;
    std::optional<int> askChoice(const QString &text, const QStringList &choices) override;
    bool askPrint(QPrinter &printer, bool &fitToPaper) override;
    std::optional<QColor> askColour(const QColor &initial, const QString &title) override;
};

// Whether file and colour dialogs are Qt's own rather than the desktop's: when the
// environment sets MIRALE_QT_DIALOGS=1 or the setting "dialogues/qt" is true.
// The tests ask for them, to script them the same way on every machine.
bool useQtFileDialogs();

// "A|*.a|B|*.b" -> "A (*.a);;B (*.b)"
QString toQtFilter(const QString &filter);

} // namespace mirale
