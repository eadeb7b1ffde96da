// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/print_settings.h"
#include "model/template_model.h"
#include "photos/photo_placement.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mirale {

// A photo's file is read here once, whole, and its bytes go on to
// photos/photo_placement.h, which tells the format from them and hands them
// to its one decoder.

// The bytes of a photo file: a regular file only (file_read.h), no larger
// than any photo may be (limits::kMaxPhotoFileBytes), read to its end even if
// it grows meanwhile. Throws Error with the photo's own words
// (photo_errors.h): "Photo illisible : REASON.", "C'est un dossier, pas une
// photo.", "Ce n'est pas un fichier ordinaire (périphérique, tube...).",
// "Photo trop grande.", "Mémoire insuffisante pour la photo.".
QByteArray readPhotoFile(const QString &path);

// The record for the photo at `path` placed into `cell`, not yet appended
// to `images` (photos/photo_placement.h): a cell beyond the page limits is
// refused before the file is read. Throws Error. The bytes are read into
// memory this thread keeps for its next photo, and let go once placed.
image photoIntoCell(const QString &path, const CellBounds &cell, Resampling resampling = Resampling::Plain);
// The same, keeping the file's bytes in the record (the editor's way).
image keptPhotoIntoCell(const QString &path, const CellBounds &cell, Resampling resampling = Resampling::Plain);
// The same at a photo's target (photos/photo_placement.h's photoTarget): the
// record keeps the cell, its bitmap is fitted to the area.
image photoIntoCell(const QString &path, const PhotoTarget &target, Resampling resampling = Resampling::Plain);
image keptPhotoIntoCell(const QString &path, const PhotoTarget &target, Resampling resampling = Resampling::Plain);

// Every photo of `page` fitted anew for the photo style `style` (a new
// margin moves every photo's area), in the order of page.images, side by
// side on Qt's pool: one that keeps its bytes from them, with its framing
// and look; one made from a file without keeping it, from its file again;
// one from a package keeps its pixels, stretched onto its new area when
// drawn. Each record keeps its cell. `progress` is told the share done, on
// the pool's threads, and stops the work when it returns false (nothing is
// returned then). Throws what the first photo in order that could not be
// fitted threw (mirale::Error with its reason): then nothing is to change.
std::optional<std::vector<image>> refitForStyle(const TemplateModel &page, const PhotoStyle &style,
                                                Resampling resampling,
                                                const std::function<bool(double done)> &progress = {});

// The cell bitmap of the photo at `path`, centred (photos/photo_placement.h).
QImage fitPhoto(const QString &path, std::int64_t cellWidth, std::int64_t cellHeight,
                Resampling resampling = Resampling::Plain);

// The photo at `path` upright and in sRGB, at least `atLeast` in size (or
// whole), for a preview: a HEIF from its thumbnail when that is large
// enough (photos/photo_source.h's quickPreview).
QImage photoPreview(const QString &path, QSize atLeast);

// The whole picture of the JPEG at `path`, upright (jpeg/jpeg_photo.h).
QImage readUprightPhoto(const QString &path);

} // namespace mirale
