// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace mirale {

// A rectangle of the page in template pixels, named as the click handler
// names its sides. A photo placed into it fills it with both bounding lines
// included.
struct CellBounds
{
    int gauche = 0; // x of the left side
    int droite = 0; // x of the right side
    int haut = 0; // y of the top side
    int bas = 0; // y of the bottom side
    // The size of the photo bitmap, both bounding lines included. 64-bit: the
    // sides of a page of 2^31 - 1 pixels are one more than int holds.
    std::int64_t width() const { return std::int64_t(droite) - gauche + 1; }
    std::int64_t height() const { return std::int64_t(bas) - haut + 1; }
    friend bool operator==(const CellBounds &, const CellBounds &) = default;
};

} // namespace mirale
