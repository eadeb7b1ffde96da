// SPDX-License-Identifier: MIT
// Any bytes as a photo of another format than JPEG (HEIF/AVIF, PNG, WebP,
// TIFF) placed into a few cell shapes, plain and smooth: either a cell bitmap
// of the cell's size or a readable message, never a crash, a hang or a huge
// allocation. A photo that decodes must give the pixels of the plain
// stretch-and-crop of its upright picture.
#include "formats/decode_budget.h"
#include "formats/photo_format.h"
#include "io/image_readers.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "model/limits.h"
#include "photos/photo_placement.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Shape
{
    int width;
    int height;
};
constexpr Shape kShapes[] = {{16, 16}, {23, 7}, {5, 31}, {1, 1}};
// The reference materialises the whole photo: only for small ones.
constexpr std::int64_t kMaxReferencePixels = 1 << 20;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    mirale::configureImageReaders(); // as the programs do at start-up
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const mirale::PhotoFormat format = mirale::photoFormatOf(bytes);
    if (format == mirale::PhotoFormat::Jpeg) // the JPEG harness's business
        return 0;

    QImage upright;
    try {
        const mirale::DecodedPhoto photo = mirale::decodePhoto(bytes);
        check(format != mirale::PhotoFormat::Unknown);
        check(photo.stored.format() == QImage::Format_RGB32 || photo.stored.format() == QImage::Format_RGB888);
        check(mirale::limits::fits(photo.stored.width(), photo.stored.height(), mirale::limits::kMaxPhotoPixels));
        if (std::int64_t(photo.stored.width()) * photo.stored.height() <= kMaxReferencePixels)
            upright = mirale::uprightOf(photo.stored.convertToFormat(QImage::Format_RGB32), photo.orientation);
        if (!photo.icc.isEmpty())
            upright = QImage(); // the fit turns it into sRGB: no plain reference then
    } catch (const mirale::Error &e) {
        check(!e.message().isEmpty());
    }

    for (const Shape &s : kShapes)
        for (const mirale::Resampling r : {mirale::Resampling::Plain, mirale::Resampling::Smooth}) {
            try {
                const QImage cell = mirale::fitPhoto(bytes, s.width, s.height, r, mirale::Framing{});
                check(cell.width() == s.width && cell.height() == s.height);
                if (r == mirale::Resampling::Plain && !upright.isNull())
                    check(cell == mirale::fitReference(upright, s.width, s.height));
            } catch (const mirale::Error &e) {
                check(!e.message().isEmpty());
            }
        }
    // Every share of the decode budget was given back.
    check(mirale::DecodeBudget::shared().held() == 0);
    return 0;
}
