// SPDX-License-Identifier: MIT
#pragma once

#include "cli/render_job.h"
#include "cli/render_options.h"

#include <QString>
#include <QStringList>

namespace mirale {

// --batch: one page for each line of the jobs file, rendered side by side
// on all cores, each written whole or not at all. A line that fails is
// reported with its number and the others still render. With --projects,
// each page's project follows it (its output's base name and .mirale); one
// that cannot be written is reported too, its page kept. A line with fewer
// photos than free cells says how many it leaves empty ("ligne 3 : 2 cases
// restent vides."), and still counts as rendered. With `progress`,
// a line that is rewritten in place tells how far the run is. Returns the
// exit status: 1 when any line or project failed.
RenderOutcome runBatch(const RenderOptions &options, const Report &report, bool progress);

// --fill or --fill-from with --cycle: the photos a page at a time, each page
// numbered on from those already in the output folder. With --projects,
// each numbered page's project is named after it (page-NNNN.mirale).
RenderOutcome runCycle(const RenderOptions &options, const Report &report, bool progress);

// Page numbers are 64-bit and end at kLastPageNumber (18 digits): a page
// past it is refused rather than given a number that wraps around.
inline constexpr qint64 kLastPageNumber = 999'999'999'999'999'999;

// The number the next page-NNNN.jpg of `folder` takes: one more than the
// highest there (whatever the entry by that name is), 1 in an empty folder.
// Throws Error when no number is left.
qint64 nextPageNumber(const QString &folder);
QString pageName(qint64 number);
// The name of the project of page `number`: page-NNNN.mirale.
QString projectName(qint64 number);

// A page (or its project) being written into its folder before it has its
// number: a new hidden file of its own there, removed unless it got its
// number. Pages are numbered only once written, and a number is taken in
// one step that fails when the name exists: two runs sharing the folder
// never write over each other's pages, and nothing in the folder is ever
// replaced. A project takes the number its page took.
class UnnumberedPage
{
public:
    enum class Kind { Page, Project };
    // Throws Error when the folder takes no file.
    explicit UnnumberedPage(const QString &folder, Kind kind = Kind::Page);
    ~UnnumberedPage();
    UnnumberedPage(const UnnumberedPage &) = delete;
    UnnumberedPage &operator=(const UnnumberedPage &) = delete;

    // Where the page is written.
    const QString &path() const { return m_path; }
    // Gives the written page the first free page-NNNN.jpg from `from` on
    // (past the highest there, once a name is found taken). Returns the
    // number it took. Throws Error.
    qint64 takeNumber(qint64 from);
    // Gives the written project the name of page `number`'s project. Throws
    // Error when that name is taken (it is never replaced) or for any other
    // failure.
    void takeNumberOf(qint64 number);
    // `message` with the temporary file's path told as the page's.
    QString told(QString message, qint64 number) const;

    // The temporaries that runs on this machine left in `folder` when they
    // were killed (their process is gone).
    static void removeStale(const QString &folder);

private:
    QString nameOf(qint64 number) const { return m_kind == Kind::Page ? pageName(number) : projectName(number); }

    QString m_folder;
    Kind m_kind;
    QString m_path;
    bool m_numbered = false;
};

} // namespace mirale
