// SPDX-License-Identifier: MIT
#pragma once

#include "cli/render_job.h"
#include "cli/render_options.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace mirale {

// Where a run of many pages says what it does (stderr in the program).
using Report = std::function<void(const QString &)>;

// --batch: one page for each line of the jobs file, rendered side by side
// on all cores, each written whole or not at all. A line that fails is
// reported with its number and the others still render. With `progress`,
// a line that is rewritten in place tells how far the run is. Returns the
// exit status: 1 when any line failed.
RenderOutcome runBatch(const RenderOptions &options, const Report &report, bool progress);

// --fill or --fill-from with --cycle: the photos a page at a time, each page
// numbered on from those already in the output folder.
RenderOutcome runCycle(const RenderOptions &options, const Report &report, bool progress);

// The number the next page-NNNN.jpg of `folder` takes: one more than the
// highest there, 1 in an empty folder.
int nextPageNumber(const QString &folder);
QString pageName(int number);

} // namespace mirale
