// SPDX-License-Identifier: MIT
#include "io/exclusive_files.h"

#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace mirale {

namespace {

QString moveErrorMessage(const QString &from, const QString &to, int errnum)
{
    return QCoreApplication::translate("exclusive_files", "Impossible de déplacer « %1 » vers « %2 » : %3.")
        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), systemErrorReason(errnum));
}

// The file systems that cannot do a step answer so, rather than fail it.
bool unsupported(int errnum) { return errnum == EINVAL || errnum == ENOSYS || errnum == EOPNOTSUPP; }

} // namespace

QString createUniqueFile(const QString &folder, const QString &prefix)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = prefix;
        for (int i = 0; i < 8; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        QString path = QDir(folder).filePath(name);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw Error(
                QCoreApplication::translate("exclusive_files", "Impossible d'écrire dans le dossier « %1 » : %2.")
                    .arg(QDir::toNativeSeparators(folder), systemErrorReason(errno)));
    }
    throw Error(QCoreApplication::translate("exclusive_files",
                                            "Impossible d'écrire dans le dossier « %1 » : aucun nom de fichier libre.")
                    .arg(QDir::toNativeSeparators(folder)));
}

bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (!unsupported(errno))
        throw Error(moveErrorMessage(from, to, errno));

    if (::link(source.constData(), target.constData()) == 0) {
        if (::unlink(source.constData()) == 0)
            return true;
        // Both names would stay: the file would be seen again where it was.
        const int error = errno;
        ::unlink(target.constData());
        throw Error(moveErrorMessage(from, to, error));
    }
    if (errno == EEXIST)
        return false;
    if (errno != EPERM && !unsupported(errno))
        throw Error(moveErrorMessage(from, to, errno));

    // The name is taken by an empty file of our own, which the move replaces.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw Error(moveErrorMessage(from, to, errno));
    }
    ::close(fd);
    if (::rename(source.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        throw Error(moveErrorMessage(from, to, error));
    }
    return true;
}

} // namespace mirale
