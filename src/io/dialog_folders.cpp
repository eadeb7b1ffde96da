// SPDX-License-Identifier: MIT
#include "io/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace mirale {

namespace {

// How each kind is written in the settings file.
QString folderKey(FileKind kind)
{
    switch (kind) {
    case FileKind::None:
        break;
    case FileKind::Templates:
        return QStringLiteral("folders/templates");
    case FileKind::Photos:
        return QStringLiteral("folders/photos");
    case FileKind::Results:
        return QStringLiteral("folders/results");
    case FileKind::Packages:
        return QStringLiteral("folders/packages");
    case FileKind::Projects:
        return QStringLiteral("folders/projects");
    case FileKind::DecorPictures:
        return QStringLiteral("folders/decor");
    }
    return {};
}

bool isFolder(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

QString storedDialogFolder(const QSettings &store, FileKind kind)
{
    const QString key = folderKey(kind);
    return key.isEmpty() ? QString() : store.value(key).toString();
}

void storeDialogFolder(QSettings &store, FileKind kind, const QString &folder)
{
    if (const QString key = folderKey(kind); !key.isEmpty())
        store.setValue(key, folder);
}

QString dialogFolder(FileKind kind, const QString &remembered, const QString &templateFile)
{
    if (isFolder(remembered))
        return QFileInfo(remembered).absoluteFilePath();
    if (!templateFile.isEmpty()) {
        QString beside = QFileInfo(templateFile).absolutePath();
        if (isFolder(beside))
            return beside;
    }
    const bool pictures = kind == FileKind::Photos || kind == FileKind::Results || kind == FileKind::DecorPictures;
    const QString standard = QStandardPaths::writableLocation(pictures ? QStandardPaths::PicturesLocation
                                                                       : QStandardPaths::DocumentsLocation);
    return isFolder(standard) ? standard : QDir::homePath();
}

QString nameAfterTemplate(const QString &templateFile, const QString &suffix, const QString &fallback)
{
    const QString base = QFileInfo(templateFile).completeBaseName();
    return base.isEmpty() ? fallback : base + QLatin1Char('.') + suffix;
}

} // namespace mirale
