// SPDX-License-Identifier: MIT
#include "io/result_export.h"

#include "io/file_write.h"
#include "jpeg/jpeg_encoder.h"

#include "model/error.h"
#include "model/limits.h"
#include "view/drawing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFuture>
#include <QGuiApplication>
#include <QPainter>
#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace mirale {

namespace {

void checkPageSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(QCoreApplication::translate("result_export",
                                                "Impossible d'enregistrer l'image : la page mesure %1 x %2 pixels.")
                        .arg(width)
                        .arg(height));
    if (!limits::fits(width, height, limits::kMaxPagePixels))
        throw Error(
            QCoreApplication::translate("result_export",
                                        "Impossible d'enregistrer l'image : la page de %1 x %2 pixels est trop grande "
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

void renderResultBand(QImage &band, const TemplateModel &m, int y0, const QPalette &palette, const LineIndex *lines,
                      const DecorContext &decor)
{
    QPainter p(&band);
    p.translate(0, -y0);
    paintPage(p, m, 1.0, QRect(0, y0, band.width(), band.height()), true, palette, lines, decor);
}

struct ResultWriter::Impl
{
    Impl(const QString &path, const TemplateModel &m, const QPalette &palette, const JpegSettings &jpeg)
        : width(m.largeur), height(m.hauteur), page(m), palette(palette), decor{jpeg.dotsPerInch}
    {
        checkPageSize(width, height);
        bandRows = std::min(resultBandRows(width), height);
        for (QImage &band : bands) {
            band = QImage(width, bandRows, QImage::Format_RGB32);
            if (band.isNull())
                throw Error(savingImageOutOfMemoryMessage());
        }
        page.images.clear();
        lines = LineIndex(page);
        file.emplace(path);
        encoder.emplace(file->device(), width, height, jpeg);
        encoding.setMaxThreadCount(1);
    }

    // The band in the encoder's hands is done with before the encoder and
    // the file go, whatever it threw.
    ~Impl()
    {
        try {
            if (encoded.isValid())
                encoded.waitForFinished();
        } catch (...) {
            // Its failure no longer matters: the writer is going for another.
        }
    }
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    // The encoder done with the band before; what it threw is thrown here.
    void waitEncoded()
    {
        if (!encoded.isValid())
            return;
        QFuture<void> done = std::exchange(encoded, QFuture<void>());
        try {
            done.waitForFinished();
        } catch (const QUnhandledException &wrapped) {
            if (wrapped.exception())
                std::rethrow_exception(wrapped.exception());
            throw;
        }
    }

    // Unless commit() runs, the temporary file is dropped: an error thrown
    // on the way leaves the destination as it was.
    std::optional<CheckedSaveFile> file;
    int width;
    int height;
    int bandRows = 0;
    int y0 = 0;
    // A band is drawn while the one before is encoded, each in turn.
    QImage bands[2];
    int drawing = 0;
    // The page without photos; each band lends it the photos meeting its rows.
    TemplateModel page;
    QPalette palette;
    DecorContext decor; // one time for every band
    LineIndex lines;
    std::optional<JpegEncoder> encoder; // after the file it writes to, so destroyed before it
    // One thread of its own for the encoder, one band at a time and in
    // order: on Qt's shared pool it would wait behind the page's photo
    // placements, which the bands wait for.
    QThreadPool encoding;
    QFuture<void> encoded; // the band in the encoder's hands
};

ResultWriter::ResultWriter(const QString &path, const TemplateModel &page, const QPalette &palette,
                           const JpegSettings &jpeg)
    : d(std::make_unique<Impl>(path, page, palette, jpeg))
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
    QImage &band = d->bands[d->drawing];
    if (rows < band.height())
        band = band.copy(0, 0, d->width, rows);
    for (const image *photo : photos)
        d->page.images.push_back(*photo);
    renderResultBand(band, d->page, d->y0, d->palette, &d->lines, d->decor);
    d->page.images.clear();
    d->waitEncoded();
    JpegEncoder *encoder = &*d->encoder;
    d->encoded = QtConcurrent::run(&d->encoding, [encoder, &band, rows] { encoder->write(band, rows); });
    d->drawing = 1 - d->drawing;
    d->y0 += rows;
}

void ResultWriter::commit()
{
    d->waitEncoded();
    d->encoder->finish();
    d->file->commit();
}

bool drawResultInBands(QPainter &painter, const QRectF &target, const TemplateModel &m, const QPalette &palette,
                       const ExportProgress &progress, const DecorContext &decor)
{
    checkPageSize(m.largeur, m.hauteur);
    const int bandRows = std::min(resultBandRows(m.largeur), m.hauteur);
    QImage band(m.largeur, bandRows, QImage::Format_RGB32);
    if (band.isNull())
        throw Error(printingPageOutOfMemoryMessage());
    const LineIndex lines(m);
    painter.save();
    // Template pixels from here on: each band goes at its own rows, and the
    // device scales them, so bands meet exactly whatever the scale.
    painter.translate(target.topLeft());
    painter.scale(target.width() / m.largeur, target.height() / m.hauteur);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool finished = true;
    for (int y0 = 0; y0 < m.hauteur; y0 += bandRows) {
        const int rows = std::min(bandRows, m.hauteur - y0);
        if (rows < band.height())
            band = band.copy(0, 0, m.largeur, rows);
        renderResultBand(band, m, y0, palette, &lines, decor);
        painter.drawImage(QPointF(0, y0), band);
        if (progress && !progress(y0 + rows, m.hauteur)) {
            finished = false;
            break;
        }
    }
    painter.restore();
    return finished;
}

bool exportResult(const TemplateModel &m, const QString &path, const ExportProgress &progress, const QPalette &palette,
                  const JpegSettings &jpeg)
{
    ResultWriter writer(path, m, palette, jpeg);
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
