// SPDX-License-Identifier: MIT
// Framing a photo in its cell, with a 24-megapixel photo in a cell of
// 2000 x 2000 template pixels:
// - what the window's thread does from the press to the first frame of a
//   drag, the preview's decode (on a worker), and each frame shown while the
//   photo moves, from the preview and from the cell's bitmap before it came
//   (the page painted where the cell is, as the window does), at page zooms
//   of 50 and 100 % (a 1600 x 1000 view at most);
// - the full-quality fit when the mouse is released, beside a placement of
//   the same photo into the same cell (plain and smooth);
// - what keeping the photos' bytes costs: the heap taken by 12 placed photos
//   beyond their cell bitmaps, against the size of their files.
#include "big_photo.h"
#include "editor/photo_framing.h"
#include "io/photo_file.h"
#include "photos/framing.h"
#include "photos/photo_placement.h"
#include "view/drawing.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

const QString &photoPath()
{
    static QTemporaryDir dir;
    static const QString path = bench::makePhoto(dir.filePath(QStringLiteral("photo24mp.jpg")));
    return path;
}

constexpr int kCell = 2000;
const mirale::CellBounds kCellBounds{0, kCell - 1, 0, kCell - 1};

// A 2000 x 2000 page, one cell, the photo placed.
mirale::TemplateModel filledPage()
{
    mirale::TemplateModel m;
    m.mode = mirale::Mode::Fill;
    m.largeur = kCell;
    m.hauteur = kCell;
    m.epaisseur = 5;
    m.couleur = mirale::kRed;
    m.images.push_back(mirale::keptPhotoIntoCell(photoPath(), kCellBounds));
    return m;
}

// What the window's thread does when a drag starts, up to its first frame:
// the gesture made (its preview only asked of a worker, not waited for),
// moved, and the cell painted from its bitmap.
void BM_FramingPressToFirstFrame(benchmark::State &state)
{
    mirale::TemplateModel m = filledPage();
    const double ratio = double(state.range(0)) / 100.0;
    QImage surface(mirale::canvasSize(m, ratio).boundedTo(QSize(1600, 1000)), QImage::Format_RGB32);
    const QPalette palette;
    for (auto _ : state) {
        mirale::FramingGesture gesture(m.images[0], 0, ratio);
        gesture.panBy(0, -6);
        QImage shown = gesture.previewBitmap();
        std::swap(m.images[0].bitmap, shown);
        QPainter p(&surface);
        mirale::paintPage(p, m, ratio, surface.rect(), true, palette);
        p.end();
        std::swap(m.images[0].bitmap, shown);
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_FramingPressToFirstFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The preview's decode, on a worker now (the window's thread did it when the
// drag started before): a JPEG by a reduced decode.
void BM_FramingPreviewDecode(benchmark::State &state)
{
    const mirale::TemplateModel m = filledPage();
    const double ratio = double(state.range(0)) / 100.0;
    const mirale::FramingGesture gesture(m.images[0], 0, ratio);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            mirale::framingPreview(gesture.bytes(), gesture.previewWanted(), gesture.look()).constBits());
}
BENCHMARK(BM_FramingPreviewDecode)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// One frame of a drag: the framing moves, the cell is painted from the
// preview (or, range(1) = 0, from the cell's bitmap, before the preview
// came) over a view of at most 1600 x 1000 pixels. Frames per second are
// the "items" rate.
void BM_FramingPreviewFrame(benchmark::State &state)
{
    mirale::TemplateModel m = filledPage();
    const double ratio = double(state.range(0)) / 100.0;
    mirale::FramingGesture gesture(m.images[0], 0, ratio);
    if (state.range(1))
        gesture.setPreview(mirale::framingPreview(gesture.bytes(), gesture.previewWanted(), gesture.look()));
    const QSize canvas = mirale::canvasSize(m, ratio);
    QImage surface(canvas.boundedTo(QSize(1600, 1000)), QImage::Format_RGB32);
    const QPalette palette;
    int step = 0;
    for (auto _ : state) {
        gesture.panBy(0, (step++ % 40) < 20 ? -6 : 6);
        QImage shown = gesture.previewBitmap();
        std::swap(m.images[0].bitmap, shown);
        QPainter p(&surface);
        mirale::paintPage(p, m, ratio, surface.rect(), true, palette);
        p.end();
        std::swap(m.images[0].bitmap, shown);
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FramingPreviewFrame)->ArgsProduct({{50, 100}, {1, 0}})->Unit(benchmark::kMillisecond);

// Released: the photo fitted with its new framing (moved and zoomed in),
// from the kept bytes.
void BM_FramingRefit(benchmark::State &state)
{
    const mirale::TemplateModel m = filledPage();
    const auto resampling = state.range(0) ? mirale::Resampling::Smooth : mirale::Resampling::Plain;
    const mirale::Framing framing{1.3, 0.2, 0.7};
    for (auto _ : state)
        benchmark::DoNotOptimize(mirale::refitPhoto(m.images[0], kCellBounds, resampling, framing).bitmap.constBits());
}
BENCHMARK(BM_FramingRefit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A placement of the same photo into the same cell, for comparison.
void BM_FramingPlacement(benchmark::State &state)
{
    const auto resampling = state.range(0) ? mirale::Resampling::Smooth : mirale::Resampling::Plain;
    for (auto _ : state)
        benchmark::DoNotOptimize(mirale::keptPhotoIntoCell(photoPath(), kCellBounds, resampling).bitmap.constBits());
}
BENCHMARK(BM_FramingPlacement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 12 photos placed into cells of 2000 x 2250 as the editor keeps them: the
// heap they take (the bitmaps are mapped apart, not on the heap), against
// the size of their files ("heap/files", 1.0 or less wanted).
void BM_KeptSources(benchmark::State &state)
{
    const mirale::CellBounds cell{0, 1999, 0, 2249};
    const double files = 12.0 * double(QFileInfo(photoPath()).size());
    double ratio = 0;
    for (auto _ : state) {
        const struct mallinfo2 before = mallinfo2();
        std::vector<mirale::image> kept;
        for (int i = 0; i < 12; ++i)
            kept.push_back(mirale::keptPhotoIntoCell(photoPath(), cell));
        const struct mallinfo2 after = mallinfo2();
        const double heap = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
        ratio = heap / files;
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["heap/files"] = ratio;
    state.counters["files_MB"] = files / 1e6;
}
BENCHMARK(BM_KeptSources)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
