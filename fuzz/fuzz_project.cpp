// SPDX-License-Identifier: MIT
// Any bytes as a project (.mirale): either a page the writer could have
// saved (a template that parses, print settings and framings within their
// ranges, package bitmaps decoded within the limits) or a readable message;
// never a crash, a hang or a huge allocation.
//
// Bytes that start like a ZIP archive are the archive itself. Any other
// bytes are the project's description (project.json) in a sound archive
// holding the type, a template, a photo's bytes, a package bitmap and the
// same PNG as a decor picture, so
// that the fuzzer reaches the description's reading instead of stopping at
// the entries' CRCs.
#include "io/image_readers.h"
#include "io/project_file.h"
#include "io/template_file.h"
#include "io/zip_archive.h"
#include "model/error.h"
#include "model/limits.h"
#include "photos/photo_placement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <variant>

namespace {

std::unique_ptr<QTemporaryDir> root;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A 2 x 2 PNG, as a package bitmap is kept; and bytes a framed photo keeps
// (the reader never decodes them). The description seeds of the corpus name
// them by their digests (tests/data/hostile/projects/make_projects.py).
const QByteArray kBitmap(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00"
    "\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x12\x49\x44\x41\x54\x78\xda\x63\x38\xa1\xa1\xa1\x71\x42\x83\x01\x42\x01"
    "\x00\x1f\xee\x04\x61\xe7\xcf\x98\xd8\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);
const QByteArray kPhoto("the bytes of a photo, never decoded by the reader");

// Smaller than the program's own limits, so a run stays fast; the checks
// they drive are the same.
mirale::ProjectLimits fuzzLimits()
{
    mirale::ProjectLimits l;
    l.maxEntries = 2000;
    l.maxTotalBytes = std::int64_t(64) << 20;
    l.maxJsonBytes = std::int64_t(1) << 20;
    return l;
}

// `description` as project.json of an archive that is sound otherwise.
QByteArray archiveAround(const QByteArray &description)
{
    const QString path = root->filePath(QStringLiteral("in.mirale"));
    static const QByteArray mime = mirale::kProjectMimeType.toUtf8();
    static const QByteArray templ = "600\r\n400\r\nclBlue\r\n10\r\n300\r\n\r\n0,200,300,200\r\nSL\r\n";
    {
        mirale::ZipWriter zip(path);
        zip.addStored(QStringLiteral("mimetype"), mime);
        zip.addStored(QStringLiteral("template.tm"), templ);
        zip.addStored(QStringLiteral("project.json"), description);
        zip.addStored(QStringLiteral("photos/%1.jpg").arg(mirale::photoDigest(kPhoto)), kPhoto);
        zip.addStored(QStringLiteral("photos/%1.png").arg(mirale::photoDigest(kBitmap)), kBitmap);
        zip.addStored(QStringLiteral("decor/%1.png").arg(mirale::photoDigest(kBitmap)), kBitmap);
        zip.close();
    }
    QFile f(path);
    check(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

bool soundPicture(const QByteArray &bytes, const QImage &picture)
{
    return !bytes.isEmpty() && !picture.isNull() && picture.format() == QImage::Format_ARGB32_Premultiplied;
}

bool soundBox(const QRect &box)
{
    return mirale::limits::fits(box.width(), box.height(), mirale::limits::kMaxPagePixels)
        && std::abs(box.x()) <= mirale::limits::kMaxSide && std::abs(box.y()) <= mirale::limits::kMaxSide;
}

// The decor as the editor could have made it, its pictures decoded.
void checkDecor(const mirale::Decor &decor)
{
    namespace limits = mirale::limits;
    check(decor.background.image.isEmpty() == decor.background.picture.isNull());
    check(decor.background.image.isEmpty() || soundPicture(decor.background.image, decor.background.picture));
    check(decor.photos.margin >= 0 && decor.photos.borderWidth >= 0 && decor.photos.radius >= 0);
    check(decor.layers.size() <= limits::kMaxDecorLayers && decor.values.size() <= limits::kMaxDecorValues);
    for (const mirale::Layer &layer : decor.layers) {
        if (const auto *text = std::get_if<mirale::TextLayer>(&layer)) {
            check(soundBox(text->box) && text->text.size() <= limits::kMaxDecorTextChars);
            check(text->points >= limits::kMinTextPoints && text->points <= limits::kMaxTextPoints);
            check(text->quarterTurns >= 0 && text->quarterTurns <= 3);
        } else {
            const auto &overlay = std::get<mirale::OverlayLayer>(layer);
            check(soundBox(overlay.box) && soundPicture(overlay.image, overlay.picture));
        }
    }
}

// What a project that opens must hold: what the writer could have saved.
void checkOpened(const mirale::Project &project)
{
    (void)mirale::parseTemplate(project.templateText); // throws, and aborts, when it does not parse
    check(mirale::jpegSettingsProblem(project.print.jpeg).isEmpty());
    check(project.print.minimumDotsPerInch >= mirale::limits::kMinDotsPerInch
          && project.print.minimumDotsPerInch <= mirale::limits::kMaxDotsPerInch);
    checkDecor(project.decor);
    for (const mirale::image &photo : project.images) {
        check(photo.look.quarterTurns >= 0 && photo.look.quarterTurns <= 3);
        if (photo.canBeFramed()) {
            check(photo.bitmap.isNull());
            check(photo.framing.zoom >= 1.0 && photo.framing.zoom <= mirale::kMaxFramingZoom);
            check(photo.framing.x >= 0.0 && photo.framing.x <= 1.0);
            check(photo.framing.y >= 0.0 && photo.framing.y <= 1.0);
        } else {
            check(!photo.bitmap.isNull() && photo.bitmap.format() == QImage::Format_RGB32);
            check(mirale::limits::fits(photo.bitmap.width(), photo.bitmap.height(), mirale::limits::kMaxBmpPixels));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    mirale::configureImageReaders(); // as the programs do at start-up
    root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mirale-fuzz-project-XXXXXX"));
    check(root->isValid());
    std::atexit([] { root.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!bytes.startsWith("PK"))
        bytes = archiveAround(bytes);
    mirale::Project project;
    try {
        project = mirale::readProjectBytes(bytes, fuzzLimits());
    } catch (const mirale::Error &e) {
        check(!e.message().isEmpty());
        return 0;
    }
    checkOpened(project);
    return 0;
}
