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
#include "photos/framing.h"
#include "photos/photo_placement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace mirale::commands {

namespace {

// Every photo format first; the two JPEG filters stay for those who want them.
FileDialogSpec pictureDialog(const TemplateModel &model)
{
    return {QStringLiteral("OpenPictureDialog1"),
            photoDialogFilter(),
            QStringLiteral(".jpg"),
            {},
            false,
            true,
            {},
            FileKind::Photos,
            model.templatefilename};
}

void placeOne(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, const QString &path,
              const PhotoTarget &target, Resampling resampling, const Then &then)
{
    // The decode reads only the path and the rectangle, never the model.
    work.run<image>(
        {QCoreApplication::translate("photo_commands", "Placement de la photo...")},
        [path, target, resampling](WorkProgress &) { return keptPhotoIntoCell(path, target, resampling); },
        [&model, &prompts, &history, path, then](Finished<image> done) {
            if (done.complete()) {
                history::placePhoto(history, model, std::move(*done.result));
            } else if (done.failure) {
                // The file named, as when several are placed at once.
                prompts.error(
                    QCoreApplication::translate("photo_commands", "Ce fichier n'a pas pu être placé :\n« %1 » : %2")
                        .arg(QFileInfo(path).fileName(), reasonOf(done.failure, photoOutOfMemoryMessage())));
            }
            tell(then, !done.failure);
        });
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

// The cells of a drop at (x, y), with the areas their photos fill.
std::vector<PhotoTarget> dropTargets(const TemplateModel &model, int x, int y, std::size_t count)
{
    std::vector<PhotoTarget> targets;
    for (const CellBounds &cell : dropCells(model, x, y, count))
        targets.push_back(photoTarget(model, cell));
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
        prompts.error(
            listed(out.unreadable.size() == 1
                       ? QCoreApplication::translate("photo_commands", "Ce fichier n'a pas pu être placé :")
                       : QCoreApplication::translate("photo_commands", "Ces fichiers n'ont pas pu être placés :"),
                   out.unreadable));
    if (!out.left.isEmpty())
        prompts.message(listed(
            out.left.size() == 1
                ? QCoreApplication::translate("photo_commands", "Il ne reste pas de case vide pour cette photo :")
                : QCoreApplication::translate("photo_commands", "Il ne reste pas de case vide pour ces %1 photos :")
                      .arg(out.left.size()),
            out.left));
}

} // namespace

std::vector<CellBounds> dropCells(const TemplateModel &model, int x, int y, std::size_t count)
{
    if (count == 0)
        return {};
    const CellBounds cell = findPhotoCell(model, x, y);
    std::vector<CellBounds> cells{cell};
    const auto after = [&cell](const CellBounds &c) {
        return std::pair(c.haut, c.gauche) > std::pair(cell.haut, cell.gauche);
    };
    for (const CellBounds &c : pageCells(model)) {
        if (cells.size() == count)
            break;
        if (after(c) && isEmptyCell(model, c))
            cells.push_back(c);
    }
    return cells;
}

std::size_t photoFileCount(const QStringList &paths)
{
    return std::size_t(
        std::count_if(paths.begin(), paths.end(), [](const QString &path) { return notAPhoto(path).isEmpty(); }));
}

void placePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int x, int y,
                  Resampling resampling, const std::function<void()> &placed, const Then &then)
{
    const CellBounds cell = findPhotoCell(model, x, y);
    QStringList paths;
    if (isEmptyCell(model, cell)) {
        paths = prompts.openFiles(pictureDialog(model));
    } else {
        const QString path = prompts.openFile(pictureDialog(model));
        if (!path.isEmpty())
            paths << path;
    }
    if (paths.isEmpty()) {
        tell(then, true);
        return;
    }
    placePhotosAt(model, prompts, history, work, paths, x, y, resampling, placed, then);
}

namespace {

// On a worker: `paths` into `targets` in turn, as far as they go; the files
// left over are named for what they are. Stops early when asked.
Filling fillCells(const QStringList &paths, const std::vector<PhotoTarget> &targets, Resampling resampling,
                  WorkProgress &progress)
{
    Filling out;
    int done = 0;
    for (const QString &path : paths) {
        if (progress.stopAsked())
            break;
        if (out.placed.size() == targets.size()) {
            if (const QString why = notAPhoto(path); !why.isEmpty())
                out.unreadable << QStringLiteral("%1 : %2").arg(quoted(path), why);
            else
                out.left << quoted(path);
        } else {
            try {
                out.placed.push_back(keptPhotoIntoCell(path, targets[out.placed.size()], resampling));
            } catch (...) {
                out.unreadable << QStringLiteral("%1 : %2").arg(
                    quoted(path), reasonOf(std::current_exception(), photoOutOfMemoryMessage()));
            }
        }
        progress.report(double(++done) / double(paths.size()));
    }
    return out;
}

// The photos placed go in as one step and are on show before any message
// about the others.
bool applyFilling(TemplateModel &model, Prompts &prompts, QUndoStack &history, Filling out,
                  const std::function<void()> &placed)
{
    const bool placedAny = !out.placed.empty();
    try {
        if (placedAny) {
            std::vector<image> photos = withPlaced(model.images, std::move(out.placed));
            history::replacePhotos(history, model, std::move(photos), history::fillStepName());
            if (placed)
                placed();
        }
    } catch (...) {
        prompts.error(reasonOf(std::current_exception(), photosOutOfMemoryMessage()));
        return false;
    }
    report(prompts, out);
    return placedAny || out.unreadable.isEmpty();
}

} // namespace

void placePhotosAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                   const QStringList &paths, int x, int y, Resampling resampling, const std::function<void()> &placed,
                   const Then &then)
{
    if (paths.isEmpty()) {
        tell(then, true);
        return;
    }
    const std::vector<PhotoTarget> targets = dropTargets(model, x, y, std::size_t(paths.size()));
    if (paths.size() == 1) {
        placeOne(model, prompts, history, work, paths.constFirst(), targets.front(), resampling, then);
        return;
    }
    work.run<Filling>(
        {QCoreApplication::translate("photo_commands", "Placement des photos..."), true, true},
        [paths, targets, resampling](WorkProgress &progress) {
            return fillCells(paths, targets, resampling, progress);
        },
        [&model, &prompts, &history, placed, then](Finished<Filling> done) {
            if (done.failure)
                prompts.error(reasonOf(done.failure, photosOutOfMemoryMessage()));
            // "Annuler": none of them is placed.
            tell(then,
                 done.complete() ? applyFilling(model, prompts, history, std::move(*done.result), placed)
                                 : !done.failure);
        });
}

namespace {

// `photo` at `target`, centred: fitted anew from its kept bytes (or its
// file, for a record made without them), with its look, or its pixels as
// they are.
image refitted(const image &photo, const PhotoTarget &target, Resampling resampling)
{
    if (photo.canBeFramed())
        return refitPhoto(photo, target, resampling);
    const CellBounds &cell = target.cell;
    image out = photo.source.isEmpty()
        ? image(photo.bitmap, TPoint(cell.gauche, cell.haut), TPoint(cell.droite, cell.bas))
        : photoIntoCell(photo.source, target, resampling);
    out.unknownMembers = photo.unknownMembers;
    return out;
}

// Out of their places, the later entry first; both end on top in their new ones.
std::vector<image> moved(std::vector<image> photos, const PlannedMove &move, image there, std::optional<image> back)
{
    if (move.other)
        photos.erase(photos.begin() + std::ptrdiff_t(std::max(move.from, *move.other)));
    photos.erase(photos.begin() + std::ptrdiff_t(move.other ? std::min(move.from, *move.other) : move.from));
    if (back)
        photos.push_back(std::move(*back));
    photos.push_back(std::move(there));
    return photos;
}

} // namespace

std::optional<PlannedMove> plannedMove(const TemplateModel &model, int fromX, int fromY, int toX, int toY)
{
    const std::optional<std::size_t> from = photoAt(model, fromX, fromY);
    if (!from)
        return std::nullopt;
    PlannedMove move{*from, std::nullopt, rectangleOf(model.images[*from]), {}};
    const CellBounds &own = move.start;
    if (toX >= own.gauche && toX <= own.droite && toY >= own.haut && toY <= own.bas)
        return std::nullopt;
    if (const std::optional<std::size_t> there = photoAt(model, toX, toY); there && *there != *from)
        move.other = *there;
    move.end = move.other ? rectangleOf(model.images[*move.other]) : findPhotoCell(model, toX, toY);
    if (move.end == move.start)
        return std::nullopt;
    return move;
}

void movePhoto(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int fromX, int fromY,
               int toX, int toY, Resampling resampling, const Then &then)
{
    const std::optional<PlannedMove> planned = plannedMove(model, fromX, fromY, toX, toY);
    if (!planned) {
        tell(then, false);
        return;
    }
    const PlannedMove &move = *planned;
    const image moving = model.images[move.from];
    const std::optional<image> swapped = move.other ? std::optional(model.images[*move.other]) : std::nullopt;
    using Fitted = std::pair<image, std::optional<image>>;
    work.run<Fitted>(
        {QCoreApplication::translate("photo_commands", "Placement des photos...")},
        [moving, swapped, start = photoTarget(model, move.start), end = photoTarget(model, move.end),
         resampling](WorkProgress &) {
            std::optional<image> back;
            if (swapped)
                back = refitted(*swapped, start, resampling);
            return Fitted(refitted(moving, end, resampling), std::move(back));
        },
        [&model, &prompts, &history, move, then](Finished<Fitted> done) {
            if (done.failure)
                prompts.error(reasonOf(done.failure, photoOutOfMemoryMessage()));
            if (!done.result) {
                tell(then, false);
                return;
            }
            history::replacePhotos(
                history, model,
                moved(model.images, move, std::move(done.result->first), std::move(done.result->second)),
                move.other ? history::swapStepName() : history::moveStepName());
            tell(then, true);
        });
}

QString framingRefused()
{
    return QCoreApplication::translate(
        "photo_commands",
        "Cette photo vient d'un fichier modifiable : elle peut être retirée, remplacée ou déplacée, "
        "mais pas recadrée.");
}

void framePhoto(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, std::size_t index,
                const Framing &framing, Resampling resampling, const Then &then)
{
    if (index >= model.images.size()) {
        tell(then, false);
        return;
    }
    const image photo = model.images[index];
    if (!photo.canBeFramed())
        prompts.error(framingRefused());
    if (!photo.canBeFramed() || photo.framing == framing) {
        tell(then, false);
        return;
    }
    work.run<image>(
        {QCoreApplication::translate("photo_commands", "Cadrage de la photo...")},
        [photo, target = photoTarget(model, rectangleOf(photo)), resampling, framing](WorkProgress &) {
            return refitPhoto(photo, target, resampling, framing);
        },
        [&model, &prompts, &history, index, then](Finished<image> done) {
            if (done.failure)
                prompts.error(reasonOf(done.failure, photoOutOfMemoryMessage()));
            if (!done.complete()) {
                tell(then, false);
                return;
            }
            std::vector<image> photos = model.images;
            photos[index] = std::move(*done.result);
            history::replacePhotos(history, model, std::move(photos), history::frameStepName());
            tell(then, true);
        });
}

void recentrePhotoAt(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int x, int y,
                     Resampling resampling, const Then &then)
{
    const std::optional<std::size_t> index = photoAt(model, x, y);
    if (!index) {
        tell(then, false);
        return;
    }
    framePhoto(model, prompts, history, work, *index, Framing{}, resampling, then);
}

bool removePhotoAt(TemplateModel &model, QUndoStack &history, int x, int y)
{
    const std::optional<std::size_t> index = photoAt(model, x, y);
    if (!index)
        return false;
    history::removePhoto(history, model, *index);
    return true;
}

namespace {

// Where the result goes: asked, named after the template every time
// ("mariage.tm" gives "mariage.jpg"); empty when the user gave it up. A
// file of the page itself is refused, and photos printing below the minimum
// resolution are pointed out first.
QString resultPath(const TemplateModel &model, Prompts &prompts, const PrintSettings &print)
{
    FileDialogSpec dialog{
        QStringLiteral("SavePictureDialog1"),
        QCoreApplication::translate("photo_commands", "Image JPEG|*.jpg|Image JPEG|*.jpeg"),
        QStringLiteral(".jpg"),
        nameAfterTemplate(model.templatefilename, QStringLiteral("jpg"), QStringLiteral("resultat.jpg")),
        /*resetName=*/true,
        /*preview=*/true};
    dialog.kind = FileKind::Results;
    dialog.templateFile = model.templatefilename;
    QString path = prompts.saveFile(dialog);
    if (path.isEmpty())
        return {};
    if (const QString clash = outputClash(model, path); !clash.isEmpty()) {
        prompts.error(clash);
        return {};
    }
    const std::size_t low = photosBelowMinimum(model, print);
    if (low == 0)
        return path;
    const QString question = low == 1
        ? QCoreApplication::translate("photo_commands", "1 photo sera imprimée sous %1 dpi. Enregistrer quand même ?")
              .arg(print.minimumDotsPerInch)
        : QCoreApplication::translate("photo_commands",
                                      "%1 photos seront imprimées sous %2 dpi. Enregistrer quand même ?")
              .arg(low)
              .arg(print.minimumDotsPerInch);
    return prompts.confirm(question) ? path : QString();
}

} // namespace

void saveResultImage(const TemplateModel &model, Prompts &prompts, BackgroundWork &work, const PrintSettings &print,
                     const Then &then)
{
    const QString path = resultPath(model, prompts, print);
    if (path.isEmpty()) {
        tell(then, false);
        return;
    }
    // The worker draws a copy of the page: its photos share their pixels.
    work.run<bool>(
        {QCoreApplication::translate("photo_commands", "Enregistrement de l'image résultante..."), true, true},
        [page = model, path, palette = currentPalette(), jpeg = print.jpeg](WorkProgress &progress) {
            return exportResult(
                page, path,
                [&progress](int done, int total) {
                    progress.report(double(done) / double(std::max(total, 1)));
                    return !progress.stopAsked();
                },
                palette, jpeg);
        },
        [&prompts, then](const Finished<bool> &done) {
            if (done.failure)
                prompts.error(reasonOf(done.failure, savingImageOutOfMemoryMessage()));
            const bool written = done.result.value_or(false);
            if (written)
                prompts.message(QCoreApplication::translate("photo_commands", "Enregistré !"));
            tell(then, written);
        });
}

} // namespace mirale::commands
