// SPDX-License-Identifier: MIT
#pragma once

#include "cli/page_runs.h"
#include "cli/render_job.h"
#include "cli/render_options.h"

namespace mirale {

// --watch DIR --out-dir OUT: waits for photos in DIR and writes a page into
// OUT each time the free cells are all filled, then moves its photos into
// DIR/done. A photo counts once it is completely written (see
// PhotoArrivals); one that cannot be read goes to DIR/refused. Photos left in
// DIR by an earlier run are taken first, by name, and the page numbers go on
// from the pages already in OUT. Runs until SIGINT or SIGTERM, which end it
// once the page in progress is written. One report line per page.
RenderOutcome runWatch(const RenderOptions &options, const Report &report);

} // namespace mirale
