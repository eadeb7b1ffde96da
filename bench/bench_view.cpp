// SPDX-License-Identifier: MIT
// Canvas repaint cost: a full-HD viewport of a 10000 x 10000 page holding 12
// photos, at three zooms, beside a full-page render at ratio 1; the same
// viewport over a page with a decor, as its overlay is dragged; and that
// page zoomed up to 400 %, its lines at their printed thickness or not.
#include "big_page.h"
#include "command_wait.h"
#include "io/template_file.h"
#include "view/drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// As many lines as the template reader accepts.
constexpr int kManyLinesCap = int(mirale::kMaxTemplateLines);

const mirale::TemplateModel &page()
{
    static const mirale::TemplateModel m = bench::bigPage(false);
    return m;
}

void BM_RepaintViewport(benchmark::State &state)
{
    const double ratio = state.range(0) / 100.0;
    const QRect viewport(0, 0, 1920, 1080);
    QImage surface(viewport.size(), QImage::Format_RGB32);
    const QPalette palette;
    // Scroll to the middle of the page, as a user would look at it.
    const QSize canvas = mirale::canvasSize(page(), ratio);
    const QPoint offset(std::max(0, canvas.width() / 2 - 960), std::max(0, canvas.height() / 2 - 540));
    for (auto _ : state) {
        QPainter p(&surface);
        p.translate(-offset);
        mirale::paintPage(p, page(), ratio, viewport.translated(offset), true, palette);
    }
    state.counters["pixels"] = double(viewport.width()) * viewport.height();
}
BENCHMARK(BM_RepaintViewport)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The same viewport over the decor benchmark's page (bench::decorPage: a
// background picture, rounded and bordered photos, a full-page overlay and
// three texts), at a zoom, its overlay still (argument 0) or dragged, its
// box moved at every frame (argument 1).
void BM_RepaintDecor(benchmark::State &state)
{
    bench::ensureGuiApplication(); // the texts' fonts
    static const mirale::TemplateModel decorated = bench::decorPage(true);
    mirale::TemplateModel m = decorated;
    const double ratio = state.range(0) / 100.0;
    const bool dragged = state.range(1) != 0;
    const QRect viewport(0, 0, 1920, 1080);
    QImage surface(viewport.size(), QImage::Format_RGB32);
    const QPalette palette;
    const QSize canvas = mirale::canvasSize(m, ratio);
    const QPoint offset(std::max(0, canvas.width() / 2 - 960), std::max(0, canvas.height() / 2 - 540));
    const mirale::LineIndex lines(m);
    const mirale::DecorContext context{300};
    auto &overlay = std::get<mirale::OverlayLayer>(m.decor.layers.front());
    int frame = 0;
    for (auto _ : state) {
        if (dragged)
            overlay.box.moveTo(frame % 20 * 7, frame % 20 * 5);
        ++frame;
        QPainter p(&surface);
        p.translate(-offset);
        mirale::paintPage(p, m, ratio, viewport.translated(offset), true, palette, &lines, context);
    }
}
BENCHMARK(BM_RepaintDecor)->ArgsProduct({{10, 50, 100, 400}, {0, 1}})->Unit(benchmark::kMillisecond);

// The editor's full-HD view of the decor page (6000 x 9000) at a zoom, its
// lines as the screen draws them by default (argument 0) or at their printed
// thickness (1, "Épaisseur réelle"), through the line index, as PageScene
// paints it: at 400 % the canvas is 24000 x 36000 and only the view is drawn.
void BM_RepaintZoomed(benchmark::State &state)
{
    bench::ensureGuiApplication();
    static const mirale::TemplateModel m = bench::decorPage(true);
    const double ratio = state.range(0) / 100.0;
    const auto width = state.range(1) != 0 ? mirale::LineWidth::Printed : mirale::LineWidth::Surface;
    const QRect viewport(0, 0, 1920, 1080);
    QImage surface(viewport.size(), QImage::Format_RGB32);
    const QPalette palette;
    const QSize canvas = mirale::canvasSize(m, ratio);
    const QPoint offset(std::max(0, canvas.width() / 2 - 960), std::max(0, canvas.height() / 2 - 540));
    const mirale::LineIndex lines(m);
    const mirale::DecorContext context{300};
    for (auto _ : state) {
        QPainter p(&surface);
        p.translate(-offset);
        const QRect exposed = viewport.translated(offset);
        mirale::paintPageUnderLayers(p, m, ratio, exposed, true, palette, &lines, width);
        mirale::drawLayers(p, m, ratio, exposed, palette, context);
    }
}
BENCHMARK(BM_RepaintZoomed)->ArgsProduct({{10, 100, 200, 400}, {0, 1}})->Unit(benchmark::kMillisecond);

// The same viewport over a page of many cell lines (bench::manyLines):
// arguments are the line count, the zoom, and 1 to draw through the line
// index as the editor does, 0 to draw every line.
void BM_RepaintManyLines(benchmark::State &state)
{
    static std::map<int, mirale::TemplateModel> pages;
    const int count = int(state.range(0));
    if (!pages.count(count))
        pages.emplace(count, bench::manyLines(count));
    const mirale::TemplateModel &m = pages.at(count);
    const double ratio = state.range(1) / 100.0;
    const QRect viewport(0, 0, 1920, 1080);
    QImage surface(viewport.size(), QImage::Format_RGB32);
    const QPalette palette;
    const QSize canvas = mirale::canvasSize(m, ratio);
    const QPoint offset(std::max(0, canvas.width() / 2 - 960), std::max(0, canvas.height() / 2 - 540));
    const mirale::LineIndex lines(m);
    const bool indexed = state.range(2) != 0;
    for (auto _ : state) {
        // As the editor does: the index is checked against the model, and
        // used only when it still matches.
        QPainter p(&surface);
        p.translate(-offset);
        mirale::paintPage(p, m, ratio, viewport.translated(offset), true, palette,
                          indexed && lines.matches(m) ? &lines : nullptr);
    }
}
BENCHMARK(BM_RepaintManyLines)
    ->ArgsProduct({{100000, kManyLinesCap}, {100, 50, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_RenderFullPage(benchmark::State &state)
{
    QImage surface(10000, 10000, QImage::Format_RGB32);
    const QPalette palette;
    for (auto _ : state) {
        QPainter p(&surface);
        mirale::paintPage(p, page(), 1.0, surface.rect(), true, palette);
    }
}
// What a change of the lines costs: indexing them anew.
void BM_IndexManyLines(benchmark::State &state)
{
    const mirale::TemplateModel m = bench::manyLines(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(mirale::LineIndex(m));
}
BENCHMARK(BM_IndexManyLines)->Arg(kManyLinesCap)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RenderFullPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
