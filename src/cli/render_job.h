// SPDX-License-Identifier: MIT
#pragma once

#include "cli/render_options.h"
#include "io/file_identity.h"
#include "model/cell_bounds.h"
#include "model/template_model.h"

#include <QJsonObject>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace mirale {

// Where a run says what it does besides its outcome (stderr in the program).
using Report = std::function<void(const QString &)>;

// A photo file and the cell it goes into.
struct Placement
{
    QString path;
    CellBounds cell;
};

// The cells of --photo requests: where a press at each position would put
// the photo. They come from the lines only, never from earlier photos.
std::vector<Placement> requestPlacements(const TemplateModel &m, const std::vector<PhotoRequest> &photos);

// The cells that --fill fills, in reading order: the page's cells that no
// photo of `m` and none of `taken` covers.
std::vector<CellBounds> freeCells(const TemplateModel &m, const std::vector<Placement> &taken = {});

// `photos` given to the free cells in order; an empty path leaves its cell as
// it is. Throws Error ("Trop de photos...") when a photo is left without a cell.
std::vector<Placement> fillPlacements(const std::vector<CellBounds> &cells, const QStringList &photos);

// The photo records for these placements, in order, not yet appended, their
// pixels computed the way `print.resampling` says; with `keep`, each keeps
// its file's bytes (read once), for a project. The decodes are independent,
// so they run side by side on Qt's thread pool. Throws Error with the
// photo's path and the decoder's reason for the first failing placement in
// order.
std::vector<image> placePhotos(const std::vector<Placement> &photos, const PrintSettings &print = {},
                               bool keep = false);
// The same on `page`: each photo fitted to the area of its cell that the
// page's photo style leaves (photoArea), its record keeping the cell.
std::vector<image> placePhotos(const TemplateModel &page, const std::vector<Placement> &photos,
                               const PrintSettings &print = {}, bool keep = false);

// The photo files of a folder, by their names (photoNamePatterns: .jpg,
// .heic, .avif, .png...), sorted by name (--fill-from). Devices, pipes and
// unreadable files of such names are listed too, so that reading them says
// what they are rather than leaving them out unseen. Throws Error when the
// folder cannot be read.
QStringList photosIn(const QString &folder);

// What a page whose photos did not fill its free cells says of it:
// "NAME : 1 case reste vide.", "NAME : 3 cases restent vides.", with its line
// end; empty when every cell is filled.
QString emptyCellsNote(const QString &name, qsizetype empty);

struct RenderOutcome
{
    int exitCode = 0; // 0 done, 1 a file could not be read or written
    QString message; // what went wrong, for stderr
};

// Runs the steps in their fixed order: template (or project), package,
// photos, then the outputs (template, package, project, result). Stops at
// the first error, before any later file is written. Once all is written,
// a --fill or --fill-from that left free cells empty is told to `report`,
// under the name of the page's first output (the result, else the project,
// the package or the template).
RenderOutcome runRender(const RenderOptions &options, const Report &report);

// What every page of a run of many pages shares: the template (or a
// project's page) with the package and the --photo requests already in
// place (decoded once), the cells left to fill, how pages are written, and
// the files the run reads (the template, the package, the jobs file, the
// --photo and --fill photos), which no page may replace.
struct PageBase
{
    TemplateModel model;
    std::vector<CellBounds> cells;
    PrintSettings print;
    SheetOptions sheet;
    QPalette palette; // taken on the main thread: pages are drawn on others
    RunInputs inputs;
    // --projects: the folder of the pages' projects, or empty.
    QString projects;
    // What a project opened as the page holds beyond this version's
    // members, kept in each page's project.
    QJsonObject extra;
    // The layers of model.decor that are texts of --text: their boxes are
    // sized again to each page's values.
    std::vector<std::size_t> fittedTexts;
    // The pages' photos keep their files' bytes for their projects.
    bool keepsPhotoBytes() const { return !projects.isEmpty(); }
};

// Opens the template (or project), imports the package and places the --photo requests.
// The outcome is set (exit code 1 and the message) when that fails.
bool preparePages(const RenderOptions &options, PageBase &base, RenderOutcome &failure);

// One photo placed on its own, or why it could not be ("PATH : reason").
struct Placed
{
    image photo;
    QString error;
};
// Each placement on Qt's thread pool, a failure touching no other one; with
// `keep`, each record keeps its file's bytes.
std::vector<Placed> placeEach(const std::vector<Placement> &photos, const PrintSettings &print, bool keep = false);
std::vector<Placed> placeEach(const TemplateModel &page, const std::vector<Placement> &photos,
                              const PrintSettings &print, bool keep = false);

// The page of `base` with `values` over its decor's values (a --batch
// line's {mot} columns), the boxes of its --text texts sized to them.
TemplateModel pageWithValues(const PageBase &base, const std::map<QString, QString> &values);

// Writes the page of `base` with these photos added (and `values` over its
// decor's), as a whole file or not at all. An output that is one of the
// run's inputs or one of these photos is refused. Throws Error.
void writePage(const PageBase &base, const std::vector<image> &photos, const QString &output,
               const std::map<QString, QString> &values = {});

// Writes one page of `base` with `photos` in its free cells (an empty path
// leaves the cell as it is) into `output`, as a whole file or not at all;
// refused, as writePage's, when `output` is one of the files read. Returns
// the photos placed, which keep their files' bytes when base.projects is
// set (their bitmaps may be gone: the page no longer needs them).
// Safe to call from several threads at once. `values` go over the decor's
// values for this page. Throws Error.
std::vector<image> renderPage(const PageBase &base, const QStringList &photos, const QString &output,
                              const std::map<QString, QString> &values = {});

// Writes the project of the page of `base` with these photos added (and
// `values` over its decor's) to `path`, through a temporary file renamed
// over it. Throws Error.
void writePageProject(const PageBase &base, const std::vector<image> &photos, const QString &path,
                      const std::map<QString, QString> &values = {});

// Tells `report` of each font the decor's texts ask for that this machine
// lacks, and of the font drawn in its place, one line each.
void tellMissingFonts(const Decor &decor, const Report &report);

} // namespace mirale
