// SPDX-License-Identifier: MIT
#include "cli/sheet_writer.h"

#include "io/file_write.h"
#include "io/result_export.h"
#include "jpeg/jpeg_encoder.h"
#include "model/error.h"
#include "model/limits.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace mirale {

namespace {

constexpr double kMarkMillimetres = 4.0;

// The marks across the sheet's top and bottom (or left and right) edges for
// the copy edges at `edges` (x, or y when `vertical` is false). They lie in
// the margins before and after the block of copies only, `length` long at
// most: a mark never leaves the sheet nor crosses a copy, and where the
// copies reach the sheet's edge there is no room for one.
void addMarks(SheetLayout &out, const std::vector<int> &edges, int blockStart, int blockEnd, int length, bool vertical)
{
    const int side = vertical ? out.sheet.width() : out.sheet.height();
    const int across = vertical ? out.sheet.height() : out.sheet.width();
    const int lengthBefore = std::clamp(blockStart, 0, length);
    const int lengthAfter = std::clamp(across - blockEnd, 0, length);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const int at = edges[i];
        if (at <= 0 || at >= side)
            continue; // the sheet's own edge needs no cut
        // The first edge's mark goes just outside the copies; the others run
        // along the first pixels after the edge.
        const int line = i == 0 ? at - 1 : at;
        const QRect before = vertical ? QRect(line, 0, 1, lengthBefore) : QRect(0, line, lengthBefore, 1);
        const QRect after = vertical ? QRect(line, across - lengthAfter, 1, lengthAfter)
                                     : QRect(across - lengthAfter, line, lengthAfter, 1);
        for (const QRect &mark : {before, after})
            if (!mark.isEmpty())
                out.marks.push_back(mark);
    }
}

} // namespace

SheetLayout sheetLayout(QSize page, const SheetOptions &sheet, int dotsPerInch)
{
    SheetLayout out;
    out.sheet = sheet.size;
    out.page = page;
    const int perRow = page.width() > 0 ? sheet.size.width() / page.width() : 0;
    const int rows = page.height() > 0 ? sheet.size.height() / page.height() : 0;
    const std::int64_t room = std::int64_t(perRow) * rows;
    if (room < sheet.copies)
        throw Error(
            QCoreApplication::translate("sheet_writer",
                                        "La planche de %1 x %2 pixels ne peut contenir que %n copie(s) de la page de "
                                        "%3 x %4 pixels, %5 demandées.",
                                        nullptr, int(room))
                .arg(sheet.size.width())
                .arg(sheet.size.height())
                .arg(page.width())
                .arg(page.height())
                .arg(sheet.copies));
    if (!limits::fits(sheet.size.width(), sheet.size.height(), limits::kMaxPagePixels))
        throw Error(QCoreApplication::translate(
                        "sheet_writer", "La planche de %1 x %2 pixels est trop grande (%3 millions de pixels au plus).")
                        .arg(sheet.size.width())
                        .arg(sheet.size.height())
                        .arg(limits::kMaxPagePixels / 1000000));
    const int across = std::min(sheet.copies, perRow);
    const int down = (sheet.copies + across - 1) / across;
    const int x0 = (sheet.size.width() - across * page.width()) / 2;
    const int y0 = (sheet.size.height() - down * page.height()) / 2;
    for (int k = 0; k < sheet.copies; ++k)
        out.copies.emplace_back(x0 + k % across * page.width(), y0 + k / across * page.height());
    if (!sheet.cutMarks)
        return out;
    const int length = std::max(1, int(std::lround(dotsPerInch * kMarkMillimetres / 25.4)));
    std::vector<int> xs;
    for (int i = 0; i <= across; ++i)
        xs.push_back(x0 + i * page.width());
    std::vector<int> ys;
    for (int j = 0; j <= down; ++j)
        ys.push_back(y0 + j * page.height());
    addMarks(out, xs, y0, y0 + down * page.height(), length, true);
    addMarks(out, ys, x0, x0 + across * page.width(), length, false);
    return out;
}

void writeSheet(const TemplateModel &m, const QString &path, const SheetOptions &sheet, const JpegSettings &jpeg,
                const QPalette &palette)
{
    const SheetLayout layout = sheetLayout(QSize(m.largeur, m.hauteur), sheet, jpeg.dotsPerInch);
    // The page is drawn once, as the result export draws it, then copied.
    QImage page(m.largeur, m.hauteur, QImage::Format_RGB32);
    if (page.isNull())
        throw Error(savingImageOutOfMemoryMessage());
    renderResultBand(page, m, 0, palette, nullptr, DecorContext{jpeg.dotsPerInch});

    const int width = layout.sheet.width();
    const int height = layout.sheet.height();
    const int bandRows = std::min(resultBandRows(width), height);
    QImage band(width, bandRows, QImage::Format_RGB32);
    if (band.isNull())
        throw Error(savingImageOutOfMemoryMessage());
    CheckedSaveFile file(path);
    std::optional<JpegEncoder> encoder(std::in_place, file.device(), width, height, jpeg);
    const std::size_t pageBytes = std::size_t(m.largeur) * 4;
    for (int y0 = 0; y0 < height; y0 += bandRows) {
        const int rows = std::min(bandRows, height - y0);
        band.fill(Qt::white);
        for (const QPoint &copy : layout.copies) {
            const int top = std::max(y0, copy.y());
            const int bottom = std::min(y0 + rows, copy.y() + m.hauteur);
            for (int y = top; y < bottom; ++y)
                std::memcpy(band.scanLine(y - y0) + std::size_t(copy.x()) * 4, page.constScanLine(y - copy.y()),
                            pageBytes);
        }
        // Only what lies in this band is drawn, and never outside the sheet.
        const QRect bandRect(0, y0, width, rows);
        for (const QRect &whole : layout.marks) {
            const QRect mark = whole & bandRect;
            for (int y = mark.top(); y <= mark.bottom(); ++y) {
                QRgb *row = reinterpret_cast<QRgb *>(band.scanLine(y - y0));
                std::fill(row + mark.left(), row + mark.right() + 1, qRgb(0, 0, 0));
            }
        }
        encoder->write(band, rows);
    }
    encoder->finish();
    encoder.reset();
    file.commit();
}

} // namespace mirale
