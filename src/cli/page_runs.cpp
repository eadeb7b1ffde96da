// SPDX-License-Identifier: MIT
#include "cli/page_runs.h"

#include "cli/batch_file.h"
#include "io/exclusive_files.h"
#include "io/file_read.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <cerrno>
#include <functional>
#include <map>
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
    QString project; // where the page's project is written, or empty
    QString projectError;
    qsizetype emptyCells = 0; // the free cells its photos left empty, once rendered
    std::map<QString, QString> values = {}; // a --batch line's {mot} columns
};

struct Failures
{
    int pages = 0;
    int projects = 0;
};

// Tells each page as it ends, under one lock: its failures, with
// `emptyCells` the cells it leaves empty, and with `progress`, how far the
// run is on a line rewritten in place.
class PageProgress
{
public:
    PageProgress(const Report &report, bool progress, bool emptyCells, std::size_t total)
        : m_report(report), m_progress(progress), m_emptyCells(emptyCells), m_total(total)
    { }

    void finished(const PageTask &task)
    {
        const std::lock_guard lock(m_mutex);
        ++m_done;
        m_out.pages += task.error.isEmpty() ? 0 : 1;
        m_out.projects += task.projectError.isEmpty() ? 0 : 1;
        m_failed += task.error.isEmpty() && task.projectError.isEmpty() ? 0 : 1;
        const QString clear = m_progress ? QStringLiteral("\r\x1b[K") : QString();
        for (const QString *error : {&task.error, &task.projectError})
            if (!error->isEmpty())
                m_report(clear + task.label + QStringLiteral(" : ") + *error + QLatin1Char('\n'));
        if (m_emptyCells && task.error.isEmpty() && task.emptyCells > 0)
            m_report(clear + emptyCellsNote(task.label, task.emptyCells));
        if (m_progress)
            m_report(QStringLiteral("\r%1/%2 pages%3")
                         .arg(m_done)
                         .arg(m_total)
                         .arg(m_failed ? QCoreApplication::translate("page_runs", ", %1 en échec").arg(m_failed)
                                       : QString()));
    }

    Failures end() const
    {
        if (m_progress)
            m_report(QStringLiteral("\n"));
        return m_out;
    }

private:
    const Report &m_report;
    const bool m_progress;
    const bool m_emptyCells;
    const std::size_t m_total;
    std::mutex m_mutex;
    std::size_t m_done = 0;
    std::size_t m_failed = 0; // lines, or pages, with a failure
    Failures m_out;
};

// One page and, once it is written, its project.
void renderTask(const PageBase &base, PageTask &task)
{
    std::vector<image> placed;
    try {
        placed = renderPage(base, task.photos, task.output, task.values);
        task.emptyCells = qsizetype(base.cells.size()) - qsizetype(placed.size());
    } catch (...) {
        task.error = reasonOf(std::current_exception());
    }
    // The project follows its page, and only a page that was written.
    if (task.error.isEmpty() && !task.project.isEmpty()) {
        try {
            writePageProject(base, placed, task.project, task.values);
        } catch (...) {
            task.projectError = reasonOf(std::current_exception());
        }
    }
}

// Renders the tasks side by side, one page per core at a time, on a pool of
// their own: each page waits for the photo placements it starts on Qt's
// shared pool (render_job.cpp) while it encodes its top bands. A page on
// the shared pool would hold, while it waits, a thread its photos need; Qt
// then runs them on the page's own thread, one after another, and a page
// no longer decodes its photos side by side. (Measured on two cores, four
// pages of twelve 24-megapixel photos: the same time either way, within
// the machine's noise.) Failures are reported as they come, and counted;
// with `emptyCells`, so are the cells each page leaves empty.
Failures renderTasks(const PageBase &base, std::vector<PageTask> &tasks, const Report &report, bool progress,
                     bool emptyCells)
{
    PageProgress told(report, progress, emptyCells, tasks.size());
    // Lines refused before rendering are told first, in their order.
    std::vector<PageTask *> toRender;
    for (PageTask &task : tasks) {
        if (task.error.isEmpty())
            toRender.push_back(&task);
        else
            told.finished(task);
    }
    QThreadPool pages;
    pages.setMaxThreadCount(QThread::idealThreadCount());
    QtConcurrent::map(&pages, toRender, [&base, &told](PageTask *task) {
        renderTask(base, *task);
        told.finished(*task);
    }).waitForFinished();
    return told.end();
}

// How a run of `total` pages ends: its exit status, and the message for
// its pages (`pagesNotRendered`, taking their count and the total) and its
// projects that were not written.
RenderOutcome endOfRun(const std::function<QString(int failed)> &pagesNotRendered, const Failures &failed,
                       std::size_t total)
{
    QStringList said;
    if (failed.pages)
        said << pagesNotRendered(int(failed.pages)).arg(total);
    if (failed.projects)
        said << QCoreApplication::translate("page_runs", "%n projet(s) sur %1 n'ont pas été écrits.", nullptr,
                                            int(failed.projects))
                    .arg(total - std::size_t(failed.pages));
    if (said.isEmpty())
        return {};
    return {1, said.join(QLatin1Char(' '))};
}

QString noNumberLeft(const QString &folder, const QString &name)
{
    return QCoreApplication::translate(
               "page_runs",
               "Plus aucun numéro de page libre dans « %1 » : « %2 » porte le dernier numéro permis (%3) "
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

QString projectName(qint64 number) { return QStringLiteral("page-%1.mirale").arg(number, 4, 10, QLatin1Char('0')); }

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

UnnumberedPage::UnnumberedPage(const QString &folder, Kind kind)
    : m_folder(folder),
      m_kind(kind),
      m_path(createUniqueFile(folder, ownPrefix() + QString::number(::getpid()) + QLatin1Char('-')))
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
        if (renameNoReplace(m_path, QDir(m_folder).filePath(nameOf(number)))) {
            m_numbered = true;
            return number;
        }
    }
}

void UnnumberedPage::takeNumberOf(qint64 number)
{
    const QString name = QDir(m_folder).filePath(nameOf(number));
    if (!renameNoReplace(m_path, name))
        throw Error(QCoreApplication::translate(
                        "page_runs",
                        "Le projet « %1 » n'est pas écrit : un fichier de ce nom existe déjà, et il n'est "
                        "jamais remplacé.")
                        .arg(QDir::toNativeSeparators(name)));
    m_numbered = true;
}

QString UnnumberedPage::told(QString message, qint64 number) const
{
    return message.replace(QDir::toNativeSeparators(m_path),
                           QDir::toNativeSeparators(QDir(m_folder).filePath(nameOf(number))));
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
        text = readRegularFile(
            o.batchFile, kMaxJobsFileBytes,
            QCoreApplication::translate("page_runs",
                                        "Le fichier de travaux « %1 » dépasse %2 Mio : coupez-le en plusieurs "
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
    tellMissingFonts(base.model.decor, report);
    // Each line is measured against the template's free cells before any of
    // its fields becomes a path.
    std::vector<BatchLine> lines;
    try {
        lines = batchLines(text, QFileInfo(o.batchFile).absolutePath(), base.cells.size());
    } catch (const Error &e) {
        return {1,
                QCoreApplication::translate("page_runs", "Le fichier de travaux « %1 » : %2")
                    .arg(o.batchFile, e.message())};
    }
    text.clear();
    refuseSharedFiles(lines, base.inputs);
    if (!base.projects.isEmpty()) {
        if (!QDir().mkpath(base.projects))
            return {
                1,
                QCoreApplication::translate("page_runs", "Impossible de créer le dossier « %1 ».").arg(base.projects)};
        assignProjects(lines, base.inputs, base.projects);
    }
    std::vector<PageTask> tasks;
    tasks.reserve(lines.size());
    for (BatchLine &line : lines)
        tasks.push_back({QCoreApplication::translate("page_runs", "ligne %1").arg(line.line),
                         std::move(line.output),
                         std::move(line.photos),
                         std::move(line.error),
                         std::move(line.project),
                         {},
                         {},
                         std::move(line.values)});
    lines.clear();
    const Failures failed = renderTasks(base, tasks, report, progress, true);
    return endOfRun(
        [&](int n) {
            return QCoreApplication::translate("page_runs", "%n ligne(s) sur %1 de « %2 » n'ont pas été rendues.",
                                               nullptr, n)
                .replace(QStringLiteral("%2"), o.batchFile);
        },
        failed, tasks.size());
}

namespace {

// The pages of a cycle, each written to a file of its own, then numbered in
// the order of its photos: page i takes the first free number from
// first + i on, so that a page that failed leaves its number out and the
// messages name each page as it would have been called. With --projects,
// each page's project is written beside it under a name of its own too, and
// takes the number its page took.
struct CyclePages
{
    qint64 first = 0;
    std::vector<std::unique_ptr<UnnumberedPage>> files;
    std::vector<std::unique_ptr<UnnumberedPage>> projects;
    std::vector<PageTask> tasks;

    // Throws Error when a folder takes no file or no number is left.
    CyclePages(const QString &outDir, const QString &projectsDir, const QStringList &photos, qsizetype perPage)
    {
        UnnumberedPage::removeStale(outDir);
        if (!projectsDir.isEmpty()) {
            if (!QDir().mkpath(projectsDir))
                throw Error(QCoreApplication::translate("page_runs", "Impossible de créer le dossier « %1 ».")
                                .arg(projectsDir));
            UnnumberedPage::removeStale(projectsDir);
        }
        first = nextPageNumber(outDir);
        for (qsizetype at = 0; at < photos.size(); at += perPage) {
            files.push_back(std::make_unique<UnnumberedPage>(outDir));
            const QString name = pageName(first + qint64(tasks.size()));
            tasks.push_back({name, files.back()->path(), photos.mid(at, perPage), {}, {}, {}});
            if (projectsDir.isEmpty())
                continue;
            // A folder that takes no file loses the projects, not the pages.
            try {
                projects.push_back(std::make_unique<UnnumberedPage>(projectsDir, UnnumberedPage::Kind::Project));
                tasks.back().project = projects.back()->path();
            } catch (...) {
                projects.push_back(nullptr);
                tasks.back().projectError = reasonOf(std::current_exception());
            }
        }
    }

    // `text` with the temporary files' paths told as their pages'.
    QString told(QString text) const
    {
        if (!text.contains(QStringLiteral("/.mirale-page-")))
            return text;
        for (const auto *written : {&files, &projects})
            for (std::size_t i = 0; i < written->size(); ++i)
                if ((*written)[i])
                    text = (*written)[i]->told(text, first + qint64(i));
        return text;
    }

    // Numbers the pages that were written, in their order, and tells how
    // many cells each leaves empty; counts into `failed` those that could
    // not be numbered.
    void number(const Report &report, Failures &failed)
    {
        qint64 next = first;
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            if (!tasks[i].error.isEmpty())
                continue; // reported as it failed; its file goes with `files`
            qint64 taken = 0;
            try {
                taken = files[i]->takeNumber(std::max(next, first + qint64(i)));
                next = taken + 1;
            } catch (...) {
                ++failed.pages;
                report(tasks[i].label + QStringLiteral(" : ") + told(reasonOf(std::current_exception()))
                       + QLatin1Char('\n'));
                continue;
            }
            const QString name = pageName(taken);
            if (!projects.empty() && tasks[i].projectError.isEmpty()) {
                try {
                    projects[i]->takeNumberOf(taken);
                } catch (...) {
                    ++failed.projects;
                    report(name + QStringLiteral(" : ") + reasonOf(std::current_exception()) + QLatin1Char('\n'));
                }
            }
            report(emptyCellsNote(name, tasks[i].emptyCells));
        }
    }
};

} // namespace

RenderOutcome runCycle(const RenderOptions &o, const Report &report, bool progress)
{
    PageBase base;
    RenderOutcome failure;
    if (!preparePages(o, base, failure))
        return failure;
    tellMissingFonts(base.model.decor, report);
    QStringList photos;
    try {
        photos = o.fillFrom.isEmpty() ? o.fill : photosIn(o.fillFrom);
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }
    if (base.cells.empty())
        return {1, QCoreApplication::translate("page_runs", "Le template n'a aucune case libre.")};
    if (!QDir().mkpath(o.outDir))
        return {1, QCoreApplication::translate("page_runs", "Impossible de créer le dossier « %1 ».").arg(o.outDir)};
    const auto perPage = qsizetype(base.cells.size());
    std::unique_ptr<CyclePages> pages;
    try {
        pages = std::make_unique<CyclePages>(o.outDir, base.projects, photos, perPage);
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }
    const Report told = [&](const QString &text) { report(pages->told(text)); };
    // A cycle's pages tell their empty cells once they have their numbers.
    Failures failed = renderTasks(base, pages->tasks, told, progress, false);
    pages->number(report, failed);
    return endOfRun(
        [](int n) {
            return QCoreApplication::translate("page_runs", "%n page(s) sur %1 n'ont pas été rendues.", nullptr, n);
        },
        failed, pages->tasks.size());
}

} // namespace mirale
