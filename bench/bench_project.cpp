// SPDX-License-Identifier: MIT
// Saving and opening a project of 12 photos of 24 megapixels, against the
// work they cannot avoid: saving against copying the photos' files (what
// `cp` does: read each, write it), reading the archive against reading its
// bytes, and opening with every photo fitted again against decoding the
// photos whole (libjpeg-turbo alone) and against placing them.
#include "big_photo.h"
#include "io/photo_file.h"
#include "io/project_file.h"
#include "model/template_model.h"
#include "photos/photo_placement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <numeric>

using namespace mirale;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    TemplateModel page;
    QString project;
    QStringList files; // the photos as files of their own

    Fixture()
    {
        const QByteArray photo = [&] {
            QFile f(bench::makePhoto(dir.filePath(QStringLiteral("photo.jpg"))));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        page.mode = Mode::Fill;
        page.largeur = 6000;
        page.hauteur = 9000;
        page.epaisseur = 5;
        page.couleur = kRed;
        page.lignesVerticales = {2000, 4000};
        page.lignesHorizontales = {2250, 4500, 6750};
        std::vector<CellBounds> cells;
        for (int i = 0; i < 12; ++i) {
            // Twelve different files with the same pixels: a comment after
            // the start of image tells them apart.
            const QByteArray comment = QByteArray("\xFF\xFE\x00\x08photo", 9) + char('a' + i);
            files << dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
            QFile file(files.back());
            file.open(QIODevice::WriteOnly);
            file.write(photo.left(2) + comment + photo.mid(2));
            cells.push_back({i % 3 * 2000, i % 3 * 2000 + 2000, i / 3 * 2250, i / 3 * 2250 + 2250});
        }
        // Placed as the editor places them (which works out their digests).
        std::vector<int> order(cells.size());
        std::iota(order.begin(), order.end(), 0);
        page.images = QtConcurrent::blockingMapped<std::vector<image>>(
            order, [&](int i) { return keptPhotoIntoCell(files[i], cells[std::size_t(i)]); });
        project = dir.filePath(QStringLiteral("job.mirale"));
        writeProject(project, page, {});
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ProjectSave(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("saved.mirale"));
    for (auto _ : state)
        writeProject(out, f.page, {});
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

// The same page with none of its digests known (each photo read through
// SHA-256 while saving).
void BM_ProjectSaveDigestsUnknown(benchmark::State &state)
{
    Fixture &f = fixture();
    TemplateModel page = f.page;
    for (image &placed : page.images)
        placed.digest = {};
    const QString out = f.dir.filePath(QStringLiteral("saved.mirale"));
    for (auto _ : state)
        writeProject(out, page, {});
}
BENCHMARK(BM_ProjectSaveDigestsUnknown)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

// The floor of a save: the photos' files copied, as `cp` copies them (in
// the kernel, nothing synced to the disk: QFile::copy would sync each file,
// which a save does not).
void BM_ProjectBaselineCopyPhotos(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        for (const QString &from : std::as_const(f.files)) {
            const QString to = from + QStringLiteral(".copy");
            std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}
BENCHMARK(BM_ProjectBaselineCopyPhotos)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

void BM_ProjectRead(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(readProject(f.project));
}
BENCHMARK(BM_ProjectRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

// The floor of a read: the archive's bytes read into memory.
void BM_ProjectBaselineReadBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.project);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ProjectBaselineReadBytes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

// Opening as the editor and mirale-render do: read, then every photo fitted on all cores.
void BM_ProjectOpen(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const Project p = readProject(f.project);
        benchmark::DoNotOptimize(QtConcurrent::blockingMapped<std::vector<image>>(p.images, [](const image &stored) {
            return refitPhoto(stored, rectangleOf(stored), Resampling::Plain, stored.framing);
        }));
    }
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3.0);

// The floor of opening: the same photos placed from their bytes on all cores.
void BM_ProjectBaselinePlace(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QtConcurrent::blockingMapped<std::vector<image>>(f.page.images, [](const image &stored) {
                return refitPhoto(stored, rectangleOf(stored), Resampling::Plain, stored.framing);
            }));
}
BENCHMARK(BM_ProjectBaselinePlace)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3.0);

// The floor of opening, as the codec sees it: the photos' files read and
// decoded whole by libjpeg-turbo, on all cores.
void BM_ProjectBaselineDecode(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(QtConcurrent::blockingMapped<std::vector<QImage>>(f.files, [](const QString &path) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return bench::bareDecode(file.readAll());
        }));
}
BENCHMARK(BM_ProjectBaselineDecode)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(3.0);

} // namespace
