// SPDX-License-Identifier: MIT
// Placing a 12-megapixel photo of each format other than JPEG against the
// bare decode by its own library: libheif for HEIC (decoded to interleaved
// RGB, as heif-convert does before it writes), QImageReader for PNG, WebP
// and TIFF. A placement here is the whole road: the format recognised, the
// header checked, the decode, the orientation, the fit into a 2000 x 1500
// cell (plain) and the colour profile. Wanted: at most 1.2 times the bare
// decode.
#include "photos/photo_placement.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

#include <libheif/heif.h>

namespace {

// 4000 x 3000 has the same 4:3 shape as the 2000 x 1500 cell of the placements, so the fit is
// exactly a halving on both sides and the shapes leave nothing to crop.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A busy synthetic picture, as for the JPEG benchmarks, with less noise: a
// lossless format would otherwise spend its time on incompressible bytes.
QImage picture()
{
    QImage out(kWidth, kHeight, QImage::Format_RGB32);
    unsigned seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // The unsigned product wraps modulo 2^32, and the fixed seed makes the picture
            // identical from run to run, so timings stay comparable.
            seed = seed * 1103515245u + 12345u;
            // The top three bits give noise from 0 to 7.
            const int noise = int(seed >> 29);
            // The masks fold values past 255 back into a byte: at x = 3999 with noise 0, red is
            // 571 & 0xFF = 59.
            line[x] = qRgb((x / 7 + noise) & 0xFF, (y / 5 + 3 * noise) & 0xFF,
                           ((x + y) / 11 + int(40 * std::sin(x * 0.01))) & 0xFF);
        }
    }
    return out;
}

// Returns an empty array when the writer fails.
QByteArray encodeWithQt(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

// Called by heif_context_write with the userdata it was given, here the output array. Appending
// keeps the result right even if the file arrives in several pieces.
heif_error writeToArray(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

QByteArray encodeHeic(const QImage &rgb32)
{
    heif_image *image = nullptr;
    heif_image_create(rgb32.width(), rgb32.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb32.width(), rgb32.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // RGB32 holds four bytes a pixel; RGB888 holds three in R, G, B order, which is the layout of
    // the interleaved plane.
    const QImage rgb = rgb32.convertToFormat(QImage::Format_RGB888);
    // Copied row by row because the plane's stride is chosen by libheif and may exceed the 12000
    // bytes (4000 x 3) of a row's pixels.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 85);
    heif_context_encode_image(context, image, encoder, nullptr, nullptr);
    QByteArray bytes;
    heif_writer writer{1, writeToArray};
    heif_context_write(context, &writer, &bytes);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    return bytes;
}

// The photos, encoded once for all the benchmarks.
const QByteArray &photo(const char *format)
{
    // A std::map keeps its elements in place when others are added, so a reference returned for
    // one format stays valid after the next is encoded.
    static std::map<QByteArray, QByteArray> photos;
    auto found = photos.find(format);
    if (found == photos.end()) {
        // Drawn on the first miss only, then shared, so every format encodes the same pixels.
        static const QImage source = picture();
        const QByteArray name(format);
        found = photos.emplace(name, name == "heic" ? encodeHeic(source) : encodeWithQt(source, format, 90)).first;
    }
    return found->second;
}

void BM_HeicLibheifDecode(benchmark::State &state)
{
    // Fetched before the loop, so drawing and encoding stay out of the timing.
    const QByteArray &bytes = photo("heic");
    for (auto _ : state) {
        heif_context *context = heif_context_alloc();
        // The context reads straight from these bytes, so they must outlive it; the static map in
        // photo() sees to that.
        heif_context_read_from_memory_without_copy(context, bytes.constData(), std::size_t(bytes.size()), nullptr);
        heif_image_handle *handle = nullptr;
        heif_context_get_primary_image_handle(context, &handle);
        heif_image *image = nullptr;
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
        int stride = 0;
        benchmark::DoNotOptimize(heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride));
        heif_image_release(image);
        heif_image_handle_release(handle);
        heif_context_free(context);
    }
}
// CPU time is summed over all the process's threads, while wall time decides the iterations, so a
// decoder using several threads is reported fairly.
BENCHMARK(BM_HeicLibheifDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_QImageReaderDecode(benchmark::State &state, const char *format)
{
    const QByteArray &bytes = photo(format);
    for (auto _ : state) {
        // A new buffer each time starts reading at position 0; setData shares the bytes instead of
        // copying them.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
    // Size of the encoded file in millions of bytes.
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK_CAPTURE(BM_QImageReaderDecode, png, "png")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_QImageReaderDecode, webp, "webp")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_QImageReaderDecode, tiff, "tiff")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Takes the same cached bytes as the bare decodes: heic compares with BM_HeicLibheifDecode, the
// others with the BM_QImageReaderDecode of the same name.
void BM_PlaceFormat(benchmark::State &state, const char *format)
{
    const QByteArray &bytes = photo(format);
    for (auto _ : state) {
        QImage cell = mirale::fitPhoto(bytes, 2000, 1500, mirale::Resampling::Plain, mirale::Framing{});
        benchmark::DoNotOptimize(cell.constBits());
    }
}
BENCHMARK_CAPTURE(BM_PlaceFormat, heic, "heic")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_PlaceFormat, png, "png")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_PlaceFormat, webp, "webp")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_PlaceFormat, tiff, "tiff")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
