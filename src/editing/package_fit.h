// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace mirale {

// Which of `photos` do not sit on a cell of `model`'s page, by index in
// order: a package made for another template brings rectangles that reach
// outside this page, or that no press on it would fill (the cell found
// around the rectangle's inside is another one), and its photos would land
// as unrelated crops. A rectangle is on a cell when it is exactly the one
// findPhotoCell gives for a press inside it.
std::vector<std::size_t> photosOffCells(const TemplateModel &model, const std::vector<image> &photos);

// "2 photos sur 3 ne correspondent à aucune case de ce template (hors de la
// page, ou sans case à cet endroit)", for the question and the refusal.
QString offCellsText(std::size_t off, std::size_t total);

} // namespace mirale
