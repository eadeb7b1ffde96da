// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

namespace mirale::commands {

// Why the page may not be written to `path`, or empty when it may: that file
// (the same one, through any link or name) is the open template or a placed
// photo's source, which the output would destroy. Said in French, ready for
// an error box.
QString outputClash(const TemplateModel &model, const QString &path);

} // namespace mirale::commands
