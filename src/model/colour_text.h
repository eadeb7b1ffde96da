// SPDX-License-Identifier: MIT
#pragma once

#include "model/colour.h"

#include <QString>

#include <optional>

namespace mirale {

// A colour to paint the decor with, as a user (mirale-render's options) or
// a project writes it: a name of the colour list (pickerColours, ASCII case
// ignored: "clRed", "clBtnFace"), "#RRGGBB", or "$00BBGGRR" as a template
// writes a colour of no name ("$" and eight hexadecimal digits, whose value
// is a plain colour or one of the list's system colours). clNone,
// clDefault and any other value are no colour: nullopt.
std::optional<Colour> colourFromText(const QString &text);

// A colour as a project writes it, as a template does: its name in the
// list, otherwise "$00BBGGRR".
QString colourAsText(Colour value);

} // namespace mirale
