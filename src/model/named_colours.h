// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

#include <optional>
#include <span>

namespace mirale {

struct NamedColour
{
    const char *name;
    Colour value;
};

// The 52 colour names a template file may use: 16 standard colours, four
// extra ones, clNone and clDefault, and 30 desktop system colours
// (0xFF000000 + the element's index). No two share a value.
std::span<const NamedColour> namedColours();

// The entries the colour picker offers: every named colour except clNone and clDefault.
std::span<const NamedColour> pickerColours();

std::optional<QString> colourName(Colour value);
// Case-insensitive for ASCII letters.
std::optional<Colour> colourFromName(const QString &name);

} // namespace mirale
