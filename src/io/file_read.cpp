// SPDX-License-Identifier: MIT
#include "io/file_read.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirale {

OpenFailure openRegular(QFile &file, const QString &path, QString &systemReason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        systemReason = systemErrorReason(errno);
        return OpenFailure::System;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        systemReason = systemErrorReason(errno);
        ::close(fd);
        return OpenFailure::System;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? OpenFailure::Folder : OpenFailure::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        systemReason = fileErrorReason(file.errorString());
        return OpenFailure::System;
    }
    return OpenFailure::None;
}

QString openRegularFile(QFile &file, const QString &path)
{
    QString reason;
    switch (openRegular(file, path, reason)) {
    case OpenFailure::None:
        return {};
    case OpenFailure::System:
        return reason;
    case OpenFailure::Folder:
        return systemErrorReason(EISDIR);
    case OpenFailure::NotRegular:
        break;
    }
    return QCoreApplication::translate("file_read", "ce n'est pas un fichier ordinaire (périphérique, tube...)");
}

QString readErrorMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("file_read", "Impossible de lire le fichier « %1 » : %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QByteArray readOpenFile(QFile &file, qint64 limit, const QString &tooLarge,
                        const std::function<QString(const QString &qtText)> &readFailed, QByteArray room)
{
    const qint64 size = file.size();
    if (size > limit)
        throw Error(tooLarge);
    // The size known at the open is read straight into place; what comes
    // after it (seldom anything) is appended, so that a file that did not
    // grow is never copied again.
    QByteArray bytes;
    if (room.isDetached() && room.capacity() >= size) {
        bytes.swap(room);
        bytes.resize(size);
    } else {
        bytes = QByteArray(size, Qt::Uninitialized);
    }
    qint64 used = 0;
    while (used < bytes.size()) {
        const qint64 got = file.read(bytes.data() + used, bytes.size() - used);
        if (got < 0)
            throw Error(readFailed(file.errorString()));
        if (got == 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    char more[64 * 1024];
    for (;;) {
        const qint64 got = file.read(more, sizeof more);
        if (got < 0)
            throw Error(readFailed(file.errorString()));
        if (got == 0)
            break;
        if (bytes.size() + got > limit)
            throw Error(tooLarge);
        bytes.append(more, got);
    }
    return bytes;
}

QByteArray readOpenFile(QFile &file, const QString &path, qint64 limit, const QString &tooLarge)
{
    return readOpenFile(file, limit, tooLarge,
                        [&path](const QString &qtText) { return readErrorMessage(path, fileErrorReason(qtText)); });
}

QByteArray readRegularFile(const QString &path, qint64 limit, const QString &tooLarge)
{
    QFile file;
    if (const QString problem = openRegularFile(file, path); !problem.isEmpty())
        throw Error(readErrorMessage(path, problem));
    return readOpenFile(file, path, limit, tooLarge);
}

} // namespace mirale
