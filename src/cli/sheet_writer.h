// SPDX-License-Identifier: MIT
#pragma once

#include "cli/sheet_options.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace mirale {

// Where the copies of a page go on a sheet: side by side in rows, as many
// to a row as fit, the sheet's gap between two copies, the block of copies
// centred on the sheet, and, with cut marks, the thin marks that run in from
// the sheet's edges, through the margins, along every copy edge that is not
// an edge of the sheet (one line for the edges of copies less than two
// pixels apart).
struct SheetLayout
{
    QSize sheet;
    QSize page;
    std::vector<QPoint> copies; // top-left corner of each copy
    std::vector<QRect> marks; // filled black
};

// Throws Error when the copies do not fit on the sheet. The marks are
// 4 mm long at `dotsPerInch` and lie in the margins around the block of
// copies only: shorter where a margin is narrower, none where the copies
// reach the sheet's edge. No mark leaves the sheet or crosses a copy.
SheetLayout sheetLayout(QSize page, const SheetOptions &sheet, int dotsPerInch);

// Writes the filled page `m` as sheetLayout() lays it out into the JPEG
// `path`, as a whole file or not at all. Throws Error.
void writeSheet(const TemplateModel &m, const QString &path, const SheetOptions &sheet, const JpegSettings &jpeg,
                const QPalette &palette);

} // namespace mirale
