// SPDX-License-Identifier: MIT
#include "io/result_export.h"

#include "io/file_write.h"
#include "jpeg/jpeg_error.h"

#include "model/error.h"
#include "model/limits.h"
#include "view/drawing.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <optional>
#include <vector>

#include <jpeglib.h>

namespace mirale {

namespace {

constexpr int kQuality = 90;

// Format_RGB32 rows as the encoder reads them: B, G, R, X in memory on a
// little-endian machine.
constexpr J_COLOR_SPACE kInputSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Hands the encoder's output to a QIODevice in 64 KiB chunks. A failed write
// is only noted here (no jump through our frames); the encoder checks it
// after every band.
struct DeviceDestination
{
    jpeg_destination_mgr pub;
    QIODevice *device = nullptr;
    bool failed = false;
    std::array<JOCTET, 64 * 1024> buffer;
};

void initDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
}

void flush(DeviceDestination *dest, size_t bytes)
{
    if (bytes > 0 && !dest->failed
        && dest->device->write(reinterpret_cast<const char *>(dest->buffer.data()), qint64(bytes)) != qint64(bytes))
        dest->failed = true;
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    flush(dest, dest->buffer.size()); // libjpeg wants the whole buffer written here
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    flush(dest, dest->buffer.size() - dest->pub.free_in_buffer);
}

// Owns the compression object, so that it is released also when the
// encoder's constructor throws.
struct CompressHandle
{
    jpeg_compress_struct cinfo{};
    bool created = false;
    CompressHandle() = default;
    CompressHandle(const CompressHandle &) = delete;
    CompressHandle &operator=(const CompressHandle &) = delete;
    ~CompressHandle()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

// One compression, from the header to the last row, into a device.
class JpegEncoder
{
public:
    JpegEncoder(QIODevice &device, int width, int height)
    {
        m_cinfo.err = jpeg_std_error(&m_err.pub);
        m_err.pub.error_exit = jpegErrorExit;
        m_err.pub.output_message = jpegSilentOutput;
        guarded([this] { jpeg_create_compress(&m_cinfo); });
        m_handle.created = true;

        m_dest.device = &device;
        m_dest.pub.init_destination = initDestination;
        m_dest.pub.empty_output_buffer = emptyOutputBuffer;
        m_dest.pub.term_destination = termDestination;
        m_cinfo.dest = &m_dest.pub;

        m_cinfo.image_width = JDIMENSION(width);
        m_cinfo.image_height = JDIMENSION(height);
        m_cinfo.input_components = 4;
        m_cinfo.in_color_space = kInputSpace;
        guarded([this] {
            jpeg_set_defaults(&m_cinfo); // YCbCr 4:2:0, Huffman tables not optimised, sequential
            jpeg_set_quality(&m_cinfo, kQuality, TRUE);
            jpeg_start_compress(&m_cinfo, TRUE);
        });
    }
    JpegEncoder(const JpegEncoder &) = delete;
    JpegEncoder &operator=(const JpegEncoder &) = delete;

    void write(const QImage &band, int rows)
    {
        m_rows.resize(size_t(rows));
        for (int i = 0; i < rows; ++i)
            m_rows[size_t(i)] = const_cast<JSAMPROW>(band.constScanLine(i));
        guarded([this, rows] {
            JDIMENSION done = 0;
            while (done < JDIMENSION(rows))
                done += jpeg_write_scanlines(&m_cinfo, m_rows.data() + done, JDIMENSION(rows) - done);
        });
        checkDevice();
    }

    void finish()
    {
        guarded([this] { jpeg_finish_compress(&m_cinfo); });
        checkDevice();
    }

private:
    // The one place where libjpeg's errors come back: runs `call`, and turns
    // a jump from jpegErrorExit into an Error. Only libjpeg frames lie between.
    template<typename F>
    void guarded(F &&call)
    {
        if (setjmp(m_err.jump) != 0)
            throw Error(QStringLiteral("Erreur de l'encodeur JPEG : %1").arg(QString::fromLocal8Bit(m_err.message)));
        call();
    }

    void checkDevice() const
    {
        if (m_dest.failed)
            throw Error(QStringLiteral("Erreur d'écriture de l'image : %1.")
                            .arg(fileErrorReason(m_dest.device->errorString())));
    }

    JpegErrorManager m_err{};
    DeviceDestination m_dest;
    CompressHandle m_handle; // after the managers it points to, so destroyed before them
    jpeg_compress_struct &m_cinfo = m_handle.cinfo;
    std::vector<JSAMPROW> m_rows;
};

void checkPageSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(
            QStringLiteral("Impossible d'enregistrer l'image : la page mesure %1 x %2 pixels.").arg(width).arg(height));
    if (!limits::fits(width, height, limits::kMaxPagePixels))
        throw Error(QStringLiteral("Impossible d'enregistrer l'image : la page de %1 x %2 pixels est trop grande "
                                   "(%3 pixels de côté et %4 millions de pixels au plus).")
                        .arg(width)
                        .arg(height)
                        .arg(limits::kMaxSide)
                        .arg(limits::kMaxPagePixels / 1000000));
}

} // namespace

QPalette currentPalette()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette();
    return QPalette();
}

int resultBandRows(int width)
{
    // About 4 MiB a band: large enough that drawing per band costs little,
    // small enough to stay in cache-friendly, bounded memory. A multiple of
    // 16 rows, the encoder's MCU height.
    const int rows = int((4 << 20) / (4 * std::int64_t(std::max(width, 1))));
    return std::clamp(rows / 16 * 16, 16, 256);
}

void renderResultBand(QImage &band, const TemplateModel &m, int y0, const QPalette &palette, const LineIndex *lines)
{
    QPainter p(&band);
    p.translate(0, -y0);
    paintPage(p, m, 1.0, QRect(0, y0, band.width(), band.height()), true, palette, lines);
}

struct ResultWriter::Impl
{
    Impl(const QString &path, const TemplateModel &m, const QPalette &palette)
        : width(m.largeur), height(m.hauteur), page(m), palette(palette)
    {
        checkPageSize(width, height);
        bandRows = std::min(resultBandRows(width), height);
        band = QImage(width, bandRows, QImage::Format_RGB32);
        if (band.isNull())
            throw Error(QStringLiteral("Mémoire insuffisante pour enregistrer l'image."));
        page.images.clear();
        lines = LineIndex(page);
        file.emplace(path);
        encoder.emplace(file->device(), width, height);
    }

    // Unless commit() runs, the temporary file is dropped: an error thrown
    // on the way leaves the destination as it was.
    std::optional<CheckedSaveFile> file;
    int width;
    int height;
    int bandRows = 0;
    int y0 = 0;
    QImage band;
    // The page without photos; each band lends it the photos meeting its rows.
    TemplateModel page;
    QPalette palette;
    LineIndex lines;
    std::optional<JpegEncoder> encoder; // after the file it writes to, so destroyed before it
};

ResultWriter::ResultWriter(const QString &path, const TemplateModel &page, const QPalette &palette)
    : d(std::make_unique<Impl>(path, page, palette))
{ }

ResultWriter::~ResultWriter() = default;

int ResultWriter::nextRow() const { return d->y0; }
int ResultWriter::nextBandRows() const { return std::min(d->bandRows, d->height - d->y0); }
bool ResultWriter::finished() const { return d->y0 >= d->height; }

void ResultWriter::writeBand(std::span<const image *const> photos)
{
    const int rows = nextBandRows();
    if (rows <= 0)
        return;
    if (rows < d->band.height())
        d->band = d->band.copy(0, 0, d->width, rows);
    for (const image *photo : photos)
        d->page.images.push_back(*photo);
    renderResultBand(d->band, d->page, d->y0, d->palette, &d->lines);
    d->page.images.clear();
    d->encoder->write(d->band, rows);
    d->y0 += rows;
}

void ResultWriter::commit()
{
    d->encoder->finish();
    d->file->commit();
}

bool exportResult(const TemplateModel &m, const QString &path, const ExportProgress &progress, const QPalette &palette)
{
    ResultWriter writer(path, m, palette);
    std::vector<const image *> photos;
    photos.reserve(m.images.size());
    for (const image &photo : m.images)
        photos.push_back(&photo);
    while (!writer.finished()) {
        writer.writeBand(photos);
        if (progress && !progress(writer.nextRow(), m.hauteur))
            return false; // the writer drops its temporary file
    }
    writer.commit();
    return true;
}

} // namespace mirale
