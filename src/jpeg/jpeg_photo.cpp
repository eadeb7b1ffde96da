// SPDX-License-Identifier: MIT
#include "jpeg/jpeg_photo.h"

#include "jpeg/jpeg_error.h"

#include "formats/decode_budget.h"
#include "formats/exif_orientation.h"

#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include <QCoreApplication>

namespace mirale {

namespace {

// Warnings are counted, never printed.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0) {
        ++cinfo->err->num_warnings;
        if (cinfo->err->msg_code == JWRN_JPEG_EOF)
            reinterpret_cast<JpegErrorManager *>(cinfo->err)->hitEnd = true;
    }
}

// The message for a fatal error of libjpeg, in the words of photo_errors.h.
QString fatalMessage(const jpeg_decompress_struct &cinfo, const JpegErrorManager &err)
{
    switch (err.pub.msg_code) {
    case JERR_INPUT_EMPTY:
        return emptyPhotoMessage();
    case JERR_BAD_PRECISION:
        return unsupportedPhotoMessage(QStringLiteral("JPEG %1 bits").arg(cinfo.data_precision));
    case JERR_SOF_UNSUPPORTED:
        // SOF3, 7, 11 and 15 are lossless; the others left here are hierarchical.
        return unsupportedPhotoMessage((err.pub.msg_parm.i[0] & 3) == 3
                                           ? QCoreApplication::translate("jpeg_photo", "JPEG sans perte")
                                           : QCoreApplication::translate("jpeg_photo", "JPEG hiérarchique"));
    case JERR_IMAGE_TOO_BIG:
    case JERR_NO_BACKING_STORE: // beyond the decoder's memory cap
        return photoTooLargeMessage(cinfo.image_width, cinfo.image_height);
    case JERR_OUT_OF_MEMORY:
        return photoOutOfMemoryMessage();
    default:
        break;
    }
    if (err.hitEnd)
        return truncatedPhotoMessage();
    return damagedPhotoMessage(QString::fromLocal8Bit(err.message));
}

// The orientation tag of the first EXIF block (APP1 "Exif"), 0 when absent.
unsigned orientationTag(const jpeg_saved_marker_ptr markers)
{
    static const unsigned char exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, exifHeader, 6) == 0)
            return exifOrientationTag(m->data, m->data_length);
    return 0;
}

// Adobe CMYK (and YCCK, which libjpeg turns into it) stores inverted inks:
// the stored value is already 255 - ink, so each channel is value * K / 255.
void cmykToRgb32(uchar *pixels, int count)
{
    for (int i = 0; i < count; ++i) {
        uchar *p = pixels + 4 * i;
        const int c = p[0], m = p[1], y = p[2], k = p[3];
        p[0] = uchar((y * k + 127) / 255); // blue
        p[1] = uchar((m * k + 127) / 255); // green
        p[2] = uchar((c * k + 127) / 255); // red
        p[3] = 0xFF;
    }
}

// The bytes libjpeg allocates to decode `cinfo`, beyond the rows we hand it.
// A photo in several scans (progressive, or one scan a component) keeps every
// coefficient of the picture until its last scan: 64 of 2 bytes a block, each
// component in whole MCUs (measured: 183 MiB for an 8000 x 8000 4:2:0
// progressive photo, 371 MiB in 4:4:4, exactly this count). A photo in one
// scan holds a few block rows a component (context rows, upsampling); its
// tables and state take well under a megabyte.
std::int64_t decoderBytes(const jpeg_decompress_struct &cinfo)
{
    const auto roundUp = [](std::int64_t n, std::int64_t m) { return (n + m - 1) / m * m; };
    std::int64_t coefficients = 0, rows = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info &comp = cinfo.comp_info[c];
        const std::int64_t wide = roundUp(comp.width_in_blocks, comp.h_samp_factor);
        const std::int64_t high = roundUp(comp.height_in_blocks, comp.v_samp_factor);
        coefficients += wide * high * DCTSIZE2 * std::int64_t(sizeof(JCOEF));
        rows += 4 * comp.v_samp_factor * DCTSIZE * wide * DCTSIZE;
    }
    // Several scans need the whole picture's coefficients (libjpeg-turbo's
    // own test, after the header: jpeg_has_multiple_scans).
    const bool whole = jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct *>(&cinfo));
    return (whole ? coefficients : 0) + 2 * rows + (std::int64_t(1) << 20);
}

} // namespace

struct JpegPhoto::Impl
{
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    QByteArray held; // the photo's bytes, shared with whoever read them
    const uchar *bytes = nullptr;
    qint64 size = 0;
    Orientation orientation = Orientation::Normal;
    bool cmyk = false;
    bool created = false;
    int cropX = 0;
    int scaledWidth = 0;
    int scaledHeight = 0;
    DecoderMemory memory; // libjpeg's share of the decode budget, and the whole picture's when decoded whole

    ~Impl()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }

    // Takes the decoder's share of the budget (and `pictureBytes` for the
    // picture it fills), before jpeg_start_decompress allocates anything:
    // waits while other photos hold it, refuses a photo beyond it.
    void reserve(std::int64_t pictureBytes)
    {
        const std::int64_t bytes = decoderBytes(cinfo);
        const QString tooLarge = photoTooLargeMessage(cinfo.image_width, cinfo.image_height);
        // libjpeg's own cap (max_memory_to_use) would stop it later anyway.
        if (bytes > limits::kMaxDecoderBytes)
            throw Error(tooLarge);
        memory.release();
        memory = DecoderMemory(bytes + pictureBytes, tooLarge);
    }

    // The one place where libjpeg's error exit lands. `call` holds nothing
    // with a destructor, so jumping out of it skips no cleanup.
    template<typename Call>
    void guarded(Call &&call)
    {
        if (setjmp(err.jump)) {
            if (err.pub.msg_code == JERR_NO_SOI)
                throw Error(notAPhotoMessage());
            throw Error(fatalMessage(cinfo, err));
        }
        call();
    }
};

JpegPhoto::JpegPhoto(const QByteArray &bytes) : d(std::make_unique<Impl>())
{
    if (bytes.size() > limits::kMaxPhotoFileBytes)
        throw Error(photoTooLargeMessage());
    d->held = bytes;
    d->bytes = reinterpret_cast<const uchar *>(d->held.constData());
    d->size = d->held.size();
    readHeader();
}

void JpegPhoto::readHeader()
{
    d->cinfo.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = jpegErrorExit;
    d->err.pub.emit_message = emitMessage;
    d->err.pub.output_message = jpegSilentOutput;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->cinfo.mem->max_memory_to_use = long(limits::kMaxDecoderBytes);

    auto *cinfo = &d->cinfo;
    const auto *bytes = d->bytes;
    const auto size = static_cast<unsigned long>(d->size);
    d->guarded([&] {
        jpeg_mem_src(cinfo, bytes, size);
        jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(cinfo, TRUE);
    });

    if (!limits::fits(cinfo->image_width, cinfo->image_height, limits::kMaxPhotoPixels))
        throw Error(photoTooLargeMessage(cinfo->image_width, cinfo->image_height));

    d->orientation = orientationFromTag(orientationTag(cinfo->marker_list));
    d->cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = d->cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    d->scaledWidth = int(cinfo->image_width);
    d->scaledHeight = int(cinfo->image_height);
}

JpegPhoto::~JpegPhoto() = default;

int JpegPhoto::storedWidth() const { return int(d->cinfo.image_width); }
int JpegPhoto::storedHeight() const { return int(d->cinfo.image_height); }
Orientation JpegPhoto::orientation() const { return d->orientation; }
void JpegPhoto::setOrientation(Orientation o) { d->orientation = o; }
int JpegPhoto::warnings() const { return int(d->err.pub.num_warnings); }
int JpegPhoto::scaledWidth() const { return d->scaledWidth; }
int JpegPhoto::scaledHeight() const { return d->scaledHeight; }
int JpegPhoto::firstColumn() const { return d->cropX; }
int JpegPhoto::rowWidth() const { return int(d->cinfo.output_width); }
int JpegPhoto::nextRow() const { return int(d->cinfo.output_scanline); }
int JpegPhoto::rowGroup() const { return d->cinfo.max_v_samp_factor * d->cinfo.min_DCT_scaled_size; }
int JpegPhoto::columnGroup() const { return d->cinfo.max_h_samp_factor * d->cinfo.min_DCT_scaled_size; }

QByteArray JpegPhoto::iccProfile() const
{
    // libjpeg warns about a bad marker sequence: not a damage of the picture,
    // so not counted among the decoder's warnings.
    auto *cinfo = &d->cinfo;
    const long warningsBefore = d->err.pub.num_warnings;
    JOCTET *bytes = nullptr;
    unsigned int length = 0;
    boolean found = FALSE;
    try {
        d->guarded([&] { found = jpeg_read_icc_profile(cinfo, &bytes, &length); });
    } catch (const Error &) {
        found = FALSE;
    }
    d->err.pub.num_warnings = warningsBefore;
    QByteArray profile;
    if (found && bytes)
        profile = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
    std::free(bytes);
    return profile;
}

void JpegPhoto::setScale(int eighths)
{
    auto *cinfo = &d->cinfo;
    cinfo->scale_num = unsigned(eighths);
    cinfo->scale_denom = 8;
    d->guarded([&] { jpeg_calc_output_dimensions(cinfo); });
    d->scaledWidth = int(cinfo->output_width);
    d->scaledHeight = int(cinfo->output_height);
}

void JpegPhoto::start(int x, int width)
{
    auto *cinfo = &d->cinfo;
    d->reserve(0);
    d->guarded([&] { jpeg_start_decompress(cinfo); });
    d->cropX = 0;
    if (x > 0 || width < int(cinfo->output_width)) {
        JDIMENSION cx = JDIMENSION(x), cw = JDIMENSION(width);
        d->guarded([&] { jpeg_crop_scanline(cinfo, &cx, &cw); });
        d->cropX = int(cx);
    }
}

void JpegPhoto::skipRows(int count)
{
    auto *cinfo = &d->cinfo;
    d->guarded([&] { jpeg_skip_scanlines(cinfo, JDIMENSION(count)); });
}

void JpegPhoto::readRow(uchar *pixels)
{
    auto *cinfo = &d->cinfo;
    JSAMPROW row = pixels;
    d->guarded([&] { jpeg_read_scanlines(cinfo, &row, 1); });
    if (d->cmyk)
        cmykToRgb32(pixels, int(cinfo->output_width));
}

QImage JpegPhoto::decodeStored()
{
    auto *cinfo = &d->cinfo;
    d->guarded([&] { jpeg_calc_output_dimensions(cinfo); });
    d->reserve(std::int64_t(cinfo->output_width) * cinfo->output_height * 4);
    d->guarded([&] { jpeg_start_decompress(cinfo); });
    QImage out(int(cinfo->output_width), int(cinfo->output_height), QImage::Format_RGB32);
    if (out.isNull())
        throw Error(photoOutOfMemoryMessage());
    const int height = out.height();
    JSAMPROW rows[16];
    while (int(cinfo->output_scanline) < height) {
        const int first = int(cinfo->output_scanline);
        const int count = std::min(16, height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = out.scanLine(first + i);
        JDIMENSION got = 0;
        d->guarded([&] { got = jpeg_read_scanlines(cinfo, rows, JDIMENSION(count)); });
        if (d->cmyk)
            for (JDIMENSION i = 0; i < got; ++i)
                cmykToRgb32(rows[i], out.width());
    }
    return out;
}

QImage uprightOf(const QImage &stored, Orientation o)
{
    if (o == Orientation::Normal)
        return stored;
    const bool swapped = swapsSides(o);
    QImage upright(swapped ? stored.height() : stored.width(), swapped ? stored.width() : stored.height(),
                   QImage::Format_RGB32);
    if (upright.isNull())
        throw Error(photoOutOfMemoryMessage());
    for (int y = 0; y < upright.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(upright.scanLine(y));
        for (int x = 0; x < upright.width(); ++x) {
            const QPoint s = storedPixel(o, x, y, stored.width(), stored.height());
            line[x] = reinterpret_cast<const QRgb *>(stored.constScanLine(s.y()))[s.x()];
        }
    }
    return upright;
}

QImage uprightPhoto(const QByteArray &bytes)
{
    JpegPhoto photo(bytes);
    return uprightOf(photo.decodeStored(), photo.orientation());
}

} // namespace mirale
