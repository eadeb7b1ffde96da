// SPDX-License-Identifier: MIT
#pragma once

#include "model/error.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace mirale {

// Every file the program reads goes through here. Only regular files are
// read: a device such as /dev/zero never ends, a pipe may never send
// anything (and opening one without a writer blocks the open itself), a
// folder holds no bytes. The file is opened without waiting (O_NONBLOCK) and
// checked on the open descriptor (fstat), so it cannot be swapped in between;
// links are followed to what they name.

// Why `path` cannot be read as a file, in French and short enough to follow a
// colon ("ce n'est pas un fichier ordinaire (périphérique, tube...)", "c'est
// un dossier", "dossier ou fichier introuvable"...), or empty when it can.
// `file` is then open for reading, blocking again, and closes its descriptor.
QString openRegularFile(QFile &file, const QString &path);

// How openRegular failed, for a reader that words each case its own way
// (the photo reader, io/photo_file.h).
enum class OpenFailure { None, System, Folder, NotRegular };
// openRegularFile telling the kind of failure; `systemReason` is then the
// system's reason for a System one, in the words of systemErrorReason.
OpenFailure openRegular(QFile &file, const QString &path, QString &systemReason);

// "Impossible de lire le fichier « PATH » : REASON."
QString readErrorMessage(const QString &path, const QString &reason);

// The whole of a regular file, read to its end even if it grows meanwhile,
// but never past `limit` bytes: a larger file throws Error(`tooLarge`).
// Any other failure throws Error(readErrorMessage(...)); memory that cannot
// be had throws std::bad_alloc.
QByteArray readRegularFile(const QString &path, qint64 limit, const QString &tooLarge);

// The same, from a file opened with openRegularFile.
QByteArray readOpenFile(QFile &file, const QString &path, qint64 limit, const QString &tooLarge);

// The same, a failed read throwing Error(readFailed(Qt's text)). The bytes
// go into `room` when nothing else shares it and its capacity holds the
// file's size: its memory is used again, with no fresh page to fault in.
QByteArray readOpenFile(QFile &file, qint64 limit, const QString &tooLarge,
                        const std::function<QString(const QString &qtText)> &readFailed, QByteArray room = {});

} // namespace mirale
