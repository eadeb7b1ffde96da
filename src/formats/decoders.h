// SPDX-License-Identifier: MIT
#pragma once

#include "formats/photo_format.h"

namespace mirale {

// The decoders behind decodePhoto, one per library.
DecodedPhoto decodeHeif(const QByteArray &bytes);
DecodedPhoto decodeWithQt(const QByteArray &bytes, PhotoFormat format);

// `picture` (any QImage format, 16 bits and transparency included) as
// Format_RGB32 at 8 bits a channel, laid on white where it is transparent.
// Throws mirale::Error when memory runs out.
QImage opaqueOnWhite(QImage picture);

} // namespace mirale
