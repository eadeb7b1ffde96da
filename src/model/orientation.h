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

// The orientation that turns the stored pixels as `o` does, then turns the
// upright picture clockwise by `quarterTurns` and, when `mirrored`, mirrors
// it left to right: the eight orientations compose, so the pixels are turned
// once. With o = M^m R^r (a turn by r, then m mirrors), R^q M = M R^-q gives
// M^(m + mirrored) R^(r +- q).
inline Orientation composed(Orientation o, int quarterTurns, bool mirrored)
{
    // Quarter turns and mirror of each orientation, by its tag's value.
    static constexpr int kTurns[9] = {0, 0, 0, 2, 2, 1, 1, 3, 3};
    static constexpr bool kMirror[9] = {false, false, true, false, true, true, false, true, false};
    static constexpr Orientation kOf[2][4] = {
        {Orientation::Normal, Orientation::Rotate90, Orientation::Rotate180, Orientation::Rotate270},
        {Orientation::Mirror, Orientation::Rotate90Mirror, Orientation::Rotate180Mirror, Orientation::Rotate270Mirror}};
    const int tag = static_cast<int>(o);
    const bool mirror = kMirror[tag];
    const int q = ((quarterTurns % 4) + 4) % 4;
    const int turns = (kTurns[tag] + (mirror ? 4 - q : q)) % 4;
    return kOf[mirror != mirrored ? 1 : 0][turns];
}

} // namespace mirale
