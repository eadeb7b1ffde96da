// SPDX-License-Identifier: MIT
// Editable packages: export and import of the placed photos.
#include "editor/tform2.h"

namespace mirale {

void TForm2::Button4Click() {}

void TForm2::Button5Click() {}

} // namespace mirale
