// SPDX-License-Identifier: MIT
#include "io/package.h"

#include "io/file_write.h"
#include "model/error.h"
#include "model/limits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace mirale {

namespace {

// Photo pixels barely shrink above level 1 (a few per cent) while level 6
// costs several times the time; measured in bench_package.
constexpr int kBitmapLevel = 1;
constexpr int kIndexLevel = 6;

QString bitmapName(std::size_t index)
{
    return QStringLiteral("images/%1.bmp").arg(index);
}

std::size_t workerCount(std::size_t jobs)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(cores, jobs));
}

// A working-folder file. Unbuffered, so that a failed write (a full disk)
// shows here and not later, unseen, when Qt empties its buffer on closing.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) || f.write(bytes) != bytes.size())
        throw Error(writeErrorMessage(path, fileErrorReason(f.errorString())));
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw Error(writeErrorMessage(path, fileErrorReason(f.errorString())));
}

void resetFolder(const QString &dir)
{
    QDir d(dir);
    d.removeRecursively();
    if (!d.mkpath(QStringLiteral(".")))
        throw Error(QStringLiteral("Impossible de créer le dossier %1.").arg(dir));
}

// Encodes and deflates bitmaps on worker threads, a few entries ahead of the
// archive writer, which takes them in order. Memory stays at a few entries
// however many photos there are.
class BitmapPipeline
{
public:
    BitmapPipeline(const std::vector<image> &images, const QString &workDir)
        : m_images(images), m_workDir(workDir), m_slots(images.size())
    {
        const std::size_t threads = workerCount(images.size());
        m_window = threads + 1;
        for (std::size_t t = 0; t < threads && !images.empty(); ++t)
            m_workers.emplace_back([this] { run(); });
    }

    ~BitmapPipeline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
        m_workers.clear(); // joins
    }

    // Blocks until entry `index` is ready; `tick` keeps the caller's window alive meanwhile.
    DeflatedEntry take(std::size_t index, const std::function<void()> &tick)
    {
        std::unique_lock lock(m_mutex);
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(50),
                                   [&] { return m_slots[index].has_value() || m_error; })) {
            if (tick) {
                lock.unlock();
                tick();
                lock.lock();
            }
        }
        if (!m_slots[index])
            std::rethrow_exception(m_error);
        DeflatedEntry entry = std::move(*m_slots[index]);
        m_slots[index].reset();
        m_taken = index + 1;
        m_changed.notify_all();
        return entry;
    }

private:
    void run()
    {
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_cancelled || m_error || m_next < m_taken + m_window; });
                if (m_cancelled || m_error || m_next >= m_images.size())
                    return;
                index = m_next++;
            }
            try {
                DeflatedEntry entry = encode(index);
                std::lock_guard lock(m_mutex);
                m_slots[index] = std::move(entry);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
            }
            m_changed.notify_all();
        }
    }

    DeflatedEntry encode(std::size_t index) const
    {
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        if (!m_images[index].bitmap.save(&buffer, "BMP"))
            throw Error(QStringLiteral("Impossible d'enregistrer l'image %1 en BMP.").arg(index));
        writeFile(QDir(m_workDir).filePath(bitmapName(index)), bmp);
        return deflateRaw(bmp, kBitmapLevel);
    }

    const std::vector<image> &m_images;
    const QString m_workDir;
    std::vector<std::optional<DeflatedEntry>> m_slots;
    std::size_t m_window = 1;
    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    bool m_cancelled = false;
    std::exception_ptr m_error;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::jthread> m_workers; // last: joined before the rest goes
};

QImage decodeBitmap(const QByteArray &bytes, const QString &name)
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
        throw Error(QStringLiteral("L'image %1 n'est pas un fichier BMP lisible.").arg(name));
    if (!limits::fits(size.width(), size.height(), limits::kMaxBmpPixels))
        throw Error(QStringLiteral("L'image %1 est trop grande (%2 x %3).").arg(name).arg(size.width()).arg(size.height()));
    // Qt's own cap (256 MB) is below ours: a bitmap this program exported
    // from a large cell must read back.
    reader.setAllocationLimit(int(limits::kMaxBmpPixels * 4 / (1024 * 1024)) + 1);
    // Qt's reader fills the image it is given when the size and format fit:
    // rows missing from a bitmap cut short then stay black instead of holding
    // whatever the memory held before.
    QImage img(size, QImage::Format_RGB32);
    if (img.isNull())
        throw Error(QStringLiteral("Mémoire insuffisante pour l'image %1.").arg(name));
    img.fill(Qt::black);
    if (!reader.read(&img) || img.isNull())
        throw Error(QStringLiteral("L'image %1 n'est pas un fichier BMP lisible.").arg(name));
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

QString packageDataFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        throw Error(QStringLiteral("Impossible de créer le dossier de travail %1.").arg(dir));
    return dir;
}

QString workingFolder()
{
    return packageDataFolder() + QStringLiteral("/export");
}

QString temporaryArchive()
{
    return packageDataFolder() + QStringLiteral("/export.me");
}

QByteArray formatIndex(const std::vector<image> &images)
{
    QByteArray out;
    for (const image &im : images)
        out += QByteArray::number(im.hautGauche.x()) + '|' + QByteArray::number(im.hautGauche.y()) + '|'
               + QByteArray::number(im.basdroit.x()) + '|' + QByteArray::number(im.basdroit.y()) + "\r\n";
    return out;
}

std::vector<Rectangle> parseIndex(const QByteArray &text)
{
    QByteArray normalised = text;
    normalised.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lines = normalised.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line's own terminator
    std::vector<Rectangle> out;
    out.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('|');
        int v[4] = {};
        bool ok = fields.size() >= 4;
        for (int f = 0; ok && f < 4; ++f)
            v[f] = fields[f].toInt(&ok, 10);
        if (!ok)
            throw Error(QStringLiteral("La ligne %1 de images.txt est incorrecte : « %2 ».")
                            .arg(i + 1)
                            .arg(QString::fromLatin1(lines[i].left(80))));
        out.push_back({TPoint(v[0], v[1]), TPoint(v[2], v[3])});
    }
    return out;
}

void exportPackage(const std::vector<image> &images, const QString &workDir, const QString &archivePath,
                   const Progress &progress)
{
    resetFolder(workDir);
    if (!QDir(workDir).mkpath(QStringLiteral("images")))
        throw Error(QStringLiteral("Impossible de créer le dossier %1/images.").arg(workDir));
    const QByteArray index = formatIndex(images);
    writeFile(QDir(workDir).filePath(QStringLiteral("images.txt")), index);

    ZipWriter zip(archivePath);
    zip.addBytes(QStringLiteral("images.txt"), index, kIndexLevel);
    BitmapPipeline pipeline(images, workDir);
    double done = 0;
    const std::function<void()> tick = [&] {
        if (progress)
            progress(done);
    };
    for (std::size_t i = 0; i < images.size(); ++i)
        zip.addDeflated(bitmapName(i), [&pipeline, &tick, i] { return pipeline.take(i, tick); });
    zip.close([&](double f) {
        done = f;
        tick();
    });
}

std::vector<image> importPackage(const QString &archivePath, const QString &workDir, const Progress &progress,
                                 const ExtractLimits &limits)
{
    if (!QFileInfo(archivePath).isFile())
        throw Error(QStringLiteral("Le fichier %1 est introuvable.").arg(archivePath));
    QDir(workDir).removeRecursively();

    // Bitmaps are decoded from the bytes just inflated, on the worker that
    // inflated them, while the files are still written to the working folder.
    struct Decoded
    {
        QImage bitmap;
        std::exception_ptr error;
    };
    std::map<std::size_t, Decoded> decoded;
    std::mutex mutex;
    EntryHandler handler;
    handler.wants = [](const QString &path) { return bitmapIndex(path).has_value(); };
    handler.use = [&](const QString &path, const QByteArray &bytes) {
        Decoded d;
        try {
            d.bitmap = decodeBitmap(bytes, path);
        } catch (...) {
            // Only a bitmap the index names may fail the import.
            d.error = std::current_exception();
        }
        std::lock_guard lock(mutex);
        decoded[*bitmapIndex(path)] = std::move(d);
    };
    extractArchive(archivePath, workDir, limits, progress, handler);

    QFile indexFile(QDir(workDir).filePath(QStringLiteral("images.txt")));
    if (!indexFile.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Le paquet ne contient pas images.txt."));
    const std::vector<Rectangle> rects = parseIndex(indexFile.readAll());

    // Report the first failing line.
    std::vector<image> out(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto found = decoded.find(i);
        if (found == decoded.end())
            throw Error(QStringLiteral("L'image %1 manque dans le paquet.").arg(bitmapName(i)));
        if (found->second.error)
            std::rethrow_exception(found->second.error);
        out[i] = {std::move(found->second.bitmap), rects[i].hautGauche, rects[i].basdroit};
    }
    return out;
}

void copyPackage(const QString &source, const QString &dest)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossible de lire %1 (%2).").arg(source, fileErrorReason(in.errorString())));
    CheckedSaveFile out(dest);
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        out.write(chunk);
    if (in.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Impossible de lire %1 (%2).").arg(source, fileErrorReason(in.errorString())));
    out.commit();
}

} // namespace mirale
