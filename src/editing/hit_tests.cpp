// SPDX-License-Identifier: MIT
#include "editing/hit_tests.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace mirale {

// Loaded templates may hold any 32-bit values, so differences are taken in
// 64 bits.
bool nearFullLine(int position, int pressCoordinate)
{
    // Widening one operand makes the whole subtraction 64-bit.
    return std::llabs(std::int64_t{position} - pressCoordinate) < kHitTolerance;
}

bool nearSegment(const ligne &s, int x, int y)
{
    const std::int64_t X = x, Y = y;
    // Taking the least and greatest ends makes direction irrelevant: a horizontal segment at y =
    // 50 is hit from 41 to 59.
    return Y - std::min(s.debut.y(), s.fin.y()) > -kHitTolerance && Y - std::max(s.debut.y(), s.fin.y()) < kHitTolerance
        && X - std::min(s.debut.x(), s.fin.x()) > -kHitTolerance
        && X - std::max(s.debut.x(), s.fin.x()) < kHitTolerance;
}

std::optional<std::size_t> photoAt(const TemplateModel &model, int x, int y)
{
    // Runs backwards so the last drawn photo wins; testing before decrementing stops the unsigned
    // index at 0 and skips an empty list.
    for (std::size_t i = model.images.size(); i-- > 0;) {
        const image &photo = model.images[i];
        if (photo.hautGauche.x() <= x && x <= photo.basdroit.x() && photo.hautGauche.y() <= y
            && y <= photo.basdroit.y())
            return i;
    }
    return std::nullopt;
}

} // namespace mirale
