// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

namespace mirale {

// What a user reads when a photo cannot be placed, whatever its format and
// whichever window or command it came through: every photo message of the
// program is one of these. Each says in plain words what is wrong; the
// decoder's own text follows as a detail line only where it tells more than
// the class of the fault.
QString notAPhotoMessage(); // no format this program reads
QString emptyPhotoMessage(); // a file of no bytes
QString truncatedPhotoMessage(); // cut short before its picture
QString unsupportedPhotoMessage(const QString &what); // a variant no decoder here takes
QString photoTooLargeMessage(std::int64_t width, std::int64_t height);
QString photoTooLargeMessage(); // a file or a claim beyond any photo, its sides unknown
QString damagedPhotoMessage(const QString &detail = {}); // anything else the decoder refuses

// The photo's file, before any byte of it is decoded.
QString unreadablePhotoMessage(const QString &reason); // the system's reason, as systemErrorReason gives it
QString photoIsFolderMessage();
QString photoNotRegularFileMessage(); // a device, a pipe...

// A cell of the page larger than the page limits allow.
QString cellTooLargeMessage(std::int64_t width, std::int64_t height);

// Memory that could not be had for one photo, or for several placed at once.
QString photoOutOfMemoryMessage();
QString photosOutOfMemoryMessage();

} // namespace mirale
