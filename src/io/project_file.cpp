// SPDX-License-Identifier: MIT
#include "io/project_file.h"

#include "formats/photo_format.h"
#include "io/decor_picture.h"
#include "io/file_read.h"
#include "io/file_write.h"
#include "io/project_decor.h"
#include "io/project_json.h"
#include "io/template_file.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/photo_errors.h"
#include "photos/photo_placement.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent>

#include <openssl/evp.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include <unistd.h>

namespace mirale {

using namespace projectjson;

namespace {

const QString kMimeEntry = QStringLiteral("mimetype");
const QString kTemplateEntry = QStringLiteral("template.tm");
const QString kJsonEntry = QStringLiteral("project.json");

QString notAProject() { return QCoreApplication::translate("project_file", "Ce fichier n'est pas un projet Mirale."); }

const std::initializer_list<const char *> kPrintMembers = {"dotsPerInch", "quality", "subsampling", "smoothing",
                                                           "minimumDotsPerInch"};
const std::initializer_list<const char *> kFramingMembers = {"zoom", "x", "y"};

QString subsamplingText(ChromaSubsampling s)
{
    return s == ChromaSubsampling::Yuv444 ? QStringLiteral("4:4:4") : QStringLiteral("4:2:0");
}

// One entry of photos/: the bytes of a photo, or the PNG of a package's bitmap.
struct StoredPhoto
{
    QByteArray bytes;
    QString digest;
    QString entry;
};

QByteArray pngOf(const QImage &bitmap)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Lossless whatever the level; a low one keeps saving fast.
    if (!bitmap.save(&buffer, "PNG", 80))
        throw Error(QCoreApplication::translate("project_file", "Impossible d'enregistrer les pixels d'une photo."));
    return out;
}

QJsonObject printJson(const PrintSettings &print)
{
    return {{QStringLiteral("dotsPerInch"), print.jpeg.dotsPerInch},
            {QStringLiteral("quality"), print.jpeg.quality},
            {QStringLiteral("subsampling"), subsamplingText(print.jpeg.subsampling)},
            {QStringLiteral("smoothing"), print.resampling == Resampling::Smooth},
            {QStringLiteral("minimumDotsPerInch"), print.minimumDotsPerInch}};
}

QJsonObject photoJson(const image &photo, const StoredPhoto &stored)
{
    QJsonObject out{{QStringLiteral("rect"),
                     QJsonArray{photo.hautGauche.x(), photo.hautGauche.y(), photo.basdroit.x(), photo.basdroit.y()}},
                    {QStringLiteral("file"), stored.entry},
                    {QStringLiteral("sha256"), stored.digest}};
    if (photo.canBeFramed()) {
        out.insert(QStringLiteral("source"), photo.source);
        out.insert(QStringLiteral("framing"),
                   QJsonObject{{QStringLiteral("zoom"), photo.framing.zoom},
                               {QStringLiteral("x"), photo.framing.x},
                               {QStringLiteral("y"), photo.framing.y}});
    } else {
        out.insert(QStringLiteral("bitmap"), true);
    }
    if (!photo.look.isPlain())
        out.insert(QStringLiteral("look"), lookJson(photo.look));
    return over(photo.unknownMembers, out);
}

// One entry of decor/: a picture's bytes, as it was read.
struct StoredPicture
{
    QByteArray bytes;
    PictureEntry entry;
};

// The decor's pictures in the order the description names them, with their
// digests worked out on all cores.
std::vector<StoredPicture> storedPictures(const Decor &decor)
{
    return QtConcurrent::blockingMapped<std::vector<StoredPicture>>(decorPictureBytes(decor), [](const QByteArray &b) {
        const QString digest = photoDigest(b);
        return StoredPicture{b, {QStringLiteral("decor/%1.%2").arg(digest, extensionOf(b)), digest}};
    });
}

// What this version writes of project.json: format 1 as before for a page
// without decor or looks, format 2 with them (kProjectFormat says why).
QJsonObject descriptionJson(const TemplateModel &model, const PrintSettings &print,
                            const std::vector<StoredPhoto> &stored, const std::vector<StoredPicture> &pictures)
{
    QJsonArray photos;
    bool looks = false;
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        photos.append(photoJson(model.images[i], stored[i]));
        looks = looks || !model.images[i].look.isPlain();
    }
    const bool decor = model.decor != Decor{};
    QJsonObject out{{QStringLiteral("format"), decor || looks ? kProjectFormat : 1},
                    {QStringLiteral("generator"), QStringLiteral("Mirale " MIRALE_VERSION)},
                    {QStringLiteral("print"), printJson(print)},
                    {QStringLiteral("photos"), photos}};
    if (decor) {
        std::vector<PictureEntry> entries;
        entries.reserve(pictures.size());
        for (const StoredPicture &p : pictures)
            entries.push_back(p.entry);
        out.insert(QStringLiteral("decor"), decorJson(model.decor, entries));
    }
    return out;
}

// ---- Reading

struct ZipDeleter
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipDeleter>;

struct ZipFileCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

struct EntryInfo
{
    zip_uint64_t index = 0;
    std::int64_t size = 0;
};

// The directory, checked whole before any entry is read.
QHash<QString, EntryInfo> checkedDirectory(zip_t *z, const ProjectLimits &limits, std::int64_t archiveBytes)
{
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count < 0 || count > limits.maxEntries)
        throw Error(damaged(QCoreApplication::translate("project_file", "trop d'éléments")));
    QHash<QString, EntryInfo> out;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD))
            throw Error(damaged(QCoreApplication::translate("project_file", "élément illisible")));
        const QString name = QString::fromUtf8(st.name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw Error(damaged(QCoreApplication::translate("project_file", "élément chiffré « %1 »").arg(name)));
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            throw Error(
                damaged(QCoreApplication::translate("project_file", "compression inconnue pour « %1 »").arg(name)));
        if (st.comp_size > zip_uint64_t(archiveBytes))
            throw Error(damaged(
                QCoreApplication::translate("project_file", "« %1 » annonce %2 octets, le fichier n'en a que %3")
                    .arg(name)
                    .arg(st.comp_size)
                    .arg(archiveBytes)));
        if (st.size > zip_uint64_t(limits.maxTotalBytes))
            throw Error(QCoreApplication::translate("project_file", "Le projet est trop grand pour être ouvert."));
        // Deflate cannot compress beyond about 1032:1; more is a bomb.
        if (st.comp_method == ZIP_CM_DEFLATE
            && double(st.size) > 1100.0 * double(std::max<zip_uint64_t>(st.comp_size, 1)))
            throw Error(
                damaged(QCoreApplication::translate("project_file", "« %1 » se décompresse trop loin").arg(name)));
        if (out.contains(name))
            throw Error(damaged(QCoreApplication::translate("project_file", "« %1 » y est deux fois").arg(name)));
        if (i == 0 && name != kMimeEntry)
            throw Error(notAProject());
        out.insert(name, {zip_uint64_t(i), std::int64_t(st.size)});
    }
    if (out.isEmpty())
        throw Error(QCoreApplication::translate("project_file", "Ce fichier n'est pas un projet Mirale."));
    return out;
}

// One entry's bytes, read whole into memory; libzip checks its CRC.
QByteArray readEntry(zip_t *z, const EntryInfo &entry, const QString &name)
{
    QByteArray bytes(qsizetype(entry.size), Qt::Uninitialized);
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(z, entry.index, 0));
    if (!file)
        throw Error(damaged(QCoreApplication::translate("project_file", "« %1 » illisible (%2)")
                                .arg(name, QString::fromLocal8Bit(zip_strerror(z)))));
    qsizetype used = 0;
    while (used < bytes.size()) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + used, zip_uint64_t(bytes.size() - used));
        if (got < 0)
            throw Error(damaged(QCoreApplication::translate("project_file", "« %1 » illisible (%2)")
                                    .arg(name, QString::fromLocal8Bit(zip_file_strerror(file.get())))));
        if (got == 0)
            break;
        used += qsizetype(got);
    }
    char extra;
    if (used != bytes.size() || zip_fread(file.get(), &extra, 1) != 0)
        throw Error(
            damaged(QCoreApplication::translate("project_file", "« %1 » n'a pas la taille annoncée").arg(name)));
    return bytes;
}

PrintSettings printFromJson(const QJsonObject &o)
{
    PrintSettings print;
    print.jpeg.dotsPerInch =
        intIn(o.value(QStringLiteral("dotsPerInch")), limits::kMinDotsPerInch, limits::kMaxDotsPerInch,
              QCoreApplication::translate("project_file", "la résolution"));
    print.jpeg.quality = intIn(o.value(QStringLiteral("quality")), limits::kMinQuality, limits::kMaxQuality,
                               QCoreApplication::translate("project_file", "la qualité"));
    const QString sub = o.value(QStringLiteral("subsampling")).toString();
    if (sub != QStringLiteral("4:2:0") && sub != QStringLiteral("4:4:4"))
        throw Error(
            damaged(QCoreApplication::translate("project_file", "valeur incorrecte pour le sous-échantillonnage")));
    print.jpeg.subsampling = sub == QStringLiteral("4:4:4") ? ChromaSubsampling::Yuv444 : ChromaSubsampling::Yuv420;
    const QJsonValue smooth = o.value(QStringLiteral("smoothing"));
    if (!smooth.isBool())
        throw Error(damaged(QCoreApplication::translate("project_file", "valeur incorrecte pour le lissage")));
    print.resampling = smooth.toBool() ? Resampling::Smooth : Resampling::Plain;
    print.minimumDotsPerInch =
        intIn(o.value(QStringLiteral("minimumDotsPerInch")), limits::kMinDotsPerInch, limits::kMaxDotsPerInch,
              QCoreApplication::translate("project_file", "la résolution minimale"));
    return print;
}

// A photo as the JSON describes it; its bytes are read afterwards.
struct PhotoRecord
{
    image photo;
    QString entry;
    QString digest;
    bool bitmap = false;
};

PhotoRecord photoFromJson(const QJsonValue &value, const QHash<QString, EntryInfo> &entries)
{
    static const QRegularExpression entryName(QStringLiteral("^photos/([0-9a-f]{64})\\.[a-z]{1,4}$"));
    const QJsonObject o = value.toObject();
    const QJsonArray rect = o.value(QStringLiteral("rect")).toArray();
    if (!value.isObject() || rect.size() != 4)
        throw Error(damaged(QCoreApplication::translate("project_file", "photo mal décrite")));
    int side[4];
    for (int k = 0; k < 4; ++k)
        side[k] = intIn(rect[k], -limits::kMaxSide, limits::kMaxSide,
                        QCoreApplication::translate("project_file", "le rectangle d'une photo"));
    PhotoRecord r;
    r.photo.hautGauche = TPoint(side[0], side[1]);
    r.photo.basdroit = TPoint(side[2], side[3]);
    r.entry = o.value(QStringLiteral("file")).toString();
    r.digest = o.value(QStringLiteral("sha256")).toString();
    const QRegularExpressionMatch m = entryName.match(r.entry);
    if (!m.hasMatch() || m.captured(1) != r.digest || !entries.contains(r.entry))
        throw Error(damaged(QCoreApplication::translate("project_file", "photo introuvable « %1 »").arg(r.entry)));
    r.bitmap = o.value(QStringLiteral("bitmap")).toBool(false);
    r.photo.unknownMembers = unknownOf(o, {"rect", "file", "sha256", "source", "bitmap", "look"});
    keepUnknown(r.photo.unknownMembers, o, "framing", kFramingMembers);
    keepUnknown(r.photo.unknownMembers, o, "look", kLookMembers);
    r.photo.look = lookFromJson(o.value(QStringLiteral("look")));
    if (!r.bitmap) {
        r.photo.source = o.value(QStringLiteral("source")).toString();
        const QJsonObject f = o.value(QStringLiteral("framing")).toObject();
        r.photo.framing.zoom = realIn(f.value(QStringLiteral("zoom")), 1.0, kMaxFramingZoom,
                                      QCoreApplication::translate("project_file", "le cadrage"));
        r.photo.framing.x =
            realIn(f.value(QStringLiteral("x")), 0.0, 1.0, QCoreApplication::translate("project_file", "le cadrage"));
        r.photo.framing.y =
            realIn(f.value(QStringLiteral("y")), 0.0, 1.0, QCoreApplication::translate("project_file", "le cadrage"));
    }
    return r;
}

// The size a package photo's PNG claims, from its header alone.
QSize pngSize(const QByteArray &png, const QString &entry)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (photoFormatOf(png) != PhotoFormat::Png || !size.isValid())
        throw Error(damaged(QCoreApplication::translate("project_file", "image « %1 » illisible").arg(entry)));
    if (!limits::fits(size.width(), size.height(), limits::kMaxBmpPixels))
        throw Error(damaged(QCoreApplication::translate("project_file", "image « %1 » trop grande").arg(entry)));
    return size;
}

// A package photo's pixels, decoded as the photos are, within their shared
// budget (formats/decode_budget.h).
QImage bitmapFromPng(const QByteArray &png, const QString &entry)
{
    try {
        DecodedPhoto decoded = decodePhoto(png, PhotoFormat::Png);
        return decoded.stored.convertToFormat(QImage::Format_RGB32);
    } catch (const Error &e) {
        QString why = e.message();
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        throw Error(
            damaged(QCoreApplication::translate("project_file", "image « %1 » illisible (%2)").arg(entry, why)));
    }
}

// What the cells of a template can hold at most. Each cell has a top-left
// corner of its own, on the page's edge or on a line, so there are no more
// cells than such corners. Their bitmaps hold both their bounding lines, so
// along any row of the page they take its width once, and once more a pixel
// for each line they share; a row on a line is in the cells above and below.
struct PageRoom
{
    std::int64_t cells = 0;
    std::int64_t pixels = 0;
};

PageRoom roomOf(const TemplateData &page)
{
    std::set<int> xs(page.lignesVerticales.begin(), page.lignesVerticales.end());
    std::set<int> ys(page.lignesHorizontales.begin(), page.lignesHorizontales.end());
    for (const auto *lines : {&page.lignes, &page.souslignes})
        for (const ligne &l : *lines) {
            xs.insert({l.debut.x(), l.fin.x()});
            ys.insert({l.debut.y(), l.fin.y()});
        }
    const auto across = std::int64_t(std::max(page.largeur, 0)) + 1 + std::int64_t(xs.size());
    const auto down = std::int64_t(std::max(page.hauteur, 0)) + 1 + std::int64_t(ys.size());
    return {(1 + std::int64_t(xs.size())) * (1 + std::int64_t(ys.size())), across * down};
}

// Leaves out each photo that a later one of the same rectangle hides whole
// (mirale-render places over a photo without taking it away).
void dropHidden(std::vector<PhotoRecord> &records)
{
    std::set<std::array<int, 4>> later;
    std::vector<PhotoRecord> shown;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const CellBounds r = rectangleOf(it->photo);
        if (later.insert({r.gauche, r.droite, r.haut, r.bas}).second)
            shown.push_back(std::move(*it));
    }
    records.assign(std::make_move_iterator(shown.rbegin()), std::make_move_iterator(shown.rend()));
}

QString tooLargeTogether()
{
    return QCoreApplication::translate("project_file",
                                       "Les photos du projet sont trop grandes pour être ouvertes ensemble.");
}

// The cells the photos that keep their bytes will be fitted into, weighed
// before anything is read: no more of them than the page has cells, no more
// pixels than those cells hold together, and within `budget` (what is left
// of it is returned).
std::int64_t checkCells(const std::vector<PhotoRecord> &records, const TemplateData &page, std::int64_t budget)
{
    const PageRoom room = roomOf(page);
    const auto count = std::count_if(records.begin(), records.end(), [](const PhotoRecord &r) { return !r.bitmap; });
    if (count > room.cells)
        throw Error(damaged(QCoreApplication::translate(
                                "project_file", "ses %1 photos sont plus nombreuses que les cases de son template")
                                .arg(count)));
    std::int64_t pixels = 0;
    for (const PhotoRecord &r : records) {
        if (r.bitmap)
            continue;
        const CellBounds cell = rectangleOf(r.photo);
        pixels += cell.width() * cell.height();
        if (pixels > room.pixels)
            throw Error(damaged(QCoreApplication::translate("project_file", "ses photos couvrent plus que sa page")));
        budget -= cell.width() * cell.height();
        if (budget < 0)
            throw Error(tooLargeTogether());
    }
    return budget;
}

// The package photos' pixels, each PNG decoded once however many records
// name it, once all their sizes are known to fit within `budget`; what is
// left of it is returned.
std::int64_t decodeBitmaps(std::vector<PhotoRecord> &records, const QHash<QString, QByteArray> &bytesOf,
                           std::int64_t budget)
{
    QHash<QString, QImage> decoded;
    for (const PhotoRecord &r : records) {
        if (!r.bitmap)
            continue;
        const QSize size = pngSize(bytesOf.value(r.entry), r.entry);
        budget -= std::int64_t(size.width()) * size.height();
        if (budget < 0)
            throw Error(tooLargeTogether());
        decoded.insert(r.entry, {});
    }
    for (auto it = decoded.begin(); it != decoded.end(); ++it)
        it.value() = bitmapFromPng(bytesOf.value(it.key()), it.key());
    for (PhotoRecord &r : records)
        if (r.bitmap)
            r.photo.bitmap = decoded.value(r.entry);
    return budget;
}

// The description, once its format is known to be one this version reads.
QJsonObject descriptionOf(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject())
        throw Error(damaged(
            QCoreApplication::translate("project_file", "description illisible (%1)").arg(parseError.errorString())));
    QJsonObject root = doc.object();
    const int format = intIn(root.value(QStringLiteral("format")), 1, 1 << 30,
                             QCoreApplication::translate("project_file", "le format"));
    if (format > kProjectFormat)
        throw Error(
            QCoreApplication::translate("project_file",
                                        "Ce projet a été enregistré par une version plus récente de Mirale (format %1, "
                                        "celle-ci lit le format %2) : mettez Mirale à jour pour l'ouvrir.")
                .arg(format)
                .arg(kProjectFormat));
    return root;
}

// The bytes of each photo entry the records name, read once, within the
// memory budget, then all checked against their digests on Qt's pool; the
// first photo in the project's order that fails is named.
QHash<QString, QByteArray> photoBytes(zip_t *z, const std::vector<PhotoRecord> &records,
                                      const QHash<QString, EntryInfo> &entries, const ProjectLimits &limits,
                                      std::int64_t decorBytes)
{
    std::vector<const PhotoRecord *> unique;
    QSet<QString> named;
    std::int64_t total = decorBytes;
    for (const PhotoRecord &r : records) {
        if (named.contains(r.entry))
            continue;
        named.insert(r.entry);
        unique.push_back(&r);
        total += entries.value(r.entry).size;
    }
    if (total > limits.maxTotalBytes)
        throw Error(QCoreApplication::translate("project_file", "Le projet est trop grand pour être ouvert."));
    QHash<QString, QByteArray> bytesOf;
    for (const PhotoRecord *r : unique)
        bytesOf.insert(r->entry, readEntry(z, entries.value(r->entry), r->entry));
    const std::vector<bool> sound = QtConcurrent::blockingMapped<std::vector<bool>>(
        unique, [&bytesOf](const PhotoRecord *r) { return photoDigest(bytesOf.value(r->entry)) == r->digest; });
    for (std::size_t i = 0; i < unique.size(); ++i)
        if (!sound[i]) {
            const PhotoRecord &r = *unique[i];
            const QString name = r.photo.source.isEmpty() ? r.entry : QFileInfo(r.photo.source).fileName();
            throw Error(QCoreApplication::translate(
                            "project_file",
                            "La photo « %1 » du projet est endommagée : ses octets ne correspondent pas "
                            "à leur empreinte SHA-256.")
                            .arg(name));
        }
    return bytesOf;
}

// The decor's pictures, each entry once, in the order the description names them.
std::vector<const PictureRecord *> uniquePictures(const std::vector<PictureRecord> &pictures)
{
    std::vector<const PictureRecord *> out;
    QSet<QString> named;
    for (const PictureRecord &p : pictures)
        if (!named.contains(p.entry)) {
            named.insert(p.entry);
            out.push_back(&p);
        }
    return out;
}

// What messages call a picture of the decor: its file's name, or its entry's.
QString pictureName(const PictureRecord &p) { return p.source.isEmpty() ? p.entry : QFileInfo(p.source).fileName(); }

std::int64_t pictureBytesTotal(const std::vector<PictureRecord> &pictures, const QHash<QString, EntryInfo> &entries)
{
    std::int64_t total = 0;
    for (const PictureRecord *p : uniquePictures(pictures))
        total += entries.value(p->entry).size;
    return total;
}

// The pixels the pictures' headers claim, each within a photo's limits and
// all together within `budget`, before any is decoded.
void weighPictures(const std::vector<const PictureRecord *> &unique, const QHash<QString, QByteArray> &bytesOf,
                   std::int64_t budget)
{
    for (const PictureRecord *p : unique) {
        const QSize size = decorPictureClaimedSize(bytesOf.value(p->entry));
        if (!size.isValid())
            continue; // its decoder says why
        if (!limits::fits(size.width(), size.height(), limits::kMaxPhotoPixels))
            throw Error(QCoreApplication::translate("project_file", "Image de décor « %1 » : %2")
                            .arg(pictureName(*p), photoTooLargeMessage(size.width(), size.height())));
        budget -= std::int64_t(size.width()) * size.height();
        if (budget < 0)
            throw Error(
                QCoreApplication::translate("project_file",
                                            "Les images du décor du projet sont trop grandes pour être ouvertes avec "
                                            "ses photos."));
    }
}

// The decor's pictures: each entry read once, checked against its digest,
// weighed (weighPictures), then decoded on Qt's pool; the first picture in
// the description's order that fails is named.
void readPictures(zip_t *z, DecorRecord &record, const QHash<QString, EntryInfo> &entries, std::int64_t budget)
{
    const std::vector<const PictureRecord *> unique = uniquePictures(record.pictures);
    QHash<QString, QByteArray> bytesOf;
    for (const PictureRecord *p : unique)
        bytesOf.insert(p->entry, readEntry(z, entries.value(p->entry), p->entry));
    for (const PictureRecord *p : unique)
        if (photoDigest(bytesOf.value(p->entry)) != p->digest)
            throw Error(QCoreApplication::translate("project_file",
                                                    "L'image de décor « %1 » du projet est endommagée : ses octets ne "
                                                    "correspondent pas à leur empreinte SHA-256.")
                            .arg(pictureName(*p)));
    weighPictures(unique, bytesOf, budget);
    struct Decoded
    {
        QImage picture;
        std::exception_ptr failure;
    };
    const std::vector<Decoded> decoded =
        QtConcurrent::blockingMapped<std::vector<Decoded>>(unique, [&bytesOf](const PictureRecord *p) {
            Decoded out;
            try {
                out.picture = decodeDecorPicture(bytesOf.value(p->entry), pictureName(*p));
            } catch (...) {
                out.failure = std::current_exception();
            }
            return out;
        });
    QHash<QString, std::size_t> indexOf;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (decoded[i].failure)
            std::rethrow_exception(decoded[i].failure);
        indexOf.insert(unique[i]->entry, i);
    }
    // In the order of decorPictureBytes: the background's, then the layers'.
    std::size_t next = 0;
    const auto fill = [&](QByteArray &bytes, QImage &picture) {
        const QString &entry = record.pictures.at(next++).entry;
        bytes = bytesOf.value(entry);
        picture = decoded[indexOf.value(entry)].picture;
    };
    Background &background = record.decor.background;
    if (record.backgroundHasPicture)
        fill(background.image, background.picture);
    for (Layer &layer : record.decor.layers)
        if (auto *overlay = std::get_if<OverlayLayer>(&layer))
            fill(overlay->image, overlay->picture);
}

Project readFrom(zip_t *z, const ProjectLimits &limits, std::int64_t archiveBytes)
{
    const QHash<QString, EntryInfo> entries = checkedDirectory(z, limits, archiveBytes);
    const auto small = [&](const QString &name, std::int64_t most) {
        const auto it = entries.constFind(name);
        if (it == entries.cend())
            throw Error(damaged(QCoreApplication::translate("project_file", "« %1 » manque").arg(name)));
        if (it->size > most)
            throw Error(damaged(QCoreApplication::translate("project_file", "« %1 » est trop grand").arg(name)));
        return readEntry(z, *it, name);
    };
    if (small(kMimeEntry, kProjectMimeType.size()) != kProjectMimeType.toUtf8())
        throw Error(QCoreApplication::translate("project_file", "Ce fichier n'est pas un projet Mirale."));
    const QJsonObject root = descriptionOf(small(kJsonEntry, limits.maxJsonBytes));

    Project out;
    out.templateText = small(kTemplateEntry, kMaxTemplateFileBytes);
    TemplateData page;
    try {
        page = parseTemplate(out.templateText);
    } catch (const Error &) {
        throw Error(damaged(QCoreApplication::translate("project_file", "son template est incorrect")));
    }
    out.print = printFromJson(root.value(QStringLiteral("print")).toObject());
    out.extra = unknownOf(root, {"format", "photos", "generator", "decor"});
    keepUnknown(out.extra, root, "print", kPrintMembers);
    DecorRecord decor = decorFromJson(root.value(QStringLiteral("decor")),
                                      [&entries](const QString &entry) { return entries.contains(entry); });
    if (!decor.unknownMembers.isEmpty())
        out.extra.insert(QStringLiteral("decor"), decor.unknownMembers);

    std::vector<PhotoRecord> records;
    for (const auto &value : root.value(QStringLiteral("photos")).toArray())
        records.push_back(photoFromJson(value, entries));
    dropHidden(records);
    // What the photos and the decor's pictures will take in memory, before
    // any of them is read.
    const std::int64_t left = checkCells(records, page, limits.maxPixels);
    const QHash<QString, QByteArray> bytesOf =
        photoBytes(z, records, entries, limits, pictureBytesTotal(decor.pictures, entries));
    readPictures(z, decor, entries, decodeBitmaps(records, bytesOf, left));
    out.decor = std::move(decor.decor);
    out.images.reserve(records.size());
    for (PhotoRecord &r : records) {
        if (!r.bitmap) {
            r.photo.photo = bytesOf.value(r.entry);
            r.photo.digest = {r.photo.photo, r.digest}; // checked by photoBytes
        }
        out.images.push_back(std::move(r.photo));
    }
    return out;
}

// The archive opened by `open` with libzip's consistency checks. When only
// those fail, its directory read without them tells why, as far as it can:
// it is refused all the same, and nothing of it is read.
Project readArchive(const std::function<zip_t *(int flags)> &open, std::int64_t archiveBytes,
                    const ProjectLimits &limits)
{
    if (const Zip z{open(ZIP_CHECKCONS)})
        return readFrom(z.get(), limits, archiveBytes);
    const Zip loose{open(0)};
    if (!loose)
        throw Error(notAProject());
    (void)checkedDirectory(loose.get(), limits, archiveBytes);
    throw Error(
        damaged(QCoreApplication::translate("project_file", "son répertoire ne correspond pas à ses éléments")));
}

} // namespace

QString photoDigest(const QByteArray &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), std::size_t(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        throw Error(outOfMemoryMessage());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

bool writeProject(const QString &path, const TemplateModel &model, const PrintSettings &print, const QJsonObject &extra,
                  const Progress &progress, const std::atomic<bool> *stop)
{
    // Each photo's bytes (or its bitmap as PNG) and their digests, on all
    // cores: a placed photo's digest is mostly known already.
    std::vector<StoredPhoto> stored =
        QtConcurrent::blockingMapped<std::vector<StoredPhoto>>(model.images, [](const image &photo) {
            StoredPhoto s;
            s.bytes = photo.canBeFramed() ? photo.photo : pngOf(photo.bitmap);
            s.digest = photo.canBeFramed() ? photo.knownDigest() : QString();
            if (s.digest.isEmpty())
                s.digest = photoDigest(s.bytes);
            s.entry = QStringLiteral("photos/%1.%2")
                          .arg(s.digest, photo.canBeFramed() ? extensionOf(s.bytes) : QStringLiteral("png"));
            return s;
        });
    if (stop && *stop)
        return false;

    const std::vector<StoredPicture> pictures = storedPictures(model.decor);
    const QJsonObject root = over(extra, descriptionJson(model, print, stored, pictures));

    const QByteArray mime = kProjectMimeType.toUtf8(); // read at close()
    refuseNoFileToWrite(path); // named as the user named it; the archive checks its target too
    ZipWriter zip(writeTarget(path));
    zip.addStored(kMimeEntry, mime);
    zip.addBytes(kTemplateEntry, templateBytes(model), 6);
    zip.addBytes(kJsonEntry, QJsonDocument(root).toJson(QJsonDocument::Indented), 6);
    QSet<QString> added;
    for (const StoredPhoto &s : stored) {
        if (added.contains(s.entry))
            continue;
        added.insert(s.entry);
        zip.addStored(s.entry, s.bytes);
    }
    for (const StoredPicture &p : pictures) {
        if (added.contains(p.entry.entry))
            continue;
        added.insert(p.entry.entry);
        zip.addStored(p.entry.entry, p.bytes);
    }
    return zip.close(progress, stop);
}

Project readProject(const QString &path, const ProjectLimits &limits)
{
    QFile file;
    if (const QString problem = openRegularFile(file, path); !problem.isEmpty())
        throw Error(readErrorMessage(path, problem));
    const std::int64_t size = file.size();
    return readArchive(
        [&](int flags) -> zip_t * {
            // libzip takes a descriptor of its own and closes it.
            const int fd = ::dup(file.handle());
            if (fd < 0)
                throw Error(readErrorMessage(path, systemErrorReason(errno)));
            int code = 0;
            zip_t *z = zip_fdopen(fd, flags, &code);
            if (!z)
                ::close(fd);
            return z;
        },
        size, limits);
}

Project readProjectBytes(const QByteArray &archive, const ProjectLimits &limits)
{
    return readArchive(
        [&](int flags) -> zip_t * {
            zip_error_t error;
            zip_error_init(&error);
            zip_source_t *source =
                zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
            if (!source) {
                zip_error_fini(&error);
                throw Error(outOfMemoryMessage());
            }
            zip_t *z = zip_open_from_source(source, ZIP_RDONLY | flags, &error);
            zip_error_fini(&error);
            if (!z)
                zip_source_free(source);
            return z;
        },
        archive.size(), limits);
}

QString projectOpenFailure(const std::exception_ptr &failure)
{
    return QCoreApplication::translate("project_file", "Erreur à l'ouverture du projet !\n")
        + reasonOf(failure, openingProjectOutOfMemoryMessage());
}

} // namespace mirale
