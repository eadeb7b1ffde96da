// SPDX-License-Identifier: MIT
// What the undo history costs in memory: 50 placements of the same
// 24-megapixel photo, each one undoable, then all undone and redone. The
// history shares each cell bitmap with the model, so beyond the cell bitmaps
// the process should hold no more than one decoded copy of the photo (it
// holds none: the placement decodes only the rows it samples), and undoing
// and redoing decodes nothing. Reported as counters, in megabytes:
//   cells       the cell bitmaps made (model and history, each counted once)
//   extra       resident growth beyond them after the 50 placements
//   undo_redo   resident growth over undoing and redoing all 50
//   copy        one decoded copy of the photo (6000 x 4000 x 4 bytes)
#include "big_photo.h"
#include "command_wait.h"
#include "editor/background_work.h"
#include "editor/canvas_press.h"
#include "scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

const QString &photoPath()
{
    static QTemporaryDir dir;
    static const QString path = bench::makePhoto(dir.filePath(QStringLiteral("photo24mp.jpg")));
    return path;
}

// Resident set size of this process, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE));
}

// A 6000 x 2000 page in 10 x 5 cells of 600 x 400.
mirale::TemplateModel gridPage()
{
    mirale::TemplateModel m;
    m.mode = mirale::Mode::Fill;
    m.largeur = 6000;
    m.hauteur = 2000;
    m.epaisseur = 5;
    for (int i = 1; i < 10; ++i)
        m.lignesVerticales.push_back(i * 600);
    for (int j = 1; j < 5; ++j)
        m.lignesHorizontales.push_back(j * 400);
    return m;
}

constexpr double kMB = 1e6;

// Argument 0: one placement per cell; 1: all 50 into the same cell, each
// replacing the one before (the history keeps the 49 replaced).
void BM_UndoablePlacements(benchmark::State &state)
{
    const bool sameCell = state.range(0) == 1;
    const QString path = photoPath();
    for (auto _ : state) {
        mirale::TemplateModel model = gridPage();
        QUndoStack history;
        ScriptedPrompts prompts;
        mirale::BackgroundWork work(prompts);
        const auto press = [&](int x, int y) {
            bench::outcomeOf<mirale::commands::AfterPress>([&](auto then) {
                mirale::commands::pressCanvas(model, prompts, history, work, mirale::EditAction::None, x, y,
                                              mirale::Resampling::Plain, {}, then);
            });
        };
        // One placement first, so that the decoder's own buffers are counted out.
        prompts.fileAnswers.enqueue(path);
        press(300, 200);
        history.clear();
        model.images.clear();

        const double before = residentBytes();
        for (int n = 0; n < 50; ++n) {
            const int cell = sameCell ? 0 : n;
            prompts.fileAnswers.enqueue(path);
            press((cell % 10) * 600 + 300, (cell / 10) * 400 + 200);
        }
        const double placed = residentBytes();
        // Every placement made one cell bitmap, kept by the model or the history.
        double cells = 0;
        for (const mirale::image &photo : model.images)
            cells += double(photo.bitmap.sizeInBytes());
        if (sameCell)
            cells *= 50;
        while (history.canUndo())
            history.undo();
        while (history.canRedo())
            history.redo();
        const double after = residentBytes();
        if (history.count() != 50 || model.images.size() != (sameCell ? 1u : 50u))
            state.SkipWithError("not 50 steps");

        state.counters["cells"] = cells / kMB;
        state.counters["extra"] = (placed - before - cells) / kMB;
        state.counters["undo_redo"] = (after - placed) / kMB;
        state.counters["copy"] = double(bench::kWidth) * bench::kHeight * 4 / kMB;
    }
}
BENCHMARK(BM_UndoablePlacements)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
