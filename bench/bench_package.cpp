// SPDX-License-Identifier: MIT
// Package export and import against bare zlib on the same BMP bytes:
// export should cost at most 0.75x a single-threaded level-6 deflate,
// import at most 1.5x a single-threaded inflate.
#include "io/package.h"
#include "io/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

using namespace mirale;

namespace {

// Photo-like content: smooth shading with sensor-like noise, so Deflate
// finds what it finds in real photos (little), not flat colour.
QImage photoLike(int w, int h, unsigned seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-2, 2);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = (x * 255 / w + noise(rng)) & 255;
            const int g = (y * 255 / h + noise(rng)) & 255;
            const int b = ((x + y) * 127 / (w + h) + 64 + noise(rng)) & 255;
            row[x] = qRgb(r, g, b);
        }
    }
    return img;
}

struct Fixture
{
    std::vector<image> images;
    std::vector<QByteArray> bmps;
    std::vector<QByteArray> deflated; // as the archive holds them
    QTemporaryDir dir;
    QString archive;

    Fixture()
    {
        for (int i = 0; i < 12; ++i) {
            images.push_back({photoLike(2000, 2250, unsigned(i)), {i * 2000, 0}, {i * 2000 + 2000, 2250}});
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            images.back().bitmap.save(&buffer, "BMP");
            bmps.push_back(bmp);
            deflated.push_back(deflateRaw(bmp, 1).data);
        }
        archive = dir.filePath(QStringLiteral("export.me"));
        exportPackage(images, dir.filePath(QStringLiteral("export")), archive);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

std::size_t totalBytes(const std::vector<QByteArray> &v)
{
    std::size_t n = 0;
    for (const QByteArray &b : v)
        n += std::size_t(b.size());
    return n;
}

void BM_PackageExport(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        exportPackage(f.images, f.dir.filePath(QStringLiteral("work")), f.dir.filePath(QStringLiteral("out.me")));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(totalBytes(f.bmps)));
}
BENCHMARK(BM_PackageExport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

// The bare cost to beat: zlib level 6 on one thread over the same BMP bytes.
void BM_PackageBaselineDeflate(benchmark::State &state)
{
    Fixture &f = fixture();
    const int level = int(state.range(0));
    std::size_t packed = 0;
    for (auto _ : state) {
        packed = 0;
        for (const QByteArray &bmp : f.bmps)
            packed += std::size_t(deflateRaw(bmp, level).data.size());
    }
    state.counters["packed/bmp"] = double(packed) / double(totalBytes(f.bmps));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(totalBytes(f.bmps)));
}
// Level 1 shows why the package uses it: about the same size, far less time.
BENCHMARK(BM_PackageBaselineDeflate)
    ->Arg(6)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

void BM_PackageImport(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(importPackage(f.archive, f.dir.filePath(QStringLiteral("import"))));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(totalBytes(f.bmps)));
}
BENCHMARK(BM_PackageImport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

// The bare cost to compare with: one thread inflating the archive's entries.
void BM_PackageBaselineInflate(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<char> out(std::size_t(f.bmps.front().size()) * 2);
    for (auto _ : state) {
        for (const QByteArray &packed : f.deflated) {
            z_stream zs{};
            inflateInit2(&zs, -MAX_WBITS);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
            zs.avail_in = uInt(packed.size());
            zs.next_out = reinterpret_cast<Bytef *>(out.data());
            zs.avail_out = uInt(out.size());
            inflate(&zs, Z_FINISH);
            inflateEnd(&zs);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(totalBytes(f.bmps)));
}
BENCHMARK(BM_PackageBaselineInflate)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

// The part of the import no decoding can save: the same inflate on one
// thread, plus writing the bitmaps into a fresh working folder.
void BM_PackageBaselineInflateAndWrite(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<char> out(std::size_t(f.bmps.front().size()) * 2);
    const QString folder = f.dir.filePath(QStringLiteral("written"));
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (std::size_t i = 0; i < f.deflated.size(); ++i) {
            const QByteArray &packed = f.deflated[i];
            z_stream zs{};
            inflateInit2(&zs, -MAX_WBITS);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
            zs.avail_in = uInt(packed.size());
            zs.next_out = reinterpret_cast<Bytef *>(out.data());
            zs.avail_out = uInt(out.size());
            inflate(&zs, Z_FINISH);
            QFile file(QDir(folder).filePath(QStringLiteral("%1.bmp").arg(i)));
            if (!file.open(QIODevice::WriteOnly)
                || file.write(out.data(), qint64(zs.total_out)) != qint64(zs.total_out))
                state.SkipWithError("cannot write");
            inflateEnd(&zs);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(totalBytes(f.bmps)));
}
BENCHMARK(BM_PackageBaselineInflateAndWrite)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace
