// SPDX-License-Identifier: MIT
#include "io/file_identity.h"

#include "io/file_write.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace mirale {

QString resolvedWritePath(const QString &path)
{
    const QFileInfo target(writeTarget(path));
    const QString folder = target.absolutePath();
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) {
        // A folder that does not exist (yet): its cleaned form, "." and ".."
        // taken lexically, made canonical again if that one exists.
        const QString cleaned = QDir::cleanPath(folder);
        canonical = QFileInfo(cleaned).canonicalFilePath();
        if (canonical.isEmpty())
            canonical = cleaned;
    }
    if (canonical.endsWith(QLatin1Char('/')))
        canonical.chop(1);
    return canonical + QLatin1Char('/') + target.fileName();
}

QString fileKey(const QString &path)
{
    struct stat st;
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0)
        return QStringLiteral("inode %1 %2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
    return resolvedWritePath(path);
}

bool hasControlCharacter(const QString &name)
{
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString printableName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            out +=
                QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void RunInputs::add(const QString &path, const QString &what)
{
    if (!path.isEmpty())
        m_inputs.insert(fileKey(path), what);
}

QString RunInputs::replacedBy(const QString &output) const
{
    return m_inputs.isEmpty() ? QString() : replacedByKey(fileKey(output));
}

QString outputIsInputMessage(const QString &output, const QString &what)
{
    return QCoreApplication::translate("file_identity",
                                       "La sortie « %1 » est aussi %2 : un fichier lu n'est jamais remplacé.")
        .arg(QDir::toNativeSeparators(output), what);
}

void refuseOutput(const RunInputs &inputs, const QString &output)
{
    refuseNoFileToWrite(output);
    if (const QString what = inputs.replacedBy(output); !what.isEmpty())
        throw Error(outputIsInputMessage(output, what));
}

} // namespace mirale
