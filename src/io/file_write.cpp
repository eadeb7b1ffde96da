// SPDX-License-Identifier: MIT
#include "io/file_write.h"

#include "model/error.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace mirale {

QString writeErrorMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible d'écrire le fichier « %1 » : %2.").arg(QDir::toNativeSeparators(path), reason);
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

CheckedSaveFile::CheckedSaveFile(const QString &path) : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
}

void CheckedSaveFile::write(const char *data, qint64 size)
{
    // A short write (the disk filled up part-way) is followed by one for the
    // rest, which then fails with the system's reason rather than none.
    while (size > 0) {
        const qint64 n = m_file.write(data, size);
        if (n <= 0)
            fail();
        data += n;
        size -= n;
    }
}

void CheckedSaveFile::commit()
{
    // Nothing should be left in a buffer; a failure to empty one is a failed write.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        fail();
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

} // namespace mirale
