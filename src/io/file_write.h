// SPDX-License-Identifier: MIT
#pragma once

#include "model/error.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace mirale {

// "Impossible d'écrire le fichier « PATH » : REASON."
QString writeErrorMessage(const QString &path, const QString &reason);

// The file a write to `path` lands in: symbolic links are followed to their
// final target, as QSaveFile does, so that every output writes through a link
// instead of replacing it.
QString writeTarget(const QString &path);

// Why nothing may be written to `path` for what is already there, links
// followed: a device, a pipe or a socket, which the temporary file and
// rename of every write would replace by a plain file (/dev/null among
// them), or a folder. Empty when there is nothing (a link to nothing is
// written through) or a regular file.
QString notAFileToWrite(const QString &path);

// Throws Error (writeErrorMessage and notAFileToWrite's reason) when `path`
// is no file to write. Every writer below asks before it writes, and again
// before its file takes the target's place.
void refuseNoFileToWrite(const QString &path);

namespace detail {
// A QSaveFile whose every write goes through whole or fails with the system's
// reason. A disk that fills part-way takes the first bytes of a write and
// refuses the rest: the system then answers with a short count and no error,
// which Qt passes on as such ("Unknown error"). Here the rest is written
// again, and that write fails with the reason ("disque plein").
class WholeWriteSaveFile : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char *data, qint64 len) override;
};
} // namespace detail

// Saving through QSaveFile with every failure seen. The file is opened
// unbuffered: Qt keeps small writes in a buffer whose failure at commit() it
// does not report, and then renames a short file over the earlier one. Here
// a write that fails (a full disk) fails at once, and the earlier file is
// replaced only by commit() after every write got through. A target that is
// no regular file (refuseNoFileToWrite) is refused when the file is opened
// and at commit(). Each function throws Error with writeErrorMessage and the
// French reason.
class CheckedSaveFile
{
public:
    explicit CheckedSaveFile(const QString &path);
    CheckedSaveFile(const CheckedSaveFile &) = delete;
    CheckedSaveFile &operator=(const CheckedSaveFile &) = delete;

    // For a writer that streams into the device and checks its writes itself.
    QIODevice &device() { return m_file; }
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    void commit();
    // The reason of the last failure on the device, in French.
    QString reason() const { return fileErrorReason(m_file.errorString()); }
    [[noreturn]] void fail() const;

private:
    QString m_path;
    detail::WholeWriteSaveFile m_file;
};

// Writes `bytes` to `path` with CheckedSaveFile.
void saveFileChecked(const QString &path, const QByteArray &bytes);

// Whether `a` and `b` name one existing file (the same device and inode,
// links followed): an output that is also an input.
bool sameFile(const QString &a, const QString &b);

// For an output that another library writes by name (the print system's
// PDF): a new, empty file beside the target of `path` (links followed with
// writeTarget), made exclusively, with the target's permissions when it
// exists (the default ones otherwise), for that library to write. replace()
// renames it over the target once the caller has checked it; until then the
// target is never touched, and destroying this removes the temporary file
// only. A target that is no regular file is refused by both. Both throw
// Error with writeErrorMessage and the French reason.
class TemporaryBeside
{
public:
    explicit TemporaryBeside(const QString &path);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside &) = delete;
    TemporaryBeside &operator=(const TemporaryBeside &) = delete;

    const QString &temporaryPath() const { return m_temporary; }
    // The file replaced: `path`, or what its links lead to.
    const QString &target() const { return m_target; }
    // Why a write to the temporary file fell short, when the writer cannot
    // say: "disque plein" when its disk is (nearly) full, else `otherwise`.
    QString shortWriteReason(const QString &otherwise) const;
    void replace();

private:
    QString m_path;
    QString m_target;
    QString m_temporary;
    bool m_replaced = false;
};

} // namespace mirale
