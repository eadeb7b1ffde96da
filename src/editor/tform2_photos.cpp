// SPDX-License-Identifier: MIT
// Mode 3: photos into cells, and the result image.
#include "editor/tform2.h"

namespace mirale {

bool TForm2::placePhoto(int x, int y)
{
    (void)x, (void)y;
    return true;
}

void TForm2::Button3Click() {}

} // namespace mirale
