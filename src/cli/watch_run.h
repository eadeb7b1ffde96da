// SPDX-License-Identifier: MIT
#pragma once

#include "cli/page_runs.h"
#include "cli/render_job.h"
#include "cli/render_options.h"

namespace mirale {

// --watch DIR --out-dir OUT: waits for photos in DIR (every format placed)
// and writes a page into OUT each time the free cells are all filled, then
// moves its photos into DIR/done. A photo counts once it is completely
// written (see PhotoArrivals); one that cannot be read goes to DIR/refused.
// Photos left in DIR by an earlier run are taken first, by name, and the
// page numbers go on from the pages already in OUT, never over one (other
// runs may write there too). One run at a time watches a folder; its done
// and refused folders must take photos, or the run does not start. A page
// that cannot be written is tried again, before any later photo. With
// --projects, each page's project is written once the page has its number,
// under that number (page-NNNN.mirale); one that cannot be written is
// reported, its page kept, and the run ends with status 1. Runs until
// SIGINT or SIGTERM, which end it once the page in progress is written. One
// report line per page.
RenderOutcome runWatch(const RenderOptions &options, const Report &report);

} // namespace mirale
