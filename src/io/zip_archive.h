// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct zip;

namespace mirale {

// Called on the calling thread with the share of the work done (0..1).
using Progress = std::function<void(double)>;

// Raw Deflate data (no zlib header) of one entry and what the ZIP directory
// needs to know about it.
struct DeflatedEntry
{
    QByteArray data;
    std::uint64_t size = 0; // uncompressed
    std::uint32_t crc = 0;
};

// Compresses `bytes` with zlib at `level`; safe on any thread, so entries can
// be compressed in parallel before the archive is written.
DeflatedEntry deflateRaw(const QByteArray &bytes, int level);

// Writes a new ZIP archive (an existing file is replaced; a target that is
// no regular file, refuseNoFileToWrite, is refused at once). Entries are
// written in the order they were added, when close() runs; nothing is left
// on disk unless close() succeeds.
class ZipWriter
{
public:
    explicit ZipWriter(const QString &path);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // libzip deflates the bytes itself, at `level`.
    void addBytes(const QString &name, const QByteArray &bytes, int level);
    // An entry whose Deflate data is produced elsewhere: `fetch` runs when
    // close() reaches the entry and may block until the data is ready; its
    // data is copied into the archive as it is, and dropped once written.
    void addDeflated(const QString &name, std::function<DeflatedEntry()> fetch);
    // An entry kept as it is (no compression), read from `bytes` at close():
    // they must live until then. For data that is compressed already.
    void addStored(const QString &name, const QByteArray &bytes);
    void close(const Progress &progress = {});
    // The same, abandoned (nothing written, false returned) once `stop` is set.
    bool close(const Progress &progress, const std::atomic<bool> *stop);

private:
    struct Deleter
    {
        void operator()(zip *z) const;
    };
    std::unique_ptr<zip, Deleter> m_zip;
    QString m_path;
    QString m_fetchError;
};

// What an archive may hold before it is refused as absurd (a zip bomb, or
// something that is no package of ours).
struct ExtractLimits
{
    std::int64_t maxEntries = 100000;
    // Per entry: the largest bitmap a package may hold, plus its headers.
    std::int64_t maxEntrySize = (std::int64_t(1) << 30) + 4096;
    std::int64_t maxTotalSize = std::int64_t(8) << 30;
    // Deflate cannot compress beyond about 1032:1; a higher claim is a lie
    // or another method used as a bomb.
    double maxRatio = 1100.0;
    // The package import: pixels of all the bitmaps it decodes, together
    // (2^29: twice the largest page, 2 GiB in memory).
    std::int64_t maxDecodedPixels = std::int64_t(1) << 29;
    // Bytes written to disk, all entries together: the bitmaps of the
    // largest import (maxDecodedPixels at 4 bytes a pixel), with room for
    // their headers and the index.
    std::int64_t maxWrittenBytes = (std::int64_t(1) << 31) + (std::int64_t(16) << 20);
};

struct ZipHandleDeleter
{
    void operator()(zip *z) const;
};
using ZipHandle = std::unique_ptr<zip, ZipHandleDeleter>;

// A ZIP archive opened for reading. Only a regular file is opened, without
// waiting (file_read.h), and only once: every libzip handle made from it
// reads that same file, even when its name is meanwhile removed or given to
// another file. Throws Error("Impossible de lire le fichier « PATH » : ...").
class ZipArchiveFile
{
public:
    explicit ZipArchiveFile(const QString &path);
    ~ZipArchiveFile();
    ZipArchiveFile(const ZipArchiveFile &) = delete;
    ZipArchiveFile &operator=(const ZipArchiveFile &) = delete;

    const QString &path() const { return m_path; }
    // A handle of its own on the archive (a handle is not shared between
    // threads). Throws Error when the file is no readable ZIP archive.
    ZipHandle openHandle() const;

private:
    QString m_path;
    std::shared_ptr<const QFile> m_file;
    qint64 m_size = 0;
};

// Unpacks the entries of `archive` into `destDir` (created if missing).
// The whole directory is checked first: unsafe names (absolute, drive
// letter, backslash, "..", NUL byte, duplicates once "." and empty segments
// are dropped), symbolic links, encrypted entries and absurd sizes are
// refused before anything is written, and the data written never exceeds
// what the directory declared, nor `limits.maxWrittenBytes` in all. Entries
// are inflated on several threads. Throws Error with the reason; a failed
// write gives the system's reason in French ("disque plein").
//
// `handler` chooses the entries and uses some while their bytes are still in
// memory, on the worker that unpacked them, rather than reading the files
// back. Only the entries `wants` accepts are unpacked (all of them without
// `wants`): the others are neither inflated nor written. A wanted entry is
// inflated whole into memory, written, checked against its CRC, then handed
// to `use`. What `use` throws stops the extraction. Entries `first` accepts
// are unpacked (and, when wanted, used) before any other, so what they hold
// can decide which others are wanted. Paths are given as written on disk:
// "." and empty segments dropped.
struct EntryHandler
{
    std::function<bool(const QString &path)> first;
    std::function<bool(const QString &path)> wants;
    std::function<void(const QString &path, const QByteArray &bytes)> use;
};
void extractArchive(const ZipArchiveFile &archive, const QString &destDir, const ExtractLimits &limits = {},
                    const Progress &progress = {}, const EntryHandler &handler = {});

} // namespace mirale
