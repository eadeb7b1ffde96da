// SPDX-License-Identifier: MIT
// Turning a placed cell into sRGB: a 6-megapixel cell of a busy picture,
// with a matrix profile (Display P3) and with a table profile of the same
// colours. The transform is built on the first call and kept, as for the
// photos of one camera.
#include "photos/colour_profile.h"

#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

QByteArray profile(const char *name)
{
    QFile f(QStringLiteral(MIRALE_TESTDATA "/profiles/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage busyCell()
{
    QImage cell(3000, 2000, QImage::Format_RGB32);
    unsigned seed = 12345;
    for (int y = 0; y < cell.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(cell.scanLine(y));
        for (int x = 0; x < cell.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int(seed >> 27);
            line[x] = qRgb((x / 7 + noise) & 0xFF, (y / 5 + 3 * noise) & 0xFF, ((x + y) / 11) & 0xFF);
        }
    }
    return cell;
}

void BM_CellToSrgb(benchmark::State &state)
{
    const QByteArray icc = profile(state.range(0) == 0 ? "DisplayP3.icc" : "DisplayP3-tables.icc");
    if (icc.isEmpty()) {
        state.SkipWithError("test profile missing");
        return;
    }
    const QImage source = busyCell();
    QImage cell = source;
    for (auto _ : state) {
        state.PauseTiming();
        cell = source.copy();
        state.ResumeTiming();
        mirale::convertToSrgb(cell, icc);
        benchmark::DoNotOptimize(cell.constBits());
    }
    state.SetLabel(state.range(0) == 0 ? "matrix profile" : "table profile");
}
BENCHMARK(BM_CellToSrgb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
