// SPDX-License-Identifier: MIT
#pragma once

#include "io/zip_archive.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace mirale {

// An editable package (.me) is a ZIP archive of a working folder holding
// "images.txt" (one line left|top|right|bottom per photo, CR LF) and
// "images/0.bmp", "images/1.bmp", ... (line i goes with i.bmp).

// Per-user folder for the working copy, created when missing: never beside
// the program, so deleting "export" can never touch a folder of the user's.
QString packageDataFolder();
QString workingFolder();     // packageDataFolder() + "/export"
QString temporaryArchive();  // packageDataFolder() + "/export.me"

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

// Empties `workDir`, writes the package into it and zips it into
// `archivePath`. Bitmaps are encoded and deflated in parallel.
void exportPackage(const std::vector<image> &images, const QString &workDir, const QString &archivePath,
                   const Progress &progress = {});

// Empties `workDir`, unpacks `archivePath` into it and returns the photos it
// holds. Throws Error when anything is wrong; the caller's list is only
// replaced with a complete result.
std::vector<image> importPackage(const QString &archivePath, const QString &workDir, const Progress &progress = {},
                                 const ExtractLimits &limits = {});

// Copies the package to `dest` through a temporary file and a rename, so an
// existing file there is never left half-written.
void copyPackage(const QString &source, const QString &dest);

} // namespace mirale
