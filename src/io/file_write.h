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

// Saving through QSaveFile with every failure seen. The file is opened
// unbuffered: Qt keeps small writes in a buffer whose failure at commit() it
// does not report, and then renames a short file over the earlier one. Here
// a write that fails (a full disk) fails at once, and the earlier file is
// replaced only by commit() after every write got through. Each function
// throws Error with writeErrorMessage and the French reason.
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
    QSaveFile m_file;
};

// Writes `bytes` to `path` with CheckedSaveFile.
void saveFileChecked(const QString &path, const QByteArray &bytes);

} // namespace mirale
