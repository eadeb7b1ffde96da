// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace mirale {

// The pictures of the page's decor (the background's image, an overlay)
// come from files of any photo format (formats/photo_format.h: JPEG,
// HEIF/AVIF, PNG, WebP, TIFF), told apart by their bytes.

// The picture of a decor file's bytes, decoded whole: turned upright by its
// EXIF orientation (HEIF by its own), its colours in sRGB (its embedded
// profile applied, as a photo's), and its transparency kept (PNG, WebP and
// HEIF alpha; a photo lays it on white), as
// QImage::Format_ARGB32_Premultiplied. Its sides are checked against the
// photo limits, and the decoders' memory is taken from the budget they
// share with the photos (formats/decode_budget.h) before any pixel is
// decoded; once decoded, the picture is its holder's. Safe to call from
// several threads at once. Throws Error naming `source` (the file, as its
// messages should show it): "Image de décor « cadre.png » : REASON", the
// reason in the words of photo_errors.h.
QImage decodeDecorPicture(const QByteArray &bytes, const QString &source);

// The bytes of a decor picture's file, read as every file is (io/file_read.h:
// a regular file only), no larger than a photo's file may be
// (limits::kMaxPhotoFileBytes). Throws Error naming the file.
QByteArray readDecorPictureFile(const QString &path);

// The sides a decor picture's headers claim, read without decoding a pixel
// (as stored: an EXIF turn leaves the count of pixels the same), to weigh
// pictures before any is decoded; an invalid size when the headers cannot
// be read (decodeDecorPicture then says why).
QSize decorPictureClaimedSize(const QByteArray &bytes);

} // namespace mirale
