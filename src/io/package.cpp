// SPDX-License-Identifier: MIT
#include "io/package.h"

#include "formats/decode_budget.h"
#include "io/background_jobs.h"
#include "io/file_read.h"
#include "io/file_write.h"
#include "io/template_file.h"
#include "model/error.h"
#include "model/limits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace mirale {

namespace {

// Photo pixels barely shrink above level 1 (a few per cent) while level 6
// costs several times the time; measured in bench_package.
constexpr int kBitmapLevel = 1;
constexpr int kIndexLevel = 6;

QString bitmapName(std::size_t index) { return QStringLiteral("images/%1.bmp").arg(index); }

// Empties `dir` for a new package, or creates it. A symbolic link (or a
// file) found there is removed itself: whatever it points to is never
// touched, nor written through.
void resetFolder(const QString &dir)
{
    const QFileInfo info(dir);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        if (!QFile::remove(dir))
            throw Error(QCoreApplication::translate("package", "Impossible de supprimer %1.").arg(dir));
    } else {
        QDir(dir).removeRecursively();
    }
    if (!QDir(dir).mkpath(QStringLiteral(".")))
        throw Error(QCoreApplication::translate("package", "Impossible de créer le dossier %1.").arg(dir));
}

// One bitmap entry of a package: written to the working folder as BMP and
// deflated for the archive. Runs on a worker thread.
DeflatedEntry encodeBitmap(const image &photo, std::size_t index, const QString &workDir)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!photo.bitmap.save(&buffer, "BMP"))
        throw Error(QCoreApplication::translate("package", "Impossible d'enregistrer l'image %1 en BMP.").arg(index));
    writeWorkingFile(QDir(workDir).filePath(bitmapName(index)), bmp);
    return deflateRaw(bmp, kBitmapLevel);
}

// What a bitmap's headers claim, read before anything is allocated. Only the
// layouts Qt reads are accepted.
struct BitmapClaim
{
    std::int64_t dataBytes; // from the pixel offset to the end of the file
    std::int64_t needed; // bytes an uncompressed bitmap of this size holds; -1 when compressed
};

std::optional<BitmapClaim> bitmapClaim(const QByteArray &bytes, const QSize &size)
{
    if (bytes.size() < 26)
        return std::nullopt;
    const char *p = bytes.constData();
    const std::int64_t offset = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) { // OS/2: no compression field
        bits = qFromLittleEndian<quint16>(p + 24);
    } else if (headerSize >= 40 && bytes.size() >= 34) {
        bits = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
    } else {
        return std::nullopt;
    }
    const BitmapClaim claim{std::max<std::int64_t>(0, bytes.size() - offset), -1};
    constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    if ((compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4))
        return claim;
    const bool plain =
        compression == kRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool fields = (compression == kBitFields || compression == kAlphaBitFields) && (bits == 16 || bits == 32);
    if (!plain && !fields)
        return std::nullopt;
    const std::int64_t stride = (std::int64_t(size.width()) * bits + 31) / 32 * 4;
    return BitmapClaim{claim.dataBytes, stride * size.height()};
}

// Refuses a bitmap whose header claims far more pixels than its bytes can
// hold, before anything of that size is allocated, and takes its share of
// the import's budget. A bitmap cut short a little still reads (the missing
// rows black); one holding less than half its rows and missing over 4 KiB
// is a lie, since its decoded image would be mostly made of nothing. RLE
// codes at most 255 pixels in two bytes.
void checkClaim(const QByteArray &bytes, const QSize &size, const QString &name, std::atomic<std::int64_t> &budget)
{
    const std::optional<BitmapClaim> claim = bitmapClaim(bytes, size);
    if (!claim)
        throw Error(QCoreApplication::translate("package", "L'image %1 n'est pas un fichier BMP lisible.").arg(name));
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    const bool truthful = claim->needed < 0
        ? pixels <= 128 * claim->dataBytes + 65536
        : claim->needed - claim->dataBytes <= 4096 || claim->dataBytes * 2 >= claim->needed;
    if (!truthful)
        throw Error(QCoreApplication::translate(
                        "package", "L'image %1 annonce %2 x %3 pixels mais ne contient que %4 octets de données.")
                        .arg(name)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(claim->dataBytes));
    if (budget.fetch_sub(pixels) < pixels)
        throw Error(QCoreApplication::translate("package",
                                                "Les images du paquet sont trop grandes pour être ouvertes ensemble."));
}

QImage decodeBitmap(const QByteArray &bytes, const QString &name, std::atomic<std::int64_t> &budget)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoTransform(false);
    // The header alone tells the size: refuse an absurd one before decoding.
    QSize size = reader.size();
    if (size.height() < 0 && size.height() != std::numeric_limits<int>::min())
        size.setHeight(-size.height()); // a top-down bitmap
    if (!size.isValid())
        throw Error(QCoreApplication::translate("package", "L'image %1 n'est pas un fichier BMP lisible.").arg(name));
    if (!limits::fits(size.width(), size.height(), limits::kMaxBmpPixels))
        throw Error(QCoreApplication::translate("package", "L'image %1 est trop grande (%2 x %3).")
                        .arg(name)
                        .arg(size.width())
                        .arg(size.height()));
    checkClaim(bytes, size, name, budget);
    // While it decodes, the bitmap takes its share of the budget the photo
    // decoders share: its picture, and Qt's own picture of palette indexes
    // first for a bitmap of 8 bits or fewer a pixel.
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    const DecoderMemory memory(pixels * 4 + (reader.imageFormat() == QImage::Format_RGB32 ? 0 : pixels),
                               QCoreApplication::translate("package", "L'image %1 est trop grande (%2 x %3).")
                                   .arg(name)
                                   .arg(size.width())
                                   .arg(size.height()));
    // Qt's own cap (256 MB) is below ours, and raised once for the process
    // (io/image_readers.h): a bitmap this program exported from a large
    // cell must read back.
    // Qt's reader fills the image it is given when the size and format fit:
    // rows missing from a bitmap cut short then stay black instead of holding
    // whatever the memory held before.
    QImage img(size, QImage::Format_RGB32);
    if (img.isNull())
        throw Error(packageImageOutOfMemoryMessage(name));
    img.fill(Qt::black);
    if (!reader.read(&img) || img.isNull())
        throw Error(QCoreApplication::translate("package", "L'image %1 n'est pas un fichier BMP lisible.").arg(name));
    if (img.format() != QImage::Format_RGB32)
        img.convertTo(QImage::Format_RGB32);
    return img;
}

// The index N of "images/N.bmp", written as bitmapName() writes it.
std::optional<std::size_t> bitmapIndex(const QString &path)
{
    if (!path.startsWith(QLatin1String("images/")) || !path.endsWith(QLatin1String(".bmp")))
        return std::nullopt;
    bool ok = false;
    const qulonglong n = QStringView(path).sliced(7, path.size() - 11).toULongLong(&ok, 10);
    if (!ok || bitmapName(std::size_t(n)) != path)
        return std::nullopt;
    return std::size_t(n);
}

} // namespace

namespace {

const QString kEditorPlacePrefix = QStringLiteral("editor");

// The data folder's path, or an error when the user's home is unknown: Qt
// would then build it from the root ("//.local/share/...").
QString dataFolderPath()
{
    const bool givenByEnvironment =
        !QStandardPaths::isTestModeEnabled() && QDir::isAbsolutePath(qEnvironmentVariable("XDG_DATA_HOME"));
    if (qEnvironmentVariableIsEmpty("HOME") && !givenByEnvironment)
        throw Error(
            QCoreApplication::translate("package",
                                        "Le dossier personnel est inconnu (la variable HOME n'est pas définie) : "
                                        "impossible de choisir le dossier de travail."));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!QDir::isAbsolutePath(dir))
        throw Error(QCoreApplication::translate("package", "Impossible de créer le dossier de travail %1.").arg(dir));
    return dir;
}

} // namespace

QString packageDataFolder()
{
    QString dir = dataFolderPath();
    if (!QDir().mkpath(dir))
        throw Error(QCoreApplication::translate("package", "Impossible de créer le dossier de travail %1.").arg(dir));
    return dir;
}

std::unique_ptr<WorkingPlace> editorWorkingPlace()
{
    return std::make_unique<WorkingPlace>(packageDataFolder(), kEditorPlacePrefix);
}

void removeStaleEditorPlaces()
{
    try {
        const QString dir = dataFolderPath();
        if (QFileInfo(dir).isDir())
            WorkingPlace::removeStale(dir, kEditorPlacePrefix);
    } catch (const Error &) {
        // No data folder: nothing was left there.
    }
}

QByteArray formatIndex(const std::vector<image> &images)
{
    QByteArray out;
    for (const image &im : images)
        out += QByteArray::number(im.hautGauche.x()) + '|' + QByteArray::number(im.hautGauche.y()) + '|'
            + QByteArray::number(im.basdroit.x()) + '|' + QByteArray::number(im.basdroit.y()) + "\r\n";
    return out;
}

std::vector<Rectangle> parseIndex(const QByteArray &bytes)
{
    // Read as a template is: an optional byte-order mark, and each field a
    // number by the template's rule.
    QString text = decodeTemplateText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line's own terminator
    std::vector<Rectangle> out;
    out.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QStringView> fields = QStringView(lines[i]).split(QLatin1Char('|'));
        int v[4] = {};
        bool ok = fields.size() >= 4;
        for (int f = 0; ok && f < 4; ++f) {
            const std::optional<std::int32_t> value = parseTemplateInteger(fields[f]);
            ok = value.has_value();
            v[f] = value.value_or(0);
        }
        if (!ok)
            throw Error(QCoreApplication::translate("package", "La ligne %1 de images.txt est incorrecte : « %2 ».")
                            .arg(i + 1)
                            .arg(lines[i].left(80)));
        out.push_back({TPoint(v[0], v[1]), TPoint(v[2], v[3])});
    }
    return out;
}

void exportPackage(const std::vector<image> &images, const QString &workDir, const QString &archivePath,
                   const Progress &progress)
{
    resetFolder(workDir);
    if (!QDir(workDir).mkpath(QStringLiteral("images")))
        throw Error(QCoreApplication::translate("package", "Impossible de créer le dossier %1/images.").arg(workDir));
    const QByteArray index = formatIndex(images);
    writeWorkingFile(QDir(workDir).filePath(QStringLiteral("images.txt")), index);

    ZipWriter zip(archivePath);
    zip.addBytes(QStringLiteral("images.txt"), index, kIndexLevel);
    // The bitmaps are encoded and deflated on Qt's thread pool, one more
    // entry ahead of the archive writer than the pool has threads; the
    // writer takes them in order, and each one taken starts the next: memory
    // stays at a few entries however many photos there are.
    const std::size_t ahead = std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount())) + 1;
    std::vector<QFuture<DeflatedEntry>> entries(images.size());
    const auto start = [&](std::size_t i) {
        if (i < entries.size())
            entries[i] = QtConcurrent::run([&images, &workDir, i] { return encodeBitmap(images[i], i, workDir); });
    };
    // However the export ends, no entry is still being made from `images`.
    const auto waitForEntries = qScopeGuard([&entries] { cancelAndWait(entries); });
    for (std::size_t i = 0; i < ahead; ++i)
        start(i);
    for (std::size_t i = 0; i < images.size(); ++i)
        zip.addDeflated(bitmapName(i), [&entries, &start, ahead, i] {
            DeflatedEntry entry = takeResult(entries[i]);
            start(i + ahead);
            return entry;
        });
    zip.close(progress);
}

std::vector<image> importPackage(const QString &archivePath, const QString &workDir, const Progress &progress,
                                 const ExtractLimits &limits)
{
    // Opened before the working folder is emptied: a package kept inside it
    // is still read whole, through its open file, once its name is gone.
    const ZipArchiveFile archive(archivePath);
    resetFolder(workDir);

    // "images.txt" is unpacked first and read from the bytes just inflated,
    // never from the folder; then only the bitmaps it names are unpacked and
    // decoded, on the worker that inflated them. Nothing else of the archive
    // is inflated, nor written to the working folder.
    const QString indexName = QStringLiteral("images.txt");
    std::optional<std::vector<Rectangle>> rects;
    struct Decoded
    {
        QImage bitmap;
        std::exception_ptr error;
    };
    std::map<std::size_t, Decoded> decoded;
    std::mutex mutex;
    std::atomic<std::int64_t> budget{limits.maxDecodedPixels};
    EntryHandler handler;
    handler.first = [&](const QString &path) { return path == indexName; };
    handler.wants = [&](const QString &path) {
        if (path == indexName)
            return true;
        const std::optional<std::size_t> n = bitmapIndex(path);
        return n && rects && *n < rects->size();
    };
    handler.use = [&](const QString &path, const QByteArray &bytes) {
        if (path == indexName) {
            rects = parseIndex(bytes);
            return;
        }
        Decoded d;
        try {
            d.bitmap = decodeBitmap(bytes, path, budget);
        } catch (...) {
            // The first failing line is reported, once all is unpacked.
            d.error = std::current_exception();
        }
        std::lock_guard lock(mutex);
        decoded[*bitmapIndex(path)] = std::move(d);
    };
    extractArchive(archive, workDir, limits, progress, handler);

    if (!rects)
        throw Error(QCoreApplication::translate("package", "Le paquet ne contient pas images.txt."));
    std::vector<image> out(rects->size());
    for (std::size_t i = 0; i < rects->size(); ++i) {
        const auto found = decoded.find(i);
        if (found == decoded.end())
            throw Error(QCoreApplication::translate("package", "L'image %1 manque dans le paquet.").arg(bitmapName(i)));
        if (found->second.error)
            std::rethrow_exception(found->second.error);
        out[i] = {std::move(found->second.bitmap), (*rects)[i].hautGauche, (*rects)[i].basdroit};
    }
    return out;
}

QString importFailure(const std::exception_ptr &failure)
{
    return QCoreApplication::translate("package", "Erreur à l'import !\n") + reasonOf(failure);
}

QString exportFailure(const std::exception_ptr &failure)
{
    return QCoreApplication::translate("package", "Erreur à l'export !\n") + reasonOf(failure);
}

void copyPackage(const QString &source, const QString &dest)
{
    QFile in;
    if (const QString problem = openRegularFile(in, source); !problem.isEmpty())
        throw Error(readErrorMessage(source, problem));
    CheckedSaveFile out(dest);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            throw Error(readErrorMessage(source, fileErrorReason(in.errorString())));
        if (got == 0)
            break;
        out.write(chunk.constData(), got);
    }
    out.commit();
}

} // namespace mirale
