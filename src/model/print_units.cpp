// SPDX-License-Identifier: MIT
#include "model/print_units.h"

#include "model/rounding.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

namespace mirale {

namespace {

// How many of the unit make an inch. The constants keep their exact ratios in
// binary (25.4 is twice 12.7, 2.54 twice 1.27), so a crafted half stays a half.
double perInch(PageUnit unit, int dpi)
{
    switch (unit) {
    case PageUnit::Pixels:
        return dpi;
    case PageUnit::Millimetres:
        return 25.4;
    case PageUnit::Centimetres:
        return 2.54;
    case PageUnit::Inches:
        return 1.0;
    }
    return 1.0;
}

} // namespace

QString unitName(PageUnit unit)
{
    switch (unit) {
    case PageUnit::Pixels:
        return QStringLiteral("pixels");
    case PageUnit::Millimetres:
        return QStringLiteral("mm");
    case PageUnit::Centimetres:
        return QStringLiteral("cm");
    case PageUnit::Inches:
        return QStringLiteral("pouces");
    }
    return {};
}

int unitDecimals(PageUnit unit)
{
    switch (unit) {
    case PageUnit::Pixels:
        return 0;
    case PageUnit::Millimetres:
        return 1;
    case PageUnit::Centimetres:
        return 2;
    case PageUnit::Inches:
        return 3;
    }
    return 0;
}

double toInches(double size, PageUnit unit, int dpi) { return size / perInch(unit, dpi); }

double fromInches(double inches, PageUnit unit, int dpi) { return inches * perInch(unit, dpi); }

int toPixels(double size, PageUnit unit, int dpi)
{
    if (unit == PageUnit::Pixels)
        return roundHalfEven(size);
    return roundHalfEven(toInches(size, unit, dpi) * dpi);
}

double fromPixels(int pixels, PageUnit unit, int dpi)
{
    if (unit == PageUnit::Pixels)
        return pixels;
    return fromInches(static_cast<double>(pixels) / dpi, unit, dpi);
}

double shownSize(double size, PageUnit unit)
{
    const double scale = std::pow(10.0, unitDecimals(unit));
    return roundHalfEven(size * scale) / scale;
}

std::span<const PagePreset> pagePresets()
{
    static const PagePreset presets[] = {
        {QStringLiteral(QT_TRANSLATE_NOOP("print_units", "A4 portrait")), 210, 297},
        {QStringLiteral(QT_TRANSLATE_NOOP("print_units", "A4 paysage")), 297, 210},
        {QStringLiteral("A5"), 148, 210},
        {QStringLiteral("A3"), 297, 420},
        {QStringLiteral("10 × 15 cm"), 100, 150},
        {QStringLiteral("13 × 18 cm"), 130, 180},
        {QStringLiteral("15 × 20 cm"), 150, 200},
        {QStringLiteral("20 × 30 cm"), 200, 300},
        {QStringLiteral("30 × 45 cm"), 300, 450},
        {QStringLiteral(QT_TRANSLATE_NOOP("print_units", "Bandelette 5 × 15 cm")), 50, 150},
        {QStringLiteral(QT_TRANSLATE_NOOP("print_units", "Carré 20 × 20 cm")), 200, 200},
        {QStringLiteral(QT_TRANSLATE_NOOP("print_units", "Carré 30 × 30 cm")), 300, 300},
    };
    return presets;
}

QString pageSideProblem(int largeur, int hauteur, int dpi)
{
    const int longest = std::max(largeur, hauteur);
    if (longest > kMaxPageSide)
        return QCoreApplication::translate("print_units", "Trop grand à %1 dpi : %2 pixels (%3 au plus).")
            .arg(dpi)
            .arg(longest)
            .arg(kMaxPageSide);
    const int shortest = std::min(largeur, hauteur);
    if (shortest < kMinPageSide)
        return QCoreApplication::translate("print_units", "Trop petit à %1 dpi : %2 pixels (%3 au moins).")
            .arg(dpi)
            .arg(shortest)
            .arg(kMinPageSide);
    return {};
}

} // namespace mirale
