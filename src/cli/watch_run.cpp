// SPDX-License-Identifier: MIT
#include "cli/watch_run.h"

#include "model/error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <deque>
#include <map>

#include <signal.h>

namespace mirale {

namespace {

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void askStop(int) { stopAsked = 1; }

// How long a file's size must stay the same before it is taken as written.
constexpr qint64 kStableMs = 200;
// A JPEG without its end marker may still be being written slowly; after
// this long without growing it is taken as it is (and refused if broken).
constexpr qint64 kGiveUpMs = 10000;
constexpr int kTickMs = 100;

// Whether `path` holds a JPEG that looks whole: its end marker is there, or
// it does not start as a JPEG at all (nothing more will make it one).
bool looksWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4)
        return false;
    const QByteArray head = f.read(2);
    if (head != QByteArray("\xFF\xD8", 2))
        return true;
    if (!f.seek(f.size() - 2))
        return false;
    return f.read(2) == QByteArray("\xFF\xD9", 2);
}

// Moves `path` into `folder`, under a new name when the name is taken there.
// Never deletes: a photo that cannot be moved stays where it is.
bool moveInto(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    QString target = QDir(folder).filePath(info.fileName());
    for (int n = 2; QFileInfo::exists(target); ++n)
        target =
            QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    return QFile::rename(path, target);
}

// A photo that is completely written, and when it was (its last change as
// seen here, or when it showed up, if it came complete).
struct Arrival
{
    QString path;
    qint64 completeAt = 0;
};

// The photos of the folder as they arrive: each is followed from the moment
// it is seen until its size has stayed the same for kStableMs (at once for
// one moved in, whose time of change is older than that) and it ends with
// the JPEG end marker, or has not grown for kGiveUpMs.
class PhotoArrivals
{
public:
    explicit PhotoArrivals(QString folder) : m_folder(std::move(folder)) { }

    // Looks for new files (on a change of the folder, and at start).
    void scan()
    {
        const QStringList names =
            QDir(m_folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const QString &name : names) {
            const QString path = QDir(m_folder).filePath(name);
            if (m_followed.count(path) || m_taken.contains(path))
                continue;
            const QFileInfo info(path);
            Followed f;
            f.size = info.size();
            const qint64 changed = info.lastModified().toMSecsSinceEpoch();
            f.stableSince = now - changed >= kStableMs ? changed : now;
            f.seen = now;
            // Those left by an earlier run come first, by name.
            f.order = m_started ? now : 0;
            m_followed.emplace(path, f);
        }
        m_started = true;
    }

    // The files that are now complete, in the order they were first seen
    // (by name for those seen together), no longer followed.
    std::vector<Arrival> complete()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        std::vector<std::pair<qint64, Arrival>> ready;
        for (auto it = m_followed.begin(); it != m_followed.end();) {
            const QFileInfo info(it->first);
            if (!info.exists()) {
                it = m_followed.erase(it);
                continue;
            }
            Followed &f = it->second;
            if (info.size() != f.size) {
                f.size = info.size();
                f.stableSince = now;
            }
            const qint64 stable = now - f.stableSince;
            if (stable >= kStableMs && (looksWhole(it->first) || stable >= kGiveUpMs)) {
                // One moved in was complete when it showed up here.
                ready.emplace_back(f.order, Arrival{it->first, std::max(f.stableSince, f.seen)});
                m_taken << it->first;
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

private:
    struct Followed
    {
        qint64 size = 0;
        qint64 stableSince = 0;
        qint64 seen = 0;
        qint64 order = 0;
    };
    QString m_folder;
    std::map<QString, Followed> m_followed;
    QSet<QString> m_taken;
    bool m_started = false;
};

class Watch
{
public:
    Watch(const RenderOptions &o, const PageBase &base, const Report &report)
        : m_o(o), m_base(base), m_report(report), m_arrivals(o.watchDir), m_next(nextPageNumber(o.outDir))
    { }

    void start()
    {
        m_report(QStringLiteral("Surveillance de « %1 » : %2 photos par page, prochaine page %3 dans « %4 ». "
                                "Ctrl+C pour arrêter.\n")
                     .arg(m_o.watchDir)
                     .arg(m_base.cells.size())
                     .arg(pageName(m_next), m_o.outDir));
        m_watcher.addPath(m_o.watchDir);
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] {
            m_arrivals.scan();
            step();
        });
        QObject::connect(&m_tick, &QTimer::timeout, [this] { step(); });
        m_arrivals.scan();
        m_tick.start(kTickMs);
        step();
    }

private:
    void step()
    {
        if (stopAsked) {
            m_tick.stop();
            QCoreApplication::quit();
            return;
        }
        for (Arrival &a : m_arrivals.complete())
            m_waiting.push_back(std::move(a));
        while (!m_waiting.empty() && m_pagePhotos.size() < m_base.cells.size())
            placeWaiting();
        if (m_pagePhotos.size() == m_base.cells.size())
            writeNextPage();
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
        std::vector<Placed> placed = placeEach(placements, m_base.print);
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
        const QString refused = QDir(m_o.watchDir).filePath(QStringLiteral("refused"));
        const bool moved = QDir().mkpath(refused) && moveInto(path, refused);
        m_report(QStringLiteral("Photo refusée%1 : %2\n")
                     .arg(moved ? QStringLiteral(" (déplacée dans refused)") : QString(), error));
        if (moved)
            m_arrivals.left(path);
    }

    void writeNextPage()
    {
        const QString name = pageName(m_next);
        try {
            writePage(m_base, std::move(m_pagePhotos), QDir(m_o.outDir).filePath(name));
        } catch (...) {
            // The photos stay in the folder, taken again at the next start.
            m_report(QStringLiteral("%1 : %2\n").arg(name, reasonOf(std::current_exception())));
            m_pagePhotos.clear();
            m_pagePaths.clear();
            m_lastComplete = 0;
            return;
        }
        m_pagePhotos.clear();
        ++m_next;
        const QString done = QDir(m_o.watchDir).filePath(QStringLiteral("done"));
        QDir().mkpath(done);
        QStringList names;
        for (const QString &path : std::as_const(m_pagePaths)) {
            names << QFileInfo(path).fileName();
            if (moveInto(path, done))
                m_arrivals.left(path);
            else
                m_report(QStringLiteral("Impossible de déplacer « %1 » dans done.\n").arg(path));
        }
        m_pagePaths.clear();
        const qint64 after = QDateTime::currentMSecsSinceEpoch() - m_lastComplete;
        m_lastComplete = 0;
        m_report(QStringLiteral("%1 écrite %2 s après sa dernière photo : %3\n")
                     .arg(name, QLocale(QLocale::French).toString(double(after) / 1000.0, 'f', 2),
                          names.join(QStringLiteral(", "))));
    }

    const RenderOptions &m_o;
    const PageBase &m_base;
    Report m_report;
    PhotoArrivals m_arrivals;
    int m_next;
    std::deque<Arrival> m_waiting;
    qint64 m_lastComplete = 0;
    std::vector<image> m_pagePhotos;
    QStringList m_pagePaths;
    QFileSystemWatcher m_watcher;
    QTimer m_tick;
};

} // namespace

RenderOutcome runWatch(const RenderOptions &o, const Report &report)
{
    if (!QFileInfo(o.watchDir).isDir())
        return {1, QStringLiteral("Impossible de lire le dossier « %1 ».").arg(o.watchDir)};
    if (!QDir().mkpath(o.outDir))
        return {1, QStringLiteral("Impossible de créer le dossier « %1 ».").arg(o.outDir)};
    PageBase base;
    RenderOutcome failure;
    if (!preparePages(o, base, failure))
        return failure;
    if (base.cells.empty())
        return {1, QStringLiteral("Le template n'a aucune case libre.")};
    struct sigaction action = {};
    action.sa_handler = askStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    Watch watch(o, base, report);
    watch.start();
    QCoreApplication::exec();
    report(QStringLiteral("Surveillance arrêtée.\n"));
    return {};
}

} // namespace mirale
