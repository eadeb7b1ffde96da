// SPDX-License-Identifier: MIT
#pragma once

#include "editor/background_work.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

class QPrinter;

namespace mirale {

class Prompts;

// Where the page goes on a sheet of `paper` (in any unit, the sheet's corner
// at 0, 0), for a page of `pageInches`: at that size, centred; or, fitting,
// as large as the part of the sheet within `margins` holds, keeping its
// proportions, centred there.
QRectF pagePlacement(const QSizeF &paper, const QMarginsF &margins, const QSizeF &page, bool fitToPaper);

namespace commands {

// "Imprimer…": the page (photos, frame and lines, as in the result JPEG)
// through the system's print dialog, at its size on paper from the print
// resolution (or fitted to the paper), centred. The printer is proposed the
// page's own paper size and orientation. The page is drawn band after band
// on a worker of `work`, behind a progress box with "Annuler". A print to a
// file (a PDF) replaces the earlier file only once it is whole: a failure (a
// full disk) says why and keeps the earlier file, "Annuler" leaves it as it
// was. The outcome is true once printed.
void printPage(const TemplateModel &model, Prompts &prompts, BackgroundWork &work, const PrintSettings &settings,
               const Then &then = {});

} // namespace commands
} // namespace mirale
