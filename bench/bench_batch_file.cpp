// SPDX-License-Identifier: MIT
// Reading a jobs file of mirale-render --batch: the memory it takes beyond
// its own text, for a hostile file of 28 MiB whose lines hold 10,000 fields
// each (refused line by line against the template's 4 cells, none of their
// fields kept) and for a lab's file of 100,000 good lines of the same size
// class. Reported as counters, in MiB.
#include "cli/batch_file.h"
#include "process_memory.h"

#include <benchmark/benchmark.h>

namespace {

void readJobs(benchmark::State &state, const QByteArray &text)
{
    double extraMiB = 0;
    std::size_t pages = 0;
    for (auto _ : state) {
        bench::resetPeakRss();
        const long before = bench::statusKiB("VmRSS");
        const std::vector<mirale::BatchLine> lines = mirale::batchLines(text, QStringLiteral("/jobs"), 4);
        extraMiB = std::max(extraMiB, (bench::statusKiB("VmHWM") - before) / 1024.0);
        pages = lines.size();
    }
    state.counters["text_MiB"] = double(text.size()) / (1 << 20);
    state.counters["peak_extra_MiB"] = extraMiB;
    state.counters["lines"] = double(pages);
}

void BM_JobsFileOfWideLines(benchmark::State &state)
{
    QByteArray text = "sortie,photo 1,photo 2,photo 3,photo 4\n";
    const QByteArray wide = QByteArray(",a.jpg").repeated(10000) + '\n';
    for (int i = 0; text.size() < (28 << 20); ++i)
        text += "out/" + QByteArray::number(i) + ".jpg" + wide;
    readJobs(state, text);
}
BENCHMARK(BM_JobsFileOfWideLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JobsFileOfGoodLines(benchmark::State &state)
{
    QByteArray text = "sortie,photo 1,photo 2,photo 3,photo 4\n";
    for (int i = 0; i < 100000; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "pages/client-" + n + ".jpg,shoot/IMG_" + n + "1.jpg,shoot/IMG_" + n + "2.jpg,shoot/IMG_" + n
            + "3.jpg,shoot/IMG_" + n + "4.jpg\n";
    }
    readJobs(state, text);
}
BENCHMARK(BM_JobsFileOfGoodLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
