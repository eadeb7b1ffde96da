// SPDX-License-Identifier: MIT
#pragma once

#include "cli/page_runs.h"
#include "cli/render_job.h"
#include "cli/render_options.h"
#include "formats/photo_completeness.h"

#include <optional>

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

// Where the photo at `path` ends (photoEnd), as the watch asks once a file
// has settled: a file by a photo's name seen as a regular file may have
// become anything since (a pipe, whose plain open would wait for a writer
// for ever), so it is opened without waiting and read only if it is still
// a regular file. Nothing, with the reason in `problem`, when it is not one
// or cannot be opened; NotAPhoto beyond the size of any photo.
std::optional<PhotoEnd> watchedPhotoEnd(const QString &path, QString &problem);

} // namespace mirale
