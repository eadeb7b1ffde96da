// SPDX-License-Identifier: MIT
#include "formats/photo_format.h"

#include "formats/decoders.h"
#include "model/error.h"
#include "model/photo_errors.h"

#include <cstring>
#include <string_view>

#include <libheif/heif.h>

#include <QCoreApplication>

namespace mirale {

PhotoFormat photoFormatOf(const QByteArray &bytes)
{
    using namespace std::string_view_literals;
    const auto startsWith = [&](std::string_view magic, qsizetype at = 0) {
        const auto length = qsizetype(magic.size());
        return bytes.size() >= at + length && std::memcmp(bytes.constData() + at, magic.data(), magic.size()) == 0;
    };
    if (startsWith("\xFF\xD8"sv))
        return PhotoFormat::Jpeg;
    if (startsWith("\x89PNG\r\n\x1A\n"sv))
        return PhotoFormat::Png;
    if (startsWith("RIFF"sv) && startsWith("WEBP"sv, 8))
        return PhotoFormat::WebP;
    if (startsWith("II*\0"sv) || startsWith("MM\0*"sv))
        return PhotoFormat::Tiff;
    // An ISO media file whose brand is HEIF's or AVIF's.
    if (bytes.size() >= 12 && startsWith("ftyp"sv, 4)) {
        const heif_filetype_result kind = heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                              int(qMin<qsizetype>(bytes.size(), 64)));
        if (kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported)
            return PhotoFormat::Heif;
    }
    return PhotoFormat::Unknown;
}

bool isAvif(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const int length = int(qMin<qsizetype>(bytes.size(), 4096));
    if (length < 12)
        return false;
    const heif_brand2 main = heif_read_main_brand(data, length);
    if (main == heif_fourcc('a', 'v', 'i', 'f') || main == heif_fourcc('a', 'v', 'i', 's'))
        return true;
    // The brands of any HEIF file first, AVIF's among the compatible ones.
    return (main == heif_fourcc('m', 'i', 'f', '1') || main == heif_fourcc('m', 's', 'f', '1'))
        && heif_has_compatible_brand(data, length, "avif") == 1;
}

QStringList photoNamePatterns()
{
    return {QStringLiteral("*.jpg"),  QStringLiteral("*.jpeg"), QStringLiteral("*.heic"),
            QStringLiteral("*.heif"), QStringLiteral("*.png"),  QStringLiteral("*.webp"),
            QStringLiteral("*.tif"),  QStringLiteral("*.tiff"), QStringLiteral("*.avif")};
}

QString photoDialogFilter()
{
    return QCoreApplication::translate("photo_format", "Toutes les photos|")
        + photoNamePatterns().join(QLatin1Char(';'))
        + QCoreApplication::translate("photo_format", "|Image JPEG|*.jpg|Image JPEG|*.jpeg");
}

DecodedPhoto decodePhoto(const QByteArray &bytes) { return decodePhoto(bytes, photoFormatOf(bytes)); }

DecodedPhoto decodePhoto(const QByteArray &bytes, PhotoFormat format)
{
    return decodePhoto(bytes, format, Transparency::OnWhite);
}

DecodedPhoto decodePhoto(const QByteArray &bytes, PhotoFormat format, Transparency transparency)
{
    if (bytes.isEmpty())
        throw Error(emptyPhotoMessage());
    switch (format) {
    case PhotoFormat::Heif:
        return decodeHeif(bytes, transparency);
    case PhotoFormat::Png:
    case PhotoFormat::WebP:
    case PhotoFormat::Tiff:
        return decodeWithQt(bytes, format, transparency);
    case PhotoFormat::Jpeg:
    case PhotoFormat::Unknown:
        break;
    }
    throw Error(notAPhotoMessage());
}

QSize claimedSize(const QByteArray &bytes, PhotoFormat format)
{
    switch (format) {
    case PhotoFormat::Heif:
        return heifClaimedSize(bytes);
    case PhotoFormat::Png:
    case PhotoFormat::WebP:
    case PhotoFormat::Tiff:
        return qtClaimedSize(bytes, format);
    case PhotoFormat::Jpeg:
    case PhotoFormat::Unknown:
        break;
    }
    return {};
}

} // namespace mirale
