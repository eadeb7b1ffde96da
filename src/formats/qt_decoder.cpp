// SPDX-License-Identifier: MIT
#include "formats/decoders.h"

#include "formats/exif_orientation.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>

#include <csetjmp>
#include <cstring>

#include <png.h>
#include <webp/decode.h>
#include <webp/demux.h>

// PNG, WebP and TIFF: the pixels through Qt's image plugins (libpng,
// libwebp and libtiff underneath), the orientation and the colour profile
// where Qt does not give them. Qt turns a TIFF by its orientation tag but
// reads no EXIF block from PNG (eXIf) or WebP (EXIF chunk): those come from
// libpng and libwebp's demuxer. The colour profile is the embedded ICC one
// only (PNG iCCP, WebP ICCP, TIFF's ICC tag): Qt would also make one from a
// PNG's gAMA and cHRM, which most writers fill with plain sRGB values.

namespace mirale {

namespace {

// What a PNG or WebP carries beside its pixels that Qt does not give.
struct Metadata
{
    QByteArray icc;
    unsigned orientation = 0; // the EXIF tag's value, 0 when there is none
};

struct PngCursor
{
    const png_byte *data;
    png_size_t size;
    png_size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto *cursor = static_cast<PngCursor *>(png_get_io_ptr(png));
    if (length > cursor->size - cursor->at)
        png_error(png, "end of data");
    std::memcpy(out, cursor->data + cursor->at, length);
    cursor->at += length;
}

void pngSilent(png_structp, png_const_charp) { }

// libpng's chunks up to the first IDAT. Any error leaves what was found:
// the pixels are Qt's business, and it reports their faults.
struct PngInfo
{
    png_bytep icc = nullptr;
    png_uint_32 iccLength = 0;
    png_bytep exif = nullptr;
    png_uint_32 exifLength = 0;
};

// Holds nothing with a destructor: libpng's errors jump out of it.
bool readPngInfo(png_structp png, png_infop info, PngCursor *cursor, PngInfo *out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, cursor, readFromMemory);
    png_read_info(png, info);
    png_charp name = nullptr;
    int compression = 0;
    png_get_iCCP(png, info, &name, &compression, &out->icc, &out->iccLength);
    png_get_eXIf_1(png, info, &out->exifLength, &out->exif);
    return true;
}

Metadata pngMetadata(const QByteArray &bytes)
{
    Metadata out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngSilent, pngSilent);
    if (!png)
        return out;
    // No chunk this reader keeps (a profile, an EXIF block) needs more; a
    // header claiming gigabytes for one is refused before it is allocated.
    png_set_chunk_malloc_max(png, png_alloc_size_t(16) << 20);
    png_infop info = png_create_info_struct(png);
    if (info) {
        PngCursor cursor{reinterpret_cast<const png_byte *>(bytes.constData()), png_size_t(bytes.size()), 0};
        PngInfo found;
        readPngInfo(png, info, &cursor, &found);
        if (found.icc && found.iccLength > 0)
            out.icc = QByteArray(reinterpret_cast<const char *>(found.icc), qsizetype(found.iccLength));
        if (found.exif && found.exifLength > 0)
            out.orientation = exifOrientationTag(found.exif, found.exifLength);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return out;
}

Metadata webpMetadata(const QByteArray &bytes)
{
    Metadata out;
    const WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
    WebPDemuxer *demux = WebPDemux(&data);
    if (!demux)
        return out;
    WebPChunkIterator chunk;
    if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
        out.icc = QByteArray(reinterpret_cast<const char *>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
        out.orientation = exifOrientationTag(chunk.chunk.bytes, chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    WebPDemuxDelete(demux);
    return out;
}

// Qt's plugins report a file cut short as any other read failure; the
// formats' own ends tell it apart: PNG closes with an IEND chunk, and a WebP's
// RIFF header gives its length.
bool cutShort(const QByteArray &bytes, PhotoFormat format)
{
    if (format == PhotoFormat::Png)
        return !bytes.right(12).startsWith(QByteArray::fromRawData("\0\0\0\0IEND", 8));
    if (format == PhotoFormat::WebP && bytes.size() >= 8) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + 4;
        const quint64 riff = quint64(p[0]) | quint64(p[1]) << 8 | quint64(p[2]) << 16 | quint64(p[3]) << 24;
        return riff + 8 > quint64(bytes.size());
    }
    return false;
}

// Qt's turns of an image, as the EXIF orientation that asks for them.
Orientation orientationOf(QImageIOHandler::Transformations t)
{
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror:
        return Orientation::Mirror;
    case QImageIOHandler::TransformationRotate180:
        return Orientation::Rotate180;
    case QImageIOHandler::TransformationFlip:
        return Orientation::Rotate180Mirror;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return Orientation::Rotate90Mirror;
    case QImageIOHandler::TransformationRotate90:
        return Orientation::Rotate90;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return Orientation::Rotate270Mirror;
    case QImageIOHandler::TransformationRotate270:
        return Orientation::Rotate270;
    default:
        return Orientation::Normal;
    }
}

const char *pluginName(PhotoFormat format)
{
    switch (format) {
    case PhotoFormat::Png:
        return "png";
    case PhotoFormat::WebP:
        return "webp";
    case PhotoFormat::Tiff:
        return "tiff";
    default:
        return "";
    }
}

} // namespace

DecodedPhoto decodeWithQt(const QByteArray &bytes, PhotoFormat format)
{
    // Qt's own cap (256 MB by default) would refuse a 16-bit photo well
    // within our limits; ours is checked from the header below.
    QImageReader::setAllocationLimit(int((limits::kMaxPhotoPixels * 8) >> 20));

    // A WebP's canvas, which Qt does not report when it differs from the
    // picture's own size (a lie only a hostile file tells).
    WebPBitstreamFeatures features;
    if (format == PhotoFormat::WebP
        && WebPGetFeatures(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()), &features)
            == VP8_STATUS_OK
        && !limits::fits(features.width, features.height, limits::kMaxPhotoPixels))
        throw Error(photoTooLargeMessage(features.width, features.height));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pluginName(format));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        if (!QImageReader::supportedImageFormats().contains(pluginName(format)))
            throw Error(unsupportedPhotoMessage(QStringLiteral("%1 : module d'images de Qt absent")
                                                    .arg(QString::fromLatin1(pluginName(format)).toUpper())));
        throw Error(cutShort(bytes, format) ? truncatedPhotoMessage() : damagedPhotoMessage(reader.errorString()));
    }
    const QSize size = reader.size();
    if (size.isValid() && !limits::fits(size.width(), size.height(), limits::kMaxPhotoPixels))
        throw Error(photoTooLargeMessage(size.width(), size.height()));

    DecodedPhoto out;
    if (format == PhotoFormat::Tiff) {
        out.orientation = orientationOf(reader.transformation());
    } else {
        const Metadata meta = format == PhotoFormat::Png ? pngMetadata(bytes) : webpMetadata(bytes);
        out.icc = meta.icc;
        out.orientation = orientationFromTag(meta.orientation);
    }

    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        throw Error(cutShort(bytes, format) ? truncatedPhotoMessage() : damagedPhotoMessage(reader.errorString()));
    if (!limits::fits(picture.width(), picture.height(), limits::kMaxPhotoPixels))
        throw Error(photoTooLargeMessage(picture.width(), picture.height()));
    if (format == PhotoFormat::Tiff && picture.colorSpace().isValid())
        out.icc = picture.colorSpace().iccProfile();
    out.stored = opaqueOnWhite(std::move(picture));
    return out;
}

QImage opaqueOnWhite(QImage picture)
{
    if (picture.colorSpace().isValid())
        picture.setColorSpace(QColorSpace()); // the profile is handled apart
    QImage out;
    if (picture.hasAlphaChannel()) {
        // Over white with Qt's own blending (vectorised; opaque pixels are
        // copied as they are).
        out = QImage(picture.size(), QImage::Format_RGB32);
        if (out.isNull())
            throw Error(QCoreApplication::translate("mirale", "Mémoire insuffisante pour la photo."));
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(0, 0, picture);
    } else {
        out = picture.convertToFormat(QImage::Format_RGB32);
        if (out.isNull())
            throw Error(QCoreApplication::translate("mirale", "Mémoire insuffisante pour la photo."));
    }
    return out;
}

} // namespace mirale
