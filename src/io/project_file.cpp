// SPDX-License-Identifier: MIT
#include "io/project_file.h"

#include "formats/photo_format.h"
#include "io/file_read.h"
#include "io/file_write.h"
#include "io/template_file.h"
#include "model/error.h"
#include "model/limits.h"
#include "photos/photo_placement.h"

#include <QBuffer>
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

#include <cerrno>
#include <cmath>
#include <memory>

#include <unistd.h>

namespace mirale {

namespace {

const QString kMimeEntry = QStringLiteral("mimetype");
const QString kTemplateEntry = QStringLiteral("template.tm");
const QString kJsonEntry = QStringLiteral("project.json");

QString damaged(const QString &why) { return QStringLiteral("Le projet est endommagé : %1.").arg(why); }

QString subsamplingText(ChromaSubsampling s)
{
    return s == ChromaSubsampling::Yuv444 ? QStringLiteral("4:4:4") : QStringLiteral("4:2:0");
}

QString extensionOf(const QByteArray &bytes)
{
    switch (photoFormatOf(bytes)) {
    case PhotoFormat::Jpeg:
        return QStringLiteral("jpg");
    case PhotoFormat::Heif:
        return QStringLiteral("heic");
    case PhotoFormat::Png:
        return QStringLiteral("png");
    case PhotoFormat::WebP:
        return QStringLiteral("webp");
    case PhotoFormat::Tiff:
        return QStringLiteral("tif");
    case PhotoFormat::Unknown:
        break;
    }
    return QStringLiteral("bin");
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
        throw Error(QStringLiteral("Impossible d'enregistrer les pixels d'une photo."));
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
QHash<QString, EntryInfo> checkedDirectory(zip_t *z, const ProjectLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count < 0 || count > limits.maxEntries)
        throw Error(damaged(QStringLiteral("trop d'éléments")));
    QHash<QString, EntryInfo> out;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD))
            throw Error(damaged(QStringLiteral("élément illisible")));
        const QString name = QString::fromUtf8(st.name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw Error(damaged(QStringLiteral("élément chiffré « %1 »").arg(name)));
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            throw Error(damaged(QStringLiteral("compression inconnue pour « %1 »").arg(name)));
        if (st.size > zip_uint64_t(limits.maxTotalBytes))
            throw Error(QStringLiteral("Le projet est trop grand pour être ouvert."));
        // Deflate cannot compress beyond about 1032:1; more is a bomb.
        if (st.comp_method == ZIP_CM_DEFLATE
            && double(st.size) > 1100.0 * double(std::max<zip_uint64_t>(st.comp_size, 1)))
            throw Error(damaged(QStringLiteral("« %1 » se décompresse trop loin").arg(name)));
        if (out.contains(name))
            throw Error(damaged(QStringLiteral("« %1 » y est deux fois").arg(name)));
        if (i == 0 && name != kMimeEntry)
            throw Error(QStringLiteral("Ce fichier n'est pas un projet Mirale."));
        out.insert(name, {zip_uint64_t(i), std::int64_t(st.size)});
    }
    if (out.isEmpty())
        throw Error(QStringLiteral("Ce fichier n'est pas un projet Mirale."));
    return out;
}

// One entry's bytes, read whole into memory; libzip checks its CRC.
QByteArray readEntry(zip_t *z, const EntryInfo &entry, const QString &name)
{
    QByteArray bytes(qsizetype(entry.size), Qt::Uninitialized);
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(z, entry.index, 0));
    if (!file)
        throw Error(
            damaged(QStringLiteral("« %1 » illisible (%2)").arg(name, QString::fromLocal8Bit(zip_strerror(z)))));
    qsizetype used = 0;
    while (used < bytes.size()) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + used, zip_uint64_t(bytes.size() - used));
        if (got < 0)
            throw Error(damaged(QStringLiteral("« %1 » illisible (%2)")
                                    .arg(name, QString::fromLocal8Bit(zip_file_strerror(file.get())))));
        if (got == 0)
            break;
        used += qsizetype(got);
    }
    char extra;
    if (used != bytes.size() || zip_fread(file.get(), &extra, 1) != 0)
        throw Error(damaged(QStringLiteral("« %1 » n'a pas la taille annoncée").arg(name)));
    return bytes;
}

int intIn(const QJsonValue &v, int low, int high, const QString &what)
{
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || d != std::floor(d) || d < low || d > high)
        throw Error(damaged(QStringLiteral("valeur incorrecte pour %1").arg(what)));
    return int(d);
}

double realIn(const QJsonValue &v, double low, double high, const QString &what)
{
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !(d >= low && d <= high))
        throw Error(damaged(QStringLiteral("valeur incorrecte pour %1").arg(what)));
    return d;
}

PrintSettings printFromJson(const QJsonObject &o)
{
    PrintSettings print;
    print.jpeg.dotsPerInch = intIn(o.value(QStringLiteral("dotsPerInch")), limits::kMinDotsPerInch,
                                   limits::kMaxDotsPerInch, QStringLiteral("la résolution"));
    print.jpeg.quality = intIn(o.value(QStringLiteral("quality")), limits::kMinQuality, limits::kMaxQuality,
                               QStringLiteral("la qualité"));
    const QString sub = o.value(QStringLiteral("subsampling")).toString();
    if (sub != QStringLiteral("4:2:0") && sub != QStringLiteral("4:4:4"))
        throw Error(damaged(QStringLiteral("valeur incorrecte pour le sous-échantillonnage")));
    print.jpeg.subsampling = sub == QStringLiteral("4:4:4") ? ChromaSubsampling::Yuv444 : ChromaSubsampling::Yuv420;
    const QJsonValue smooth = o.value(QStringLiteral("smoothing"));
    if (!smooth.isBool())
        throw Error(damaged(QStringLiteral("valeur incorrecte pour le lissage")));
    print.resampling = smooth.toBool() ? Resampling::Smooth : Resampling::Plain;
    print.minimumDotsPerInch = intIn(o.value(QStringLiteral("minimumDotsPerInch")), limits::kMinDotsPerInch,
                                     limits::kMaxDotsPerInch, QStringLiteral("la résolution minimale"));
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
        throw Error(damaged(QStringLiteral("photo mal décrite")));
    int side[4];
    for (int k = 0; k < 4; ++k)
        side[k] = intIn(rect[k], -limits::kMaxSide, limits::kMaxSide, QStringLiteral("le rectangle d'une photo"));
    PhotoRecord r;
    r.photo.hautGauche = TPoint(side[0], side[1]);
    r.photo.basdroit = TPoint(side[2], side[3]);
    r.entry = o.value(QStringLiteral("file")).toString();
    r.digest = o.value(QStringLiteral("sha256")).toString();
    const QRegularExpressionMatch m = entryName.match(r.entry);
    if (!m.hasMatch() || m.captured(1) != r.digest || !entries.contains(r.entry))
        throw Error(damaged(QStringLiteral("photo introuvable « %1 »").arg(r.entry)));
    r.bitmap = o.value(QStringLiteral("bitmap")).toBool(false);
    if (!r.bitmap) {
        r.photo.source = o.value(QStringLiteral("source")).toString();
        const QJsonObject f = o.value(QStringLiteral("framing")).toObject();
        r.photo.framing.zoom =
            realIn(f.value(QStringLiteral("zoom")), 1.0, kMaxFramingZoom, QStringLiteral("le cadrage"));
        r.photo.framing.x = realIn(f.value(QStringLiteral("x")), 0.0, 1.0, QStringLiteral("le cadrage"));
        r.photo.framing.y = realIn(f.value(QStringLiteral("y")), 0.0, 1.0, QStringLiteral("le cadrage"));
    }
    return r;
}

QImage bitmapFromPng(const QByteArray &png, const QString &entry)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!limits::fits(size.width(), size.height(), limits::kMaxBmpPixels))
        throw Error(damaged(QStringLiteral("image « %1 » trop grande").arg(entry)));
    QImage out = reader.read();
    if (out.isNull())
        throw Error(damaged(QStringLiteral("image « %1 » illisible").arg(entry)));
    return out.convertToFormat(QImage::Format_RGB32);
}

Project readFrom(zip_t *z, const ProjectLimits &limits)
{
    const QHash<QString, EntryInfo> entries = checkedDirectory(z, limits);
    const auto small = [&](const QString &name, std::int64_t most) {
        const auto it = entries.constFind(name);
        if (it == entries.cend())
            throw Error(damaged(QStringLiteral("« %1 » manque").arg(name)));
        if (it->size > most)
            throw Error(damaged(QStringLiteral("« %1 » est trop grand").arg(name)));
        return readEntry(z, *it, name);
    };
    if (small(kMimeEntry, kProjectMimeType.size()) != kProjectMimeType.toUtf8())
        throw Error(QStringLiteral("Ce fichier n'est pas un projet Mirale."));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(small(kJsonEntry, limits.maxJsonBytes), &parseError);
    if (!doc.isObject())
        throw Error(damaged(QStringLiteral("description illisible (%1)").arg(parseError.errorString())));
    const QJsonObject root = doc.object();
    const int format = intIn(root.value(QStringLiteral("format")), 1, 1 << 30, QStringLiteral("le format"));
    if (format > kProjectFormat)
        throw Error(QStringLiteral("Ce projet a été enregistré par une version plus récente de Mirale (format %1, "
                                   "celle-ci lit le format %2) : mettez Mirale à jour pour l'ouvrir.")
                        .arg(format)
                        .arg(kProjectFormat));

    Project out;
    out.templateText = small(kTemplateEntry, kMaxTemplateFileBytes);
    try {
        (void)parseTemplate(out.templateText);
    } catch (const Error &) {
        throw Error(damaged(QStringLiteral("son template est incorrect")));
    }
    out.print = printFromJson(root.value(QStringLiteral("print")).toObject());
    out.extra = root;
    out.extra.remove(QStringLiteral("format"));
    out.extra.remove(QStringLiteral("print"));
    out.extra.remove(QStringLiteral("photos"));
    out.extra.remove(QStringLiteral("generator"));

    const QJsonArray photos = root.value(QStringLiteral("photos")).toArray();
    std::vector<PhotoRecord> records;
    records.reserve(std::size_t(photos.size()));
    std::int64_t total = 0;
    QSet<QString> counted;
    for (const auto &value : photos) {
        records.push_back(photoFromJson(value, entries));
        if (!counted.contains(records.back().entry)) {
            counted.insert(records.back().entry);
            total += entries.value(records.back().entry).size;
        }
    }
    if (total > limits.maxTotalBytes)
        throw Error(QStringLiteral("Le projet est trop grand pour être ouvert."));

    // Each stored photo read once, then all checked against their digests
    // on Qt's pool; the first photo in the project's order that fails is named.
    QHash<QString, QByteArray> bytesOf;
    std::vector<const PhotoRecord *> unique;
    for (const PhotoRecord &r : records) {
        if (bytesOf.contains(r.entry))
            continue;
        bytesOf.insert(r.entry, readEntry(z, entries.value(r.entry), r.entry));
        unique.push_back(&r);
    }
    const std::vector<bool> sound = QtConcurrent::blockingMapped<std::vector<bool>>(
        unique, [&bytesOf](const PhotoRecord *r) { return photoDigest(bytesOf.value(r->entry)) == r->digest; });
    for (std::size_t i = 0; i < unique.size(); ++i)
        if (!sound[i]) {
            const PhotoRecord &r = *unique[i];
            const QString name = r.photo.source.isEmpty() ? r.entry : QFileInfo(r.photo.source).fileName();
            throw Error(QStringLiteral("La photo « %1 » du projet est endommagée : ses octets ne correspondent pas "
                                       "à leur empreinte SHA-256.")
                            .arg(name));
        }
    for (PhotoRecord &r : records) {
        if (r.bitmap)
            r.photo.bitmap = bitmapFromPng(bytesOf.value(r.entry), r.entry);
        else {
            r.photo.photo = bytesOf.value(r.entry);
            r.photo.digest = {r.photo.photo, r.digest}; // checked above
        }
        out.images.push_back(std::move(r.photo));
    }
    return out;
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

    QJsonObject root = extra;
    root.insert(QStringLiteral("format"), kProjectFormat);
    root.insert(QStringLiteral("generator"), QStringLiteral("Mirale " MIRALE_VERSION));
    root.insert(QStringLiteral("print"), printJson(print));
    QJsonArray photos;
    for (std::size_t i = 0; i < model.images.size(); ++i)
        photos.append(photoJson(model.images[i], stored[i]));
    root.insert(QStringLiteral("photos"), photos);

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
    return zip.close(progress, stop);
}

Project readProject(const QString &path, const ProjectLimits &limits)
{
    QFile file;
    if (const QString problem = openRegularFile(file, path); !problem.isEmpty())
        throw Error(readErrorMessage(path, problem));
    // libzip takes a descriptor of its own and closes it.
    const int fd = ::dup(file.handle());
    if (fd < 0)
        throw Error(readErrorMessage(path, systemErrorReason(errno)));
    int code = 0;
    Zip z(zip_fdopen(fd, ZIP_CHECKCONS, &code));
    if (!z) {
        ::close(fd);
        throw Error(QStringLiteral("Ce fichier n'est pas un projet Mirale."));
    }
    return readFrom(z.get(), limits);
}

Project readProjectBytes(const QByteArray &archive, const ProjectLimits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source)
        throw Error(outOfMemoryMessage());
    Zip z(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!z) {
        zip_source_free(source);
        throw Error(QStringLiteral("Ce fichier n'est pas un projet Mirale."));
    }
    return readFrom(z.get(), limits);
}

QString projectOpenFailure(const std::exception_ptr &failure)
{
    return QStringLiteral("Erreur à l'ouverture du projet !\n") + reasonOf(failure, openingProjectOutOfMemoryMessage());
}

} // namespace mirale
