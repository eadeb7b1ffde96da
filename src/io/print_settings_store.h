// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_settings.h"
#include "model/print_units.h"

#include <QSettings>

#include <memory>

namespace mirale {

// The user's own settings file of this program (the desktop's configuration
// folder, "mirale/mirale.conf"), where the print settings are remembered
// between runs.
std::unique_ptr<QSettings> userSettings();

// The print settings stored in `store`. Each value missing, malformed or out
// of its range is the default one, so a hand-edited file never stops the
// editor.
PrintSettings loadPrintSettings(const QSettings &store);
// Stores them for the next run (written to disk when `store` syncs or goes).
void savePrintSettings(QSettings &store, const PrintSettings &settings);

// The print resolution a new page is made at, as the size dialog proposes
// it and the ready templates are made: that of the print settings in `store`.
int newPageDotsPerInch(const QSettings &store);

// The unit page sizes were last shown in, chosen in the size dialog, for the
// editor to show positions in too; pixels when none was chosen yet or the
// stored value is unknown.
PageUnit loadPageUnit(const QSettings &store);
void savePageUnit(QSettings &store, PageUnit unit);

// Whether the editor draws the lines at their printed thickness
// ("Épaisseur réelle"); off when never chosen or the stored value is
// anything but a boolean's words.
bool loadRealThickness(const QSettings &store);
void saveRealThickness(QSettings &store, bool real);

} // namespace mirale
