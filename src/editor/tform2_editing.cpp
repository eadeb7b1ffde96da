// SPDX-License-Identifier: MIT
// The editing actions of the "Action" group beyond the full lines.
#include "editor/tform2.h"

namespace mirale {

bool TForm2::runEditingAction(int item, int x, int y)
{
    (void)item, (void)x, (void)y;
    return true;
}

} // namespace mirale
