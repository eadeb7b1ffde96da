// SPDX-License-Identifier: MIT
#pragma once

#include "cli/render_options.h"
#include "model/template_model.h"

#include <QString>

#include <vector>

namespace mirale {

// The photo records for these requests, in request order, not yet appended,
// their pixels computed the `resampling` way. The decodes are independent, so
// they run on all cores. Throws Error with the photo's path and the decoder's
// reason for the first failing request in command-line order.
std::vector<image> placePhotos(const TemplateModel &m, const std::vector<PhotoRequest> &photos,
                               Resampling resampling = Resampling::Plain);

struct RenderOutcome
{
    int exitCode = 0; // 0 done, 1 a file could not be read or written
    QString message; // what went wrong, for stderr
};

// Runs the steps in their fixed order: template, package, photos, then the
// three outputs. Stops at the first error, before any later file is written.
RenderOutcome runRender(const RenderOptions &options);

} // namespace mirale
