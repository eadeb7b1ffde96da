// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <memory>
#include <vector>

namespace mirale {

// Recovery copies: while an editor has changes not saved, it keeps a copy of
// its work as a project in the recovery folder (the user's data folder,
// "recovery"), so that the work survives a crash of the program or of the
// machine. Each editor has a slot of its own there, "editor-<pid>-<n>.mirale",
// beside a lock file it holds while it lives: a copy whose lock no live
// process holds was left by an editor that is gone, and is offered at the
// next start.

// "<data folder>/recovery", created when missing. Throws Error without a home.
QString recoveryFolder();

// This editor's own slot.
class RecoverySlot
{
public:
    explicit RecoverySlot(const QString &folder);
    ~RecoverySlot();
    RecoverySlot(const RecoverySlot &) = delete;
    RecoverySlot &operator=(const RecoverySlot &) = delete;

    // Where this editor writes its copy (through a temporary and a rename).
    QString path() const { return m_path; }
    // The work was saved or given up: the copy goes.
    void discard();
    // Makes a copy left by another editor this one's own (it goes when this
    // work is saved or given up, or is offered again after another crash).
    // False when it could not be moved.
    bool adopt(const QString &leftCopy);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// A copy left by an editor that is gone.
struct LeftCopy
{
    QString path;
    QDateTime written;
};

// The copies of `folder` whose editor is gone, the latest first. Their stale
// locks are removed; copies of running editors and other names are left alone.
std::vector<LeftCopy> leftRecoveryCopies(const QString &folder);

// Removes a left copy ("Supprimer").
void discardRecoveryCopy(const QString &path);

} // namespace mirale
