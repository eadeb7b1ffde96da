// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

namespace mirale {

// What a user reads when a photo cannot be placed, whatever its format and
// whichever window or command it came through. Each says in plain words what
// is wrong; the decoder's own text follows as a detail line only where it
// tells more than the class of the fault.
QString notAPhotoMessage(); // no format this program reads
QString emptyPhotoMessage(); // a file of no bytes
QString truncatedPhotoMessage(); // cut short before its picture
QString unsupportedPhotoMessage(const QString &what); // a variant no decoder here takes
QString photoTooLargeMessage(std::int64_t width, std::int64_t height);
QString damagedPhotoMessage(const QString &detail = {}); // anything else the decoder refuses

} // namespace mirale
