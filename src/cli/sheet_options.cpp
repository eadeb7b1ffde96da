// SPDX-License-Identifier: MIT
#include "cli/sheet_options.h"

#include "model/limits.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace mirale {

namespace {

QString quoted(const QString &s) { return QStringLiteral("« %1 »").arg(s); }

QString units() { return QCoreApplication::translate("sheet_options", "mm, cm, in ou px"); }

// A number as typed: digits, with decimals after a dot or a comma, and a sign.
const QString kNumber = QStringLiteral("([-+]?[0-9]+(?:[.,][0-9]+)?)");

double numberOf(const QString &text)
{
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return plain.toDouble();
}

std::optional<PageUnit> unitNamed(const QString &name)
{
    const QString unit = name.toLower();
    if (unit.isEmpty() || unit == QLatin1String("px"))
        return PageUnit::Pixels;
    if (unit == QLatin1String("mm"))
        return PageUnit::Millimetres;
    if (unit == QLatin1String("cm"))
        return PageUnit::Centimetres;
    if (unit == QLatin1String("in"))
        return PageUnit::Inches;
    return std::nullopt;
}

// The lengths of one option's value with their unit: the reason why not,
// or empty with `out` filled. A length in pixels is a whole number.
QString readLengths(const QString &option, const QString &text, const QStringList &numbers, const QString &unitText,
                    std::vector<PrintLength> &out)
{
    const std::optional<PageUnit> unit = unitNamed(unitText);
    if (!unit)
        return QCoreApplication::translate("sheet_options", "l'option %1 ne connaît pas l'unité %2 (%3), reçu %4")
            .arg(quoted(option), quoted(unitText), units(), quoted(text));
    out.clear();
    for (const QString &number : numbers) {
        if (*unit == PageUnit::Pixels && number.contains(QRegularExpression(QStringLiteral("[.,]"))))
            return QCoreApplication::translate("sheet_options",
                                               "l'option %1 attend un nombre entier de pixels, reçu %2")
                .arg(quoted(option), quoted(text));
        out.push_back({numberOf(number), *unit});
    }
    return {};
}

QString atResolution(const PrintLength &length, int dotsPerInch)
{
    return length.unit == PageUnit::Pixels ? QString()
                                           : QCoreApplication::translate("sheet_options", " à %1 dpi").arg(dotsPerInch);
}

} // namespace

SheetOptions SheetRequest::at(int dotsPerInch) const
{
    SheetOptions out;
    if (wanted())
        out.size = QSize(width.pixels(dotsPerInch), height.pixels(dotsPerInch));
    out.copies = copies;
    out.cutMarks = cutMarks;
    out.gap = gap.pixels(dotsPerInch);
    return out;
}

QString readSheetSize(const QString &text, SheetRequest &out)
{
    static const QString option = QStringLiteral("--sheet");
    static const QRegularExpression form(
        QStringLiteral("^\\s*%1\\s*[xX\\x{00D7}]\\s*%1\\s*([^\\s0-9].*?)?\\s*$").arg(kNumber));
    const QRegularExpressionMatch m = form.match(text);
    std::vector<PrintLength> sides;
    // A format's name first: "10x15cm paysage" is a format, not a unit.
    if (const PagePreset *preset = pagePresetNamed(text)) {
        sides = {{preset->largeurMm, PageUnit::Millimetres}, {preset->hauteurMm, PageUnit::Millimetres}};
    } else if (m.hasMatch()) {
        if (QString problem = readLengths(option, text, {m.captured(1), m.captured(2)}, m.captured(3), sides);
            !problem.isEmpty())
            return problem;
        if (sides[0].value < 0 || sides[1].value < 0)
            return QCoreApplication::translate("sheet_options", "l'option %1 attend des côtés positifs, reçu %2")
                .arg(quoted(option), quoted(text));
        if (sides[0].value == 0 || sides[1].value == 0)
            return QCoreApplication::translate("sheet_options",
                                               "l'option %1 attend des côtés plus grands que zéro, reçu %2")
                .arg(quoted(option), quoted(text));
    } else {
        return QCoreApplication::translate(
                   "sheet_options",
                   "l'option %1 attend une taille LARGEURxHAUTEUR en pixels ou suivie de son unité (%2), "
                   "ou un format (A4, A5, A3, 10x15cm...), reçu %3")
            .arg(quoted(option), units(), quoted(text));
    }
    out.sizeText = text;
    out.width = sides[0];
    out.height = sides[1];
    return {};
}

QString readSheetGap(const QString &text, SheetRequest &out)
{
    static const QString option = QStringLiteral("--gap");
    static const QRegularExpression form(QStringLiteral("^\\s*%1\\s*([^\\s0-9].*?)?\\s*$").arg(kNumber));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QCoreApplication::translate(
                   "sheet_options", "l'option %1 attend une longueur en pixels ou suivie de son unité (%2), reçu %3")
            .arg(quoted(option), units(), quoted(text));
    std::vector<PrintLength> lengths;
    if (QString problem = readLengths(option, text, {m.captured(1)}, m.captured(2), lengths); !problem.isEmpty())
        return problem;
    if (lengths[0].value < 0)
        return QCoreApplication::translate("sheet_options",
                                           "l'option %1 attend une longueur positive ou nulle, reçu %2")
            .arg(quoted(option), quoted(text));
    out.gapText = text;
    out.gap = lengths[0];
    return {};
}

QString sheetProblem(const SheetRequest &sheet, int dotsPerInch)
{
    if (!sheet.wanted())
        return {};
    const SheetOptions pixels = sheet.at(dotsPerInch);
    const int w = pixels.size.width();
    const int h = pixels.size.height();
    const QString at = atResolution(sheet.width, dotsPerInch);
    if (w < 1 || h < 1)
        return QCoreApplication::translate(
                   "sheet_options",
                   "l'option « --sheet » donne une planche de %1 x %2 pixels%3, trop petite (1 pixel de "
                   "côté au moins), reçu %4")
            .arg(w)
            .arg(h)
            .arg(at, quoted(sheet.sizeText));
    if (!limits::fits(w, h, limits::kMaxPagePixels))
        return QCoreApplication::translate(
                   "sheet_options",
                   "l'option « --sheet » donne une planche de %1 x %2 pixels%3, trop grande (%4 pixels de "
                   "côté et %5 millions de pixels au plus), reçu %6")
            .arg(w)
            .arg(h)
            .arg(at)
            .arg(limits::kMaxSide)
            .arg(limits::kMaxPagePixels / 1000000)
            .arg(quoted(sheet.sizeText));
    if (pixels.gap >= std::min(w, h))
        return QCoreApplication::translate(
                   "sheet_options",
                   "l'option « --gap » donne un espace de %1 pixels%2, qui doit rester plus petit que "
                   "chaque côté de la planche de %3 x %4 pixels, reçu %5")
            .arg(pixels.gap)
            .arg(atResolution(sheet.gap, dotsPerInch))
            .arg(w)
            .arg(h)
            .arg(quoted(sheet.gapText));
    return {};
}

} // namespace mirale
