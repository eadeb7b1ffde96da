// SPDX-License-Identifier: MIT
#include "io/image_readers.h"

#include "model/limits.h"

#include <QImageReader>

#include <algorithm>
#include <cstdint>

namespace mirale {

void configureImageReaders()
{
    // In MiB: a photo at 8 bytes a pixel (16 bits a channel, with alpha),
    // a package bitmap at 4.
    constexpr std::int64_t kMiB = std::int64_t(1) << 20;
    constexpr std::int64_t photo = limits::kMaxPhotoPixels * 8 / kMiB;
    constexpr std::int64_t bitmap = limits::kMaxBmpPixels * 4 / kMiB + 1;
    QImageReader::setAllocationLimit(int(std::max(photo, bitmap)));
}

} // namespace mirale
