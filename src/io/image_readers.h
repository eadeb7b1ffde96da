// SPDX-License-Identifier: MIT
#pragma once

namespace mirale {

// Sets up Qt's image readers for the whole process, once, at start-up,
// before any thread reads an image: each program's main() calls it, and so
// do the fuzz harnesses. Qt's own cap on what one image may
// allocate (256 MB) would refuse a 16-bit photo, or a package bitmap
// exported from a large cell, well within this program's limits; those
// limits are checked from each header before Qt reads the pixels (the
// decode budget, the package's checks), so Qt's cap is set above them.
void configureImageReaders();

} // namespace mirale
