// SPDX-License-Identifier: MIT
#include "cli/watch_run.h"

#include "formats/photo_completeness.h"
#include "formats/photo_format.h"
#include "io/exclusive_files.h"
#include "io/file_read.h"
#include "model/error.h"
#include "model/limits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <map>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirale {

namespace {

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void askStop(int) { stopAsked = 1; }

// How long a file's size and time of change must stay the same before it is
// looked at as written.
constexpr qint64 kStableMs = 200;
// A photo whose end is not there yet may still be being written slowly;
// after this long without a change it is taken as it is (and refused if
// broken).
constexpr qint64 kGiveUpMs = 10000;
constexpr int kTickMs = 100;
// The folder is read again this often even without a word from the system:
// its notices can be lost, and the folder itself can be replaced.
constexpr qint64 kRescanMs = 1000;
// A page that could not be written is tried again after this long, doubled
// at each failure up to the longest.
constexpr qint64 kFirstRetryMs = 1000;
constexpr qint64 kLongestRetryMs = 30000;
// How long the watched folder must stay without the run's lock before it
// is taken as one made again: a folder being removed is gone by then.
constexpr qint64 kLockGoneMs = 2000;

// The file in the watched folder that one run at a time holds locked.
constexpr char kLockName[] = ".mirale-watch";

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString unusableMessage(const QString &folder, const QString &reason)
{
    return QCoreApplication::translate("watch_run", "Le dossier « %1 » n'est pas utilisable : %2.")
        .arg(QDir::toNativeSeparators(folder), reason);
}

QString notRegularReason(mode_t mode)
{
    return S_ISDIR(mode)
        ? systemErrorReason(EISDIR)
        : QCoreApplication::translate("watch_run", "ce n'est pas un fichier ordinaire (périphérique, tube...)");
}

struct FolderId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId &) const = default;
};

std::optional<FolderId> folderId(const QString &path)
{
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// Why `folder`, where photos are moved to, cannot take them (created when
// missing), or empty when it can. A move is a rename, so it must be on the
// watched folder's disk.
QString whyUnusable(const QString &folder, dev_t device)
{
    const QByteArray path = encoded(folder);
    if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
        return systemErrorReason(errno);
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return systemErrorReason(errno);
    if (!S_ISDIR(st.st_mode))
        return QCoreApplication::translate("watch_run", "ce n'est pas un dossier");
    if (::access(path.constData(), W_OK | X_OK) != 0)
        return systemErrorReason(errno);
    if (st.st_dev != device)
        return QCoreApplication::translate("watch_run", "il n'est pas sur le même disque que le dossier surveillé");
    return {};
}

// One run at a time watches a folder: a second one would take the same
// photos for pages of its own. The lock is the system's (flock), so a run
// that is killed lets go of it at once.
class FolderLock
{
public:
    FolderLock() = default;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock() { release(); }

    // Why `folder` cannot be taken, or empty once it is.
    QString take(const QString &folder)
    {
        release();
        const QString path = QDir(folder).filePath(QLatin1String(kLockName));
        const int fd = ::open(encoded(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0)
            return unusableMessage(folder, systemErrorReason(errno));
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return unusableMessage(folder,
                                   QCoreApplication::translate("watch_run", "« %1 » n'y est pas un fichier ordinaire")
                                       .arg(QLatin1String(kLockName)));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            char text[32] = {};
            const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
            ::close(fd);
            if (error != EWOULDBLOCK)
                return unusableMessage(folder, systemErrorReason(error));
            const qint64 pid = got > 0 ? QByteArray(text).trimmed().toLongLong() : 0;
            return QCoreApplication::translate(
                       "watch_run",
                       "Le dossier « %1 » est déjà surveillé par un autre mirale-render%2 : une photo n'y "
                       "sert qu'à une seule page.")
                .arg(QDir::toNativeSeparators(folder),
                     pid > 0 ? QCoreApplication::translate("watch_run", " (processus %1)").arg(pid) : QString());
        }
        // Who holds it, for the message of a run that finds it taken.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), std::size_t(pid.size()), 0) < 0) { }
        m_fd = fd;
        return {};
    }

    // Whether the lock file this run holds is still `folder`'s. A folder
    // removed and made again may get the old one's inode back from the
    // system, but never the lock file: once removed, the file held has no
    // link left, and the name leads to nothing or to another file.
    bool heldIn(const QString &folder) const
    {
        struct stat held;
        struct stat named;
        return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && held.st_nlink > 0
            && ::lstat(encoded(QDir(folder).filePath(QLatin1String(kLockName))).constData(), &named) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    }

private:
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
};

QString doneFolder(const QString &watched) { return QDir(watched).filePath(QStringLiteral("done")); }
QString refusedFolder(const QString &watched) { return QDir(watched).filePath(QStringLiteral("refused")); }

// Makes the watched folder this run's: its own, and its done and refused
// folders able to take photos. The message when not; `id` is set when so.
QString takeFolder(const QString &watched, FolderLock &lock, FolderId &id)
{
    const std::optional<FolderId> found = folderId(watched);
    if (!found)
        return QCoreApplication::translate("watch_run", "Impossible de lire le dossier « %1 ».").arg(watched);
    // Photos are moved out of it, and the lock is made in it.
    if (::access(encoded(watched).constData(), W_OK | X_OK) != 0)
        return unusableMessage(watched, systemErrorReason(errno));
    if (QString problem = lock.take(watched); !problem.isEmpty())
        return problem;
    for (const QString &folder : {doneFolder(watched), refusedFolder(watched)})
        if (const QString why = whyUnusable(folder, found->device); !why.isEmpty())
            return unusableMessage(folder, why);
    id = *found;
    return {};
}

// Moves `path` into `folder`, under a new name when the name is taken there,
// never over a file. Returns why it could not (the photo then stays where it
// is), or empty.
QString moveInto(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    try {
        for (int n = 1; n <= 10000; ++n) {
            const QString name = n == 1
                ? info.fileName()
                : QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
            if (renameNoReplace(path, QDir(folder).filePath(name)))
                return {};
        }
        return QCoreApplication::translate("watch_run", "Impossible de déplacer « %1 » dans « %2 » : aucun nom libre.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder));
    } catch (...) {
        return reasonOf(std::current_exception());
    }
}

// A photo that is completely written, and when it was (as seen here).
struct Arrival
{
    QString path;
    qint64 completeAt = 0;
};

// The photos of the folder as they arrive, of every format the program
// places: each is followed from the moment it is seen until its size and
// time of change have stayed the same for kStableMs (at once for one moved
// in, whose time of change is older than that) and its end is there (see
// photoEnd; a TIFF, which has no end of its own, needs only the settled
// size), or it has not changed for kGiveUpMs. Anything by a photo's name
// that is not a regular file (a pipe, a device, a folder, a link to one of
// them or to nothing) is named once and left alone: only regular files are
// ever opened, without waiting. So is a file by another name (notes.txt, a
// GIF), but for hidden ones, folders, and those that match `own`: the
// files the run writes there itself.
class PhotoArrivals
{
public:
    PhotoArrivals(QString folder, Report report, QStringList own = {})
        : m_folder(std::move(folder)), m_report(std::move(report)), m_own(std::move(own))
    { }

    // Looks for new files (on a change of the folder, at start, and now and then).
    void scan(qint64 now)
    {
        const QDir dir(m_folder);
        const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const qint64 wallNow = QDateTime::currentMSecsSinceEpoch();
        QSet<QString> present;
        for (const QString &name : names) {
            const QString path = dir.filePath(name);
            present.insert(path);
            if (m_followed.count(path) || m_taken.contains(path) || m_leftAlone.contains(path))
                continue;
            if (QDir::match(m_photoNames, name))
                look(path, now, wallNow);
            else if (!QDir::match(m_own, name))
                passOver(path);
        }
        // A name that left may come back as another file, looked at anew.
        for (auto it = m_leftAlone.begin(); it != m_leftAlone.end();)
            it = present.contains(*it) ? std::next(it) : m_leftAlone.erase(it);
        m_started = true;
    }

    // The files that are now complete, in the order they were first seen
    // (by name for those seen together), no longer followed.
    std::vector<Arrival> complete(qint64 now)
    {
        std::vector<std::pair<qint64, Arrival>> ready;
        for (auto it = m_followed.begin(); it != m_followed.end();) {
            const QString &path = it->first;
            Followed &f = it->second;
            struct stat st;
            if (::stat(encoded(path).constData(), &st) != 0) {
                it = m_followed.erase(it);
                continue;
            }
            if (!S_ISREG(st.st_mode)) {
                leaveAlone(path, notRegularReason(st.st_mode));
                it = m_followed.erase(it);
                continue;
            }
            if (st.st_size != f.size || st.st_mtim.tv_sec != f.changed.tv_sec
                || st.st_mtim.tv_nsec != f.changed.tv_nsec) {
                f.size = st.st_size;
                f.changed = st.st_mtim;
                f.stableSince = now;
                f.checked = false;
            }
            const qint64 stable = now - f.stableSince;
            if (stable < kStableMs) {
                ++it;
                continue;
            }
            if (!f.checked) {
                const std::optional<PhotoEnd> end = endOf(path);
                if (!end) {
                    it = m_followed.erase(it);
                    continue;
                }
                f.end = *end;
                f.checked = true;
            }
            if (f.end != PhotoEnd::NotYet || stable >= kGiveUpMs) {
                // One moved in was complete when it showed up here.
                ready.emplace_back(f.order, Arrival{path, std::max(f.stableSince, f.seen)});
                m_taken << path;
                it = m_followed.erase(it);
            } else {
                ++it;
            }
        }
        std::stable_sort(ready.begin(), ready.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<Arrival> out;
        out.reserve(ready.size());
        for (auto &r : ready)
            out.push_back(std::move(r.second));
        return out;
    }

    // A taken file has left the folder: its name may come back as a new photo.
    void left(const QString &path) { m_taken.remove(path); }

    // The folder was replaced: what was seen went with the old one.
    void forget()
    {
        m_followed.clear();
        m_taken.clear();
        m_leftAlone.clear();
        m_started = false;
    }

private:
    struct Followed
    {
        qint64 size = 0;
        timespec changed = {};
        qint64 stableSince = 0;
        qint64 seen = 0;
        qint64 order = 0;
        bool checked = false;
        PhotoEnd end = PhotoEnd::NotYet;
    };

    // A file by a photo's name seen for the first time: followed when it is
    // a regular file, else named and left alone.
    void look(const QString &path, qint64 now, qint64 wallNow)
    {
        struct stat st;
        if (::stat(encoded(path).constData(), &st) != 0) {
            const int error = errno;
            struct stat link;
            if (::lstat(encoded(path).constData(), &link) == 0) // a link to nothing
                leaveAlone(path, systemErrorReason(error));
            return; // gone meanwhile
        }
        if (!S_ISREG(st.st_mode)) {
            leaveAlone(path, notRegularReason(st.st_mode));
            return;
        }
        Followed f;
        f.size = st.st_size;
        f.changed = st.st_mtim;
        const qint64 changedAt = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        f.stableSince = wallNow - changedAt >= kStableMs ? now - kStableMs : now;
        f.seen = now;
        // Those left by an earlier run come first, by name.
        f.order = m_started ? now + 1 : 0;
        m_followed.emplace(path, f);
    }

    // A file by another name than a photo's: named once, unless it is a
    // folder (done, refused, or anyone's own).
    void passOver(const QString &path)
    {
        m_leftAlone.insert(path);
        struct stat st;
        if (::stat(encoded(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return;
        m_report(
            QCoreApplication::translate("watch_run", "« %1 » n'est pas une photo prise en charge : laissé de côté.\n")
                .arg(QDir::toNativeSeparators(path)));
    }

    void leaveAlone(const QString &path, const QString &reason)
    {
        if (m_leftAlone.contains(path))
            return;
        m_leftAlone.insert(path);
        m_report(QCoreApplication::translate("watch_run", "« %1 » laissé de côté : %2.\n")
                     .arg(QDir::toNativeSeparators(path), reason));
    }

    // Where the file ends; nothing when it has gone or was left alone.
    std::optional<PhotoEnd> endOf(const QString &path)
    {
        QString problem;
        const std::optional<PhotoEnd> end = watchedPhotoEnd(path, problem);
        if (!end && QFileInfo::exists(path))
            leaveAlone(path, problem);
        return end;
    }

    QString m_folder;
    Report m_report;
    const QStringList m_photoNames = photoNamePatterns();
    const QStringList m_own; // name patterns of the run's own files
    std::map<QString, Followed> m_followed;
    QSet<QString> m_taken;
    QSet<QString> m_leftAlone;
    bool m_started = false;
};

// The name patterns of what the run writes into the watched folder beside
// its hidden files: the pages' projects, when they go there.
QStringList ownFiles(const RenderOptions &o)
{
    const QString projects = QFileInfo(o.projectsDir).canonicalFilePath();
    if (o.projectsDir.isEmpty() || projects.isEmpty() || projects != QFileInfo(o.watchDir).canonicalFilePath())
        return {};
    return {QStringLiteral("page-*.mirale")};
}

class Watch
{
public:
    Watch(const RenderOptions &o, const PageBase &base, const Report &report, FolderLock &lock, FolderId id,
          qint64 next)
        : m_o(o),
          m_base(base),
          m_report(report),
          m_lock(lock),
          m_id(id),
          m_arrivals(o.watchDir, report, ownFiles(o)),
          m_next(next)
    {
        m_clock.start();
    }

    void start()
    {
        m_report(
            QCoreApplication::translate("watch_run",
                                        "Surveillance de « %1 » : %2 photos par page, prochaine page %3 dans « %4 ». "
                                        "Ctrl+C pour arrêter.\n")
                .arg(m_o.watchDir)
                .arg(m_base.cells.size())
                .arg(pageName(m_next), m_o.outDir));
        m_watcher.addPath(m_o.watchDir);
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] {
            if (folderIsOurs())
                scan();
            step();
        });
        QObject::connect(&m_tick, &QTimer::timeout, [this] { step(); });
        scan();
        m_tick.start(kTickMs);
        step();
    }

    const RenderOutcome &outcome() const { return m_outcome; }
    // The pages whose project could not be written.
    int projectFailures() const { return m_projectFailures; }

private:
    qint64 now() const { return m_clock.elapsed(); }

    void scan()
    {
        m_lastScan = now();
        m_arrivals.scan(m_lastScan);
    }

    void stop(RenderOutcome outcome = {})
    {
        m_outcome = std::move(outcome);
        m_tick.stop();
        // Queued: the loop may not be running yet.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }

    void step()
    {
        if (stopAsked) {
            stop();
            return;
        }
        if (!folderIsOurs())
            return;
        if (now() - m_lastScan >= kRescanMs)
            scan();
        for (Arrival &a : m_arrivals.complete(now()))
            m_waiting.push_back(std::move(a));
        while (!m_waiting.empty() && m_pagePhotos.size() < m_base.cells.size())
            placeWaiting();
        if (m_pagePhotos.size() == m_base.cells.size() && now() >= m_retryAt)
            writeNextPage();
    }

    // Whether the watched folder is still the one this run took: the same
    // folder, holding the lock file the run holds (a folder made again may
    // have the old one's inode). One removed is waited for; one made anew
    // under its name is taken like at start (the run stops when it cannot
    // be), and what was seen of the old one is forgotten: its photos went
    // with it. The same folder without the lock may be one being removed,
    // its lock among the first of its files to go: it is taken again only
    // once it has stayed so for kLockGoneMs, and a lock made meanwhile would
    // keep the folder from going.
    bool folderIsOurs()
    {
        const std::optional<FolderId> id = folderId(m_o.watchDir);
        if (!id) {
            folderMissing();
            return false;
        }
        const bool same = *id == m_id;
        if (same && m_lock.heldIn(m_o.watchDir)) {
            m_lockGoneSince = -1;
            return true;
        }
        if (same) {
            if (m_lockGoneSince < 0)
                m_lockGoneSince = now();
            if (now() - m_lockGoneSince < kLockGoneMs)
                return false;
        }
        m_lockGoneSince = -1;
        FolderId taken;
        if (const QString problem = takeFolder(m_o.watchDir, m_lock, taken); !problem.isEmpty()) {
            if (folderId(m_o.watchDir))
                stop({1, problem});
            else
                folderMissing(); // removed while it was being taken
            return false;
        }
        m_id = taken;
        folderTakenAgain();
        return true;
    }

    void folderMissing()
    {
        m_lockGoneSince = -1;
        if (!m_missingSaid)
            m_report(
                QCoreApplication::translate("watch_run",
                                            "Le dossier « %1 » a disparu : la surveillance reprendra quand il sera "
                                            "recréé.\n")
                    .arg(m_o.watchDir));
        m_missingSaid = true;
    }

    // The folder made again is the run's: what was seen of the old one goes.
    void folderTakenAgain()
    {
        m_missingSaid = false;
        // Those still there (only the lock was removed) are found again.
        const auto dropped = std::count_if(m_pagePaths.cbegin(), m_pagePaths.cend(),
                                           [](const QString &path) { return !QFileInfo::exists(path); });
        m_waiting.clear();
        m_pagePhotos.clear();
        m_pagePaths.clear();
        m_lastComplete = 0;
        m_failures = 0;
        m_retryAt = 0;
        m_arrivals.forget();
        m_watcher.removePath(m_o.watchDir);
        m_watcher.addPath(m_o.watchDir);
        m_report(
            QCoreApplication::translate("watch_run", "Le dossier « %1 » a été recréé : la surveillance reprend.%2\n")
                .arg(m_o.watchDir,
                     dropped
                         ? QCoreApplication::translate("watch_run",
                                                       " La page commencée (%n photo(s)) est abandonnée : ses photos "
                                                       "ne sont plus dans le dossier.",
                                                       nullptr, int(dropped))
                         : QString()));
        scan();
    }

    // Decodes as many waiting photos as there are cells left, side by side.
    void placeWaiting()
    {
        std::vector<Placement> placements;
        std::vector<Arrival> taken;
        while (!m_waiting.empty() && m_pagePhotos.size() + placements.size() < m_base.cells.size()) {
            taken.push_back(m_waiting.front());
            m_waiting.pop_front();
            placements.push_back({taken.back().path, m_base.cells[m_pagePhotos.size() + placements.size()]});
        }
        std::vector<Placed> placed = placeEach(m_base.model, placements, m_base.print, m_base.keepsPhotoBytes());
        std::vector<Arrival> again; // decoded for a cell that a refused photo before them left free
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i].error.isEmpty()) {
                refuse(taken[i].path, placed[i].error);
            } else if (placements[i].cell == m_base.cells[m_pagePhotos.size()]) {
                m_pagePhotos.push_back(std::move(placed[i].photo));
                m_pagePaths << taken[i].path;
                m_lastComplete = std::max(m_lastComplete, taken[i].completeAt);
            } else {
                again.push_back(taken[i]);
            }
        }
        m_waiting.insert(m_waiting.begin(), again.begin(), again.end());
    }

    void refuse(const QString &path, const QString &error)
    {
        const QString refused = refusedFolder(m_o.watchDir);
        QString problem = whyUnusable(refused, m_id.device);
        problem = problem.isEmpty() ? moveInto(path, refused) : unusableMessage(refused, problem);
        m_report(QCoreApplication::translate("watch_run", "Photo refusée%1 : %2\n")
                     .arg(problem.isEmpty() ? QCoreApplication::translate("watch_run", " (déplacée dans refused)")
                                            : QString(),
                          error));
        if (problem.isEmpty())
            m_arrivals.left(path);
        else
            m_report(problem + QLatin1Char('\n'));
    }

    // The page is written under a name of its own, then numbered: it never
    // replaces a file, whoever else writes into the output folder. One that
    // fails keeps its photos and goes before any later photo: it is tried
    // again after a while, longer at each failure.
    void writeNextPage()
    {
        const QString done = doneFolder(m_o.watchDir);
        qint64 number = m_next;
        try {
            // Photos that could not go into done would be printed again at the next start.
            if (const QString why = whyUnusable(done, m_id.device); !why.isEmpty())
                throw Error(unusableMessage(done, why));
            UnnumberedPage page(m_o.outDir);
            try {
                writePage(m_base, m_pagePhotos, page.path());
                number = page.takeNumber(m_next);
            } catch (...) {
                throw Error(page.told(reasonOf(std::current_exception()), m_next));
            }
        } catch (...) {
            QString reason = reasonOf(std::current_exception());
            if (!reason.endsWith(QLatin1Char('.')))
                reason += QLatin1Char('.');
            const qint64 wait = std::min(kFirstRetryMs << std::min(m_failures, 5), kLongestRetryMs);
            ++m_failures;
            m_retryAt = now() + wait;
            m_report(QCoreApplication::translate("watch_run", "%1 : %2 Nouvel essai dans %3 s.\n")
                         .arg(pageName(m_next), reason)
                         .arg(wait / 1000));
            return;
        }
        m_failures = 0;
        m_retryAt = 0;
        m_next = number + 1;
        writeNumberedProject(number);
        m_pagePhotos.clear();
        QStringList names;
        for (const QString &path : std::as_const(m_pagePaths)) {
            names << QFileInfo(path).fileName();
            if (const QString problem = moveInto(path, done); problem.isEmpty())
                m_arrivals.left(path);
            else
                m_report(problem + QLatin1Char('\n'));
        }
        m_pagePaths.clear();
        const qint64 after = now() - m_lastComplete;
        m_lastComplete = 0;
        m_report(
            QCoreApplication::translate("watch_run", "%1 écrite %2 s après sa dernière photo : %3\n")
                .arg(pageName(number),
                     QLocale(QCoreApplication::translate("watch_run", "fr")).toString(double(after) / 1000.0, 'f', 2),
                     names.join(QStringLiteral(", "))));
    }

    // The project of the page just numbered, under the page's number; one
    // that cannot be written is said, and its page stays as it is.
    void writeNumberedProject(qint64 number)
    {
        if (m_base.projects.isEmpty())
            return;
        try {
            UnnumberedPage project(m_base.projects, UnnumberedPage::Kind::Project);
            try {
                writePageProject(m_base, m_pagePhotos, project.path());
                project.takeNumberOf(number);
            } catch (...) {
                throw Error(project.told(reasonOf(std::current_exception()), number));
            }
        } catch (...) {
            ++m_projectFailures;
            m_report(QStringLiteral("%1 : %2\n").arg(pageName(number), reasonOf(std::current_exception())));
        }
    }

    const RenderOptions &m_o;
    const PageBase &m_base;
    Report m_report;
    FolderLock &m_lock;
    FolderId m_id;
    QElapsedTimer m_clock;
    PhotoArrivals m_arrivals;
    qint64 m_next;
    qint64 m_lastScan = 0;
    bool m_missingSaid = false;
    qint64 m_lockGoneSince = -1; // when the folder was last found without the run's lock, or -1
    int m_failures = 0;
    int m_projectFailures = 0;
    qint64 m_retryAt = 0;
    std::deque<Arrival> m_waiting;
    qint64 m_lastComplete = 0;
    std::vector<image> m_pagePhotos;
    QStringList m_pagePaths;
    QFileSystemWatcher m_watcher;
    QTimer m_tick;
    RenderOutcome m_outcome;
};

} // namespace

std::optional<PhotoEnd> watchedPhotoEnd(const QString &path, QString &problem)
{
    QFile file;
    problem = openRegularFile(file, path);
    if (!problem.isEmpty())
        return std::nullopt;
    // Larger than any photo: the decoder says so at once.
    if (file.size() > limits::kMaxPhotoFileBytes)
        return PhotoEnd::NotAPhoto;
    return photoEnd(file);
}

RenderOutcome runWatch(const RenderOptions &o, const Report &report)
{
    if (!QFileInfo(o.watchDir).isDir())
        return {1, QCoreApplication::translate("watch_run", "Impossible de lire le dossier « %1 ».").arg(o.watchDir)};
    if (!QDir().mkpath(o.outDir))
        return {1, QCoreApplication::translate("watch_run", "Impossible de créer le dossier « %1 ».").arg(o.outDir)};
    PageBase base;
    RenderOutcome failure;
    if (!preparePages(o, base, failure))
        return failure;
    tellMissingFonts(base.model.decor, report);
    if (base.cells.empty())
        return {1, QCoreApplication::translate("watch_run", "Le template n'a aucune case libre.")};
    FolderLock lock;
    FolderId id;
    if (const QString problem = takeFolder(o.watchDir, lock, id); !problem.isEmpty())
        return {1, problem};
    qint64 next = 0;
    try {
        UnnumberedPage::removeStale(o.outDir);
        if (!base.projects.isEmpty()) {
            if (!QDir().mkpath(base.projects))
                throw Error(QCoreApplication::translate("watch_run", "Impossible de créer le dossier « %1 ».")
                                .arg(base.projects));
            UnnumberedPage::removeStale(base.projects);
        }
        next = nextPageNumber(o.outDir);
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }
    struct sigaction action = {};
    action.sa_handler = askStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    Watch watch(o, base, report, lock, id, next);
    watch.start();
    QCoreApplication::exec();
    report(QCoreApplication::translate("watch_run", "Surveillance arrêtée.\n"));
    if (watch.outcome().exitCode == 0 && watch.projectFailures() > 0)
        return {1,
                QCoreApplication::translate("watch_run", "%n projet(s) n'ont pas été écrits.", nullptr,
                                            int(watch.projectFailures()))};
    return watch.outcome();
}

} // namespace mirale
