// SPDX-License-Identifier: MIT
#include "editor/page_printing.h"

#include "editor/prompts.h"
#include "io/result_export.h"
#include "model/error.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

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
            if (!painter.end() && printed)
                failure = kPrintFailed;
        }
    }
    // A print to a file stopped part-way leaves no half-written file behind.
    if (!printed && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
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
