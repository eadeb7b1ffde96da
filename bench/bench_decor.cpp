// SPDX-License-Identifier: MIT
// The decor's cost: the result export of a 6000 x 9000 page of 12 photos
// with a margin, rounded corners and borders, a background picture, a
// full-page overlay from a PNG with transparency and three texts, against
// the same page without decor (argument 0); argument 2 stretches an overlay
// of a third of the page's sides onto it. bench_view.cpp has the editor's
// repaint of that page.
#include "big_page.h"
#include "command_wait.h"
#include "io/result_export.h"
#include "process_memory.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 0: no decor; 1: the decor; 2: the same with an overlay's picture of a
// third of the page's sides, stretched onto it.
const mirale::TemplateModel &page(int kind)
{
    bench::ensureGuiApplication(); // the texts' fonts
    static const mirale::TemplateModel plain = bench::decorPage(false);
    static const mirale::TemplateModel decorated = bench::decorPage(true);
    static const mirale::TemplateModel stretched = bench::decorPage(true, 3);
    return kind == 0 ? plain : kind == 1 ? decorated : stretched;
}

// Each page has a name of its own, so that its texts are drawn anew, as for
// the pages of a batch; the peak memory beyond the photos and decor
// pictures is the growth of the peak resident size.
void BM_ExportDecor(benchmark::State &state)
{
    mirale::TemplateModel m = page(int(state.range(0)));
    const QPalette palette;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.jpg"));
    double extraMiB = 0;
    int pageNumber = 0;
    for (auto _ : state) {
        m.decor.values[QStringLiteral("nom")] = QStringLiteral("Camille et Dominique %1").arg(++pageNumber);
        bench::resetPeakRss();
        const long before = bench::statusKiB("VmRSS");
        mirale::exportResult(m, path, {}, palette);
        extraMiB = std::max(extraMiB, (bench::statusKiB("VmHWM") - before) / 1024.0);
    }
    state.counters["peak_extra_MiB"] = extraMiB;
}
BENCHMARK(BM_ExportDecor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
