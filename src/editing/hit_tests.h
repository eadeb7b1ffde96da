// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <cstddef>
#include <optional>

namespace mirale {

// How near a press must be to hit a line, in template pixels whatever the
// zoom; compared strictly, so 9 pixels away still hits and 10 does not.
inline constexpr int kHitTolerance = 10;

// A full line at `position` is hit along its whole length when the press's
// coordinate across it (x for a vertical line, y for a horizontal one) is
// within the tolerance.
bool nearFullLine(int position, int pressCoordinate);

// A segment is hit when the press lies strictly inside its bounding box grown
// by the tolerance on every side, whichever end is `debut` and whatever its
// slope.
bool nearSegment(const ligne &s, int x, int y);

// The index in `images` of the topmost photo (the last drawn) whose
// rectangle, both bounding lines included, holds (x, y); none when the
// position shows no photo.
std::optional<std::size_t> photoAt(const TemplateModel &model, int x, int y);

} // namespace mirale
