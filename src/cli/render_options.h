// SPDX-License-Identifier: MIT
#pragma once

#include "cli/decor_options.h"
#include "cli/sheet_options.h"
#include "model/print_settings.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace mirale {

// One --photo X,Y=PHOTO.jpg: the photo goes where a press at template
// position (x, y) would put it.
struct PhotoRequest
{
    int x = 0;
    int y = 0;
    QString path;
};

// Which print options the command line gave: over a project's own print
// settings, only these apply.
struct PrintOptionsGiven
{
    bool smooth = false;
    bool quality = false;
    bool subsampling = false;
    bool dotsPerInch = false;
    bool minimumDotsPerInch = false;
};

// What one run of mirale-render does. Empty paths are steps left out.
struct RenderOptions
{
    // The template, or a project (.mirale), told apart by their content.
    QString templatePath;
    QString packageIn;
    // --force-package: the package is imported even when its rectangles are
    // not cells of the template (made for another one).
    bool forcePackage = false;
    std::vector<PhotoRequest> photos;
    // --fill PHOTO... and --fill-from DIR: photos for the free cells in
    // reading order, after the explicit ones. An empty path leaves its cell
    // as it is.
    QStringList fill;
    QString fillFrom;
    // --cycle: more photos than free cells start a new page in outDir.
    bool cycle = false;
    // --batch JOBS.csv and --watch DIR: many pages in one run.
    QString batchFile;
    QString watchDir;
    QString outDir;
    QString saveTemplate;
    QString exportPackage;
    QString saveProject;
    QString resultJpeg;
    // --projects DIR: with --watch, --cycle or --batch, a project beside
    // each page, to frame it again later.
    QString projectsDir;
    // --smooth, --quality, --subsampling, --dpi: how the photos are scaled
    // and how the result JPEG is written.
    PrintSettings print;
    PrintOptionsGiven printGiven;
    // --sheet, --copies, --gap, --cut-marks: each page written as copies on
    // a sheet, at the page's print resolution.
    SheetRequest sheet;
    // --background, --overlay, --text, --set, --photo-margin, --border,
    // --radius: the page's decor, over a project's own.
    DecorOptions decor;
};

// A project's print settings with those the command line gave over them.
PrintSettings printOver(const PrintSettings &stored, const RenderOptions &options);

struct CommandLine
{
    enum class Request { Render, Help, Version, UsageError };
    Request request = Request::UsageError;
    RenderOptions options;
    QString error; // French, for a usage error
};

// Reads mirale-render's arguments after the program name (the editor's own
// are app/command_line.h's). Long options take their value
// as the next argument or after "="; "--" ends the options.
CommandLine parseRenderCommandLine(const QStringList &args);

// Parses "X,Y=PHOTO.jpg"; false when X or Y is not a whole number or the
// photo is missing.
bool parsePhotoRequest(const QString &text, PhotoRequest &out);

QString usageText();

} // namespace mirale
