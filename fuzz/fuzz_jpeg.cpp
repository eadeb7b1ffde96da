// SPDX-License-Identifier: MIT
// Any bytes as a JPEG photo placed into a few cell shapes: either a cell
// bitmap of the cell's size or a readable message, never a crash, a hang or
// a huge allocation. When a small photo decodes without a warning, the fast
// path must give the very pixels of the plain stretch-and-crop.
#include "formats/decode_budget.h"
#include "io/photo_file.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "photos/photo_placement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> folder;
QString photoPath;

struct Shape
{
    int width;
    int height;
};
// Square, wide, tall, one pixel and a cell wider than most inputs.
constexpr Shape kShapes[] = {{16, 16}, {23, 7}, {5, 31}, {1, 1}, {97, 61}};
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
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mirale-fuzz-jpeg-XXXXXX"));
    check(folder->isValid());
    photoPath = folder->filePath(QStringLiteral("photo.jpg"));
    std::atexit([] { folder.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        QFile f(photoPath);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }

    bool clean = false;
    QImage upright;
    try {
        {
            mirale::JpegPhoto photo(mirale::readPhotoFile(photoPath));
            if (std::int64_t(photo.storedWidth()) * photo.storedHeight() <= kMaxReferencePixels) {
                photo.decodeStored();
                clean = photo.warnings() == 0;
            }
        } // its share of the decode budget given back before the next decode asks for one
        if (clean)
            upright = mirale::readUprightPhoto(photoPath);
    } catch (const mirale::Error &e) {
        check(!e.message().isEmpty());
        clean = false;
    }

    for (const Shape &s : kShapes) {
        try {
            const QImage cell = mirale::fitPhoto(photoPath, s.width, s.height);
            check(cell.width() == s.width && cell.height() == s.height);
            if (clean)
                check(cell == mirale::fitReference(upright, s.width, s.height));
        } catch (const mirale::Error &e) {
            check(!e.message().isEmpty());
        }
    }
    // Every share of the decode budget was given back.
    check(mirale::DecodeBudget::shared().held() == 0);
    return 0;
}
