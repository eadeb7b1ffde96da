// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace mirale {

// Colours use the 0x00BBGGRR encoding (red in the lowest byte); a value
// whose top byte is 0xFF names a desktop system colour.
using Colour = std::int32_t;
inline constexpr Colour kRed = 0x000000FF;

} // namespace mirale
