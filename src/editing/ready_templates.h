// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

#include <vector>

namespace mirale {

// A template made here rather than read from a file, for "Nouveau à partir
// d'un modèle…": its name as the gallery shows it and its page (the size,
// the lines' thickness and colour, the lines; no photo, no file name).
struct ReadyTemplate
{
    QString nom;
    TemplateModel page;
};

// A passport photo, and the least cutting space left around each one on
// its sheet (between two photos and between a photo and the sheet's edge).
inline constexpr double kPassportWidthMm = 35;
inline constexpr double kPassportHeightMm = 45;
inline constexpr double kCuttingSpaceMm = 2;

// A page of `largeurMm` x `hauteurMm` at `dpi` (each side Round(mm at dpi)),
// cut by gridLines into `rows` x `columns` equal cells with full lines, in
// the thickness and colour of a new page. No lines when the page is too
// small for that many.
TemplateModel gridTemplate(double largeurMm, double hauteurMm, int rows, int columns, int dpi);

// A sheet of `sheetLargeurMm` x `sheetHauteurMm` at `dpi`, turned the way
// that holds the more photos (upright first), holding as many photo cells of
// exactly `photoLargeurMm` x `photoHauteurMm` at `dpi` (CellBounds::width()
// and height(), both lines included) as fit with at least `spaceMm` around
// each on paper (the space between may then lose a pixel to the
// rounding), the space left shared out evenly. Full vertical lines bound the
// photos' columns; in each column, cell lines bound its photos. The spaces
// between are cells of their own, left empty. Thin lines (kMinThickness):
// marks to cut along.
TemplateModel photoSheet(double sheetLargeurMm, double sheetHauteurMm, double photoLargeurMm, double photoHauteurMm,
                         double spaceMm, int dpi);

// The ready templates at `dpi`, in the order the gallery shows them:
// "2 × 2 sur A4", "3 × 3 sur A4", "2 × 3 sur A4" (two columns, three rows),
// "Quatre photos sur 10 × 15 cm", "Bande de quatre sur 5 × 15 cm" and
// "Photos d'identité 35 × 45 mm" (on a 10 × 15 cm sheet). The sizes are those
// of the size dialog's formats (pagePresets). A page may be beyond the
// accepted sides at an extreme resolution (pageSideProblem says so).
std::vector<ReadyTemplate> readyTemplates(int dpi);

} // namespace mirale
