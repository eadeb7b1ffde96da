// SPDX-License-Identifier: MIT
#include "formats/decoders.h"
#include "formats/heif_items.h"

#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <libheif/heif.h>

#include <QCoreApplication>

// HEIF and AVIF through libheif. libheif applies the picture's rotation and
// mirror (irot, imir) and its crop while it decodes; the EXIF orientation a
// HEIF may also carry is ignored, as the format requires (phones write both).

namespace mirale {

namespace {

struct ContextDeleter
{
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageDeleter
{
    void operator()(heif_image *i) const { heif_image_release(i); }
};
struct OptionsDeleter
{
    void operator()(heif_decoding_options *o) const { heif_decoding_options_free(o); }
};

QString detailOf(const heif_error &e) { return QString::fromUtf8(e.message ? e.message : ""); }

// The message for a failure of libheif, by its codes.
[[noreturn]] void fail(const heif_error &e, int width = 0, int height = 0)
{
    if (e.subcode == heif_suberror_Security_limit_exceeded)
        throw Error(width > 0 ? photoTooLargeMessage(width, height) : photoTooLargeMessage());
    if (e.code == heif_error_Memory_allocation_error)
        throw Error(photoOutOfMemoryMessage());
    if (e.subcode == heif_suberror_End_of_data)
        throw Error(truncatedPhotoMessage());
    if (e.code == heif_error_Unsupported_filetype || e.subcode == heif_suberror_No_ftyp_box)
        throw Error(notAPhotoMessage());
    if (e.code == heif_error_Unsupported_feature || e.subcode == heif_suberror_Unsupported_codec)
        throw Error(unsupportedPhotoMessage(QStringLiteral("HEIF : %1").arg(detailOf(e))));
    throw Error(damagedPhotoMessage(detailOf(e)));
}

void check(const heif_error &e, int width = 0, int height = 0)
{
    if (e.code != heif_error_Ok)
        fail(e, width, height);
}

// libheif's decoders are registered once for the whole program.
void initialiseOnce()
{
    static const bool done = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)done;
}

using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

// The file's boxes read (no picture decoded yet) and its primary picture's handle.
Handle primaryHandle(const QByteArray &bytes, Context &context)
{
    initialiseOnce();
    context.reset(heif_context_alloc());
    if (!context)
        throw Error(photoOutOfMemoryMessage());
    // libheif refuses sides beyond its limit as it reads the file; ours,
    // checked on the sides it read, says by how much.
    heif_context_set_maximum_image_size_limit(context.get(), 2 * limits::kMaxSide);
    check(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), std::size_t(bytes.size()),
                                                     nullptr));
    if (!heifDerivedPicturesHold(bytes))
        throw Error(damagedPhotoMessage(
            QCoreApplication::translate("heif_decoder", "image composée d'éléments qui n'en sont pas")));
    heif_image_handle *raw = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &raw));
    return Handle(raw);
}

} // namespace

QSize heifClaimedSize(const QByteArray &bytes)
{
    try {
        Context context;
        const Handle handle = primaryHandle(bytes, context);
        return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
    } catch (const Error &) {
        return {};
    }
}

namespace {

// The colour profile a picture carries, empty when none.
QByteArray iccOf(const heif_image_handle *handle)
{
    const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
    if (profile != heif_color_profile_type_prof && profile != heif_color_profile_type_rICC)
        return {};
    QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
    if (icc.isEmpty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return icc;
}

// The picture of `handle` (the primary one or a thumbnail), decoded.
DecodedPhoto decodeHandle(const Handle &handle, Transparency transparency)
{
    // The sides as shown, after rotation: checked before a pixel is decoded.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (!limits::fits(width, height, limits::kMaxPhotoPixels))
        throw Error(photoTooLargeMessage(width, height));

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    // What libheif allocates to decode, at its peak: the codec's picture,
    // libheif's planes, the colour conversions' steps and the RGB(A) result
    // (and, with transparency, our picture on white beside it). Measured with
    // /usr/bin/time -v on 48-megapixel pictures: 6.0 bytes a pixel for 8 bits
    // in 4:2:0, 6.6 in 4:4:4, 8.0 with transparency, 11.7 and 12.3 for 10
    // bits; a little more is counted here.
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8
        || heif_image_handle_get_chroma_bits_per_pixel(handle.get()) > 8;
    const std::int64_t perPixel = deep ? (alpha ? 18 : 13) : (alpha ? 9 : 7);
    DecoderMemory memory(std::int64_t(width) * height * perPixel, photoTooLargeMessage(width, height));

    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    heif_image *decoded = nullptr;
    // Interleaved 8-bit RGB(A): libheif brings deeper samples down to 8 bits.
    check(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()),
          width, height);
    std::unique_ptr<heif_image, ImageDeleter> image(decoded);

    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || w <= 0 || h <= 0)
        throw Error(damagedPhotoMessage());
    // A coded picture of another size than the file declares (a damaged or
    // forged stream) would be placed by the wrong geometry, or be larger than
    // the limits checked above.
    if (w != width || h != height)
        throw Error(damagedPhotoMessage(
            QCoreApplication::translate("heif_decoder", "image décodée de %1 x %2 pixels, %3 x %4 annoncés")
                .arg(w)
                .arg(h)
                .arg(width)
                .arg(height)));
    DecodedPhoto out;
    if (alpha) {
        // Shared, not copied: withTransparency makes the one copy of the pixels.
        out.stored = withTransparency(QImage(plane, w, h, stride, QImage::Format_RGBA8888), transparency);
    } else {
        // libheif's own pixels, kept as they are: the fit reads them where
        // it needs them, and the picture is released with the last QImage.
        heif_image *kept = image.release();
        out.stored = QImage(
            plane, w, h, stride, QImage::Format_RGB888,
            [](void *picture) { heif_image_release(static_cast<heif_image *>(picture)); }, kept);
        if (out.stored.isNull()) {
            heif_image_release(kept);
            throw Error(photoOutOfMemoryMessage());
        }
    }
    out.icc = iccOf(handle.get());
    // Only the picture stays.
    image.reset();
    memory.shrinkTo(out.stored.sizeInBytes());
    out.memory = std::move(memory);
    return out;
}

// Whether a thumbnail of `w` x `h` shows the whole primary picture of
// `pw` x `ph` as it stands: the same shape within a pixel of the thumbnail
// (a thumbnail turned or cut otherwise would frame the photo wrongly).
bool sameShape(int w, int h, int pw, int ph)
{
    return w > 0 && h > 0 && std::abs(double(w) * ph / pw - double(h)) <= 1.0;
}

} // namespace

DecodedPhoto decodeHeif(const QByteArray &bytes, Transparency transparency)
{
    Context context;
    const Handle handle = primaryHandle(bytes, context);
    return decodeHandle(handle, transparency);
}

std::optional<DecodedPhoto> decodeHeifThumbnail(const QByteArray &bytes, QSize atLeast)
{
    Context context;
    const Handle primary = primaryHandle(bytes, context);
    const int pw = heif_image_handle_get_width(primary.get()), ph = heif_image_handle_get_height(primary.get());
    const int count = heif_image_handle_get_number_of_thumbnails(primary.get());
    if (count <= 0 || pw <= 0 || ph <= 0)
        return std::nullopt;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), count);
    // The smallest thumbnail large enough.
    Handle chosen;
    for (const heif_item_id id : ids) {
        heif_image_handle *raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary.get(), id, &raw).code != heif_error_Ok)
            continue;
        Handle thumb(raw);
        const int w = heif_image_handle_get_width(thumb.get()), h = heif_image_handle_get_height(thumb.get());
        if (w < atLeast.width() || h < atLeast.height() || !sameShape(w, h, pw, ph))
            continue;
        if (!chosen || w < heif_image_handle_get_width(chosen.get()))
            chosen = std::move(thumb);
    }
    if (!chosen)
        return std::nullopt;
    DecodedPhoto out = decodeHandle(chosen, Transparency::OnWhite);
    if (out.icc.isEmpty())
        out.icc = iccOf(primary.get()); // a thumbnail mostly goes without the photo's profile
    return out;
}

} // namespace mirale
