// SPDX-License-Identifier: MIT
#pragma once

#include "formats/photo_format.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace mirale {

// The decoders behind decodePhoto, one per library.
DecodedPhoto decodeHeif(const QByteArray &bytes, Transparency transparency);
DecodedPhoto decodeWithQt(const QByteArray &bytes, PhotoFormat format, Transparency transparency);
QSize heifClaimedSize(const QByteArray &bytes);
QSize qtClaimedSize(const QByteArray &bytes, PhotoFormat format);

// A 16-bit grey or colour PNG with a colour key (tRNS), which Qt's reader
// misreads, read by libpng as Format_RGBA64 of `size` (the header's); no
// value for every other PNG, and a null image when its pixels cannot be
// read (damaged, cut short, or no memory for them).
std::optional<QImage> readKeyedDeepPng(const QByteArray &bytes, QSize size);

// `picture` (any QImage format, 16 bits and transparency included) as
// Format_RGB32 at 8 bits a channel, laid on white where it is transparent.
// Throws mirale::Error when memory runs out.
QImage opaqueOnWhite(QImage picture);

// `picture` as opaqueOnWhite gives it for `OnWhite`, or, for `Kept` when it
// has transparency, as Format_ARGB32 at 8 bits a channel (a copy unless it
// is that already). Throws mirale::Error when memory runs out.
QImage withTransparency(QImage picture, Transparency transparency);

} // namespace mirale
