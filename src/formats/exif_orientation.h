// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace mirale {

// The low byte of the orientation tag (0x0112) of the main picture's IFD in
// an EXIF block, 0 when it is absent or unreadable. `exif` is the block as
// a JPEG APP1 marker holds it, "Exif\0\0" then the TIFF header; a block that
// starts right at the TIFF header (as in PNG and WebP) is read as well. Only
// the low byte counts, whatever type the tag was stored with.
unsigned exifOrientationTag(const unsigned char *exif, std::size_t length);

} // namespace mirale
