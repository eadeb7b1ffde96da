// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <memory>

namespace mirale {

// A folder of this process's own for the package steps, created inside
// `parent` as "<prefix>-<pid>-XXXXXX" and holding a lock file while it lives.
// Two editors sharing a data folder (or two runs of mirale-render sharing the
// temporary folder) each get their own, so neither clears nor reads the
// other's files. The folder goes when the object does; a folder left by a
// process that was killed is removed by the next one created with the same
// parent and prefix.
class WorkingPlace
{
public:
    WorkingPlace(const QString &parent, const QString &prefix);
    ~WorkingPlace();
    WorkingPlace(const WorkingPlace &) = delete;
    WorkingPlace &operator=(const WorkingPlace &) = delete;

    QString path() const { return m_path; }
    QString workingFolder() const; // path() + "/export"
    QString archive() const; // path() + "/export.me"

    // Removes the folders of `parent` named "<prefix>-<pid>-XXXXXX" whose
    // lock no live process holds (or, with no lock file, whose process is
    // gone). Anything else is left alone: other names, symbolic links, the
    // places of running processes and of other machines. Returns how many
    // went.
    static int removeStale(const QString &parent, const QString &prefix);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// A file written into a working folder. It is created anew, never through a
// symbolic link found in its place, and every write is checked as it is
// made, straight to the system: a disk that fills up, even part-way through
// one write, throws Error("Impossible d'écrire le fichier « PATH » : disque
// plein.") with the system's reason in French (file_write.h's words).
class WorkingFile
{
public:
    explicit WorkingFile(const QString &path);
    ~WorkingFile();
    WorkingFile(const WorkingFile &) = delete;
    WorkingFile &operator=(const WorkingFile &) = delete;

    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Closes the file, which may still report a failed write.
    void close();

private:
    [[noreturn]] void fail(int errnum);
    QString m_path;
    int m_fd = -1;
};

// Writes `bytes` to `path` with WorkingFile.
void writeWorkingFile(const QString &path, const QByteArray &bytes);

} // namespace mirale
