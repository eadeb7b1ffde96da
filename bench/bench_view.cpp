// SPDX-License-Identifier: MIT
// Canvas repaint cost: a full-HD viewport of a 10000 x 10000 page holding 12
// photos, at three zooms, beside a full-page render at ratio 1.
#include "view/drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

mirale::TemplateModel bigPage()
{
    mirale::TemplateModel m;
    m.mode = 3;
    m.largeur = m.hauteur = 10000;
    m.epaisseur = 5;
    m.couleur = mirale::kRed;
    // 4 x 3 cells, each holding a photo bitmap of its own size.
    for (int i = 1; i < 4; ++i)
        m.lignesVerticales.push_back(i * 2500);
    for (int j = 1; j < 3; ++j)
        m.lignesHorizontales.push_back(j * 3333);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const QPoint tl(i * 2500, j * 3333);
            const QPoint br(i == 3 ? 10000 : (i + 1) * 2500, j == 2 ? 10000 : (j + 1) * 3333);
            QImage bitmap(br.x() - tl.x() + 1, br.y() - tl.y() + 1, QImage::Format_RGB32);
            bitmap.fill(QColor::fromHsv((i + 4 * j) * 30, 160, 220));
            m.images.push_back({bitmap, tl, br});
        }
    for (int k = 0; k < 50; ++k)
        m.lignes.push_back({{100 + k * 190, 3333}, {100 + k * 190, 0}});
    return m;
}

const mirale::TemplateModel &page()
{
    static const mirale::TemplateModel m = bigPage();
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

void BM_RenderFullPage(benchmark::State &state)
{
    QImage surface(10000, 10000, QImage::Format_RGB32);
    const QPalette palette;
    for (auto _ : state) {
        QPainter p(&surface);
        mirale::paintPage(p, page(), 1.0, surface.rect(), true, palette);
    }
}
BENCHMARK(BM_RenderFullPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
