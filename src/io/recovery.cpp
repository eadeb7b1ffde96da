// SPDX-License-Identifier: MIT
#include "io/recovery.h"

#include "io/package.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <unistd.h>

namespace mirale {

namespace {

const QString kCopySuffix = QStringLiteral(".mirale");
const QString kLockSuffix = QStringLiteral(".lock");

QString lockPathOf(const QString &copy) { return copy.left(copy.size() - kCopySuffix.size()) + kLockSuffix; }

} // namespace

QString recoveryFolder()
{
    QString dir = QDir(packageDataFolder()).filePath(QStringLiteral("recovery"));
    if (!QDir().mkpath(dir))
        throw Error(
            QCoreApplication::translate("recovery", "Impossible de créer le dossier de récupération %1.").arg(dir));
    return dir;
}

RecoverySlot::RecoverySlot(const QString &folder)
{
    // A name no other editor uses: the process number, then the first free count.
    for (int n = 1;; ++n) {
        const QString base = QDir(folder).filePath(QStringLiteral("editor-%1-%2").arg(::getpid()).arg(n));
        if (QFileInfo::exists(base + kCopySuffix) || QFileInfo::exists(base + kLockSuffix))
            continue;
        auto lock = std::make_unique<QLockFile>(base + kLockSuffix);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                continue;
            throw Error(QCoreApplication::translate("recovery", "Impossible de créer le dossier de récupération %1.")
                            .arg(folder));
        }
        m_lock = std::move(lock);
        m_path = base + kCopySuffix;
        return;
    }
}

RecoverySlot::~RecoverySlot() = default; // the lock goes; a copy left is offered next time

void RecoverySlot::discard() { QFile::remove(m_path); }

bool RecoverySlot::adopt(const QString &leftCopy)
{
    QFile::remove(m_path);
    return QFile::rename(leftCopy, m_path);
}

std::vector<LeftCopy> leftRecoveryCopies(const QString &folder)
{
    static const QRegularExpression name(QStringLiteral("^editor-[0-9]+-[0-9]+\\.mirale$"));
    std::vector<LeftCopy> out;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("editor-*.mirale")}, QDir::Files);
    for (const QFileInfo &info : entries) {
        if (!name.match(info.fileName()).hasMatch() || info.isSymLink())
            continue;
        // A lock held by a live editor keeps its copy; a stale one (its
        // process gone) is taken over, and so is a missing one.
        QLockFile lock(lockPathOf(info.filePath()));
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        out.push_back({info.filePath(), info.lastModified()});
    }
    std::sort(out.begin(), out.end(), [](const LeftCopy &a, const LeftCopy &b) { return a.written > b.written; });
    return out;
}

void discardRecoveryCopy(const QString &path)
{
    QFile::remove(path);
    QFile::remove(lockPathOf(path));
}

} // namespace mirale
