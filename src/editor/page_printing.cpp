// SPDX-License-Identifier: MIT
#include "editor/page_printing.h"

#include "editor/output_clash.h"
#include "editor/prompts.h"
#include "io/file_read.h"
#include "io/file_write.h"
#include "io/result_export.h"
#include "model/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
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

QString printFailed() { return QCoreApplication::translate("page_printing", "Impossible d'imprimer la page."); }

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

namespace {

// What the worker prints with, kept until the print ended.
struct PrintJob
{
    std::unique_ptr<QPrinter> printer;
    // A print to a file (a PDF) is written beside its target and renamed over
    // it once complete, as every other output: the earlier file stays until
    // then, and whatever stops the print removes only the temporary file.
    std::optional<TemporaryBeside> file;
    QString outputFile;
    QRectF target; // in the printer's device pixels, the sheet's corner at 0, 0
    TemplateModel page; // a copy: its photos share their pixels
    QPalette palette;
    DecorContext decor; // the page's print resolution, one time for every copy
};

struct Printed
{
    bool printed = false;
    QString failure;
};

// The printer set up with the page's name, size and orientation, then the
// system's dialog; nothing when it was cancelled.
std::unique_ptr<QPrinter> askPrinter(const TemplateModel &model, Prompts &prompts, int dpi, bool &fit)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(model.templatefilename.isEmpty() ? QStringLiteral("Mirale")
                                                         : QFileInfo(model.templatefilename).completeBaseName());
    printer->setCreator(QStringLiteral("Mirale"));
    printer->setFullPage(true); // the painter's origin is the sheet's corner
    proposePageSize(*printer, model, dpi);
    if (!prompts.askPrint(*printer, fit))
        return nullptr;
    return printer;
}

// Where the page goes on the sheet, in the printer's device pixels. The
// printer's margins still say where it can print, in full-page mode too.
QRectF pageTarget(QPrinter &printer, const TemplateModel &model, int dpi, bool fit)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double deviceDpi = printer.resolution();
    const QMarginsF margins = QMarginsF(printer.pageLayout().marginsPixels(int(deviceDpi)));
    const QSizeF page(model.largeur * deviceDpi / dpi, model.hauteur * deviceDpi / dpi);
    return pagePlacement(paper.size(), margins, page, fit);
}

// On the worker: every copy drawn band after band. Copies the printer cannot
// make itself (a PDF) are pages of their own.
Printed drawCopies(PrintJob &job, WorkProgress &progress)
{
    QPrinter &printer = *job.printer;
    QPainter painter;
    if (!painter.begin(&printer))
        return {false, printFailed()};
    Printed out{true, {}};
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    try {
        for (int copy = 0; copy < copies && out.printed; ++copy) {
            if (copy > 0 && !printer.newPage())
                throw Error(printFailed());
            out.printed = drawResultInBands(
                painter, job.target, job.page, job.palette,
                [&](int done, int total) {
                    progress.report((copy + double(done) / double(std::max(total, 1))) / copies);
                    return !progress.stopAsked();
                },
                job.decor);
        }
    } catch (...) {
        out = {false, reasonOf(std::current_exception(), printingOutOfMemoryMessage())};
    }
    if (!out.printed)
        printer.abort();
    if ((!painter.end() || printer.printerState() == QPrinter::Error) && out.printed)
        out = {false, printFailed()};
    return out;
}

// On the worker: the print, then the file it went to put in place, or gone.
Printed print(PrintJob &job, WorkProgress &progress)
{
    Printed out = drawCopies(job, progress);
    if (job.file && out.printed) {
        // The PDF writer does not say when the disk refuses its bytes: the
        // file must be whole, its end where the PDF says it is.
        if (!wholePdf(job.file->temporaryPath())) {
            out = {false,
                   writeErrorMessage(job.outputFile,
                                     job.file->shortWriteReason(QCoreApplication::translate(
                                         "page_printing", "le fichier PDF écrit est incomplet")))};
        } else {
            try {
                job.file->replace();
            } catch (...) {
                out = {false, reasonOf(std::current_exception())};
            }
        }
    } else if (job.file && out.failure == printFailed()) {
        out.failure = writeErrorMessage(
            job.outputFile,
            job.file->shortWriteReason(QCoreApplication::translate("page_printing", "échec de l'impression")));
    }
    job.file.reset(); // a print stopped or failed leaves no file behind
    return out;
}

// A print to a file goes to a temporary beside it; false (said why) when it cannot.
bool printToTemporary(PrintJob &job, const TemplateModel &model, Prompts &prompts)
{
    job.outputFile = job.printer->outputFileName();
    if (job.outputFile.isEmpty())
        return true;
    if (const QString clash = outputClash(model, job.outputFile); !clash.isEmpty()) {
        prompts.error(clash);
        return false;
    }
    try {
        job.file.emplace(job.outputFile);
    } catch (...) {
        prompts.error(reasonOf(std::current_exception()));
        return false;
    }
    job.printer->setOutputFileName(job.file->temporaryPath());
    return true;
}

} // namespace

void printPage(const TemplateModel &model, Prompts &prompts, BackgroundWork &work, const PrintSettings &settings,
               const Then &then)
{
    if (model.largeur <= 0 || model.hauteur <= 0) {
        prompts.message(
            QCoreApplication::translate("page_printing", "Aucune page à imprimer : ouvrez d'abord un template."));
        tell(then, false);
        return;
    }
    const int dpi = std::max(settings.jpeg.dotsPerInch, 1);
    auto job = std::make_shared<PrintJob>();
    bool fit = false;
    job->printer = askPrinter(model, prompts, dpi, fit);
    if (!job->printer || !printToTemporary(*job, model, prompts)) {
        tell(then, false);
        return;
    }
    job->target = pageTarget(*job->printer, model, dpi, fit);
    job->page = model;
    job->palette = currentPalette();
    job->decor = DecorContext{dpi};
    work.run<Printed>(
        {QCoreApplication::translate("page_printing", "Impression en cours..."), true, true},
        [job](WorkProgress &progress) { return print(*job, progress); },
        [&prompts, job, then](const Finished<Printed> &done) {
            // Stopped before it began, the temporary file goes here.
            job->file.reset();
            job->printer.reset();
            Printed out = done.result.value_or(Printed{});
            if (done.failure)
                out.failure = reasonOf(done.failure, printingOutOfMemoryMessage());
            if (!out.failure.isEmpty())
                prompts.error(out.failure);
            else if (out.printed)
                prompts.message(QCoreApplication::translate("page_printing", "Imprimé !"));
            tell(then, out.printed);
        });
}

} // namespace commands
} // namespace mirale
