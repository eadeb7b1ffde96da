// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <span>

namespace mirale {

// Page sizes on paper. A page is made of template pixels; printed at a
// resolution of `dpi` pixels to the inch, a side of n pixels is n / dpi
// inches long. 1 inch is 25.4 mm exactly.
enum class PageUnit {
    Pixels,
    Millimetres,
    Centimetres,
    Inches,
};

inline constexpr PageUnit kPageUnits[] = {PageUnit::Pixels, PageUnit::Millimetres, PageUnit::Centimetres,
                                          PageUnit::Inches};

// A page side in template pixels, as the size dialog accepts it.
inline constexpr int kMinPageSide = 100;
inline constexpr int kMaxPageSide = 10000;

// The unit's name as the size dialog shows it ("pixels", "mm", "cm", "pouces").
QString unitName(PageUnit unit);
// The decimals a size is shown with: none for pixels, 1 for mm, 2 for cm,
// 3 for inches (about a tenth of a millimetre, or less, in each).
int unitDecimals(PageUnit unit);

// Round(size in inches x dpi), halves to even; a size in pixels is only rounded.
int toPixels(double size, PageUnit unit, int dpi);
// The length of `pixels` at `dpi` in `unit`, not rounded.
double fromPixels(int pixels, PageUnit unit, int dpi);
// `size` in inches, and back.
double toInches(double size, PageUnit unit, int dpi);
double fromInches(double inches, PageUnit unit, int dpi);
// `size` rounded, halves to even, to the unit's decimals.
double shownSize(double size, PageUnit unit);

// A usual print format, portrait (width first) unless its name says otherwise.
struct PagePreset
{
    QString nom; // French, as source of the translation (context "print_units")
    double largeurMm;
    double hauteurMm;
};

// The formats offered by the size dialog, in the order it lists them: each
// portrait format, then (but for a square) its landscape twin, its sides
// swapped and " paysage" after its name ("A4 portrait" has "A4 paysage").
std::span<const PagePreset> pagePresets();

// The format of pagePresets() a user names by typing it: letter case,
// blanks and "x" for "×" do not matter, and a portrait format may leave
// "portrait" out ("A4", "a4 portrait", "10x15cm", "carré 20x20 cm").
// Null when no format goes by that name.
const PagePreset *pagePresetNamed(const QString &typed);

// Why a page of `largeur` x `hauteur` pixels at `dpi` cannot be made, in
// French for the dialog; empty when both sides are within the accepted range.
QString pageSideProblem(int largeur, int hauteur, int dpi);

} // namespace mirale
