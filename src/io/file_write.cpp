// SPDX-License-Identifier: MIT
#include "io/file_write.h"

#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace mirale {

QString writeErrorMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("file_write", "Impossible d'écrire le fichier « %1 » : %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString writeTarget(const QString &path)
{
    QFileInfo info(path);
    // A loop of links is left to the write to report.
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
        if (!info.isSymLink())
            return info.filePath();
    }
    return path;
}

QString notAFileToWrite(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return S_ISDIR(st.st_mode)
        ? systemErrorReason(EISDIR)
        : QCoreApplication::translate("file_write", "ce n'est pas un fichier ordinaire (périphérique, tube...)");
}

void refuseNoFileToWrite(const QString &path)
{
    if (const QString problem = notAFileToWrite(path); !problem.isEmpty())
        throw Error(writeErrorMessage(path, problem));
}

qint64 detail::WholeWriteSaveFile::writeData(const char *data, qint64 len)
{
    qint64 done = 0;
    while (done < len) {
        const qint64 got = QSaveFile::writeData(data + done, len - done);
        if (got < 0)
            return -1; // the error and its reason are set, and commit() will fail
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

CheckedSaveFile::CheckedSaveFile(const QString &path) : m_path(path), m_file(path)
{
    refuseNoFileToWrite(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
}

void CheckedSaveFile::write(const char *data, qint64 size)
{
    // The device writes the rest of a short write itself (WholeWriteSaveFile).
    if (m_file.write(data, size) != size)
        fail();
}

void CheckedSaveFile::commit()
{
    // Nothing should be left in a buffer; a failure to empty one is a failed write.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        fail();
    // What took the target's place meanwhile is not replaced either.
    refuseNoFileToWrite(m_path);
    if (!m_file.commit())
        fail();
}

void CheckedSaveFile::fail() const { throw Error(writeErrorMessage(m_path, reason())); }

void saveFileChecked(const QString &path, const QByteArray &bytes)
{
    CheckedSaveFile file(path);
    file.write(bytes);
    file.commit();
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat first, second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

TemporaryBeside::TemporaryBeside(const QString &path) : m_path(path), m_target(writeTarget(path))
{
    refuseNoFileToWrite(m_path);
    struct stat existing;
    const bool exists = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;
    // A name no one else uses, beside the target so that the rename stays on
    // its file system; 0666 lets the umask decide, as for any new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            m_target + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QChar('0'));
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw Error(writeErrorMessage(m_path, systemErrorReason(errno)));
        }
        if (exists)
            (void)::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        m_temporary = name;
        return;
    }
    throw Error(writeErrorMessage(m_path, systemErrorReason(EEXIST)));
}

TemporaryBeside::~TemporaryBeside()
{
    if (!m_replaced && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

QString TemporaryBeside::shortWriteReason(const QString &otherwise) const
{
    struct statvfs disk;
    constexpr unsigned long long kNearlyFull = 64 * 1024;
    if (::statvfs(QFile::encodeName(m_temporary).constData(), &disk) == 0
        && static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kNearlyFull)
        return systemErrorReason(ENOSPC);
    return otherwise;
}

void TemporaryBeside::replace()
{
    refuseNoFileToWrite(m_path);
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw Error(writeErrorMessage(m_path, systemErrorReason(errno)));
    m_replaced = true;
}

} // namespace mirale
