// SPDX-License-Identifier: MIT
#include "photos/page_memory.h"

#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"

#include <QtGlobal>

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define MIRALE_MAPPED_BITMAPS 1
#endif

namespace mirale {

#ifdef MIRALE_MAPPED_BITMAPS

namespace {

// Bitmaps from this size on get their own mapping. The mapping's length
// sits in front of the pixels, for the unmapping.
constexpr std::size_t kMappedBitmapBytes = std::size_t(4) << 20;
constexpr std::size_t kMappingHeader = 64;

// Mappings given back while a BitmapReuse scope is open, for the next bitmaps.
struct SparePool
{
    std::mutex mutex;
    int scopes = 0;
    std::vector<std::pair<void *, std::size_t>> spare;
};
SparePool &sparePool()
{
    static SparePool pool;
    return pool;
}
constexpr std::size_t kMaxSpareMappings = 16;

void unmapBitmap(void *pixels)
{
    auto *base = static_cast<uchar *>(pixels) - kMappingHeader;
    std::size_t length;
    std::memcpy(&length, base, sizeof length);
    {
        SparePool &pool = sparePool();
        const std::lock_guard lock(pool.mutex);
        if (pool.scopes > 0 && pool.spare.size() < kMaxSpareMappings) {
            pool.spare.emplace_back(base, length);
            return;
        }
    }
    munmap(base, length);
}

// A spare mapping that holds `length` bytes without wasting more than a
// quarter of itself.
void *takeSpare(std::size_t length)
{
    SparePool &pool = sparePool();
    const std::lock_guard lock(pool.mutex);
    for (auto it = pool.spare.begin(); it != pool.spare.end(); ++it) {
        if (it->second >= length && it->second - length <= it->second / 4) {
            void *base = it->first;
            pool.spare.erase(it);
            return base;
        }
    }
    return nullptr;
}

// A null image when the system gives no mapping: the caller then takes
// the memory as any QImage does.
QImage mappedBitmap(int w, int h)
{
    const qsizetype stride = qsizetype(w) * 4;
    const std::size_t needed = kMappingHeader + std::size_t(stride) * std::size_t(h);
    std::size_t length = needed;
    void *base = takeSpare(needed);
    if (base) {
        std::memcpy(&length, base, sizeof length);
    } else {
        base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return {};
#ifdef MADV_HUGEPAGE
        madvise(base, length, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        madvise(base, length, MADV_POPULATE_WRITE); // older kernels refuse it: pages then come on first write
#endif
        std::memcpy(base, &length, sizeof length);
    }
    uchar *pixels = static_cast<uchar *>(base) + kMappingHeader;
    QImage out(pixels, w, h, stride, QImage::Format_RGB32, unmapBitmap, pixels);
    if (out.isNull())
        munmap(base, length);
    return out;
}

} // namespace

QImage newBitmap(std::int64_t width, std::int64_t height)
{
    if (!limits::fits(width, height, limits::kMaxPagePixels))
        throw Error(cellTooLargeMessage(width, height));
    const int w = int(width), h = int(height);
    QImage out = std::size_t(w) * std::size_t(h) * 4 >= kMappedBitmapBytes ? mappedBitmap(w, h) : QImage();
    if (out.isNull())
        out = QImage(w, h, QImage::Format_RGB32);
    if (out.isNull())
        throw Error(photoOutOfMemoryMessage());
    return out;
}

BitmapReuse::BitmapReuse()
{
    SparePool &pool = sparePool();
    const std::lock_guard lock(pool.mutex);
    ++pool.scopes;
}

BitmapReuse::~BitmapReuse()
{
    SparePool &pool = sparePool();
    std::vector<std::pair<void *, std::size_t>> released;
    {
        const std::lock_guard lock(pool.mutex);
        if (--pool.scopes == 0)
            released.swap(pool.spare);
    }
    for (const auto &[base, length] : released)
        munmap(base, length);
}

#else // no mmap: every bitmap is a plain QImage, and nothing is kept

QImage newBitmap(std::int64_t width, std::int64_t height)
{
    if (!limits::fits(width, height, limits::kMaxPagePixels))
        throw Error(cellTooLargeMessage(width, height));
    QImage out(int(width), int(height), QImage::Format_RGB32);
    if (out.isNull())
        throw Error(photoOutOfMemoryMessage());
    return out;
}

BitmapReuse::BitmapReuse() = default;
BitmapReuse::~BitmapReuse() = default;

#endif

} // namespace mirale
