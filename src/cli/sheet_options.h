// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_units.h"

#include <QSize>
#include <QString>

namespace mirale {

// A length as the command line gives it: a number and its unit.
struct PrintLength
{
    double value = 0;
    PageUnit unit = PageUnit::Pixels;
    // In pixels at `dotsPerInch`, rounded as the page size dialog rounds.
    int pixels(int dotsPerInch) const { return toPixels(value, unit, dotsPerInch); }
};

// A sheet in pixels, as it is laid out and written: `copies` copies of the
// page, `gap` pixels apart, with or without cut marks. An empty size is the
// page alone.
struct SheetOptions
{
    QSize size;
    int copies = 1;
    bool cutMarks = false;
    int gap = 0;
    bool wanted() const { return !size.isEmpty(); }
};

// --sheet SIZE [--copies N] [--gap LENGTH] [--cut-marks] as given: the sizes
// in print units or pixels, made pixels at the print resolution of the page
// they are for.
struct SheetRequest
{
    QString sizeText; // --sheet's value, empty without a sheet
    PrintLength width;
    PrintLength height;
    QString gapText; // --gap's value, empty without it
    PrintLength gap;
    int copies = 1;
    bool cutMarks = false;
    bool wanted() const { return !sizeText.isEmpty(); }
    SheetOptions at(int dotsPerInch) const;
};

// Reads --sheet's value: LxH in pixels, LxH followed by mm, cm, in or px
// (decimals with a dot or a comma), or a format of pagePresets() by its
// name. Empty, with `out` filled, when it is well formed; otherwise why
// not, in French, as the other option errors say it.
QString readSheetSize(const QString &text, SheetRequest &out);
// Reads --gap's value: a length followed by mm, cm, in or px, or a whole
// number of pixels; zero is no gap.
QString readSheetGap(const QString &text, SheetRequest &out);

// Why the sheet cannot be made at `dotsPerInch` (in pixels, too small or
// beyond the size limits, or a gap not smaller than its sides), or empty.
QString sheetProblem(const SheetRequest &sheet, int dotsPerInch);

} // namespace mirale
