// SPDX-License-Identifier: MIT
#include "cli/render_job.h"

#include "io/package.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "model/error.h"
#include "photos/photo_placement.h"

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <thread>

namespace mirale {

namespace {

QString reasonOf(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Error &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Mémoire insuffisante.");
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue.");
    }
}

// The package steps get a private working folder: several runs at once (a
// batch over many pages) never share or delete each other's files, and the
// editor's own working folder is left alone.
QString privateWorkFolder(QTemporaryDir &dir)
{
    if (!dir.isValid())
        throw Error(QStringLiteral("Impossible de créer un dossier de travail temporaire (%1).").arg(dir.errorString()));
    return dir.filePath(QStringLiteral("export"));
}

} // namespace

std::vector<image> placePhotos(const TemplateModel &m, const std::vector<PhotoRequest> &photos)
{
    // The rectangles come from the lines only, never from earlier photos, so
    // they are all known up front.
    std::vector<PhotoCell> cells;
    cells.reserve(photos.size());
    for (const PhotoRequest &p : photos)
        cells.push_back(findPhotoCell(m, p.x, p.y));

    std::vector<image> out(photos.size());
    std::vector<std::exception_ptr> errors(photos.size());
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
                        out[i] = photoIntoCell(photos[i].path, cells[i]);
                    } catch (...) {
                        errors[i] = std::current_exception();
                        failed = true;
                    }
                }
            });
    }
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (errors[i])
            throw Error(QStringLiteral("%1 : %2").arg(photos[i].path, reasonOf(errors[i])));
    return out;
}

RenderOutcome runRender(const RenderOptions &o)
{
    TemplateModel model;
    model.mode = int(Mode::Fill);
    model.templatefilename = o.templatePath;
    try {
        applyTemplate(model, readTemplateFile(o.templatePath));
    } catch (const Error &e) {
        return {1, e.message()};
    }
    // As the editor's thickness control does when the template is loaded.
    model.epaisseur = std::clamp(model.epaisseur, kMinThickness, kMaxThickness);

    QTemporaryDir work;
    if (!o.packageIn.isEmpty()) {
        try {
            model.images = importPackage(o.packageIn, privateWorkFolder(work));
        } catch (...) {
            return {1, QStringLiteral("Erreur à l'import !\n") + reasonOf(std::current_exception())};
        }
    }

    try {
        std::vector<image> placed = placePhotos(model, o.photos);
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
        // Written straight to its place: libzip builds the archive in a
        // temporary file beside it and renames it only once it is complete.
        try {
            exportPackage(model.images, privateWorkFolder(work), o.exportPackage);
        } catch (...) {
            return {1, QStringLiteral("Erreur à l'export !\n") + reasonOf(std::current_exception())};
        }
    }

    if (!o.resultJpeg.isEmpty()) {
        try {
            exportResult(model, o.resultJpeg);
        } catch (...) {
            return {1, reasonOf(std::current_exception())};
        }
    }
    return {};
}

} // namespace mirale
