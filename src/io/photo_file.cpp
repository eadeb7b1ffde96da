// SPDX-License-Identifier: MIT
#include "io/photo_file.h"

#include "io/file_read.h"
#include "io/project_file.h"
#include "jpeg/jpeg_photo.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"
#include "photos/photo_placement.h"
#include "photos/photo_source.h"

#include <QFile>
#include <QtConcurrent>

#include <atomic>
#include <exception>
#include <new>

namespace mirale {

namespace {

// The bytes of photos read only to be placed, kept by each thread for its
// next photo: fresh memory of several megabytes costs a page fault for
// every 4 KiB of it, a good part of a decode. Reused only once the photo
// before has let go of it; not kept beyond this size.
constexpr qsizetype kKeptReadBuffer = qsizetype(64) << 20;
thread_local QByteArray t_spare;

// With `spare`, into this thread's spare memory when it is free, which then
// keeps a share of the bytes for the next photo.
QByteArray readPhoto(const QString &path, bool spare)
{
    QFile file;
    QString reason;
    switch (openRegular(file, path, reason)) {
    case OpenFailure::None:
        break;
    case OpenFailure::System:
        throw Error(unreadablePhotoMessage(reason));
    case OpenFailure::Folder:
        throw Error(photoIsFolderMessage());
    case OpenFailure::NotRegular:
        throw Error(photoNotRegularFileMessage());
    }
    try {
        QByteArray room;
        if (spare) {
            if (t_spare.isDetached())
                room.swap(t_spare);
            t_spare = QByteArray();
            // Some room to spare, so that the next photo, a little larger
            // perhaps, still fits.
            const qint64 size = file.size();
            if (room.capacity() < size && size + size / 8 <= kKeptReadBuffer) {
                room = QByteArray();
                room.reserve(qsizetype(size + size / 8));
            }
        }
        // A photo cannot be larger than its pixels could ever need
        // (limits.h): absurd files are refused before they are read.
        QByteArray bytes = readOpenFile(
            file, limits::kMaxPhotoFileBytes, photoTooLargeMessage(), [](const QString &qtText) { return qtText; },
            std::move(room));
        if (spare && bytes.capacity() <= kKeptReadBuffer)
            t_spare = bytes;
        return bytes;
    } catch (const std::bad_alloc &) {
        throw Error(photoOutOfMemoryMessage());
    }
}

} // namespace

QByteArray readPhotoFile(const QString &path) { return readPhoto(path, false); }

image photoIntoCell(const QString &path, const CellBounds &cell, Resampling resampling)
{
    checkCellSize(cell.width(), cell.height());
    return photoIntoCell(readPhoto(path, true), path, cell, resampling);
}

image keptPhotoIntoCell(const QString &path, const CellBounds &cell, Resampling resampling)
{
    return keptPhotoIntoCell(path, PhotoTarget{cell, cell}, resampling);
}

image photoIntoCell(const QString &path, const PhotoTarget &target, Resampling resampling)
{
    checkCellSize(target.area.width(), target.area.height());
    return photoIntoCell(readPhoto(path, true), path, target, resampling);
}

image keptPhotoIntoCell(const QString &path, const PhotoTarget &target, Resampling resampling)
{
    checkCellSize(target.area.width(), target.area.height());
    const QByteArray bytes = readPhotoFile(path);
    // The digest, worked out once on Qt's pool while the photo is decoded,
    // so that a project saved later only writes the bytes.
    const QFuture<QString> digest = QtConcurrent::run([bytes] { return photoDigest(bytes); });
    image out = keptPhotoIntoCell(bytes, path, target, resampling);
    out.digest = {out.photo, digest.result()};
    return out;
}

namespace {

// One photo of refitForStyle, or what its fit threw.
struct StyleFit
{
    image photo;
    std::exception_ptr failure;
};

image refitOne(const image &photo, const PhotoTarget &target, Resampling resampling)
{
    if (photo.canBeFramed())
        return refitPhoto(photo, target, resampling, photo.framing);
    if (photo.source.isEmpty())
        return photo; // a package's pixels, as they are
    image out = photoIntoCell(photo.source, target, resampling);
    out.unknownMembers = photo.unknownMembers;
    return out;
}

} // namespace

std::optional<std::vector<image>> refitForStyle(const TemplateModel &page, const PhotoStyle &style,
                                                Resampling resampling, const std::function<bool(double)> &progress)
{
    const std::size_t count = page.images.size();
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::atomic<std::size_t> done = 0;
    std::atomic<bool> stopped = false;
    std::vector<StyleFit> fits = QtConcurrent::blockingMapped<std::vector<StyleFit>>(order, [&](std::size_t i) {
        StyleFit fit;
        if (stopped)
            return fit;
        const image &photo = page.images[i];
        const CellBounds cell = rectangleOf(photo);
        try {
            fit.photo =
                refitOne(photo, {cell, photoArea(cell, style, page.largeur, page.hauteur, page.epaisseur)}, resampling);
        } catch (...) {
            fit.failure = std::current_exception();
        }
        if (progress && !progress(double(++done) / double(count)))
            stopped = true;
        return fit;
    });
    if (stopped)
        return std::nullopt;
    std::vector<image> out;
    out.reserve(count);
    for (StyleFit &fit : fits) {
        if (fit.failure)
            std::rethrow_exception(fit.failure);
        out.push_back(std::move(fit.photo));
    }
    return out;
}

QImage fitPhoto(const QString &path, std::int64_t cellWidth, std::int64_t cellHeight, Resampling resampling)
{
    checkCellSize(cellWidth, cellHeight);
    return fitPhoto(readPhoto(path, true), cellWidth, cellHeight, resampling, Framing{});
}

QImage photoPreview(const QString &path, QSize atLeast) { return quickPreview(readPhotoFile(path), atLeast); }

QImage readUprightPhoto(const QString &path) { return uprightPhoto(readPhotoFile(path)); }

} // namespace mirale
