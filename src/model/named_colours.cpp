// SPDX-License-Identifier: MIT
#include "model/named_colours.h"

#include <array>
#include <string>

namespace mirale {

namespace {

// Links colour names and 32-bit colour values in both directions through one constant table,
// searched from the top by value or by name. System colours are built from an index under a top
// byte of 0xFF: index 5 gives 0xFF000005, a negative number once held in the signed Colour. The
// two spans are views of the table itself, so they stay valid for the whole run and copy nothing.
constexpr Colour sys(int index) { return static_cast<Colour>(0xFF000000u + static_cast<unsigned>(index)); }

// The 52 must follow the number of rows: more rows would not compile, and fewer would leave
// entries with a null name, which the name search would then read. Index 25 has no row, so
// colourName finds nothing for 0xFF000019.
constexpr std::array<NamedColour, 52> kColours{{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clScrollBar", sys(0)},
    {"clBackground", sys(1)},
    {"clActiveCaption", sys(2)},
    {"clInactiveCaption", sys(3)},
    {"clMenu", sys(4)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clMenuText", sys(7)},
    {"clWindowText", sys(8)},
    {"clCaptionText", sys(9)},
    {"clActiveBorder", sys(10)},
    {"clInactiveBorder", sys(11)},
    {"clAppWorkSpace", sys(12)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clBtnFace", sys(15)},
    {"clBtnShadow", sys(16)},
    {"clGrayText", sys(17)},
    {"clBtnText", sys(18)},
    {"clInactiveCaptionText", sys(19)},
    {"clBtnHighlight", sys(20)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clInfoText", sys(23)},
    {"clInfoBk", sys(24)},
    {"clHotLight", sys(26)},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clMenuHighlight", sys(29)},
    {"clMenuBar", sys(30)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

// The picker lists everything before clNone and clDefault, which sit last.
constexpr std::size_t kPickerCount = kColours.size() - 2;

} // namespace

std::span<const NamedColour> namedColours() { return kColours; }

std::span<const NamedColour> pickerColours() { return std::span(kColours).first(kPickerCount); }

std::optional<QString> colourName(Colour value)
{
    // All 32 bits are compared, which keeps clBlack (0x00000000) apart from clScrollBar
    // (0xFF000000).
    for (const auto &c : kColours)
        if (c.value == value)
            return QString::fromLatin1(c.name);
    return std::nullopt;
}

// Only ASCII letters fold: Unicode folding would let the Kelvin sign match a 'k'.
static bool equalsAsciiNoCase(const QString &text, const char *name)
{
    const auto length = static_cast<qsizetype>(std::char_traits<char>::length(name));
    // Equal lengths keep both indexes in range in the loop below, and make an empty text match no
    // name.
    if (text.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        char16_t a = text.at(i).unicode();
        char16_t b = static_cast<unsigned char>(name[i]);
        // Capital and small ASCII letters lie 32 apart: 'C' is 67 and 'c' is 99. Both sides are
        // folded because the table's names hold capitals too.
        if (a >= u'A' && a <= u'Z')
            a += 32;
        if (b >= u'A' && b <= u'Z')
            b += 32;
        if (a != b)
            return false;
    }
    return true;
}

std::optional<Colour> colourFromName(const QString &name)
{
    // An unknown name must give nullopt rather than a zero value, since 0 is a real colour here,
    // clBlack.
    for (const auto &c : kColours)
        if (equalsAsciiNoCase(name, c.name))
            return c.value;
    return std::nullopt;
}

} // namespace mirale
