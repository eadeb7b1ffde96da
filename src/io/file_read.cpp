// SPDX-License-Identifier: MIT
#include "io/file_read.h"

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirale {

QString openRegularFile(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemErrorReason(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return systemErrorReason(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? systemErrorReason(EISDIR)
                                   : QStringLiteral("ce n'est pas un fichier ordinaire (périphérique, tube...)");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fileErrorReason(file.errorString());
    }
    return {};
}

QString readErrorMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible de lire le fichier « %1 » : %2.").arg(QDir::toNativeSeparators(path), reason);
}

QByteArray readOpenFile(QFile &file, const QString &path, qint64 limit, const QString &tooLarge)
{
    if (file.size() > limit)
        throw Error(tooLarge);
    // The size known at the open is read straight into place; what comes
    // after it (seldom anything) is appended, so that a file that did not
    // grow is never copied again.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qint64 used = 0;
    while (used < bytes.size()) {
        const qint64 got = file.read(bytes.data() + used, bytes.size() - used);
        if (got < 0)
            throw Error(readErrorMessage(path, fileErrorReason(file.errorString())));
        if (got == 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    char more[64 * 1024];
    for (;;) {
        const qint64 got = file.read(more, sizeof more);
        if (got < 0)
            throw Error(readErrorMessage(path, fileErrorReason(file.errorString())));
        if (got == 0)
            break;
        if (bytes.size() + got > limit)
            throw Error(tooLarge);
        bytes.append(more, got);
    }
    return bytes;
}

QByteArray readRegularFile(const QString &path, qint64 limit, const QString &tooLarge)
{
    QFile file;
    if (const QString problem = openRegularFile(file, path); !problem.isEmpty())
        throw Error(readErrorMessage(path, problem));
    return readOpenFile(file, path, limit, tooLarge);
}

} // namespace mirale
