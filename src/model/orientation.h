// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

#include <cstdint>

namespace mirale {

// How the stored pixels must be turned to stand upright, by the value of the
// EXIF orientation tag: a clockwise rotation, then for the "Mirror" ones a
// left-to-right mirror. 5 is a transpose, 7 a transpose across the other
// diagonal, 4 a top-to-bottom mirror.
enum class Orientation : std::uint8_t {
    Normal = 1,
    Mirror = 2,
    Rotate180 = 3,
    Rotate180Mirror = 4,
    Rotate90Mirror = 5,
    Rotate90 = 6,
    Rotate270Mirror = 7,
    Rotate270 = 8,
};

// Only the low byte of the tag's value counts; 0 and 9 to 255 leave the
// picture as stored.
inline Orientation orientationFromTag(unsigned value)
{
    const unsigned low = value & 0xFFu;
    return (low >= 1 && low <= 8) ? static_cast<Orientation>(low) : Orientation::Normal;
}

// Orientations 5 to 8 exchange width and height.
inline bool swapsSides(Orientation o) { return static_cast<int>(o) >= 5; }

// The stored pixel shown at upright position (x, y), for a picture stored
// storedWidth x storedHeight.
inline QPoint storedPixel(Orientation o, int x, int y, int storedWidth, int storedHeight)
{
    const int sw1 = storedWidth - 1, sh1 = storedHeight - 1;
    switch (o) {
    case Orientation::Normal:
        return {x, y};
    case Orientation::Mirror:
        return {sw1 - x, y};
    case Orientation::Rotate180:
        return {sw1 - x, sh1 - y};
    case Orientation::Rotate180Mirror:
        return {x, sh1 - y};
    case Orientation::Rotate90Mirror:
        return {y, x};
    case Orientation::Rotate90:
        return {y, sh1 - x};
    case Orientation::Rotate270Mirror:
        return {sw1 - y, sh1 - x};
    case Orientation::Rotate270:
        return {sw1 - y, x};
    }
    return {x, y};
}

} // namespace mirale
