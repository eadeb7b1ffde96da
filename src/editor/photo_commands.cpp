// SPDX-License-Identifier: MIT
#include "editor/photo_commands.h"

#include "editing/cells.h"
#include "editing/hit_tests.h"
#include "editor/history.h"
#include "editor/output_clash.h"
#include "editor/prompts.h"
#include "formats/photo_format.h"
#include "io/file_read.h"
#include "io/photo_file.h"
#include "io/result_export.h"
#include "model/error.h"
#include "model/photo_errors.h"
#include "photos/photo_placement.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace mirale::commands {

namespace {

// Every photo format first; the two JPEG filters stay for those who want them.
const FileDialogSpec kPictureDialog{
    QStringLiteral("OpenPictureDialog1"), photoDialogFilter(), QStringLiteral(".jpg"), {}, false, true};

// Waits for `work` while the window keeps painting; after 50 ms a progress
// box shows `label` and, when `done` is given, the share of `total` done.
// Presses wait until the work is over: no second placement inside this one.
// Given `stop`, the box has "Annuler", which sets it (the work then ends early).
template<typename T>
T waitFor(Prompts &prompts, const QString &label, std::future<T> &work, const std::atomic<int> *done = nullptr,
          int total = 0, std::atomic<bool> *stop = nullptr)
{
    if (work.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const std::unique_ptr<ProgressReport> progress = prompts.progress(label, stop != nullptr);
        while (work.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            if (!progress->update(done && total > 0 ? double(done->load()) / total : -1.0) && stop)
                *stop = true;
    }
    return work.get();
}

bool placeOne(TemplateModel &model, Prompts &prompts, QUndoStack &history, const QString &path, const CellBounds &cell,
              Resampling resampling)
{
    // The decode runs on a worker; it reads only the path and the rectangle, never the model.
    std::future<image> placing =
        std::async(std::launch::async, [path, cell, resampling] { return keptPhotoIntoCell(path, cell, resampling); });
    try {
        history::placePhoto(history, model, waitFor(prompts, QStringLiteral("Placement de la photo..."), placing));
    } catch (...) {
        // The file named, as when several are placed at once.
        prompts.error(
            QStringLiteral("Ce fichier n'a pas pu être placé :\n« %1 » : %2")
                .arg(QFileInfo(path).fileName(),
                     reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour la photo."))));
        return false;
    }
    return true;
}

struct Filling
{
    std::vector<image> placed;
    QStringList unreadable; // « name » : reason
    QStringList left; // « name », without an empty cell
};

QString quoted(const QString &path) { return QStringLiteral("« %1 »").arg(QFileInfo(path).fileName()); }

// Why `path` is no photo, from its first bytes, or empty when it starts as
// one: a file left without a cell is named for what is really wrong with it.
QString notAPhoto(const QString &path)
{
    QFile file;
    if (const QString why = openRegularFile(file, path); !why.isEmpty())
        return readErrorMessage(path, why);
    const QByteArray head = file.read(64);
    if (head.isEmpty())
        return file.error() == QFileDevice::NoError ? emptyPhotoMessage()
                                                    : readErrorMessage(path, fileErrorReason(file.errorString()));
    return photoFormatOf(head) == PhotoFormat::Unknown ? notAPhotoMessage() : QString();
}

// `cell`, then the empty cells after it in reading order.
std::vector<CellBounds> cellsFrom(const TemplateModel &model, const CellBounds &cell)
{
    std::vector<CellBounds> targets{cell};
    const auto after = [&cell](const CellBounds &c) {
        return std::pair(c.haut, c.gauche) > std::pair(cell.haut, cell.gauche);
    };
    for (const CellBounds &c : pageCells(model))
        if (after(c) && isEmptyCell(model, c))
            targets.push_back(c);
    return targets;
}

// `photos` with each of `placed` put in as one placement does: the photo of
// exactly its rectangle goes, the new one ends on top.
std::vector<image> withPlaced(std::vector<image> photos, std::vector<image> placed)
{
    for (image &photo : placed) {
        for (std::size_t i = photos.size(); i-- > 0;)
            if (photos[i].hautGauche == photo.hautGauche && photos[i].basdroit == photo.basdroit) {
                photos.erase(photos.begin() + std::ptrdiff_t(i));
                break;
            }
        photos.push_back(std::move(photo));
    }
    return photos;
}

// The files that could not be read, in one error box, and those left without
// a cell, in one message.
void report(Prompts &prompts, const Filling &out)
{
    const auto listed = [](const QString &head, const QStringList &lines) {
        return head + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    };
    if (!out.unreadable.isEmpty())
        prompts.error(listed(out.unreadable.size() == 1 ? QStringLiteral("Ce fichier n'a pas pu être placé :")
                                                        : QStringLiteral("Ces fichiers n'ont pas pu être placés :"),
                             out.unreadable));
    if (!out.left.isEmpty())
        prompts.message(
            listed(out.left.size() == 1
                       ? QStringLiteral("Il ne reste pas de case vide pour cette photo :")
                       : QStringLiteral("Il ne reste pas de case vide pour ces %1 photos :").arg(out.left.size()),
                   out.left));
}

} // namespace

bool placePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, int x, int y, Resampling resampling,
                  const std::function<void()> &placed)
{
    const CellBounds cell = findPhotoCell(model, x, y);
    QStringList paths;
    if (isEmptyCell(model, cell)) {
        paths = prompts.openFiles(kPictureDialog);
    } else {
        const QString path = prompts.openFile(kPictureDialog);
        if (!path.isEmpty())
            paths << path;
    }
    if (paths.isEmpty())
        return true;
    return placePhotosAt(model, prompts, history, paths, x, y, resampling, placed);
}

bool placePhotosAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, const QStringList &paths, int x, int y,
                   Resampling resampling, const std::function<void()> &placed)
{
    if (paths.isEmpty())
        return true;
    const CellBounds cell = findPhotoCell(model, x, y);
    if (paths.size() == 1)
        return placeOne(model, prompts, history, paths.constFirst(), cell, resampling);

    const std::vector<CellBounds> targets = cellsFrom(model, cell);
    std::atomic<int> done = 0;
    std::atomic<bool> stop = false;
    std::future<Filling> filling = std::async(std::launch::async, [&done, &stop, paths, targets, resampling] {
        Filling out;
        for (const QString &path : paths) {
            if (stop)
                break;
            if (out.placed.size() == targets.size()) {
                if (const QString why = notAPhoto(path); !why.isEmpty())
                    out.unreadable << QStringLiteral("%1 : %2").arg(quoted(path), why);
                else
                    out.left << quoted(path);
                ++done;
                continue;
            }
            try {
                out.placed.push_back(keptPhotoIntoCell(path, targets[out.placed.size()], resampling));
            } catch (...) {
                out.unreadable << QStringLiteral("%1 : %2").arg(
                    quoted(path),
                    reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour la photo.")));
            }
            ++done;
        }
        return out;
    });
    Filling out;
    bool placedAny = false;
    try {
        out = waitFor(prompts, QStringLiteral("Placement des photos..."), filling, &done, int(paths.size()), &stop);
        if (stop)
            return true; // "Annuler": none of them is placed
        placedAny = !out.placed.empty();
        if (placedAny) {
            std::vector<image> photos = withPlaced(model.images, std::move(out.placed));
            history::replacePhotos(history, model, std::move(photos), history::fillStepName());
            // The photos are on show before any message about the others.
            if (placed)
                placed();
        }
    } catch (...) {
        prompts.error(reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour les photos.")));
        return false;
    }
    report(prompts, out);
    return placedAny || out.unreadable.isEmpty();
}

namespace {

// `photo` in `cell`, centred: fitted anew from its kept bytes (or its file,
// for a record made without them), or its pixels as they are.
image refitted(const image &photo, const CellBounds &cell, Resampling resampling)
{
    if (photo.canBeFramed())
        return refitPhoto(photo, cell, resampling);
    if (photo.source.isEmpty())
        return image(photo.bitmap, TPoint(cell.gauche, cell.haut), TPoint(cell.droite, cell.bas));
    return photoIntoCell(photo.source, cell, resampling);
}

} // namespace

bool movePhoto(TemplateModel &model, Prompts &prompts, QUndoStack &history, int fromX, int fromY, int toX, int toY,
               Resampling resampling)
{
    const std::optional<std::size_t> from = photoAt(model, fromX, fromY);
    if (!from)
        return false;
    const CellBounds start = rectangleOf(model.images[*from]);
    const std::optional<std::size_t> there = photoAt(model, toX, toY);
    // An index, not an optional: GCC 12 takes an optional here for unset.
    const bool swapping = there && *there != *from;
    const std::size_t other = swapping ? *there : 0;
    const CellBounds end = swapping ? rectangleOf(model.images[other]) : findPhotoCell(model, toX, toY);
    if (end == start)
        return false;

    const image moving = model.images[*from];
    const std::optional<image> swapped = swapping ? std::optional(model.images[other]) : std::nullopt;
    std::future<std::pair<image, std::optional<image>>> fitting =
        std::async(std::launch::async, [moving, swapped, start, end, resampling] {
            std::optional<image> back;
            if (swapped)
                back = refitted(*swapped, start, resampling);
            return std::pair(refitted(moving, end, resampling), std::move(back));
        });
    try {
        auto [there, back] = waitFor(prompts, QStringLiteral("Placement des photos..."), fitting);
        std::vector<image> photos = model.images;
        // Out of their places, the later entry first; both end on top in their new ones.
        if (swapping)
            photos.erase(photos.begin() + std::ptrdiff_t(std::max(*from, other)));
        photos.erase(photos.begin() + std::ptrdiff_t(swapping ? std::min(*from, other) : *from));
        if (back)
            photos.push_back(std::move(*back));
        photos.push_back(std::move(there));
        history::replacePhotos(history, model, std::move(photos),
                               swapping ? history::swapStepName() : history::moveStepName());
    } catch (...) {
        prompts.error(reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour la photo.")));
        return false;
    }
    return true;
}

QString framingRefused()
{
    return QStringLiteral("Cette photo vient d'un fichier modifiable : elle peut être retirée, remplacée ou déplacée, "
                          "mais pas recadrée.");
}

bool framePhoto(TemplateModel &model, Prompts &prompts, QUndoStack &history, std::size_t index, const Framing &framing,
                Resampling resampling)
{
    if (index >= model.images.size())
        return false;
    const image photo = model.images[index];
    if (!photo.canBeFramed()) {
        prompts.error(framingRefused());
        return false;
    }
    if (photo.framing == framing)
        return false;
    const CellBounds cell = rectangleOf(photo);
    std::future<image> fitting = std::async(std::launch::async, [photo, cell, resampling, framing] {
        return refitPhoto(photo, cell, resampling, framing);
    });
    try {
        image framed = waitFor(prompts, QStringLiteral("Cadrage de la photo..."), fitting);
        std::vector<image> photos = model.images;
        photos[index] = std::move(framed);
        history::replacePhotos(history, model, std::move(photos), history::frameStepName());
    } catch (...) {
        prompts.error(reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour la photo.")));
        return false;
    }
    return true;
}

bool recentrePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, int x, int y, Resampling resampling)
{
    const std::optional<std::size_t> index = photoAt(model, x, y);
    return index && framePhoto(model, prompts, history, *index, Framing{}, resampling);
}

bool removePhotoAt(TemplateModel &model, QUndoStack &history, int x, int y)
{
    const std::optional<std::size_t> index = photoAt(model, x, y);
    if (!index)
        return false;
    history::removePhoto(history, model, *index);
    return true;
}

bool saveResultImage(const TemplateModel &model, Prompts &prompts, const JpegSettings &jpeg)
{
    const QString path =
        prompts.saveFile({QStringLiteral("SavePictureDialog1"), QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg"),
                          QStringLiteral(".jpg"), QStringLiteral("resultat.jpg"),
                          /*resetName=*/false, /*preview=*/true});
    if (path.isEmpty())
        return false;
    if (const QString clash = outputClash(model, path); !clash.isEmpty()) {
        prompts.error(clash);
        return false;
    }

    bool written = false;
    QString failure;
    {
        // Gone before any message box: its show timer would otherwise fire
        // inside the box's own event loop.
        const std::unique_ptr<ProgressReport> progress =
            prompts.progress(QStringLiteral("Enregistrement de l'image résultante..."), true);
        const auto step = [&progress](int done, int total) {
            return progress->update(double(done) / double(std::max(total, 1)));
        };
        try {
            written = exportResult(model, path, step, currentPalette(), jpeg);
        } catch (...) {
            failure =
                reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour enregistrer l'image."));
        }
    }
    if (!failure.isEmpty()) {
        prompts.error(failure);
        return false;
    }
    if (written)
        prompts.message(QStringLiteral("Enregistré !"));
    return written;
}

} // namespace mirale::commands
