// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace mirale {

// Names taken in one step, for folders that several processes write into at
// once (two booth runs sharing their output folder, two moves into the same
// done folder): a name is given to exactly one of them, and a file already
// there is never replaced.

// Creates a new empty file in `folder` whose name is `prefix` followed by
// a few random characters, never an existing one, with the permissions a
// new file gets here. Returns its path. Throws Error.
QString createUniqueFile(const QString &folder, const QString &prefix);

// Gives the file (or folder) `from` the name `to` unless something by that
// name exists, in one step: renameat2 with RENAME_NOREPLACE; on a file system
// without it (NFS), a hard link and the removal of the old name; on one
// without hard links either, an empty file created exclusively under `to`
// that the move then replaces. Returns false when `to` is taken. Throws Error
// for any other failure, with both names where they were.
bool renameNoReplace(const QString &from, const QString &to);

} // namespace mirale
