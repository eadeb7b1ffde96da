// SPDX-License-Identifier: MIT
#pragma once

#include "model/named_colours.h"

#include <QColor>
#include <QPalette>

namespace mirale {

// The colour a pen of this value draws with. System colours are taken from
// the palette; other values use their low 24 bits as 0xBBGGRR.
QColor toQColor(Colour value, const QPalette &palette);

} // namespace mirale
