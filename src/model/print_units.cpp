// SPDX-License-Identifier: MIT
#include "model/print_units.h"

#include "model/rounding.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QCoreApplication>

namespace mirale {

namespace {

// How many of the unit make an inch. The constants keep their exact ratios in
// binary (25.4 is twice 12.7, 2.54 twice 1.27), so a crafted half stays a half.
double perInch(PageUnit unit, int dpi)
{
    // For pixels the resolution is itself the count: at 300 dpi, 300 of them make an inch.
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
    // Reached only by a value outside the enumerators; 1.0 keeps the division in toInches defined.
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
    // Pixels skip the trip through inches, where dividing by dpi and multiplying back could move a
    // value off an exact half and change its rounding.
    if (unit == PageUnit::Pixels)
        return roundHalfEven(size);
    // The only rounding comes last: 210 mm at 300 dpi is 8.2677 inches, then 2480.3, so 2480
    // pixels.
    return roundHalfEven(toInches(size, unit, dpi) * dpi);
}

double fromPixels(int pixels, PageUnit unit, int dpi)
{
    if (unit == PageUnit::Pixels)
        return pixels;
    // The cast avoids an integer division that would drop the fraction, and dpi must not be zero.
    // 2480 pixels at 300 dpi give 8.2667 inches, or 209.97 mm, not quite the 210 they came from.
    return fromInches(static_cast<double>(pixels) / dpi, unit, dpi);
}

double shownSize(double size, PageUnit unit)
{
    const double scale = std::pow(10.0, unitDecimals(unit));
    // Works by shifting the kept decimals above the point: 209.97 mm becomes 2099.7, rounds to
    // 2100 and returns as 210.0. The shifted value passes through int, so a huge size saturates at
    // the largest int divided by the scale.
    return roundHalfEven(size * scale) / scale;
}

namespace {

// The usual print formats as their makers name them, portrait; each but a
// square one is followed in the list by its landscape twin, made here from
// the same entry: its sides swapped, its name that of `paysage` when given,
// else the format's with " paysage" after it.
struct PrintFormat
{
    const char *nom;
    const char *paysage;
    double largeurMm;
    double hauteurMm;
};
const PrintFormat kPrintFormats[] = {
    {QT_TRANSLATE_NOOP("print_units", "A4 portrait"), QT_TRANSLATE_NOOP("print_units", "A4 paysage"), 210, 297},
    {"A5", nullptr, 148, 210},
    {"A3", nullptr, 297, 420},
    {"10 × 15 cm", nullptr, 100, 150},
    {"13 × 18 cm", nullptr, 130, 180},
    {"15 × 20 cm", nullptr, 150, 200},
    {"20 × 30 cm", nullptr, 200, 300},
    {"30 × 45 cm", nullptr, 300, 450},
    {QT_TRANSLATE_NOOP("print_units", "Bandelette 5 × 15 cm"), nullptr, 50, 150},
    {QT_TRANSLATE_NOOP("print_units", "Carré 20 × 20 cm"), nullptr, 200, 200},
    {QT_TRANSLATE_NOOP("print_units", "Carré 30 × 30 cm"), nullptr, 300, 300},
};

std::vector<PagePreset> withLandscapeTwins()
{
    std::vector<PagePreset> presets;
    for (const PrintFormat &format : kPrintFormats) {
        const QString nom = QString::fromUtf8(format.nom);
        presets.push_back({nom, format.largeurMm, format.hauteurMm});
        if (format.largeurMm == format.hauteurMm)
            continue; // turned, a square is the same page
        presets.push_back({format.paysage ? QString::fromUtf8(format.paysage) : nom + QStringLiteral(" paysage"),
                           format.hauteurMm, format.largeurMm});
    }
    return presets;
}

} // namespace

std::span<const PagePreset> pagePresets()
{
    static const std::vector<PagePreset> presets = withLandscapeTwins();
    return presets;
}

namespace {

// A format's name as compared with what is typed: lower case, no blanks, "x" for "×".
QString typedForm(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c.isSpace())
            continue;
        out += c == QChar(0x00D7) ? QLatin1Char('x') : c.toLower();
    }
    return out;
}

} // namespace

const PagePreset *pagePresetNamed(const QString &typed)
{
    // Typed in English, a twin is "landscape" where the formats say "paysage".
    QString wanted = typedForm(typed);
    if (wanted.endsWith(QLatin1String("landscape")))
        wanted = wanted.chopped(9) + QStringLiteral("paysage");
    if (wanted.isEmpty())
        return nullptr;
    static const QString portrait = QStringLiteral("portrait");
    for (const PagePreset &preset : pagePresets()) {
        const QString name = typedForm(preset.nom);
        if (name == wanted || (name.endsWith(portrait) && name.chopped(portrait.size()) == wanted))
            return &preset;
    }
    return nullptr;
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
