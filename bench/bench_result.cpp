// SPDX-License-Identifier: MIT
// Result export of a 10000 x 10000 page holding 12 photos and 50 cell lines,
// beside the bare libjpeg-turbo encode of the same page already drawn in
// memory, with the same settings. The export's counters also give its peak
// memory beyond the photos, measured as the growth of the peak resident size.
#include "big_page.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "process_memory.h"
#include "view/drawing.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include <jpeglib.h>

namespace {

// As many lines as the template reader accepts.
constexpr int kManyLinesCap = int(mirale::kMaxTemplateLines);

const mirale::TemplateModel &page()
{
    static const mirale::TemplateModel m = bench::bigPage(true);
    return m;
}

void BM_ExportResult(benchmark::State &state)
{
    const mirale::TemplateModel &m = page();
    const QPalette palette;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.jpg"));
    double extraMiB = 0;
    for (auto _ : state) {
        bench::resetPeakRss();
        const long before = bench::statusKiB("VmRSS");
        mirale::exportResult(m, path, {}, palette);
        extraMiB = std::max(extraMiB, (bench::statusKiB("VmHWM") - before) / 1024.0);
    }
    const double bandMiB = 4.0 * m.largeur * mirale::resultBandRows(m.largeur) / (1 << 20);
    state.counters["peak_extra_MiB"] = extraMiB;
    state.counters["band_MiB"] = bandMiB;
    state.counters["file_MiB"] = double(QFile(path).size()) / (1 << 20);
}
BENCHMARK(BM_ExportResult)->Unit(benchmark::kMillisecond)->Iterations(3);

// A page drawn in one piece, then encoded by libjpeg-turbo alone: BGRX rows
// in, quality 90, baseline, default 4:2:0, to a file.
void bareEncode(benchmark::State &state, const mirale::TemplateModel &m)
{
    QImage whole(m.largeur, m.hauteur, QImage::Format_RGB32);
    {
        QPainter p(&whole);
        mirale::paintPage(p, m, 1.0, whole.rect(), true, QPalette());
    }
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare.jpg")));
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE *)> out(std::fopen(path.constData(), "wb"), std::fclose);
        jpeg_compress_struct cinfo{};
        jpeg_error_mgr err{};
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, out.get());
        cinfo.image_width = JDIMENSION(whole.width());
        cinfo.image_height = JDIMENSION(whole.height());
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(whole.constScanLine(int(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
    }
}

void BM_BareEncode(benchmark::State &state) { bareEncode(state, page()); }
BENCHMARK(BM_BareEncode)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same photos under many cell lines (bench::manyLines), by line count:
// the export against the bare encode of that page.
const mirale::TemplateModel &linedPage(int count)
{
    static std::map<int, mirale::TemplateModel> pages;
    if (!pages.count(count))
        pages.emplace(count, bench::manyLines(count, true));
    return pages.at(count);
}

void BM_ExportManyLines(benchmark::State &state)
{
    const mirale::TemplateModel &m = linedPage(int(state.range(0)));
    const QPalette palette;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.jpg"));
    for (auto _ : state)
        mirale::exportResult(m, path, {}, palette);
}
BENCHMARK(BM_ExportManyLines)->Arg(100000)->Arg(kManyLinesCap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BareEncodeManyLines(benchmark::State &state) { bareEncode(state, linedPage(int(state.range(0)))); }
BENCHMARK(BM_BareEncodeManyLines)->Arg(100000)->Arg(kManyLinesCap)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
