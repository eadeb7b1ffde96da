// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QStringList>

namespace mirale {

// One message per line under the press, every hit reported (not only the
// first): full vertical, full horizontal, cell, then sub-cell lines, each list
// in index order. Empty when the press hits nothing. Reads only.
QStringList identifyLines(const TemplateModel &model, int x, int y);

} // namespace mirale
