// SPDX-License-Identifier: MIT
#include "io/zip_archive.h"

#include "io/background_jobs.h"
#include "io/file_read.h"
#include "io/file_write.h"
#include "io/working_place.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirale {

namespace {

// Why libzip failed, in French when the system said why (a full disk, a
// read error of the disk...), else in libzip's words.
QString libzipReason(zip_error_t *error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return systemErrorReason(zip_error_code_system(error));
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

struct ZipFileDeleter
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// What libzip reads an archive through: the descriptor opened once, read by
// position (pread), so that the handles of several threads share it without
// sharing a file offset. Each handle has its own source and its own place.
struct PositionalSource
{
    std::shared_ptr<const QFile> file;
    zip_uint64_t size = 0;
    zip_uint64_t offset = 0;
    zip_error_t error{};

    static zip_int64_t callback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *self = static_cast<PositionalSource *>(userdata);
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, -1);
        case ZIP_SOURCE_OPEN:
            self->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // The size seen at the open is the archive's: a file that grows
            // meanwhile is not read further.
            const zip_uint64_t room = self->offset < self->size ? self->size - self->offset : 0;
            const std::size_t n = std::size_t(std::min<zip_uint64_t>(len, room));
            if (n == 0)
                return 0;
            ssize_t got;
            do {
                got = ::pread(self->file->handle(), data, n, off_t(self->offset));
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                zip_error_set(&self->error, ZIP_ER_READ, errno);
                return -1;
            }
            self->offset += zip_uint64_t(got);
            return got;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &self->error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE;
            st->size = self->size;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(self->offset, self->size, data, len, &self->error);
            if (to < 0)
                return -1;
            self->offset = zip_uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return zip_int64_t(self->offset);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, len);
        case ZIP_SOURCE_FREE: {
            zip_error_fini(&self->error);
            const std::unique_ptr<PositionalSource> owned(self);
            return 0;
        }
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// One more libzip handle on the archive, with its own place in the file.
ZipHandle openForReading(const std::shared_ptr<const QFile> &file, qint64 size)
{
    auto state = std::make_unique<PositionalSource>();
    state->file = file;
    state->size = zip_uint64_t(size);
    zip_error_init(&state->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&PositionalSource::callback, state.get(), &error);
    if (!source) {
        const QString reason = libzipReason(&error);
        zip_error_fini(&error);
        zip_error_fini(&state->error);
        throw Error(QCoreApplication::translate("zip_archive", "Le fichier n'est pas une archive ZIP lisible (%1).")
                        .arg(reason));
    }
    (void)state.release(); // the source owns it now and frees it on ZIP_SOURCE_FREE
    ZipHandle z(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!z) {
        zip_source_free(source);
        const QString reason = libzipReason(&error);
        zip_error_fini(&error);
        throw Error(QCoreApplication::translate("zip_archive", "Le fichier n'est pas une archive ZIP lisible (%1).")
                        .arg(reason));
    }
    zip_error_fini(&error);
    return z;
}

// The source that hands libzip data already deflated on a worker thread. Its
// stat says "Deflate, this size, this CRC", so libzip copies it unchanged.
struct DeflatedSource
{
    std::function<DeflatedEntry()> fetch;
    QString *errorOut = nullptr;
    DeflatedEntry entry;
    std::uint64_t compressedSize = 0;
    bool fetched = false;
    qsizetype offset = 0;
    zip_error_t error{};

    bool ensureFetched()
    {
        if (fetched)
            return true;
        try {
            entry = fetch();
            compressedSize = std::uint64_t(entry.data.size());
            fetched = true;
            return true;
        } catch (const Error &e) {
            if (errorOut->isEmpty())
                *errorOut = e.message();
        } catch (const std::exception &e) {
            if (errorOut->isEmpty())
                *errorOut = QString::fromLocal8Bit(e.what());
        }
        zip_error_set(&error, ZIP_ER_INTERNAL, 0);
        return false;
    }

    static zip_int64_t callback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *self = static_cast<DeflatedSource *>(userdata);
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT: {
            if (!self->ensureFetched())
                return -1;
            auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &self->error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->valid =
                ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
            st->size = self->entry.size;
            st->comp_size = self->compressedSize;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->crc = self->entry.crc;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
            if (!self->ensureFetched())
                return -1;
            self->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const qsizetype n = std::min<qsizetype>(qsizetype(len), self->entry.data.size() - self->offset);
            std::copy_n(self->entry.data.constData() + self->offset, n, static_cast<char *>(data));
            self->offset += n;
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            // Written: let go of the compressed bytes at once, so only the
            // entries still in flight are held in memory.
            self->entry.data = QByteArray();
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, len);
        case ZIP_SOURCE_FREE: {
            zip_error_fini(&self->error);
            const std::unique_ptr<DeflatedSource> owned(self);
            return 0;
        }
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// What libzip writes a new archive through: a file of its own beside the
// archive's path, renamed over that path once whole (a symbolic link there is
// replaced, not written through), and left out when the write fails or is
// abandoned, so the earlier archive stays as it was. libzip hands over its
// data 8 KiB at a time; a system call for each costs more than the copy, so
// the data is gathered into large blocks, each written whole (a disk that
// takes part of one is asked for the rest, and then says why it cannot) on
// a thread of the archive's own while libzip fills the next. Not on Qt's
// shared pool: a package's entries are deflated there, and a block waiting
// behind them held the whole export back (15 % slower, measured).
struct OutputSource
{
    static constexpr std::size_t kBlock = std::size_t(1) << 20;

    OutputSource() { writer.setMaxThreadCount(1); }

    QByteArray path;
    QByteArray temporary;
    int fd = -1;
    std::vector<char> block = std::vector<char>(kBlock); // being filled
    std::vector<char> spare = std::vector<char>(kBlock); // being written, or free
    QThreadPool writer;
    QFuture<int> writing; // the write of `spare` in flight: 0 or the system's error
    std::size_t used = 0;
    zip_uint64_t blockStart = 0; // where the block goes in the file
    zip_uint64_t position = 0; // where the next write goes
    zip_uint64_t length = 0;
    zip_error_t error{};

    bool fail(int code, int system)
    {
        zip_error_set(&error, code, system);
        return false;
    }

    // 0, or why the system refused the rest of the bytes.
    static int writeAt(int fd, const char *data, std::size_t size, zip_uint64_t at)
    {
        while (size > 0) {
            const ssize_t done = ::pwrite(fd, data, size, off_t(at));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return done < 0 ? errno : EIO;
            data += done;
            size -= std::size_t(done);
            at += zip_uint64_t(done);
        }
        return 0;
    }

    // The block in flight written; one write at a time, in order, so that
    // a header filled in later lands over the block that held it.
    bool waitForWrite()
    {
        if (!writing.isValid())
            return true;
        const int why = writing.result();
        writing = QFuture<int>();
        return why == 0 || fail(ZIP_ER_WRITE, why);
    }

    bool flush()
    {
        if (used == 0)
            return true;
        if (!waitForWrite())
            return false;
        std::swap(block, spare);
        writing = QtConcurrent::run(&writer, [fd = fd, data = spare.data(), size = used, at = blockStart] {
            return writeAt(fd, data, size, at);
        });
        used = 0;
        return true;
    }

    zip_int64_t write(const char *data, zip_uint64_t size)
    {
        // libzip goes back to fill in each entry's header once its data is written.
        if (used > 0 && blockStart + used != position && !flush())
            return -1;
        if (size > kBlock - used && !flush())
            return -1;
        if (used == 0)
            blockStart = position;
        if (size >= kBlock) {
            if (!waitForWrite())
                return -1;
            if (const int why = writeAt(fd, data, std::size_t(size), position); why != 0) {
                fail(ZIP_ER_WRITE, why);
                return -1;
            }
        } else {
            std::copy_n(data, size, block.data() + used);
            used += std::size_t(size);
        }
        position += size;
        length = std::max(length, position);
        return zip_int64_t(size);
    }

    bool begin()
    {
        // The earlier archive's permissions, else the default ones (0666
        // lets the umask decide).
        struct stat existing;
        const bool exists = ::stat(path.constData(), &existing) == 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name =
                path + '.' + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return fail(ZIP_ER_TMPOPEN, errno);
            temporary = name;
            if (exists)
                (void)::fchmod(fd, existing.st_mode & 07777);
            used = 0;
            position = length = blockStart = 0;
            return true;
        }
        return fail(ZIP_ER_TMPOPEN, EEXIST);
    }

    void dropTemporary()
    {
        if (writing.isValid())
            writing.waitForFinished();
        writing = QFuture<int>();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        temporary.clear();
    }

    bool commit()
    {
        if (!flush() || !waitForWrite()) {
            dropTemporary();
            return false;
        }
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0) {
            const int why = errno;
            dropTemporary();
            return fail(ZIP_ER_CLOSE, why);
        }
        if (std::rename(temporary.constData(), path.constData()) != 0) {
            const int why = errno;
            dropTemporary();
            return fail(ZIP_ER_RENAME, why);
        }
        temporary.clear();
        return true;
    }

    static zip_int64_t callback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *self = static_cast<OutputSource *>(userdata);
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT:
            // Always a new archive: the earlier one is never read.
            zip_error_set(&self->error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_TELL:
            return 0;
        case ZIP_SOURCE_SEEK:
            return zip_source_seek_compute_offset(0, 0, data, len, &self->error) < 0 ? -1 : 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            return self->begin() ? 0 : -1;
        case ZIP_SOURCE_WRITE:
            return self->write(static_cast<const char *>(data), len);
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t to =
                zip_source_seek_compute_offset(self->position, self->length, data, len, &self->error);
            if (to < 0)
                return -1;
            self->position = zip_uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return zip_int64_t(self->position);
        case ZIP_SOURCE_COMMIT_WRITE:
            return self->commit() ? 0 : -1;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            self->dropTemporary();
            return 0;
        case ZIP_SOURCE_REMOVE:
            // An archive left with no entry is no archive: libzip removes it.
            if (::unlink(self->path.constData()) != 0 && errno != ENOENT) {
                zip_error_set(&self->error, ZIP_ER_REMOVE, errno);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, len);
        case ZIP_SOURCE_FREE: {
            self->dropTemporary();
            zip_error_fini(&self->error);
            const std::unique_ptr<OutputSource> owned(self);
            return 0;
        }
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

void progressTrampoline(zip_t *, double fraction, void *state) { (*static_cast<const Progress *>(state))(fraction); }

bool isUnsafeName(const QString &name)
{
    if (name.isEmpty() || name.contains(QChar(0)) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('/')))
        return true;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter())
        return true;
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p == QLatin1String(".."); });
}

bool isSymlink(zip_t *z, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

struct FileEntry
{
    zip_uint64_t index;
    QString name;
    std::uint64_t size;
};

// What the archive's directory says, once every entry passed the checks.
struct ArchivePlan
{
    std::vector<FileEntry> files;
    QSet<QString> folderPaths;
    std::int64_t total = 0; // bytes of all files, uncompressed
};

// One directory entry: its name is safe, it is no link and it is not encrypted.
QString checkedName(zip_t *z, zip_int64_t i, zip_stat_t &st)
{
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        throw Error(QCoreApplication::translate("zip_archive", "L'archive est illisible (%1).")
                        .arg(QString::fromLocal8Bit(zip_strerror(z))));
    QString name = QString::fromUtf8(st.name);
    if (isUnsafeName(name))
        throw Error(
            QCoreApplication::translate("zip_archive", "L'archive contient un nom de fichier dangereux : « %1 ».")
                .arg(name));
    if (isSymlink(z, zip_uint64_t(i)))
        throw Error(
            QCoreApplication::translate("zip_archive", "L'archive contient un lien symbolique : « %1 ».").arg(name));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw Error(
            QCoreApplication::translate("zip_archive", "L'archive contient un fichier chiffré : « %1 ».").arg(name));
    return name;
}

// A file's sizes against the limits, its own and the archive's running total.
void checkSizes(const QString &path, const zip_stat_t &st, const ExtractLimits &limits, std::int64_t &total)
{
    const auto size = std::int64_t(st.size);
    const auto packed = std::int64_t(st.comp_size);
    if (size < 0 || size > limits.maxEntrySize)
        throw Error(
            QCoreApplication::translate("zip_archive", "« %1 » est trop grand une fois décompressé.").arg(path));
    if (size > 65536 && double(size) > limits.maxRatio * double(std::max<std::int64_t>(packed, 1)))
        throw Error(
            QCoreApplication::translate("zip_archive", "« %1 » a un taux de compression invraisemblable.").arg(path));
    total += size;
    if (total > limits.maxTotalSize)
        throw Error(QCoreApplication::translate("zip_archive", "L'archive est trop grande une fois décompressée."));
}

// The whole directory, checked before a single byte is written.
ArchivePlan checkDirectory(zip_t *z, const ExtractLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count > limits.maxEntries)
        throw Error(QCoreApplication::translate("zip_archive", "L'archive contient trop d'entrées (%1).").arg(count));
    ArchivePlan plan;
    QSet<QString> filePaths;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        const QString name = checkedName(z, i, st);

        // "images.txt", "./images.txt" and "images//0.bmp" name the same
        // files as written: compared and written in that one form.
        QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        if (parts.isEmpty() && !isFolder)
            throw Error(
                QCoreApplication::translate("zip_archive", "L'archive contient un nom de fichier dangereux : « %1 ».")
                    .arg(name));
        for (qsizetype p = 1; p <= parts.size() - (isFolder ? 0 : 1); ++p)
            plan.folderPaths.insert(parts.mid(0, p).join(QLatin1Char('/')));
        if (isFolder)
            continue;

        const QString path = parts.join(QLatin1Char('/'));
        if (filePaths.contains(path))
            throw Error(QCoreApplication::translate("zip_archive", "L'archive contient deux fois « %1 ».").arg(path));
        filePaths.insert(path);
        checkSizes(path, st, limits, plan.total);
        plan.files.push_back({zip_uint64_t(i), path, std::uint64_t(st.size)});
    }
    for (const QString &path : std::as_const(filePaths))
        if (plan.folderPaths.contains(path))
            throw Error(QCoreApplication::translate(
                            "zip_archive", "L'archive contient « %1 » à la fois comme fichier et comme dossier.")
                            .arg(path));
    return plan;
}

// The folders that will hold `files` (nothing for the others of the archive).
void makeFolders(const QDir &dest, const std::vector<FileEntry> &files)
{
    for (const FileEntry &f : files) {
        const qsizetype slash = f.name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !dest.mkpath(f.name.left(slash)))
            throw Error(QCoreApplication::translate("zip_archive", "Impossible de créer le dossier %1.")
                            .arg(dest.filePath(f.name.left(slash))));
    }
}

// What one inflating job needs, kept from entry to entry: a libzip handle
// (a handle is not shared between threads) and buffers (fresh pages cost a
// fault each).
struct Inflater
{
    explicit Inflater(ZipHandle opened) : reader(std::move(opened)) { }
    ZipHandle reader;
    std::vector<char> buffer = std::vector<char>(std::size_t(1) << 20);
    QByteArray whole;
};

// The inflaters not in use, one lent to each job while it runs. One is
// opened when none is free: there are never more than jobs ran at once.
class Inflaters
{
public:
    Inflaters(const ZipArchiveFile &archive, ZipHandle opened) : m_archive(archive)
    {
        m_free.push_back(std::make_unique<Inflater>(std::move(opened)));
    }

    std::unique_ptr<Inflater> borrow()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<Inflater> out = std::move(m_free.back());
                m_free.pop_back();
                return out;
            }
        }
        return std::make_unique<Inflater>(m_archive.openHandle());
    }

    void giveBack(std::unique_ptr<Inflater> inflater)
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(inflater));
    }

private:
    const ZipArchiveFile &m_archive;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Inflater>> m_free;
};

// Reads the whole of entry `f`: into `whole` (already of the declared size)
// when `keep`, otherwise through the inflater's buffer into `write`.
template<typename Write>
void readEntry(zip_file_t *in, Inflater &kit, const FileEntry &f, bool keep, const Write &write,
               std::atomic<std::int64_t> &done)
{
    std::uint64_t written = 0;
    for (;;) {
        const bool intoWhole = keep && written < f.size;
        char *target = intoWhole ? kit.whole.data() + written : kit.buffer.data();
        const std::uint64_t room = intoWhole ? f.size - written : kit.buffer.size();
        // The read that finds the end is the one where libzip checks the CRC.
        const zip_int64_t n = zip_fread(in, target, room);
        if (n < 0)
            throw Error(QCoreApplication::translate("zip_archive", "« %1 » est endommagé dans l'archive (%2).")
                            .arg(f.name, libzipReason(zip_file_get_error(in))));
        if (n == 0)
            break;
        written += std::uint64_t(n);
        // Never trust the data to stop where the directory said.
        if (written > f.size)
            throw Error(QCoreApplication::translate("zip_archive", "« %1 » est plus long que ne l'annonce l'archive.")
                            .arg(f.name));
        if (!keep)
            write(target, n);
        done += n;
    }
    if (written != f.size)
        throw Error(QCoreApplication::translate("zip_archive", "« %1 » est plus court que ne l'annonce l'archive.")
                        .arg(f.name));
}

// Unpacks one file into `dest`; a wanted one is then handed to the handler.
void inflateEntry(Inflater &kit, const FileEntry &f, const QDir &dest, const EntryHandler &handler,
                  std::atomic<std::int64_t> &done)
{
    std::unique_ptr<zip_file_t, ZipFileDeleter> in(zip_fopen_index(kit.reader.get(), f.index, 0));
    if (!in)
        throw Error(QCoreApplication::translate("zip_archive", "Impossible de lire « %1 » dans l'archive (%2).")
                        .arg(f.name, libzipReason(zip_get_error(kit.reader.get()))));
    WorkingFile out(dest.filePath(f.name));
    const auto write = [&out](const char *data, qint64 n) { out.write(data, n); };
    // An entry handed to the handler is inflated straight into one block of
    // the size the directory declared (already checked against the limits);
    // the others stream through the inflater's buffer.
    const bool keep = bool(handler.use);
    if (keep) {
        if (kit.whole.isDetached() && kit.whole.capacity() >= qsizetype(f.size))
            kit.whole.resize(qsizetype(f.size));
        else
            kit.whole = QByteArray(qsizetype(f.size), Qt::Uninitialized);
    }
    readEntry(in.get(), kit, f, keep, write, done);
    if (keep)
        write(kit.whole.constData(), kit.whole.size());
    out.close();
    if (keep)
        handler.use(f.name, kit.whole);
}

// Unpacks one lot of files on Qt's thread pool and waits, telling the
// progress as each file in the lot's order is done. Once a file fails, those
// after it that have not started are skipped, while those before it run to
// their end: the error thrown is always the first in the lot's order.
void inflateLot(const std::vector<FileEntry> &lot, Inflaters &inflaters, const QDir &dest, const EntryHandler &handler,
                std::atomic<std::int64_t> &done, const std::function<void()> &tick)
{
    std::vector<std::size_t> order(lot.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<std::exception_ptr> errors(lot.size());
    std::atomic<std::size_t> firstFailed{lot.size()};
    QFuture<bool> jobs = QtConcurrent::mapped(order, [&](std::size_t k) {
        if (firstFailed.load() < k)
            return false;
        try {
            std::unique_ptr<Inflater> kit = inflaters.borrow();
            inflateEntry(*kit, lot[k], dest, handler, done);
            inflaters.giveBack(std::move(kit));
            return true;
        } catch (...) {
            errors[k] = std::current_exception();
        }
        keepLowest(firstFailed, k);
        return false;
    });
    for (int k = 0; k < int(lot.size()); ++k) {
        jobs.resultAt(k);
        if (tick)
            tick();
    }
    jobs.waitForFinished();
    if (firstFailed < lot.size())
        std::rethrow_exception(errors[firstFailed]);
}

// The files of `files` that `handler` wants, their folders made; refused
// when they would write more than is `left` of the budget.
std::vector<FileEntry> wanted(const std::vector<FileEntry> &files, const EntryHandler &handler, const QDir &dest,
                              std::int64_t &left, std::int64_t &total)
{
    std::vector<FileEntry> out;
    for (const FileEntry &f : files) {
        if (handler.wants && !handler.wants(f.name))
            continue;
        left -= std::int64_t(f.size);
        total += std::int64_t(f.size);
        if (left < 0)
            throw Error(QCoreApplication::translate("zip_archive", "L'archive est trop grande une fois décompressée."));
        out.push_back(f);
    }
    makeFolders(dest, out);
    return out;
}

} // namespace

DeflatedEntry deflateRaw(const QByteArray &bytes, int level)
{
    DeflatedEntry out;
    out.size = std::uint64_t(bytes.size());
    out.crc = std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));

    z_stream zs{};
    // Negative window bits: raw Deflate, as ZIP entries hold it.
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error(QCoreApplication::translate("zip_archive", "La compression a échoué."));
    out.data.resize(qsizetype(deflateBound(&zs, uLong(bytes.size()))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data.data());
    zs.avail_out = uInt(out.data.size());
    const int rc = deflate(&zs, Z_FINISH);
    const auto written = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw Error(QCoreApplication::translate("zip_archive", "La compression a échoué."));
    out.data.truncate(written);
    out.data.squeeze();
    return out;
}

void ZipWriter::Deleter::operator()(zip *z) const { zip_discard(z); }

ZipWriter::ZipWriter(const QString &path) : m_path(path)
{
    // Written to a temporary file beside the path, renamed over that path
    // (OutputSource): a symbolic link there is replaced, never written
    // through. The archives are built in a working place of ours, where that
    // is what is wanted; a caller that writes the user's own file gives the
    // target of its links (writeTarget).
    // Its rename would put a plain file in place of a device or a pipe.
    refuseNoFileToWrite(path);
    auto output = std::make_unique<OutputSource>();
    output->path = QFile::encodeName(path);
    zip_error_init(&output->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&OutputSource::callback, output.get(), &error);
    if (!source) {
        const QString reason = libzipReason(&error);
        zip_error_fini(&error);
        zip_error_fini(&output->error);
        throw Error(
            QCoreApplication::translate("zip_archive", "Impossible de créer l'archive %1 (%2).").arg(path, reason));
    }
    (void)output.release(); // the source owns it now and frees it on ZIP_SOURCE_FREE
    m_zip.reset(zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!m_zip) {
        zip_source_free(source);
        const QString reason = libzipReason(&error);
        zip_error_fini(&error);
        throw Error(
            QCoreApplication::translate("zip_archive", "Impossible de créer l'archive %1 (%2).").arg(path, reason));
    }
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::addBytes(const QString &name, const QByteArray &bytes, int level)
{
    // libzip reads the buffer only at close(), so it gets a copy of its own to free.
    zip_source_t *src = nullptr;
    if (bytes.isEmpty()) {
        src = zip_source_buffer(m_zip.get(), nullptr, 0, 0);
    } else {
        void *copy = malloc(size_t(bytes.size()));
        if (!copy)
            throw Error(outOfMemoryMessage());
        std::copy_n(bytes.constData(), bytes.size(), static_cast<char *>(copy));
        src = zip_source_buffer(m_zip.get(), copy, zip_uint64_t(bytes.size()), 1);
        if (!src)
            free(copy);
    }
    if (!src)
        throw Error(QString::fromLocal8Bit(zip_strerror(m_zip.get())));
    const zip_int64_t index = zip_file_add(m_zip.get(), name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        throw Error(QString::fromLocal8Bit(zip_strerror(m_zip.get())));
    }
    zip_set_file_compression(m_zip.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
}

void ZipWriter::addDeflated(const QString &name, std::function<DeflatedEntry()> fetch)
{
    auto ctx = std::make_unique<DeflatedSource>();
    ctx->fetch = std::move(fetch);
    ctx->errorOut = &m_fetchError;
    zip_error_init(&ctx->error);
    zip_source_t *src = zip_source_function(m_zip.get(), &DeflatedSource::callback, ctx.get());
    if (!src)
        throw Error(QString::fromLocal8Bit(zip_strerror(m_zip.get())));
    (void)ctx.release(); // the source owns it now and frees it on ZIP_SOURCE_FREE
    if (zip_file_add(m_zip.get(), name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(src);
        throw Error(QString::fromLocal8Bit(zip_strerror(m_zip.get())));
    }
}

void ZipWriter::addStored(const QString &name, const QByteArray &bytes)
{
    zip_source_t *src =
        zip_source_buffer(m_zip.get(), bytes.isEmpty() ? nullptr : bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!src)
        throw Error(QString::fromLocal8Bit(zip_strerror(m_zip.get())));
    const zip_int64_t index = zip_file_add(m_zip.get(), name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        throw Error(QString::fromLocal8Bit(zip_strerror(m_zip.get())));
    }
    zip_set_file_compression(m_zip.get(), zip_uint64_t(index), ZIP_CM_STORE, 0);
}

void ZipWriter::close(const Progress &progress) { close(progress, nullptr); }

bool ZipWriter::close(const Progress &progress, const std::atomic<bool> *stop)
{
    if (stop)
        zip_register_cancel_callback_with_state(
            m_zip.get(),
            [](zip_t *, void *state) { return int(static_cast<const std::atomic<bool> *>(state)->load()); }, nullptr,
            const_cast<std::atomic<bool> *>(stop));
    if (progress)
        zip_register_progress_callback_with_state(m_zip.get(), 0.01, &progressTrampoline, nullptr,
                                                  const_cast<Progress *>(&progress));
    if (zip_close(m_zip.get()) != 0) {
        if (stop && *stop)
            return false; // libzip has dropped its temporary file
        if (!m_fetchError.isEmpty())
            throw Error(m_fetchError);
        // libzip has dropped its temporary file; the earlier archive is untouched.
        zip_error_t *error = zip_get_error(m_zip.get());
        const QString reason = zip_error_system_type(error) == ZIP_ET_SYS
            ? systemErrorReason(zip_error_code_system(error))
            : QString::fromLocal8Bit(zip_strerror(m_zip.get()));
        throw Error(
            QCoreApplication::translate("zip_archive", "Impossible d'écrire l'archive %1 (%2).").arg(m_path, reason));
    }
    (void)m_zip.release(); // zip_close freed it
    return true;
}

void ZipHandleDeleter::operator()(zip *z) const { zip_discard(z); }

ZipArchiveFile::ZipArchiveFile(const QString &path) : m_path(path)
{
    auto file = std::make_shared<QFile>();
    if (const QString problem = openRegularFile(*file, path); !problem.isEmpty())
        throw Error(readErrorMessage(path, problem));
    m_size = file->size();
    m_file = std::move(file);
}

ZipArchiveFile::~ZipArchiveFile() = default;

ZipHandle ZipArchiveFile::openHandle() const { return openForReading(m_file, m_size); }

void extractArchive(const ZipArchiveFile &archive, const QString &destDir, const ExtractLimits &limits,
                    const Progress &progress, const EntryHandler &handler)
{
    ZipHandle z = archive.openHandle();
    const ArchivePlan plan = checkDirectory(z.get(), limits);
    const QDir dest(destDir);
    if (!dest.mkpath(QStringLiteral(".")))
        throw Error(QCoreApplication::translate("zip_archive", "Impossible de créer le dossier %1.").arg(destDir));

    // The entries asked for first, then the rest; each lot on Qt's thread pool.
    std::vector<FileEntry> firstLot, restLot;
    for (const FileEntry &f : plan.files)
        (handler.first && handler.first(f.name) ? firstLot : restLot).push_back(f);

    Inflaters inflaters(archive, std::move(z));
    std::int64_t left = limits.maxWrittenBytes;
    std::int64_t total = 0;
    std::atomic<std::int64_t> done{0};
    std::function<void()> tick;
    if (progress)
        tick = [&] {
            if (total > 0)
                progress(double(done) / double(total));
        };
    inflateLot(wanted(firstLot, handler, dest, left, total), inflaters, dest, handler, done, {});
    // What the first lot held decides which of the rest are wanted; the
    // progress is told once the whole is known, so that it never goes back.
    const std::vector<FileEntry> rest = wanted(restLot, handler, dest, left, total);
    inflateLot(rest, inflaters, dest, handler, done, tick);
    if (progress)
        progress(1.0);
}

} // namespace mirale
