// SPDX-License-Identifier: MIT
#include "formats/exif_orientation.h"

#include <cstring>
#include <memory>
#include <vector>

#include <libexif/exif-data.h>

namespace mirale {

namespace {

struct ExifDataDeleter
{
    void operator()(ExifData *d) const { exif_data_unref(d); }
};

constexpr unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

unsigned tagOf(const unsigned char *block, std::size_t length)
{
    std::unique_ptr<ExifData, ExifDataDeleter> exif(exif_data_new());
    if (!exif)
        return 0;
    // Read the tags as they are: no "fixing" that would add defaults.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif.get(), block, unsigned(length));
    ExifEntry *e = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!e || !e->data || e->components < 1)
        return 0;
    const ExifByteOrder order = exif_data_get_byte_order(exif.get());
    switch (e->format) {
    case EXIF_FORMAT_SHORT:
    case EXIF_FORMAT_SSHORT:
        return e->size >= 2 ? exif_get_short(e->data, order) & 0xFFu : 0;
    case EXIF_FORMAT_LONG:
    case EXIF_FORMAT_SLONG:
        return e->size >= 4 ? exif_get_long(e->data, order) & 0xFFu : 0;
    case EXIF_FORMAT_BYTE:
    case EXIF_FORMAT_SBYTE:
    case EXIF_FORMAT_UNDEFINED:
        return e->data[0];
    default:
        return 0;
    }
}

} // namespace

unsigned exifOrientationTag(const unsigned char *exif, std::size_t length)
{
    // libexif's reader wants a block of at most 64 KiB-ish sizes in an
    // unsigned int; anything longer is no EXIF block of a photo.
    if (!exif || length < 8 || length > (std::size_t(1) << 30))
        return 0;
    if (length >= 6 && std::memcmp(exif, kExifHeader, 6) == 0)
        return tagOf(exif, length);
    // A bare TIFF header: libexif looks for the marker first.
    std::vector<unsigned char> block(length + 6);
    std::memcpy(block.data(), kExifHeader, 6);
    std::memcpy(block.data() + 6, exif, length);
    return tagOf(block.data(), block.size());
}

} // namespace mirale
