// SPDX-License-Identifier: MIT
#include "model/colour_text.h"

#include "model/named_colours.h"

#include <QRegularExpression>

#include <algorithm>

namespace mirale {

namespace {

bool isPickerColour(Colour value)
{
    const auto colours = pickerColours();
    return std::any_of(colours.begin(), colours.end(), [value](const NamedColour &c) { return c.value == value; });
}

} // namespace

std::optional<Colour> colourFromText(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^(#[0-9A-Fa-f]{6}|\\$[0-9A-Fa-f]{8})$"));
    if (hex.match(text).hasMatch()) {
        const auto digits = text.mid(1).toUInt(nullptr, 16);
        // #RRGGBB reads the other way round from the 0x00BBGGRR encoding.
        const auto value = text.startsWith(QLatin1Char('#'))
            ? Colour((digits >> 16) | (digits & 0x00FF00u) | ((digits & 0xFFu) << 16))
            : Colour(digits);
        if ((quint32(value) >> 24) == 0 || isPickerColour(value))
            return value;
        return std::nullopt;
    }
    const std::optional<Colour> named = colourFromName(text);
    if (named && isPickerColour(*named))
        return named;
    return std::nullopt;
}

QString colourAsText(Colour value)
{
    if (const auto name = colourName(value))
        return *name;
    return QStringLiteral("$%1").arg(quint32(value), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace mirale
