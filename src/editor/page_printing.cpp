// SPDX-License-Identifier: MIT
#include "editor/page_printing.h"

#include "editor/output_clash.h"
#include "editor/prompts.h"
#include "io/file_read.h"
#include "io/file_write.h"
#include "io/result_export.h"
#include "model/error.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace mirale {

QRectF pagePlacement(const QSizeF &paper, const QMarginsF &margins, const QSizeF &page, bool fitToPaper)
{
    QRectF area(QPointF(0, 0), paper);
    QSizeF size = page;
    if (fitToPaper && page.width() > 0 && page.height() > 0) {
        area = area.marginsRemoved(margins);
        const double scale = std::min(area.width() / page.width(), area.height() / page.height());
        size = page * scale;
    }
    QRectF placed(QPointF(0, 0), size);
    placed.moveCenter(area.center());
    return placed;
}

namespace commands {

namespace {

const QString kPrintFailed = QStringLiteral("Impossible d'imprimer la page.");

// The page's own paper, so that a PDF, or a printer holding that size,
// takes it as it is.
void proposePageSize(QPrinter &printer, const TemplateModel &model, int dotsPerInch)
{
    const QSizeF inches(double(model.largeur) / dotsPerInch, double(model.hauteur) / dotsPerInch);
    const QPageSize own(QSizeF(inches.width() * 72.0, inches.height() * 72.0), QPageSize::Point, QString(),
                        QPageSize::FuzzyMatch);
    // The size is set upright; the orientation turns it.
    const QPageSize upright(
        own.definitionSize().width() <= own.definitionSize().height()
            ? own
            : QPageSize(own.definitionSize().transposed(), own.definitionUnits(), QString(), QPageSize::FuzzyMatch));
    printer.setPageSize(upright);
    printer.setPageOrientation(model.largeur > model.hauteur ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Whether the PDF at `path` is whole: it ends with its end-of-file mark, and
// the cross-reference table is at the offset its trailer gives. A disk that
// refused some of the writer's bytes leaves a file shorter than that, or
// with its later parts shifted.
bool wholePdf(const QString &path)
{
    QFile pdf;
    if (!openRegularFile(pdf, path).isEmpty())
        return false;
    const qint64 size = pdf.size();
    constexpr qint64 kTail = 64;
    if (size < kTail || !pdf.seek(size - kTail))
        return false;
    const QByteArray tail = pdf.read(kTail);
    static const QRegularExpression end(QStringLiteral("startxref\\s+([0-9]{1,15})\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = end.match(QString::fromLatin1(tail));
    if (!match.hasMatch())
        return false;
    const qint64 table = match.captured(1).toLongLong();
    return table < size && pdf.seek(table) && pdf.read(4) == "xref";
}

} // namespace

bool printPage(const TemplateModel &model, Prompts &prompts, const PrintSettings &settings)
{
    if (model.largeur <= 0 || model.hauteur <= 0) {
        prompts.message(QStringLiteral("Aucune page à imprimer : ouvrez d'abord un template."));
        return false;
    }
    const int dpi = std::max(settings.jpeg.dotsPerInch, 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(model.templatefilename.isEmpty() ? QStringLiteral("Mirale")
                                                        : QFileInfo(model.templatefilename).completeBaseName());
    printer.setCreator(QStringLiteral("Mirale"));
    printer.setFullPage(true); // the painter's origin is the sheet's corner
    proposePageSize(printer, model, dpi);
    bool fit = false;
    if (!prompts.askPrint(printer, fit))
        return false;

    // A print to a file (a PDF) is written beside its target and renamed over
    // it once complete, as every other output: the earlier file stays until
    // then, and whatever stops the print removes only the temporary file.
    const QString outputFile = printer.outputFileName();
    std::optional<TemporaryBeside> file;
    if (!outputFile.isEmpty()) {
        if (const QString clash = outputClash(model, outputFile); !clash.isEmpty()) {
            prompts.error(clash);
            return false;
        }
        try {
            file.emplace(outputFile);
        } catch (...) {
            prompts.error(reasonOf(std::current_exception()));
            return false;
        }
        printer.setOutputFileName(file->temporaryPath());
    }

    // Everything in the printer's device pixels, the sheet's corner at 0, 0.
    // The printer's margins still say where it can print, in full-page mode too.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double deviceDpi = printer.resolution();
    const QMarginsF margins = QMarginsF(printer.pageLayout().marginsPixels(int(deviceDpi)));
    const QSizeF page(model.largeur * deviceDpi / dpi, model.hauteur * deviceDpi / dpi);
    const QRectF target = pagePlacement(paper.size(), margins, page, fit);

    bool printed = false;
    QString failure;
    {
        const std::unique_ptr<ProgressReport> progress =
            prompts.progress(QStringLiteral("Impression en cours..."), true);
        QPainter painter;
        if (!painter.begin(&printer)) {
            failure = kPrintFailed;
        } else {
            // Copies the printer cannot make itself (a PDF) are pages of their own.
            const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
            try {
                printed = true;
                for (int copy = 0; copy < copies && printed; ++copy) {
                    if (copy > 0 && !printer.newPage())
                        throw Error(kPrintFailed);
                    printed = drawResultInBands(painter, target, model, currentPalette(), [&](int done, int total) {
                        const double share = (copy + double(done) / double(std::max(total, 1))) / copies;
                        return progress->update(share);
                    });
                }
            } catch (...) {
                printed = false;
                failure = reasonOf(std::current_exception(), QStringLiteral("Mémoire insuffisante pour imprimer."));
            }
            if (!printed)
                printer.abort();
            if ((!painter.end() || printer.printerState() == QPrinter::Error) && printed) {
                printed = false;
                failure = kPrintFailed;
            }
        }
    }
    if (file && printed) {
        // The PDF writer does not say when the disk refuses its bytes: the
        // file must be whole, its end where the PDF says it is.
        if (!wholePdf(file->temporaryPath())) {
            printed = false;
            failure = writeErrorMessage(outputFile,
                                        file->shortWriteReason(QStringLiteral("le fichier PDF écrit est incomplet")));
        } else {
            try {
                file->replace();
            } catch (...) {
                printed = false;
                failure = reasonOf(std::current_exception());
            }
        }
    } else if (file && failure == kPrintFailed) {
        failure = writeErrorMessage(outputFile, file->shortWriteReason(QStringLiteral("échec de l'impression")));
    }
    file.reset(); // a print stopped or failed leaves no file behind
    if (!failure.isEmpty()) {
        prompts.error(failure);
        return false;
    }
    if (printed)
        prompts.message(QStringLiteral("Imprimé !"));
    return printed;
}

} // namespace commands
} // namespace mirale
