// SPDX-License-Identifier: MIT
#include "cli/page_runs.h"

#include "cli/batch_file.h"
#include "io/exclusive_files.h"
#include "io/file_read.h"
#include "model/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <cerrno>
#include <memory>
#include <mutex>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirale {

namespace {

struct PageTask
{
    QString label; // "ligne 12" or the page's name, for messages
    QString output;
    QStringList photos;
    QString error;
};

// Renders the tasks side by side, one page per core at a time, on a pool of
// their own: each page waits for the photo placements it starts on Qt's
// shared pool (render_job.cpp) while it encodes its top bands. A page on
// the shared pool would hold, while it waits, a thread its photos need; Qt
// then runs them on the page's own thread, one after another, and a page
// no longer decodes its photos side by side. (Measured on two cores, four
// pages of twelve 24-megapixel photos: the same time either way, within
// the machine's noise.) Failures are reported as they come; returns how
// many there were.
int renderTasks(const PageBase &base, std::vector<PageTask> &tasks, const Report &report, bool progress)
{
    std::mutex mutex;
    std::size_t done = 0;
    std::size_t failed = 0;
    const std::size_t total = tasks.size();
    const auto progressLine = [&] {
        return QStringLiteral("\r%1/%2 pages%3")
            .arg(done)
            .arg(total)
            .arg(failed ? QStringLiteral(", %1 en échec").arg(failed) : QString());
    };
    const auto finished = [&](const PageTask &task) {
        const std::lock_guard lock(mutex);
        ++done;
        if (!task.error.isEmpty()) {
            ++failed;
            report((progress ? QStringLiteral("\r\x1b[K") : QString()) + task.label + QStringLiteral(" : ") + task.error
                   + QLatin1Char('\n'));
        }
        if (progress)
            report(progressLine());
    };

    // Lines refused before rendering are told first, in their order.
    std::vector<PageTask *> toRender;
    for (PageTask &task : tasks) {
        if (task.error.isEmpty())
            toRender.push_back(&task);
        else
            finished(task);
    }
    QThreadPool pages;
    pages.setMaxThreadCount(QThread::idealThreadCount());
    QtConcurrent::map(&pages, toRender, [&base, &finished](PageTask *task) {
        try {
            renderPage(base, task->photos, task->output);
        } catch (...) {
            task->error = reasonOf(std::current_exception());
        }
        finished(*task);
    }).waitForFinished();
    if (progress)
        report(QStringLiteral("\n"));
    return int(failed);
}

QString noNumberLeft(const QString &folder, const QString &name)
{
    return QStringLiteral("Plus aucun numéro de page libre dans « %1 » : « %2 » porte le dernier numéro permis (%3) "
                          "ou un plus grand.")
        .arg(QDir::toNativeSeparators(folder), name)
        .arg(kLastPageNumber);
}

// The start of the names of this machine's unnumbered pages; the process's
// number follows, so that those of a run killed meanwhile can be told.
QString ownPrefix()
{
    QString host = QSysInfo::machineHostName();
    host.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral(".mirale-page-%1-").arg(host);
}

} // namespace

QString pageName(qint64 number) { return QStringLiteral("page-%1.jpg").arg(number, 4, 10, QLatin1Char('0')); }

qint64 nextPageNumber(const QString &folder)
{
    static const QRegularExpression form(QStringLiteral("^page-([0-9]+)\\.jpg$"));
    qint64 highest = 0;
    // Every entry by a page's name holds its number, even one that is not a
    // file (a link to nowhere, a folder): no page is ever written through it.
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("page-*.jpg")}, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = form.match(name);
        if (!m.hasMatch())
            continue;
        bool fits = false;
        const qint64 number = m.captured(1).toLongLong(&fits);
        if (!fits || number >= kLastPageNumber)
            throw Error(noNumberLeft(folder, name));
        highest = std::max(highest, number);
    }
    return highest + 1;
}

UnnumberedPage::UnnumberedPage(const QString &folder)
    : m_folder(folder), m_path(createUniqueFile(folder, ownPrefix() + QString::number(::getpid()) + QLatin1Char('-')))
{ }

UnnumberedPage::~UnnumberedPage()
{
    if (!m_numbered)
        ::unlink(QFile::encodeName(m_path).constData());
}

qint64 UnnumberedPage::takeNumber(qint64 from)
{
    for (qint64 number = from;; number = std::max(number + 1, nextPageNumber(m_folder))) {
        if (number > kLastPageNumber)
            throw Error(noNumberLeft(m_folder, pageName(kLastPageNumber)));
        if (renameNoReplace(m_path, QDir(m_folder).filePath(pageName(number)))) {
            m_numbered = true;
            return number;
        }
    }
}

QString UnnumberedPage::told(QString message, qint64 number) const
{
    return message.replace(QDir::toNativeSeparators(m_path),
                           QDir::toNativeSeparators(QDir(m_folder).filePath(pageName(number))));
}

void UnnumberedPage::removeStale(const QString &folder)
{
    const QString prefix = ownPrefix();
    const QStringList names =
        QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
        if (pid <= 0 || pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
}

RenderOutcome runBatch(const RenderOptions &o, const Report &report, bool progress)
{
    // A regular file only, read within its bound: a device never ends, a
    // pipe may never send anything.
    QByteArray text;
    try {
        text = readRegularFile(o.batchFile, kMaxJobsFileBytes,
                               QStringLiteral("Le fichier de travaux « %1 » dépasse %2 Mio : coupez-le en plusieurs "
                                              "fichiers, chacun rendu par son propre --batch.")
                                   .arg(o.batchFile)
                                   .arg(kMaxJobsFileBytes >> 20));
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }
    PageBase base;
    RenderOutcome failure;
    if (!preparePages(o, base, failure))
        return failure;
    // Each line is measured against the template's free cells before any of
    // its fields becomes a path.
    std::vector<BatchLine> lines = batchLines(text, QFileInfo(o.batchFile).absolutePath(), base.cells.size());
    text.clear();
    refuseSharedFiles(lines, base.inputs);
    std::vector<PageTask> tasks;
    tasks.reserve(lines.size());
    for (BatchLine &line : lines)
        tasks.push_back({QStringLiteral("ligne %1").arg(line.line), std::move(line.output), std::move(line.photos),
                         std::move(line.error)});
    lines.clear();
    if (const int failed = renderTasks(base, tasks, report, progress))
        return {1,
                QStringLiteral("%1 ligne(s) sur %2 de « %3 » n'ont pas été rendues.")
                    .arg(failed)
                    .arg(tasks.size())
                    .arg(o.batchFile)};
    return {};
}

RenderOutcome runCycle(const RenderOptions &o, const Report &report, bool progress)
{
    PageBase base;
    RenderOutcome failure;
    if (!preparePages(o, base, failure))
        return failure;
    QStringList photos;
    try {
        photos = o.fillFrom.isEmpty() ? o.fill : photosIn(o.fillFrom);
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }
    if (base.cells.empty())
        return {1, QStringLiteral("Le template n'a aucune case libre.")};
    if (!QDir().mkpath(o.outDir))
        return {1, QStringLiteral("Impossible de créer le dossier « %1 ».").arg(o.outDir)};
    const auto perPage = qsizetype(base.cells.size());
    // Each page is written to a file of its own, then numbered in the order
    // of its photos: page i takes the first free number from first + i on,
    // so that a page that failed leaves its number out and the messages
    // name each page as it would have been called.
    qint64 first = 0;
    std::vector<std::unique_ptr<UnnumberedPage>> files;
    std::vector<PageTask> tasks;
    try {
        UnnumberedPage::removeStale(o.outDir);
        first = nextPageNumber(o.outDir);
        for (qsizetype at = 0; at < photos.size(); at += perPage) {
            files.push_back(std::make_unique<UnnumberedPage>(o.outDir));
            const QString name = pageName(first + qint64(tasks.size()));
            tasks.push_back({name, files.back()->path(), photos.mid(at, perPage), {}});
        }
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }
    const Report told = [&](const QString &text) {
        QString out = text;
        if (out.contains(QStringLiteral("/.mirale-page-")))
            for (std::size_t i = 0; i < files.size(); ++i)
                out = files[i]->told(out, first + qint64(i));
        report(out);
    };
    int failed = renderTasks(base, tasks, told, progress);
    qint64 next = first;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!tasks[i].error.isEmpty())
            continue; // reported as it failed; its file goes with `files`
        QString name;
        try {
            next = files[i]->takeNumber(std::max(next, first + qint64(i)));
            name = pageName(next++);
        } catch (...) {
            ++failed;
            report(tasks[i].label + QStringLiteral(" : ")
                   + files[i]->told(reasonOf(std::current_exception()), first + qint64(i)) + QLatin1Char('\n'));
            continue;
        }
        const qsizetype empty = perPage - tasks[i].photos.size();
        if (empty == 1)
            report(QStringLiteral("%1 : 1 case reste vide.\n").arg(name));
        else if (empty > 1)
            report(QStringLiteral("%1 : %2 cases restent vides.\n").arg(name).arg(empty));
    }
    if (failed)
        return {1, QStringLiteral("%1 page(s) sur %2 n'ont pas été rendues.").arg(failed).arg(tasks.size())};
    return {};
}

} // namespace mirale
