// SPDX-License-Identifier: MIT
#include "editing/ready_templates.h"

#include "editing/equal_split.h"
#include "editing/line_adding.h"
#include "model/print_units.h"
#include "model/rounding.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

namespace mirale {

namespace {

TemplateModel blankPage(int largeur, int hauteur, int epaisseur)
{
    TemplateModel page;
    page.mode = Mode::Create;
    page.largeur = largeur;
    page.hauteur = hauteur;
    page.epaisseur = epaisseur;
    page.couleur = kRed;
    return page;
}

// How many photos fit along `side` with `space` around each, in millimetres:
// what fits on paper, whatever the pixels' rounding (a hair's breadth kept
// for the sums of decimals).
int fitting(double side, double photo, double space)
{
    return std::max(0, int(std::floor((side - space) / (photo + space) + 1e-9)));
}

// The first side of each of `count` photos of `photo` pixels along `side`,
// the space left shared out evenly before, between and after them.
std::vector<int> photoStarts(int side, int photo, int count)
{
    const double free = double(side) - double(count) * photo;
    std::vector<int> starts;
    starts.reserve(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        starts.push_back(roundHalfEven(double(i + 1) * free / double(count + 1)) + i * photo);
    return starts;
}

struct SheetLayout
{
    double largeurMm, hauteurMm;
    int columns, rows;
};

// The sheet upright, or turned when that holds more photos.
SheetLayout bestLayout(double shortSide, double longSide, double w, double h, double space)
{
    const SheetLayout upright{shortSide, longSide, fitting(shortSide, w, space), fitting(longSide, h, space)};
    const SheetLayout turned{longSide, shortSide, fitting(longSide, w, space), fitting(shortSide, h, space)};
    return turned.columns * turned.rows > upright.columns * upright.rows ? turned : upright;
}

const PagePreset &format(const char *nom)
{
    const std::span<const PagePreset> presets = pagePresets();
    const auto found = std::ranges::find(presets, QString::fromUtf8(nom), &PagePreset::nom);
    Q_ASSERT_X(found != presets.end(), "readyTemplates", nom);
    return *found;
}

} // namespace

TemplateModel gridTemplate(double largeurMm, double hauteurMm, int rows, int columns, int dpi)
{
    TemplateModel page = blankPage(toPixels(largeurMm, PageUnit::Millimetres, dpi),
                                   toPixels(hauteurMm, PageUnit::Millimetres, dpi), kDefaultThickness);
    GridLines grid = gridLines(page.largeur, page.hauteur, rows, columns);
    page.lignesVerticales = std::move(grid.verticales);
    page.lignesHorizontales = std::move(grid.horizontales);
    return page;
}

TemplateModel photoSheet(double sheetLargeurMm, double sheetHauteurMm, double photoLargeurMm, double photoHauteurMm,
                         double spaceMm, int dpi)
{
    const auto pixels = [dpi](double mm) { return toPixels(mm, PageUnit::Millimetres, dpi); };
    const int w = pixels(photoLargeurMm);
    const int h = pixels(photoHauteurMm);
    const SheetLayout layout =
        bestLayout(std::min(sheetLargeurMm, sheetHauteurMm), std::max(sheetLargeurMm, sheetHauteurMm), photoLargeurMm,
                   photoHauteurMm, spaceMm);
    TemplateModel page = blankPage(pixels(layout.largeurMm), pixels(layout.hauteurMm), kMinThickness);
    const std::vector<int> lefts = photoStarts(page.largeur, w, layout.columns);
    const std::vector<int> tops = photoStarts(page.hauteur, h, layout.rows);
    // A photo cell spans from its first line to its last, both included.
    for (const int left : lefts) {
        addFullLine(page, Axis::Vertical, left, 0);
        addFullLine(page, Axis::Vertical, left + w - 1, 0);
    }
    for (const int left : lefts) {
        for (const int top : tops) {
            addCellLine(page, Axis::Horizontal, left + w / 2, top);
            addCellLine(page, Axis::Horizontal, left + w / 2, top + h - 1);
        }
    }
    return page;
}

std::vector<ReadyTemplate> readyTemplates(int dpi)
{
    const PagePreset &a4 = format("A4 portrait");
    const PagePreset &photo = format("10 × 15 cm");
    const PagePreset &strip = format("Bandelette 5 × 15 cm");
    const auto grid = [dpi](const PagePreset &on, int rows, int columns) {
        return gridTemplate(on.largeurMm, on.hauteurMm, rows, columns, dpi);
    };
    return {
        {QCoreApplication::translate("ready_templates", "2 × 2 sur A4"), grid(a4, 2, 2)},
        {QCoreApplication::translate("ready_templates", "3 × 3 sur A4"), grid(a4, 3, 3)},
        {QCoreApplication::translate("ready_templates", "2 × 3 sur A4"), grid(a4, 3, 2)},
        {QCoreApplication::translate("ready_templates", "Quatre photos sur 10 × 15 cm"), grid(photo, 2, 2)},
        {QCoreApplication::translate("ready_templates", "Bande de quatre sur 5 × 15 cm"), grid(strip, 4, 1)},
        {QCoreApplication::translate("ready_templates", "Photos d'identité 35 × 45 mm"),
         photoSheet(photo.largeurMm, photo.hauteurMm, kPassportWidthMm, kPassportHeightMm, kCuttingSpaceMm, dpi)},
    };
}

} // namespace mirale
