// SPDX-License-Identifier: MIT
#pragma once

#include "formats/decode_budget.h"
#include "model/orientation.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirale {

// The photo formats this program places, told apart by the first bytes of
// the file, never by its name.
enum class PhotoFormat { Unknown, Jpeg, Heif, Png, WebP, Tiff };
PhotoFormat photoFormatOf(const QByteArray &bytes);

// Whether a HEIF photo is an AVIF one (its pictures in AV1), told by the
// brands at the start of the file: a file name can then say which it is.
bool isAvif(const QByteArray &bytes);

// The name patterns of the photo files, one for each name the formats above
// go by: what the photo dialog offers, what --fill-from and --watch take
// from a folder. A photo is still told by its bytes once chosen.
QStringList photoNamePatterns();

// The photo dialog's filter, "Label|*.a;*.b|Label|*.c" (editor/prompts.h):
// every photo name first, then the two JPEG filters of old.
QString photoDialogFilter();

// A photo of a format other than JPEG, decoded whole by its own library:
// 8 bits a channel, transparency laid on white, Format_RGB32 with every
// fourth byte 0xFF, or Format_RGB888 when that is how the decoder gave it
// (an opaque HEIF: no copy of its pixels is made). `stored` is still to be turned by `orientation` (an
// EXIF tag for PNG, WebP and TIFF; HEIF's own rotation and mirror are
// applied by its decoder). `icc` is the embedded colour profile, empty
// when there is none. `memory` is the picture's share of the decode budget,
// held as long as the photo is.
struct DecodedPhoto
{
    QImage stored;
    Orientation orientation = Orientation::Normal;
    QByteArray icc;
    DecoderMemory memory;

    int uprightWidth() const { return swapsSides(orientation) ? stored.height() : stored.width(); }
    int uprightHeight() const { return swapsSides(orientation) ? stored.width() : stored.height(); }
};

// Decodes a HEIF/AVIF, PNG, WebP or TIFF photo (the first page of a TIFF,
// the primary picture of a HEIF). The sides are checked against the photo
// limits from the header, and the bytes its decoder will allocate are taken
// from the decode budget (decode_budget.h), before any pixel is decoded: it
// waits while other photos hold the budget, and a photo needing more than
// the whole is too large. Throws mirale::Error with a message of
// photo_errors.h, for a JPEG too: those have their own path
// (jpeg/jpeg_photo.h). `format` is photoFormatOf(bytes), when known.
DecodedPhoto decodePhoto(const QByteArray &bytes);
DecodedPhoto decodePhoto(const QByteArray &bytes, PhotoFormat format);

// What a decoder does with a picture's transparency: a photo lays it on
// white; a picture of the page's decor (an overlay, a background) keeps it.
enum class Transparency { OnWhite, Kept };

// decodePhoto, with a transparent picture (PNG, WebP or HEIF alpha) kept
// as Format_ARGB32 (8 bits a channel, not premultiplied) when `kept`; an
// opaque one comes as decodePhoto gives it. Within the same budget.
DecodedPhoto decodePhoto(const QByteArray &bytes, PhotoFormat format, Transparency transparency);

// The embedded thumbnail of a HEIF/AVIF photo, decoded as decodePhoto
// decodes the photo (the photo's colour profile when the thumbnail has none),
// when one is at least `atLeast` as it stands and shows the whole photo (the
// same shape); the smallest such. No value when there is none; throws
// mirale::Error as decodePhoto does.
std::optional<DecodedPhoto> decodeHeifThumbnail(const QByteArray &bytes, QSize atLeast);

// The sides a HEIF/AVIF, PNG, WebP or TIFF picture claims in its headers,
// as it is shown (HEIF) or stored (the others: their EXIF turn is still to
// come, which leaves the count of pixels the same), read without decoding a
// pixel; an invalid size when the headers cannot be read. Weighs pictures
// before any is decoded.
QSize claimedSize(const QByteArray &bytes, PhotoFormat format);

} // namespace mirale
