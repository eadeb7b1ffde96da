// SPDX-License-Identifier: MIT
#pragma once

#include "io/working_place.h"
#include "io/zip_archive.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

namespace mirale {

// An editable package (.me) is a ZIP archive of a working folder holding
// "images.txt" (one line left|top|right|bottom per photo, CR LF) and
// "images/0.bmp", "images/1.bmp", ... (line i goes with i.bmp).

// Per-user folder for the working places, created when missing: never
// beside the program. Refused when the user's home is unknown.
QString packageDataFolder();

// The editor's working place: a folder of its own inside
// packageDataFolder(), holding "export" (the working folder) and
// "export.me" (the archive before it is copied out), removed when the
// editor ends. Two editors sharing the data folder never touch each other's.
std::unique_ptr<WorkingPlace> editorWorkingPlace();
// Removes the working places that editors killed earlier left in the data
// folder (when there is one; it is never created for this).
void removeStaleEditorPlaces();

// The text of "images.txt" for these photos.
QByteArray formatIndex(const std::vector<image> &images);

struct Rectangle
{
    TPoint hautGauche;
    TPoint basdroit;
};
// Reads "images.txt": lines end with CR LF, LF or CR; each holds at least
// four integers separated by "|" (further fields are ignored).
std::vector<Rectangle> parseIndex(const QByteArray &text);

// Empties `workDir` (a symbolic link there is removed, never followed),
// writes the package into it and zips it into `archivePath`. Bitmaps are encoded and deflated in parallel.
void exportPackage(const std::vector<image> &images, const QString &workDir, const QString &archivePath,
                   const Progress &progress = {});

// Opens `archivePath` (a regular file only: file_read.h), empties `workDir`
// (a symbolic link there is removed, never followed), unpacks into it
// "images.txt" and the bitmaps it lists, nothing else, and returns the
// photos they hold. Each bitmap is checked against the bytes it holds and
// all together against `limits.maxDecodedPixels` before anything is
// allocated; the bytes written never exceed `limits.maxWrittenBytes`. A
// package kept inside `workDir` is read through its open file. Throws Error
// when anything is wrong (a full disk: "disque plein"); the caller's list is
// only replaced with a complete result.
std::vector<image> importPackage(const QString &archivePath, const QString &workDir, const Progress &progress = {},
                                 const ExtractLimits &limits = {});

// What the user reads when an import or an export fails, in the editor and
// from mirale-render alike: "Erreur à l'import !" or "Erreur à l'export !",
// then the reason on its own line.
QString importFailure(const std::exception_ptr &failure);
QString exportFailure(const std::exception_ptr &failure);

// Copies the package to `dest` through a temporary file and a rename, so an
// existing file there is never left half-written. `source` is read only if
// it is a regular file.
void copyPackage(const QString &source, const QString &dest);

} // namespace mirale
