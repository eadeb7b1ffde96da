// SPDX-License-Identifier: MIT
#include "cli/page_runs.h"

#include "cli/batch_file.h"
#include "io/file_read.h"
#include "model/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>

#include <mutex>

namespace mirale {

namespace {

struct PageTask
{
    QString label; // "ligne 12" or the page's name, for messages
    QString output;
    QStringList photos;
    QString error;
};

// Renders the tasks side by side: one page per core at a time on a pool of
// its own (the photo decodes of each page run on Qt's shared pool, which a
// page waiting for them must not hold). Failures are reported as they come;
// returns how many there were.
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

    QThreadPool pages;
    pages.setMaxThreadCount(QThread::idealThreadCount());
    for (PageTask &task : tasks) {
        if (!task.error.isEmpty()) {
            finished(task);
            continue;
        }
        pages.start([&base, &task, &finished] {
            try {
                renderPage(base, task.photos, task.output);
            } catch (...) {
                task.error = reasonOf(std::current_exception());
            }
            finished(task);
        });
    }
    pages.waitForDone();
    if (progress)
        report(QStringLiteral("\n"));
    return int(failed);
}

} // namespace

QString pageName(int number) { return QStringLiteral("page-%1.jpg").arg(number, 4, 10, QLatin1Char('0')); }

int nextPageNumber(const QString &folder)
{
    static const QRegularExpression form(QStringLiteral("^page-([0-9]+)\\.jpg$"));
    int highest = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral("page-*.jpg")}, QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = form.match(name);
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toInt());
    }
    return highest + 1;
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
    const int first = nextPageNumber(o.outDir);
    const auto perPage = qsizetype(base.cells.size());
    std::vector<PageTask> tasks;
    for (qsizetype at = 0; at < photos.size(); at += perPage) {
        const QString name = pageName(first + int(tasks.size()));
        tasks.push_back({name, QDir(o.outDir).filePath(name), photos.mid(at, perPage), {}});
    }
    if (const int failed = renderTasks(base, tasks, report, progress))
        return {1, QStringLiteral("%1 page(s) sur %2 n'ont pas été rendues.").arg(failed).arg(tasks.size())};
    return {};
}

} // namespace mirale
