// SPDX-License-Identifier: MIT
#include "formats/decoders.h"

#include "formats/exif_orientation.h"
#include "formats/png_memory.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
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
    png_set_read_fn(png, cursor, readPngFromMemory);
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

// The bytes of a `format` picture of `width` x `height`, as QImage holds it.
std::int64_t imageBytes(std::int64_t width, std::int64_t height, QImage::Format format)
{
    const std::int64_t bits = format == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(format).bitsPerPixel();
    return (width * bits + 31) / 32 * 4 * height;
}

// What a WebP's first picture costs libwebp beyond the pixels it writes for
// Qt: a lossless (or mixed) one is decoded whole into a picture of its own
// first, 4 bytes a pixel; a lossy one keeps its transparency plane, a byte a
// pixel, and a few rows. Measured on 8000 x 8000 pictures: 4.0, 1.5 and 0.3
// bytes a pixel.
std::int64_t webpOwnBytes(const uint8_t *data, std::size_t size, std::int64_t pixels)
{
    WebPBitstreamFeatures f;
    if (WebPGetFeatures(data, size, &f) != VP8_STATUS_OK)
        return pixels * 4;
    return f.format == 1 ? pixels * (f.has_alpha ? 2 : 1) : pixels * 4;
}

// The most a decode through Qt's plugins holds at once, in bytes, told from
// the headers before a pixel is decoded. Qt gives the picture in
// `qtFormat` (16 bits a channel: 8 bytes a pixel); while it reads, a TIFF
// strip or tile (which may be the whole picture, at most as large as the
// picture Qt gives) and libwebp's own picture (webpOwnBytes) sit beside it;
// an animated WebP is drawn frame by frame on a canvas of its own, which Qt
// copies to give it out. Then, the reader gone, the picture is laid on
// white into Format_RGB32, a copy unless it is Format_RGB32 already.
// Measured with /usr/bin/time -v on 16384 x 16384 pictures: 3.1 GB for a
// 16-bit PNG or TIFF, 2.1 GB for an 8-bit transparent PNG or TIFF and for the
// canvas of an animated WebP, 1.1 GB for an 8-bit opaque one, as counted here.
std::int64_t qtDecodeBytes(const QByteArray &bytes, PhotoFormat format, QSize size, QImage::Format qtFormat)
{
    const std::int64_t w = size.width(), h = size.height(), pixels = w * h;
    const std::int64_t picture = imageBytes(w, h, qtFormat);
    std::int64_t reading = picture + 2 * imageBytes(w, 1, QImage::Format_RGBA64); // a decoder's rows
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const std::size_t size8 = std::size_t(bytes.size());
    if (format == PhotoFormat::Tiff)
        reading += picture;
    if (format == PhotoFormat::WebP) {
        WebPBitstreamFeatures features;
        const bool animated = WebPGetFeatures(data, size8, &features) == VP8_STATUS_OK && features.has_animation;
        if (!animated) {
            reading += webpOwnBytes(data, size8, pixels);
        } else {
            // The canvas and the copy given out, then the first frame's own decode.
            reading += picture;
            const WebPData whole{data, size8};
            std::int64_t frame = pixels * 8;
            if (WebPDemuxer *demux = WebPDemux(&whole)) {
                WebPIterator it;
                if (WebPDemuxGetFrame(demux, 1, &it)) {
                    const std::int64_t framePixels = std::int64_t(it.width) * it.height;
                    frame = framePixels * 4 + webpOwnBytes(it.fragment.bytes, it.fragment.size, framePixels);
                    WebPDemuxReleaseIterator(&it);
                }
                WebPDemuxDelete(demux);
            }
            reading += frame;
        }
    }
    const std::int64_t onWhite = picture + (qtFormat == QImage::Format_RGB32 ? 0 : pixels * 4);
    return std::max(reading, onWhite);
}

// The picture as Qt's plugin gives it, with what the file says beside it.
struct QtPicture
{
    QImage picture;
    Orientation orientation = Orientation::Normal;
    QByteArray icc;
    DecoderMemory memory;
};

// The pixels, by Qt's reader, or libpng's for the PNGs Qt misreads.
QImage readPixels(QImageReader &reader, const QByteArray &bytes, PhotoFormat format, QSize size)
{
    std::optional<QImage> keyed;
    if (format == PhotoFormat::Png)
        keyed = readKeyedDeepPng(bytes, size);
    QImage picture;
    if (keyed)
        picture = std::move(*keyed);
    else if (!reader.read(&picture))
        picture = QImage();
    if (picture.isNull())
        throw Error(cutShort(bytes, format)
                        ? truncatedPhotoMessage()
                        : damagedPhotoMessage(keyed ? QStringLiteral("libpng") : reader.errorString()));
    return picture;
}

// Reads the picture; the reader and what it held go on return.
QtPicture readWithQt(const QByteArray &bytes, PhotoFormat format)
{
    QtPicture out;
    // Qt's WebP plugin makes an animation's canvas as soon as it looks at
    // the file, and does not tell its format (8 bits, with or without
    // transparency): the budget is taken first, from libwebp's own look.
    WebPBitstreamFeatures features;
    if (format == PhotoFormat::WebP
        && WebPGetFeatures(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()), &features)
            == VP8_STATUS_OK) {
        const QSize canvas(features.width, features.height);
        out.memory = DecoderMemory(
            qtDecodeBytes(bytes, format, canvas, features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32),
            photoTooLargeMessage(canvas.width(), canvas.height()));
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pluginName(format));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        if (!QImageReader::supportedImageFormats().contains(pluginName(format)))
            throw Error(
                unsupportedPhotoMessage(QCoreApplication::translate("qt_decoder", "%1 : module d'images de Qt absent")
                                            .arg(QString::fromLatin1(pluginName(format)).toUpper())));
        throw Error(cutShort(bytes, format) ? truncatedPhotoMessage() : damagedPhotoMessage(reader.errorString()));
    }
    const QSize size = reader.size();
    if (!size.isValid())
        throw Error(damagedPhotoMessage(reader.errorString()));
    if (!limits::fits(size.width(), size.height(), limits::kMaxPhotoPixels))
        throw Error(photoTooLargeMessage(size.width(), size.height()));
    if (format != PhotoFormat::WebP || out.memory.bytes() == 0)
        out.memory = DecoderMemory(qtDecodeBytes(bytes, format, size, reader.imageFormat()),
                                   photoTooLargeMessage(size.width(), size.height()));

    if (format == PhotoFormat::Tiff) {
        out.orientation = orientationOf(reader.transformation());
    } else {
        const Metadata meta = format == PhotoFormat::Png ? pngMetadata(bytes) : webpMetadata(bytes);
        out.icc = meta.icc;
        out.orientation = orientationFromTag(meta.orientation);
    }

    out.picture = readPixels(reader, bytes, format, size);
    // Larger than announced, it would hold more than was taken.
    if (out.picture.size() != size)
        throw Error(damagedPhotoMessage(
            QCoreApplication::translate("qt_decoder", "image décodée de %1 x %2 pixels, %3 x %4 annoncés")
                .arg(out.picture.width())
                .arg(out.picture.height())
                .arg(size.width())
                .arg(size.height())));
    if (format == PhotoFormat::Tiff && out.picture.colorSpace().isValid())
        out.icc = out.picture.colorSpace().iccProfile();
    return out;
}

} // namespace

DecodedPhoto decodeWithQt(const QByteArray &bytes, PhotoFormat format, Transparency transparency)
{
    // Qt's own cap on one image is set above our limits once for the
    // process (image_readers.h); ours are checked from the header (the
    // decode budget).
    // A WebP's canvas, which Qt does not report when it differs from the
    // picture's own size (a lie only a hostile file tells).
    WebPBitstreamFeatures features;
    if (format == PhotoFormat::WebP
        && WebPGetFeatures(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()), &features)
            == VP8_STATUS_OK
        && !limits::fits(features.width, features.height, limits::kMaxPhotoPixels))
        throw Error(photoTooLargeMessage(features.width, features.height));

    QtPicture read = readWithQt(bytes, format);
    DecodedPhoto out;
    out.orientation = read.orientation;
    out.icc = std::move(read.icc);
    out.stored = withTransparency(std::move(read.picture), transparency);
    read.memory.shrinkTo(out.stored.sizeInBytes());
    out.memory = std::move(read.memory);
    return out;
}

QSize qtClaimedSize(const QByteArray &bytes, PhotoFormat format)
{
    // A WebP's canvas, which Qt's plugin allocates whatever the picture's size.
    WebPBitstreamFeatures features;
    if (format == PhotoFormat::WebP
        && WebPGetFeatures(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()), &features)
            == VP8_STATUS_OK)
        return {features.width, features.height};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pluginName(format));
    reader.setDecideFormatFromContent(false);
    return reader.size();
}

QImage withTransparency(QImage picture, Transparency transparency)
{
    if (transparency == Transparency::OnWhite || !picture.hasAlphaChannel())
        return opaqueOnWhite(std::move(picture));
    if (picture.colorSpace().isValid())
        picture.setColorSpace(QColorSpace()); // the profile is handled apart
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        throw Error(photoOutOfMemoryMessage());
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
            throw Error(photoOutOfMemoryMessage());
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(0, 0, picture);
    } else {
        out = picture.convertToFormat(QImage::Format_RGB32);
        if (out.isNull())
            throw Error(photoOutOfMemoryMessage());
    }
    return out;
}

} // namespace mirale
