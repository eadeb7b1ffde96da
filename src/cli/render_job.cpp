// SPDX-License-Identifier: MIT
#include "cli/render_job.h"

#include "editing/cells.h"
#include "io/file_write.h"
#include "io/package.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "io/working_place.h"
#include "model/error.h"
#include "photos/photo_placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <thread>

namespace mirale {

namespace {

// The package steps get a private working place in the temporary folder: several
// runs at once (a batch over many pages) never share or delete each other's
// files, and the editor's own working places are left alone. A run killed
// meanwhile leaves it behind; the next run removes it.
const QString kPlacePrefix = QStringLiteral("mirale-render");

WorkingPlace &privatePlace(std::unique_ptr<WorkingPlace> &place)
{
    if (!place)
        place = std::make_unique<WorkingPlace>(QDir::tempPath(), kPlacePrefix);
    return *place;
}

// The package is built in the private place, so a run killed while writing
// it leaves nothing beside the target; the finished archive then takes the
// target's place by a rename, or across file systems through copyPackage
// (a temporary file and a rename). A link there is written through, as the
// other outputs are.
void putInPlace(const QString &built, const QString &output)
{
    const QString dest = writeTarget(output);
    const QFileInfo existing(dest);
    if (existing.isFile() && !existing.isSymLink())
        QFile::setPermissions(built, existing.permissions());
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(built).toStdString()),
                            std::filesystem::path(QFile::encodeName(dest).toStdString()), error);
    if (error)
        copyPackage(built, dest);
}

// The placements, on all cores, in request order. With a writer, the calling
// thread meanwhile encodes the result page from the top: a band is drawn as
// soon as every photo meeting its rows is placed, so the encoder runs beside
// the decoders instead of after them. The encoding stops at a failed
// placement; an encoding error is kept in `writerError` (the writer is then
// dropped) and the placements go on, since their errors come first. With
// `dropEncoded`, a photo's bitmap is let go as soon as the encoder is past
// its cell (the caller needs the records no more), so that later photos can
// reuse its memory.
std::vector<image> placeAndEncode(const TemplateModel &m, const std::vector<PhotoRequest> &photos,
                                  std::unique_ptr<ResultWriter> *writer, QString *writerError,
                                  bool dropEncoded = false)
{
    // The rectangles come from the lines only, never from earlier photos, so
    // they are all known up front.
    std::vector<CellBounds> cells;
    cells.reserve(photos.size());
    for (const PhotoRequest &p : photos)
        cells.push_back(findPhotoCell(m, p.x, p.y));

    std::vector<image> out(photos.size());
    std::vector<std::exception_ptr> errors(photos.size());
    std::vector<char> placed(photos.size(), 0);
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    {
        const std::size_t threads =
            std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(photos.size(), 1));
        std::vector<std::jthread> pool;
        for (std::size_t t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                // Requests are taken in order, so after a failure every earlier
                // request has been taken and runs to its end: the error reported
                // is the first in command-line order.
                for (std::size_t i = next++; i < photos.size() && !failed; i = next++) {
                    try {
                        image done = photoIntoCell(photos[i].path, cells[i]);
                        const std::lock_guard lock(mutex);
                        out[i] = std::move(done);
                        placed[i] = 1;
                    } catch (...) {
                        const std::lock_guard lock(mutex);
                        errors[i] = std::current_exception();
                        failed = true;
                    }
                    changed.notify_all();
                }
            });

        if (writer && *writer) {
            const QPalette palette = currentPalette();
            TemplateModel view = m;
            const std::size_t ownImages = view.images.size();
            try {
                while (!(*writer)->finished()) {
                    // Photos outside [y0, y1] draw nothing in this band.
                    const int y0 = (*writer)->nextRow();
                    const int y1 = y0 + (*writer)->nextBandRows();
                    std::unique_lock lock(mutex);
                    for (std::size_t i = 0; i < cells.size() && !failed; ++i) {
                        if (cells[i].haut > y1 || cells[i].bas < y0)
                            continue;
                        changed.wait(lock, [&] { return placed[i] || failed; });
                        if (placed[i])
                            view.images.push_back(out[i]);
                    }
                    lock.unlock();
                    if (failed)
                        break;
                    (*writer)->writeBand(view, palette);
                    view.images.resize(ownImages);
                    if (dropEncoded) {
                        const int encoded = (*writer)->nextRow();
                        lock.lock();
                        for (std::size_t i = 0; i < cells.size(); ++i)
                            if (placed[i] && cells[i].bas < encoded)
                                out[i].bitmap = QImage();
                        lock.unlock();
                    }
                }
            } catch (...) {
                *writerError = reasonOf(std::current_exception());
                writer->reset();
            }
        }
    }
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (errors[i])
            throw Error(QStringLiteral("%1 : %2").arg(photos[i].path, reasonOf(errors[i])));
    return out;
}

} // namespace

std::vector<image> placePhotos(const TemplateModel &m, const std::vector<PhotoRequest> &photos)
{
    return placeAndEncode(m, photos, nullptr, nullptr);
}

RenderOutcome runRender(const RenderOptions &o)
{
    TemplateModel model;
    model.mode = Mode::Fill;
    model.templatefilename = o.templatePath;
    try {
        applyTemplate(model, readTemplateFile(o.templatePath));
    } catch (const Error &e) {
        return {1, e.message()};
    }
    // As the editor's thickness control does when the template is loaded.
    model.epaisseur = std::clamp(model.epaisseur, kMinThickness, kMaxThickness);

    // Leftovers of runs killed earlier go first, whatever this run does.
    WorkingPlace::removeStale(QDir::tempPath(), kPlacePrefix);
    std::unique_ptr<WorkingPlace> place;
    if (!o.packageIn.isEmpty()) {
        try {
            model.images = importPackage(o.packageIn, privatePlace(place).workingFolder());
        } catch (...) {
            return {1, QStringLiteral("Erreur à l'import !\n") + reasonOf(std::current_exception())};
        }
    }

    // The result file is opened now, so that its top bands are encoded while
    // the photos are placed; it replaces its target only after every earlier
    // output is written.
    std::unique_ptr<ResultWriter> writer;
    QString writerError;
    if (!o.resultJpeg.isEmpty()) {
        try {
            writer = std::make_unique<ResultWriter>(o.resultJpeg, model.largeur, model.hauteur);
        } catch (...) {
            writerError = reasonOf(std::current_exception());
        }
    }

    try {
        // Without a package to write, the placed bitmaps are needed only for
        // the result, and each can go once the encoder is past it.
        const bool dropEncoded = o.exportPackage.isEmpty() && writer;
        std::optional<BitmapReuse> reuse;
        if (dropEncoded)
            reuse.emplace();
        std::vector<image> placed = placeAndEncode(model, o.photos, &writer, &writerError, dropEncoded);
        std::move(placed.begin(), placed.end(), std::back_inserter(model.images));
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }

    if (!o.saveTemplate.isEmpty()) {
        try {
            writeTemplateFile(model, o.saveTemplate);
        } catch (...) {
            return {1, reasonOf(std::current_exception())};
        }
    }

    if (!o.exportPackage.isEmpty()) {
        try {
            const WorkingPlace &work = privatePlace(place);
            exportPackage(model.images, work.workingFolder(), work.archive());
            putInPlace(work.archive(), o.exportPackage);
        } catch (...) {
            return {1, QStringLiteral("Erreur à l'export !\n") + reasonOf(std::current_exception())};
        }
    }

    if (!o.resultJpeg.isEmpty()) {
        if (!writer)
            return {1, writerError};
        try {
            writer->commit();
        } catch (...) {
            return {1, reasonOf(std::current_exception())};
        }
    }
    return {};
}

} // namespace mirale
