// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QSettings;

namespace mirale {

// The kinds of files the dialogs ask for. The dialogs of one kind (opening
// and saving packages, say) open in the folder last chosen for that kind,
// remembered between runs beside the print settings.
enum class FileKind { None, Templates, Photos, Results, Packages, Projects, DecorPictures };

// The folder last chosen for `kind` in `store`, empty when none was.
QString storedDialogFolder(const QSettings &store, FileKind kind);
// Remembers `folder` for `kind` (written when `store` syncs or goes).
void storeDialogFolder(QSettings &store, FileKind kind, const QString &folder);

// Where a dialog of `kind` opens: `remembered` while it is still a folder,
// else the folder of `templateFile` (the open template) while it still is
// one, else the user's Pictures folder (photos, results, decor pictures) or
// Documents folder (templates, packages, projects), else the home folder.
QString dialogFolder(FileKind kind, const QString &remembered, const QString &templateFile);

// The name proposed for a file made from the template `templateFile`: its
// name with `suffix` in place of its last one ("mariage.v2.tm" and "jpg" give
// "mariage.v2.jpg"), or `fallback` while the template has no name.
QString nameAfterTemplate(const QString &templateFile, const QString &suffix, const QString &fallback);

} // namespace mirale
