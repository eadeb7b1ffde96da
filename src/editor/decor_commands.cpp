// SPDX-License-Identifier: MIT
#include "editor/decor_commands.h"

#include "io/decor_picture.h"

#include "editor/decor_geometry.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "formats/photo_format.h"
#include "io/file_read.h"
#include "io/photo_file.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"
#include "photos/photo_placement.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUndoStack>

#include <utility>

namespace mirale::commands {

namespace {

FileDialogSpec decorDialog(const TemplateModel &model)
{
    return {QStringLiteral("OpenDecorDialog"),
            QCoreApplication::translate("decor_commands", "Toutes les images|")
                + photoNamePatterns().join(QLatin1Char(';'))
                + QCoreApplication::translate("decor_commands", "|Image PNG|*.png"),
            QStringLiteral(".png"),
            {},
            false,
            true,
            {},
            FileKind::DecorPictures,
            model.templatefilename};
}

struct ReadPicture
{
    QByteArray bytes;
    QImage picture;
};

// Asks for a picture, reads and decodes it on a worker, then `apply` puts
// it into the decor (it returns the step's name and the new decor).
void choosePicture(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                   std::function<void(Decor &, QByteArray, QString, QImage)> apply, const QString &what,
                   const Then &then)
{
    const QString path = prompts.openFile(decorDialog(model));
    if (path.isEmpty()) {
        tell(then, false);
        return;
    }
    work.run<ReadPicture>(
        {QCoreApplication::translate("decor_commands", "Lecture de l'image...")},
        [path](WorkProgress &) {
            ReadPicture out;
            out.picture = decodeDecorFile(path, out.bytes);
            return out;
        },
        [&model, &prompts, &history, path, apply = std::move(apply), what, then](Finished<ReadPicture> done) {
            if (done.failure)
                // The reason names the file.
                prompts.error(QCoreApplication::translate("decor_commands", "Cette image n'a pas pu être lue :\n%1")
                                  .arg(reasonOf(done.failure, photoOutOfMemoryMessage())));
            if (!done.complete()) {
                tell(then, false);
                return;
            }
            Decor after = model.decor;
            apply(after, std::move(done.result->bytes), path, std::move(done.result->picture));
            history::changeDecor(history, model, std::move(after), what);
            tell(then, true);
        });
}

} // namespace

QStringList valueWords(const Decor &decor)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}\\s]+)\\}"));
    QStringList words{QStringLiteral("nom")};
    for (const Layer &layer : decor.layers) {
        const auto *text = std::get_if<TextLayer>(&layer);
        if (!text)
            continue;
        for (const QRegularExpressionMatch &m : placeholder.globalMatch(text->text)) {
            const QString word = m.captured(1);
            if (word != QLatin1String("date") && word != QLatin1String("heure") && !words.contains(word))
                words << word;
        }
    }
    return words;
}

QImage decodeDecorFile(const QString &path, QByteArray &bytes)
{
    bytes = readDecorPictureFile(path);
    return decodeDecorPicture(bytes, QFileInfo(path).fileName());
}

void addOverlayImage(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                     const Then &then)
{
    const int largeur = model.largeur, hauteur = model.hauteur;
    choosePicture(
        model, prompts, history, work,
        [largeur, hauteur](Decor &decor, QByteArray bytes, QString source, QImage picture) {
            const QRect box = newOverlayBox(decor, picture.size(), largeur, hauteur);
            decor.layers.emplace_back(OverlayLayer{std::move(bytes), std::move(source), std::move(picture), box, {}});
        },
        history::addImageStepName(), then);
}

void chooseBackgroundImage(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                           const Then &then)
{
    choosePicture(
        model, prompts, history, work,
        [](Decor &decor, QByteArray bytes, QString source, QImage picture) {
            decor.background.image = std::move(bytes);
            decor.background.source = std::move(source);
            decor.background.picture = std::move(picture);
        },
        history::backgroundStepName(), then);
}

std::size_t addText(TemplateModel &model, QUndoStack &history, int dpi)
{
    TextLayer text;
    text.text = QCoreApplication::translate("decor_commands", "Texte");
    // The desktop's font as it resolves here, a family the renderer finds by name.
    text.family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    text.box = newTextBox(model.largeur, model.hauteur, text.points, dpi);
    Decor after = model.decor;
    after.layers.emplace_back(std::move(text));
    history::changeDecor(history, model, std::move(after), history::addTextStepName());
    return model.decor.layers.size() - 1;
}

bool removeLayer(TemplateModel &model, QUndoStack &history, std::size_t index)
{
    if (index >= model.decor.layers.size())
        return false;
    Decor after = model.decor;
    after.layers.erase(after.layers.begin() + std::ptrdiff_t(index));
    history::changeDecor(history, model, std::move(after), history::removeLayerStepName());
    return true;
}

std::optional<std::size_t> moveLayer(TemplateModel &model, QUndoStack &history, std::size_t index, int by)
{
    const std::ptrdiff_t to = std::ptrdiff_t(index) + by;
    if (index >= model.decor.layers.size() || to < 0 || to >= std::ptrdiff_t(model.decor.layers.size()))
        return std::nullopt;
    Decor after = model.decor;
    std::swap(after.layers[index], after.layers[std::size_t(to)]);
    history::changeDecor(history, model, std::move(after), history::orderStepName());
    return std::size_t(to);
}

void editDecor(TemplateModel &model, QUndoStack &history, const QString &what, history::MergeKey key,
               const std::function<void(Decor &)> &change)
{
    Decor after = model.decor;
    change(after);
    history::changeDecor(history, model, std::move(after), what, key);
}

void setPhotoMargin(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work, int margin,
                    Resampling resampling, history::MergeKey key, const Then &then)
{
    if (margin == model.decor.photos.margin) {
        tell(then, false);
        return;
    }
    PhotoStyle style = model.decor.photos;
    style.margin = margin;
    using Fitted = std::optional<std::vector<image>>;
    // The worker fits a copy of the page: its photos share their bytes and pixels.
    work.run<Fitted>(
        {QCoreApplication::translate("decor_commands", "Recalcul des photos..."), true, true},
        [page = model, style, resampling](WorkProgress &progress) {
            return refitForStyle(page, style, resampling, [&progress](double done) {
                progress.report(done);
                return !progress.stopAsked();
            });
        },
        [&model, &prompts, &history, margin, key, then](Finished<Fitted> done) {
            if (done.failure)
                prompts.error(reasonOf(done.failure, photosOutOfMemoryMessage()));
            if (!done.complete() || !*done.result) {
                tell(then, false);
                return;
            }
            // The decor as it is now: what changed meanwhile stays.
            Decor after = model.decor;
            after.photos.margin = margin;
            history::changeDecorAndPhotos(history, model, std::move(after), std::move(**done.result),
                                          history::marginStepName(), key);
            tell(then, true);
        });
}

PhotoLook changedLook(PhotoLook look, LookChange change)
{
    switch (change) {
    case LookChange::TurnLeft:
        look.quarterTurns = (look.quarterTurns + 3) % 4;
        break;
    case LookChange::TurnRight:
        look.quarterTurns = (look.quarterTurns + 1) % 4;
        break;
    case LookChange::Mirror:
        look.mirrored = !look.mirrored;
        break;
    case LookChange::Colour:
        look.tone = PhotoTone::Colour;
        break;
    case LookChange::Grey:
        look.tone = PhotoTone::Grey;
        break;
    case LookChange::Sepia:
        look.tone = PhotoTone::Sepia;
        break;
    }
    return look;
}

QString lookRefused()
{
    return QCoreApplication::translate(
        "decor_commands", "Cette photo vient d'un fichier modifiable : elle ne peut être ni tournée ni retouchée.");
}

namespace {

QString lookStepName(LookChange change)
{
    switch (change) {
    case LookChange::TurnLeft:
    case LookChange::TurnRight:
        return history::turnStepName();
    case LookChange::Mirror:
        return history::mirrorStepName();
    case LookChange::Colour:
    case LookChange::Grey:
    case LookChange::Sepia:
        break;
    }
    return history::toneStepName();
}

} // namespace

void changePhotoLook(TemplateModel &model, Prompts &prompts, QUndoStack &history, BackgroundWork &work,
                     std::size_t index, LookChange change, Resampling resampling, const Then &then)
{
    if (index >= model.images.size()) {
        tell(then, false);
        return;
    }
    const image photo = model.images[index];
    if (!photo.canBeFramed())
        prompts.error(lookRefused());
    const PhotoLook look = changedLook(photo.look, change);
    if (!photo.canBeFramed() || look == photo.look) {
        tell(then, false);
        return;
    }
    work.run<image>(
        {QCoreApplication::translate("decor_commands", "Recalcul de la photo...")},
        [photo, target = photoTarget(model, rectangleOf(photo)), resampling, look](WorkProgress &) {
            return refitPhoto(photo, target, resampling, photo.framing, look);
        },
        [&model, &prompts, &history, index, what = lookStepName(change), then](Finished<image> done) {
            if (done.failure)
                prompts.error(reasonOf(done.failure, photoOutOfMemoryMessage()));
            if (!done.complete() || index >= model.images.size()) {
                tell(then, false);
                return;
            }
            std::vector<image> photos = model.images;
            photos[index] = std::move(*done.result);
            history::replacePhotos(history, model, std::move(photos), what);
            tell(then, true);
        });
}

} // namespace mirale::commands
