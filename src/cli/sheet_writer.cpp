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

// Lays copies of one page out on a larger sheet and writes that sheet as a JPEG. sheetLayout()
// refuses what cannot fit, then turns the options into plain rectangles, with addMarks() adding
// the cut marks. writeSheet() renders the page once and builds the sheet in horizontal bands, so
// the whole sheet is never held in memory. Each band takes the rows of the copies and marks that
// cross it, then goes to the encoder from top to bottom.
constexpr double kMarkMillimetres = 4.0;

// The lines the cuts of `count` copies of `size` pixels, from `start`, `gap`
// apart, are marked on, across a sheet `side` long: just outside each copy,
// before its first edge and after its last. Copies that touch share the line
// after their common edge, and a gap of one pixel is one line for both
// edges. The sheet's own edges need no cut.
std::vector<int> cutLines(int start, int count, int size, int gap, int side)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        const int first = start + i * (size + gap);
        const int last = first + size;
        const int before = gap == 0 && i > 0 ? first : first - 1;
        if (first > 0 && (out.empty() || out.back() != before))
            out.push_back(before);
        if (last < side)
            out.push_back(last);
    }
    return out;
}

// The marks on the `lines` (x, or y when `vertical` is false), across the
// sheet's top and bottom (or left and right) edges. They lie in the margins
// before and after the block of copies only, `length` long at most: a mark
// never leaves the sheet nor crosses a copy, and where the copies reach the
// sheet's edge there is no room for one.
void addMarks(SheetLayout &out, const std::vector<int> &lines, int blockStart, int blockEnd, int length, bool vertical)
{
    const int across = vertical ? out.sheet.height() : out.sheet.width();
    const int lengthBefore = std::clamp(blockStart, 0, length);
    const int lengthAfter = std::clamp(across - blockEnd, 0, length);
    for (const int line : lines) {
        const QRect before = vertical ? QRect(line, 0, 1, lengthBefore) : QRect(0, line, lengthBefore, 1);
        const QRect after = vertical ? QRect(line, across - lengthAfter, 1, lengthAfter)
                                     : QRect(across - lengthAfter, line, lengthAfter, 1);
        for (const QRect &mark : {before, after})
            if (!mark.isEmpty())
                out.marks.push_back(mark);
    }
}

// How many copies of `page` pixels, `gap` apart, fit along `side`.
int fitting(int side, int page, int gap)
{
    if (page <= 0 || side <= 0)
        return 0;
    return int((std::int64_t(side) + gap) / (std::int64_t(page) + gap));
}

void refuseSheet(const SheetOptions &sheet, QSize page, std::int64_t room)
{
    const QSize size = sheet.size;
    if (size.width() < 1 || size.height() < 1)
        throw Error(QCoreApplication::translate("sheet_writer", "La planche de %1 x %2 pixels est trop petite.")
                        .arg(size.width())
                        .arg(size.height()));
    if (room < sheet.copies) {
        const QString apart = sheet.gap > 0
            ? QCoreApplication::translate("sheet_writer", " espacées de %1 pixels").arg(sheet.gap)
            : QString();
        throw Error(
            QCoreApplication::translate("sheet_writer",
                                        "La planche de %1 x %2 pixels ne peut contenir que %3 copie(s) de la page de "
                                        "%4 x %5 pixels%6, %7 demandées.")
                .arg(size.width())
                .arg(size.height())
                .arg(room)
                .arg(page.width())
                .arg(page.height())
                .arg(apart)
                .arg(sheet.copies));
    }
    if (!limits::fits(size.width(), size.height(), limits::kMaxPagePixels))
        throw Error(QCoreApplication::translate(
                        "sheet_writer", "La planche de %1 x %2 pixels est trop grande (%3 millions de pixels au plus).")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(limits::kMaxPagePixels / 1000000));
}

} // namespace

SheetLayout sheetLayout(QSize page, const SheetOptions &sheet, int dotsPerInch)
{
    SheetLayout out;
    out.sheet = sheet.size;
    out.page = page;
    const int gap = std::max(0, sheet.gap);
    const int perRow = fitting(sheet.size.width(), page.width(), gap);
    const int rows = fitting(sheet.size.height(), page.height(), gap);
    refuseSheet(sheet, page, std::int64_t(perRow) * rows);
    const int across = std::min(sheet.copies, perRow);
    const int down = (sheet.copies + across - 1) / across;
    const int stepX = page.width() + gap;
    const int stepY = page.height() + gap;
    const int blockWidth = across * stepX - gap;
    const int blockHeight = down * stepY - gap;
    const int x0 = (sheet.size.width() - blockWidth) / 2;
    const int y0 = (sheet.size.height() - blockHeight) / 2;
    for (int k = 0; k < sheet.copies; ++k)
        out.copies.emplace_back(x0 + k % across * stepX, y0 + k / across * stepY);
    if (!sheet.cutMarks)
        return out;
    const int length = std::max(1, int(std::lround(dotsPerInch * kMarkMillimetres / 25.4)));
    addMarks(out, cutLines(x0, across, page.width(), gap, sheet.size.width()), y0, y0 + blockHeight, length, true);
    addMarks(out, cutLines(y0, down, page.height(), gap, sheet.size.height()), x0, x0 + blockWidth, length, false);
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
