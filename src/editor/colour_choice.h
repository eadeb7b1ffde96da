// SPDX-License-Identifier: MIT
#pragma once

#include "model/colour.h"

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

#include <optional>

namespace mirale {

class Prompts;

// A colour of the desktop's dialog as the template keeps it: 0x00BBGGRR.
Colour colourOf(const QColor &colour);

// The small framed square shown beside a colour, in the lists and on the
// colour buttons.
QIcon colourSwatch(const QColor &colour);

// "Autre couleur…": the colour dialog through `prompts`, titled `title`,
// opened on `initial` (a system colour as `palette` shows it): the colour
// chosen, or nothing when cancelled.
std::optional<Colour> askColour(Prompts &prompts, Colour initial, const QPalette &palette, const QString &title);

} // namespace mirale
