// SPDX-License-Identifier: MIT
#include "io/decor_picture.h"

#include "formats/photo_format.h"
#include "io/file_read.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"
#include "photos/colour_profile.h"

#include <QCoreApplication>
#include <QTransform>

#include <new>

namespace mirale {

namespace {

QString named(const QString &source, const QString &reason)
{
    return QCoreApplication::translate("decor_picture", "Image de décor « %1 » : %2").arg(source, reason);
}

// A picture as its decoder gave it, with what its file says beside it.
struct Stored
{
    QImage picture; // Format_RGB32, Format_RGB888 or Format_ARGB32
    Orientation orientation = Orientation::Normal;
    QByteArray icc;
};

// Decoded by the format's own decoder, whose share of the budget is given
// back on return.
Stored decodedStored(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw Error(emptyPhotoMessage());
    Stored out;
    const PhotoFormat format = photoFormatOf(bytes);
    if (format == PhotoFormat::Jpeg) {
        JpegPhoto jpeg(bytes);
        out.picture = jpeg.decodeStored();
        out.orientation = jpeg.orientation();
        out.icc = jpeg.iccProfile();
        return out;
    }
    DecodedPhoto decoded = decodePhoto(bytes, format, Transparency::Kept);
    out.picture = std::move(decoded.stored);
    out.orientation = decoded.orientation;
    out.icc = std::move(decoded.icc);
    return out;
}

// Stored pixels turned to stand upright by `o` (a clockwise turn, then a
// mirror left to right for the "Mirror" ones), in their own format.
QImage upright(const QImage &stored, Orientation o)
{
    const auto turned = [&stored](int degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (o) {
    case Orientation::Normal:
        return stored;
    case Orientation::Mirror:
        return stored.mirrored(true, false);
    case Orientation::Rotate180:
        return stored.mirrored(true, true);
    case Orientation::Rotate180Mirror:
        return stored.mirrored(false, true);
    case Orientation::Rotate90:
        return turned(90);
    case Orientation::Rotate270:
        return turned(270);
    case Orientation::Rotate90Mirror:
        return turned(90).mirrored(true, false);
    case Orientation::Rotate270Mirror:
        return turned(270).mirrored(true, false);
    }
    return stored;
}

QImage decoded(const QByteArray &bytes)
{
    Stored s = decodedStored(bytes);
    QImage &picture = s.picture;
    const QString tooLarge = photoTooLargeMessage(picture.width(), picture.height());
    // A copy for 4 bytes a pixel and one for the turn, each beside the
    // picture it comes from, within the decoders' budget.
    DecoderMemory copies;
    if (picture.format() == QImage::Format_RGB888 || s.orientation != Orientation::Normal)
        copies = DecoderMemory(std::int64_t(picture.width()) * picture.height() * 4 + picture.sizeInBytes(), tooLarge);
    if (picture.format() == QImage::Format_RGB888)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        throw Error(photoOutOfMemoryMessage());
    if (picture.format() == QImage::Format_RGB32) {
        convertToSrgb(picture, s.icc);
    } else {
        // Little CMS carries the fourth byte over as it is: the colours of
        // Format_ARGB32 are those of Format_RGB32, their transparency beside.
        QImage colours(picture.bits(), picture.width(), picture.height(), picture.bytesPerLine(), QImage::Format_RGB32);
        convertToSrgb(colours, s.icc);
    }
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    picture = upright(picture, s.orientation);
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        throw Error(photoOutOfMemoryMessage());
    return picture;
}

} // namespace

QImage decodeDecorPicture(const QByteArray &bytes, const QString &source)
{
    try {
        return decoded(bytes);
    } catch (const std::bad_alloc &) {
        throw Error(named(source, photoOutOfMemoryMessage()));
    } catch (const Error &e) {
        throw Error(named(source, e.message()));
    }
}

QByteArray readDecorPictureFile(const QString &path)
{
    return readRegularFile(path, limits::kMaxPhotoFileBytes, named(path, photoTooLargeMessage()));
}

QSize decorPictureClaimedSize(const QByteArray &bytes)
{
    const PhotoFormat format = photoFormatOf(bytes);
    if (format != PhotoFormat::Jpeg)
        return claimedSize(bytes, format);
    try {
        const JpegPhoto jpeg(bytes);
        return {jpeg.storedWidth(), jpeg.storedHeight()};
    } catch (const Error &) {
        return {};
    }
}

} // namespace mirale
