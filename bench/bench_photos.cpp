// SPDX-License-Identifier: MIT
// Placing a photo against the bare libjpeg-turbo decode of the same file:
// a 24-megapixel 4:2:0 photo, generated here, into cells from 1/50 of its
// area up to its own size, plus a tall and a wide cell where the cover crop
// discards columns or rows; and the smooth fit into cells of 1/25 of its
// area, of 0.9 times its sides and of its own size. Then the smooth fit's
// resampling alone, on each of its code paths: the band a half-size decode
// of such a photo gives for a 2000 x 2250 cell (3555 x 4000), from memory.
#include "big_photo.h"
#include "io/photo_file.h"
#include "photos/photo_placement.h"
#include "photos/resampler.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace {

using bench::kHeight;
using bench::kWidth;
using bench::makePhoto;

const QString &photoPath()
{
    static QTemporaryDir dir;
    static const QString path = makePhoto(dir.filePath(QStringLiteral("photo24mp.jpg")));
    return path;
}

// The bare decode: the file into memory, then every row into an RGB32 image.
void BM_BareDecode(benchmark::State &state)
{
    const QString path = photoPath();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(bench::bareDecode(file.readAll()).constBits());
    }
}
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond);

// Cells of the photo's shape covering 1/N of its area.
void BM_PlacePhotoShare(benchmark::State &state)
{
    const double side = std::sqrt(1.0 / double(state.range(0)));
    const int cw = int(kWidth * side), ch = int(kHeight * side);
    for (auto _ : state)
        benchmark::DoNotOptimize(mirale::fitPhoto(photoPath(), cw, ch).constBits());
    state.SetLabel(std::to_string(cw) + "x" + std::to_string(ch));
}
BENCHMARK(BM_PlacePhotoShare)->Arg(50)->Arg(10)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlacePhotoCell(benchmark::State &state)
{
    const int cw = int(state.range(0)), ch = int(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(mirale::fitPhoto(photoPath(), cw, ch).constBits());
}
// Tall: columns cropped away; wide: rows cropped away; one a shade under full size.
BENCHMARK(BM_PlacePhotoCell)->Args({1000, 2000})->Args({3000, 500})->Args({5999, 3999})->Unit(benchmark::kMillisecond);

// The smooth fit into cells of the photo's shape, sides in thousandths of its own.
void BM_PlaceSmooth(benchmark::State &state)
{
    const int cw = int(kWidth * state.range(0) / 1000), ch = int(kHeight * state.range(0) / 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(mirale::fitPhoto(photoPath(), cw, ch, mirale::Resampling::Smooth).constBits());
    state.SetLabel(std::to_string(cw) + "x" + std::to_string(ch));
}
// 1/25 of the area, 0.9 times the sides, the full size.
BENCHMARK(BM_PlaceSmooth)->Arg(200)->Arg(900)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ResampleBand(benchmark::State &state)
{
    const auto codes = mirale::resampleCodes();
    if (std::size_t(state.range(0)) >= codes.size()) {
        state.SkipWithError("this processor lacks the instructions");
        return;
    }
    constexpr int inWidth = 3555, inHeight = 4000;
    QImage band(inWidth, inHeight, QImage::Format_RGB32);
    for (int y = 0; y < inHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(band.scanLine(y));
        for (int x = 0; x < inWidth; ++x)
            line[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, (x * y) & 255);
    }
    QImage out(2000, 2250, QImage::Format_RGB32);
    for (auto _ : state) {
        int y = 0;
        mirale::resample(
            inWidth, inHeight, inWidth, 0,
            [&](QRgb *row) { std::memcpy(row, band.constScanLine(y++), std::size_t(inWidth) * 4); }, out,
            codes[std::size_t(state.range(0))]);
        benchmark::DoNotOptimize(out.constBits());
    }
    static const char *const names[] = {"portable", "SSE2", "AVX2"};
    state.SetLabel(names[state.range(0)]);
}
// The portable path, SSE2, AVX2.
BENCHMARK(BM_ResampleBand)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
