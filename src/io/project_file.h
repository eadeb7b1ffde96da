// SPDX-License-Identifier: MIT
#pragma once

#include "io/zip_archive.h"
#include "model/print_settings.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

namespace mirale {

// A project (.mirale) keeps a filled page whole, so that it can be opened
// again as it was: a ZIP archive whose entries are, in this order,
//   mimetype      "application/x-mirale-project", stored, so that the type
//                 can be told from the file's first bytes;
//   template.tm   the template, in its own format, unchanged;
//   project.json  the format version, the print settings, the photos
//                 (their rectangles, framing, look, source file names and
//                 the SHA-256 of their bytes) and the page's decor;
//   photos/<sha256>.<ext>  each photo's original bytes, once (a photo placed
//                 twice is kept once), stored as they are; a photo that came
//                 from a package has only its pixels, kept as a PNG;
//   decor/<sha256>.<ext>   each picture of the decor (the background's
//                 image, the image layers), once, stored as it was read.
// docs/formats.md describes it for other programs.

// The latest format this version reads and writes. A project whose page has
// a decor or a photo with a look is written as format 2: an earlier version
// would open it without them, and save it again without the decor's
// pictures while still naming them. Any other is written as format 1, as
// before, and opens in earlier versions.
inline constexpr int kProjectFormat = 2;
inline const QString kProjectMimeType = QStringLiteral("application/x-mirale-project");

// What a project holds, as read. The photos that keep their bytes come with
// an empty bitmap, to be fitted into their rectangle with their framing
// (fitProjectPhotos); those from a package come with their bitmap.
struct Project
{
    QByteArray templateText;
    std::vector<image> images;
    PrintSettings print;
    // The page's decor, its pictures decoded (io/decor_picture.h).
    Decor decor;
    // The members of project.json this version does not read (the editor's
    // part, a later version's), kept as read to be written back; under
    // "print" and "decor", those of the print settings and the decor. Those
    // of each photo's record are its image's unknownMembers, those of each
    // layer's the layer's.
    QJsonObject extra;
};

// What reading a project may cost before it is refused, checked against the
// archive's directory before anything is allocated.
struct ProjectLimits
{
    std::int64_t maxEntries = 10000;
    // The photos' bytes are kept in memory while the project is open.
    std::int64_t maxTotalBytes = std::int64_t(4) << 30;
    std::int64_t maxJsonBytes = std::int64_t(16) << 20;
    // The pixels of the photos' bitmaps together, those fitted into their
    // cells and those kept from a package, and of the decor's pictures (2^29,
    // as a package import may bring in: 2 GiB in memory). The photos that keep their bytes are also
    // held to what the cells of the project's template can hold: no more of
    // them than it has cells, and no more pixels than the page.
    std::int64_t maxPixels = std::int64_t(1) << 29;
};

// The SHA-256 of `bytes`, 64 lowercase hexadecimal digits.
QString photoDigest(const QByteArray &bytes);

// Writes the project of `model` with `print` to `path`, over `extra` (and
// each photo's record over its unknownMembers): what this version writes
// replaces what they hold of the same name, the rest is written as it is.
// It goes through a temporary file renamed over it once complete: the earlier file
// stays whole when anything fails, and a symbolic link is written through.
// `stop` set meanwhile abandons the save (returns false, nothing written).
// Throws Error with the French reason.
bool writeProject(const QString &path, const TemplateModel &model, const PrintSettings &print,
                  const QJsonObject &extra = {}, const Progress &progress = {},
                  const std::atomic<bool> *stop = nullptr);

// Reads the project at `path`, all in memory (nothing is unpacked to
// disk): the names, sizes and methods of its entries are checked before
// anything is read, each photo's and decor picture's bytes against their
// SHA-256, and the format version against this program's; the decor's
// pictures are decoded. Throws Error with the reason.
Project readProject(const QString &path, const ProjectLimits &limits = {});

// The same from the archive's bytes (for the fuzzer and tests).
Project readProjectBytes(const QByteArray &archive, const ProjectLimits &limits = {});

// What the user reads when opening a project fails: "Erreur à l'ouverture
// du projet !" and the reason on its own line.
QString projectOpenFailure(const std::exception_ptr &failure);

} // namespace mirale
