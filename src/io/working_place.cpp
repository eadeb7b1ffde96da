// SPDX-License-Identifier: MIT
#include "io/working_place.h"

#include "io/file_write.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace mirale {

namespace {

// The constructor and removeStale both build the lock path from this name, so they must agree on
// it.
const QString kLockName = QStringLiteral("lock");

// Signal 0 delivers nothing and only tests the pid. Only ESRCH counts as gone: EPERM means the
// process exists under another user. Zero, which a captured number too large to convert becomes,
// is refused because kill would take it as a process group.
bool processIsGone(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH; }

} // namespace

WorkingPlace::WorkingPlace(const QString &parent, const QString &prefix)
{
    removeStale(parent, prefix);
    QTemporaryDir dir(
        QDir(parent).filePath(QStringLiteral("%1-%2-XXXXXX").arg(prefix).arg(QCoreApplication::applicationPid())));
    if (!dir.isValid())
        throw Error(
            QCoreApplication::translate("working_place", "Impossible de créer le dossier de travail dans %1 (%2).")
                .arg(parent, dir.errorString()));
    dir.setAutoRemove(false);
    m_path = dir.path();
    m_lock = std::make_unique<QLockFile>(QDir(m_path).filePath(kLockName));
    // Only a dead holder makes the lock stale, never its age: an editor may
    // stay open for days.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        QDir(m_path).removeRecursively();
        throw Error(QCoreApplication::translate("working_place", "Impossible de verrouiller le dossier de travail %1.")
                        .arg(m_path));
    }
}

WorkingPlace::~WorkingPlace()
{
    m_lock->unlock();
    QDir(m_path).removeRecursively();
}

QString WorkingPlace::workingFolder() const { return m_path + QStringLiteral("/export"); }

QString WorkingPlace::archive() const { return m_path + QStringLiteral("/export.me"); }

int WorkingPlace::removeStale(const QString &parent, const QString &prefix)
{
    // The prefix is escaped to match literally; with prefix "ab", "ab-123-x9Yz0Q" captures 123.
    const QRegularExpression ours(QStringLiteral("^%1-(\\d+)-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(prefix)));
    int removed = 0;
    const QFileInfoList entries =
        QDir(parent).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = ours.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink())
            continue;
        const QString lockPath = QDir(entry.filePath()).filePath(kLockName);
        if (QFileInfo(lockPath).isSymLink())
            continue;
        bool stale = false;
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        // Existence is tested first because tryLock creates a missing file, and would so succeed
        // on the folder of a live process that has not locked it yet.
        if (QFileInfo::exists(lockPath))
            stale = lock.tryLock(0); // takes over a lock whose holder is gone
        else
            stale = processIsGone(match.captured(1).toLongLong()); // killed before it took its lock
        if (!stale)
            continue;
        // Does nothing when the pid branch decided, as no lock was taken there.
        lock.unlock();
        if (QDir(entry.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

WorkingFile::WorkingFile(const QString &path) : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0)
        fail(errno);
}

WorkingFile::~WorkingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WorkingFile::write(const char *data, qint64 size)
{
    // A short write is followed by another for the rest: the disk that
    // filled up meanwhile then says so (ENOSPC) instead of a count.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, std::size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += n;
        size -= n;
    }
}

void WorkingFile::close()
{
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}

void WorkingFile::fail(int errnum) { throw Error(writeErrorMessage(m_path, systemErrorReason(errnum))); }

void writeWorkingFile(const QString &path, const QByteArray &bytes)
{
    WorkingFile file(path);
    file.write(bytes);
    file.close();
}

} // namespace mirale
