// SPDX-License-Identifier: MIT
// "Imprimer…" of the result benchmark's 10000 x 10000 page to a PDF (what a
// print to file does; a CUPS printer gets the same drawing), beside the result
// JPEG of the same page (BM_ExportResult): the page is drawn in the export's
// bands, so memory beyond the photos stays at a few bands, never the page.
#include "big_page.h"
#include "command_wait.h"
#include "editor/background_work.h"
#include "editor/page_printing.h"
#include "process_memory.h"
#include "scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_PrintPdf(benchmark::State &state)
{
    bench::ensureGuiApplication();
    static const mirale::TemplateModel m = bench::bigPage(true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    mirale::PrintSettings settings; // 300 dpi: 33.3 inches, centred on its own paper
    double extraMiB = 0;
    for (auto _ : state) {
        ScriptedPrompts prompts;
        prompts.printAnswers.enqueue({pdf, false});
        bench::resetPeakRss();
        const long before = bench::statusKiB("VmRSS");
        mirale::BackgroundWork work(prompts);
        if (!bench::outcomeOf<bool>([&](auto then) { mirale::commands::printPage(m, prompts, work, settings, then); }))
            state.SkipWithError("not printed");
        extraMiB = std::max(extraMiB, (bench::statusKiB("VmHWM") - before) / 1024.0);
    }
    state.counters["peak_extra_MiB"] = extraMiB;
    state.counters["page_MiB"] = 4.0 * m.largeur * m.hauteur / (1 << 20);
    state.counters["file_MiB"] = double(QFile(pdf).size()) / (1 << 20);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
