// SPDX-License-Identifier: MIT
#pragma once

#include "formats/photo_format.h"

namespace mirale {

// The decoders behind decodePhoto, one per library.
DecodedPhoto decodeHeif(const QByteArray &bytes, Transparency transparency);
DecodedPhoto decodeWithQt(const QByteArray &bytes, PhotoFormat format, Transparency transparency);
QSize heifClaimedSize(const QByteArray &bytes);
QSize qtClaimedSize(const QByteArray &bytes, PhotoFormat format);

// `picture` (any QImage format, 16 bits and transparency included) as
// Format_RGB32 at 8 bits a channel, laid on white where it is transparent.
// Throws mirale::Error when memory runs out.
QImage opaqueOnWhite(QImage picture);

// `picture` as opaqueOnWhite gives it for `OnWhite`, or, for `Kept` when it
// has transparency, as Format_ARGB32 at 8 bits a channel (a copy unless it
// is that already). Throws mirale::Error when memory runs out.
QImage withTransparency(QImage picture, Transparency transparency);

} // namespace mirale
