// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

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

// The cell bitmap of the photo at `path`, centred (photos/photo_placement.h).
QImage fitPhoto(const QString &path, std::int64_t cellWidth, std::int64_t cellHeight,
                Resampling resampling = Resampling::Plain);

// The photo at `path` upright and in sRGB, at least `atLeast` in size (or
// whole), for a preview (photos/photo_source.h).
QImage photoPreview(const QString &path, QSize atLeast);

// The whole picture of the JPEG at `path`, upright (jpeg/jpeg_photo.h).
QImage readUprightPhoto(const QString &path);

} // namespace mirale
