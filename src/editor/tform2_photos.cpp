// SPDX-License-Identifier: MIT
// Mode 3: the result image.
#include "editor/tform2.h"

#include "editor/photo_commands.h"

namespace mirale {

void TForm2::Button3Click() { commands::saveResultImage(m_model, m_prompts); }

} // namespace mirale
