// SPDX-License-Identifier: MIT
// "Imprimer…": the page on paper at its print size (or fitted), centred,
// drawn in bands; checked on the PDF the print dialog can write, as pixels.
#include "background.h"
#include "editor/page_printing.h"
#include "io/result_export.h"
#include "page_builder.h"
#include "scripted_prompts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mirale;

namespace {

// Opaque, with one clearly dominant channel each, so the two sides cannot be mistaken for each
// other within the tolerance of near().
constexpr QRgb kLeft = 0xff00a000; // green
constexpr QRgb kRight = 0xff0000c8; // blue

// Two cells side by side, a flat photo in each, thin black lines.
TemplateModel twoPhotos(int width, int height)
{
    // Integer division: for an odd width the right photo takes the extra pixel, so 501 gives 250
    // and 251 and the page stays fully covered.
    const int middle = width / 2;
    return PageBuilder(width, height)
        .mode(Mode::Fill)
        .colour(0)
        .thickness(1)
        .vertical(middle)
        .photo({0, 0}, {middle, height}, PageBuilder::flat(middle, height, QColor(kLeft)))
        .photo({middle, 0}, {width, height}, PageBuilder::flat(width - middle, height, QColor(kRight)))
        .build();
}

// Allows 16 levels a channel, as colours need not come back exactly from a PDF turned into pixels.
// The 160 of kLeft's green thus accepts 144 to 176; alpha is ignored.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 16 && std::abs(qGreen(a) - qGreen(b)) <= 16
        && std::abs(qBlue(a) - qBlue(b)) <= 16;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and link under `dir`, hidden ones too, by relative path.
QStringList allFiles(const QTemporaryDir &dir)
{
    QStringList out;
    QDirIterator it(dir.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir.path()).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The box of what is not white.
QRect inkBox(const QImage &page)
{
    // Starts as a null rectangle, which a union ignores, so the first inked pixel sets the box and
    // a blank page leaves it null. Through near(), a pixel counts as ink once a channel drops
    // below 239.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!near(page.pixel(x, y), 0xffffffff))
                box |= QRect(x, y, 1, 1);
    return box;
}

// "Imprimer…" of `m`, waited for: its outcome.
std::optional<bool> print(const TemplateModel &m, ScriptedPrompts &prompts, const PrintSettings &settings = {})
{
    BackgroundWork work(prompts);
    return outcomeOf([&](auto then) { commands::printPage(m, prompts, work, settings, then); });
}

} // namespace

class TestPagePrinting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Sizes, margins and expected rectangles are in millimetres, with the origin at the corner of
    // the sheet and not of the printable area.
    void placement_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QRectF>("expected");
        const QSizeF a4(210, 297);
        const QMarginsF m(10, 10, 10, 10);
        // Without fitting, the margins play no part: (210 - 100) / 2 = 55 and (297 - 150) / 2 =
        // 73.5.
        QTest::newRow("real size, centred") << a4 << m << QSizeF(100, 150) << false << QRectF(55, 73.5, 100, 150);
        // The page is not shrunk: (210 - 420) / 2 = -105, so 105 mm hang over on each side.
        QTest::newRow("larger than the sheet: centred, cut")
            << a4 << m << QSizeF(420, 297) << false << QRectF(-105, 0, 420, 297);
        // The margins leave 190 mm of width, a scale of 190 / 152.4 = 1.2467, so the height
        // becomes 126.67 mm, centred on the middle of the sheet at 148.5.
        QTest::newRow("fit: a wide page takes the width")
            << a4 << m << QSizeF(152.4, 101.6) << true << QRectF(10, 148.5 - 63.3333, 190, 126.6667);
        // QMarginsF takes left, top, right, bottom. The height left is 297 - 20 - 10 = 267, a
        // scale of 2.67, while the width would allow 20: the smaller scale wins. The page starts
        // at the top margin, 20.
        QTest::newRow("fit: a tall page takes the height")
            << a4 << QMarginsF(5, 20, 5, 10) << QSizeF(10, 100) << true << QRectF(105 - 13.3, 20, 26.7, 267);
        // The scale is 100 / 20 = 5, so 10 x 20 grows to 50 x 100 and is centred at (100 - 50) / 2
        // = 25.
        QTest::newRow("fit enlarges too")
            << QSizeF(100, 100) << QMarginsF() << QSizeF(10, 20) << true << QRectF(25, 0, 50, 100);
    }
    void placement()
    {
        QFETCH(QSizeF, paper);
        QFETCH(QMarginsF, margins);
        QFETCH(QSizeF, page);
        QFETCH(bool, fit);
        QFETCH(QRectF, expected);
        const QRectF placed = pagePlacement(paper, margins, page, fit);
        QVERIFY2(std::abs(placed.left() - expected.left()) < 0.05 && std::abs(placed.top() - expected.top()) < 0.05
                     && std::abs(placed.width() - expected.width()) < 0.05
                     && std::abs(placed.height() - expected.height()) < 0.05,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(placed.left())
                                .arg(placed.top())
                                .arg(placed.width())
                                .arg(placed.height())));
    }

    // The page is drawn one export band at a time, never as one page-sized
    // bitmap, and the bands make the same pixels as the page drawn at once.
    void drawnInBands()
    {
        TemplateModel m = twoPhotos(500, 3000);
        m.lignesHorizontales = {1000, 2049};
        QImage target(m.largeur, m.hauteur, QImage::Format_RGB32);
        // Grey occurs nowhere in the page, so a row the bands skipped would show up in the
        // comparison with the whole page.
        target.fill(Qt::gray);
        QList<int> rowsDone;
        {
            QPainter painter(&target);
            // The callback runs after each band with the number of rows done so far, and its
            // result says whether to go on.
            QVERIFY(drawResultInBands(painter, QRectF(0, 0, m.largeur, m.hauteur), m, QPalette(), [&](int done, int) {
                rowsDone << done;
                return true;
            }));
        }
        const int band = resultBandRows(m.largeur);
        // The page has to be taller than one band, or the test would prove nothing about joining
        // them.
        QVERIFY(band < m.hauteur);
        // Division rounded up, to count a last, shorter band. With bands of 1024 rows, say, 3000
        // rows take (3000 + 1023) / 1024 = 3, reported as 1024, 2048 and 3000.
        QCOMPARE(rowsDone.size(), (m.hauteur + band - 1) / band);
        for (int i = 0; i < rowsDone.size(); ++i)
            QCOMPARE(rowsDone[i], std::min((i + 1) * band, m.hauteur));
        QImage whole(m.largeur, m.hauteur, QImage::Format_RGB32);
        // The reference: one band that starts at row 0 and is as tall as the page.
        renderResultBand(whole, m, 0, QPalette());
        QVERIFY(target == whole);

        // Stopped after the first band: the rest is not drawn.
        target.fill(Qt::gray);
        QPainter painter(&target);
        // Refusing after the first band makes the call return false, and a row near the bottom
        // keeps the grey it was filled with.
        QVERIFY(!drawResultInBands(painter, QRectF(0, 0, m.largeur, m.hauteur), m, QPalette(),
                                   [](int, int) { return false; }));
        QCOMPARE(target.pixel(10, m.hauteur - 10), QColor(Qt::gray).rgb());
    }

    void printedPdf_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("chooseA4"); // otherwise the paper proposed: the page's own
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QSizeF>("paperPoints");
        QTest::addColumn<QRectF>("inkInches");
        QTest::addColumn<int>("copies");
        QTest::newRow("A4 page on its own paper")
            << 1240 << 1754 << 150 << false << false << QSizeF(595.3, 841.9) << QRectF(0, 0, 8.267, 11.693) << 1;
        QTest::newRow("wide page: its own paper, landscape")
            << 900 << 600 << 300 << false << false << QSizeF(216, 144) << QRectF(0, 0, 3, 2) << 1;
        QTest::newRow("6 x 4 in on A4, real size, centred")
            << 600 << 400 << 100 << true << false << QSizeF(595.3, 841.9)
            << QRectF((8.267 - 6) / 2, (11.693 - 4) / 2, 6, 4) << 1;
        // 10 mm margins: 190 mm wide, proportions kept.
        QTest::newRow("6 x 4 in on A4, fitted")
            << 600 << 400 << 100 << true << true << QSizeF(595.3, 841.9)
            << QRectF(10 / 25.4, (11.693 - 7.480 * 4 / 6) / 2, 7.480, 7.480 * 4 / 6) << 1;
        // A PDF makes no copies by itself: each is a page.
        QTest::newRow("two copies, two pages")
            << 900 << 600 << 300 << false << false << QSizeF(216, 144) << QRectF(0, 0, 3, 2) << 2;
    }
    void printedPdf()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, dpi);
        QFETCH(bool, chooseA4);
        QFETCH(bool, fit);
        QFETCH(QSizeF, paperPoints);
        QFETCH(QRectF, inkInches);
        QFETCH(int, copies);
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdftoppm.isEmpty() || pdfinfo.isEmpty())
            QSKIP("pdftoppm and pdfinfo (poppler-utils) are needed to read the printed PDF back");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        const TemplateModel m = twoPhotos(width, height);
        ScriptedPrompts prompts;
        ScriptedPrompts::PrintAnswer answer{pdf, fit};
        if (chooseA4) {
            answer.paper = QPageSize(QPageSize::A4);
            answer.marginsMm = QMarginsF(10, 10, 10, 10);
        }
        answer.copies = copies;
        prompts.printAnswers.enqueue(answer);
        PrintSettings settings;
        settings.jpeg.dotsPerInch = dpi;
        QCOMPARE(print(m, prompts, settings), std::optional(true));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Imprimé !")});
        QCOMPARE(prompts.printsAsked.size(), 1);
        QCOMPARE(prompts.printsAsked[0].layout.orientation(),
                 width > height ? QPageLayout::Landscape : QPageLayout::Portrait);

        // A sheet a copy, of this size in points.
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished(20000));
        const QString about = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(about.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(copies))), qPrintable(about));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(about);
        QVERIFY2(size.hasMatch(), qPrintable(about));
        QVERIFY2(std::abs(size.captured(1).toDouble() - paperPoints.width()) < 1
                     && std::abs(size.captured(2).toDouble() - paperPoints.height()) < 1,
                 qPrintable(size.captured(0)));

        // Where the page lands, and the photos' colours on each side.
        constexpr int kRasterDpi = 50;
        QProcess raster;
        raster.start(pdftoppm,
                     {QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(copies), pdf,
                      dir.filePath(QStringLiteral("page"))});
        QVERIFY(raster.waitForFinished(60000));
        QCOMPARE(raster.exitCode(), 0);
        const QImage sheet(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!sheet.isNull());
        const QRect ink = inkBox(sheet);
        const QRectF expected(inkInches.x() * kRasterDpi, inkInches.y() * kRasterDpi, inkInches.width() * kRasterDpi,
                              inkInches.height() * kRasterDpi);
        const auto within = [](double a, double b) { return std::abs(a - b) <= 2.0; };
        QVERIFY2(within(ink.left(), expected.left()) && within(ink.top(), expected.top())
                     && within(ink.right() + 1, expected.right()) && within(ink.bottom() + 1, expected.bottom()),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4, expected %5,%6 %7x%8")
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(expected.left())
                                .arg(expected.top())
                                .arg(expected.width())
                                .arg(expected.height())));
        const int y = int(expected.center().y());
        const QRgb left = sheet.pixel(int(expected.left() + expected.width() / 4), y);
        const QRgb right = sheet.pixel(int(expected.left() + expected.width() * 3 / 4), y);
        QVERIFY2(near(left, kLeft), qPrintable(QColor(left).name()));
        QVERIFY2(near(right, kRight), qPrintable(QColor(right).name()));
    }

    // A PDF lands as every other output: written beside its target, renamed
    // over it once whole. "Annuler" part-way leaves what was there as it
    // was (nothing, an earlier PDF, a link and the file it leads to); a
    // print that gets through replaces the file a link leads to, never the
    // link.
    void printToAFileReplacesOnlyWhenWhole_data()
    {
        QTest::addColumn<QString>("earlier"); // "none", "file" or "link"
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled, nothing there") << "none" << true;
        QTest::newRow("cancelled, an earlier PDF stays") << "file" << true;
        QTest::newRow("cancelled, a link and its file stay") << "link" << true;
        QTest::newRow("printed over an earlier PDF") << "file" << false;
        QTest::newRow("printed through a link") << "link" << false;
    }
    void printToAFileReplacesOnlyWhenWhole()
    {
        QFETCH(QString, earlier);
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        const QString chosen = dir.filePath(QStringLiteral("page.pdf"));
        const QString lands =
            earlier == QLatin1String("link") ? dir.filePath(QStringLiteral("elsewhere/real.pdf")) : chosen;
        const QByteArray before = "%PDF-1.4 the earlier print\n";
        if (earlier != QLatin1String("none"))
            QVERIFY(writeBytes(lands, before));
        if (earlier == QLatin1String("link"))
            QVERIFY(QFile::link(lands, chosen));
        const QStringList filesBefore = allFiles(dir);

        ScriptedPrompts prompts;
        prompts.printAnswers.enqueue(ScriptedPrompts::PrintAnswer{chosen, false});
        prompts.cancelProgress = cancel;
        QCOMPARE(print(twoPhotos(300, 200), prompts), std::optional(!cancel));
        QCOMPARE(prompts.texts(), cancel ? QStringList() : QStringList{QStringLiteral("Imprimé !")});
        // No temporary file is left anywhere, and a link is still a link.
        QCOMPARE(allFiles(dir), cancel && earlier == QLatin1String("none") ? QStringList() : filesBefore);
        QCOMPARE(QFileInfo(chosen).isSymLink(), earlier == QLatin1String("link"));
        if (cancel) {
            QCOMPARE(fileBytes(lands), earlier == QLatin1String("none") ? QByteArray() : before);
        } else {
            const QByteArray printed = fileBytes(lands);
            QVERIFY(printed.startsWith("%PDF-"));
            QVERIFY(printed.trimmed().endsWith("%%EOF"));
        }
    }

    // A PDF over the open template or a placed photo's file would destroy
    // it: refused, whatever name leads there.
    void printOverAnInputIsRefused_data()
    {
        QTest::addColumn<QString>("over"); // "template" or "photo"
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("why");
        const QString templ = QStringLiteral("est le fichier du template ouvert");
        const QString photo = QStringLiteral("est le fichier d'une photo placée");
        QTest::newRow("the open template") << "template" << false << templ;
        QTest::newRow("a placed photo's file") << "photo" << false << photo;
        QTest::newRow("a placed photo's file, through a link") << "photo" << true << photo;
    }
    void printOverAnInputIsRefused()
    {
        QFETCH(QString, over);
        QFETCH(bool, throughLink);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TemplateModel m = twoPhotos(300, 200);
        const QString input = dir.filePath(over == QLatin1String("template") ? "page.tm" : "photo.jpg");
        QVERIFY(writeBytes(input, "the input\n"));
        if (over == QLatin1String("template"))
            m.templatefilename = input;
        else
            m.images[1].source = input;
        QString chosen = input;
        if (throughLink) {
            chosen = dir.filePath(QStringLiteral("link.pdf"));
            QVERIFY(QFile::link(input, chosen));
        }
        ScriptedPrompts prompts;
        prompts.printAnswers.enqueue(ScriptedPrompts::PrintAnswer{chosen, false});
        QCOMPARE(print(m, prompts), std::optional(false));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
        QVERIFY2(prompts.shown[0].text.contains(why), qPrintable(prompts.shown[0].text));
        QCOMPARE(fileBytes(input), QByteArray("the input\n"));
        QVERIFY(prompts.progressLabels.isEmpty());
    }

    void noPageToPrint()
    {
        ScriptedPrompts prompts;
        QCOMPARE(print(TemplateModel(), prompts), std::optional(false));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Aucune page à imprimer : ouvrez d'abord un template.")});
        QVERIFY(prompts.printsAsked.isEmpty());
    }

    void cancelledPrintsNothing()
    {
        ScriptedPrompts prompts; // the dialog is cancelled
        QCOMPARE(print(twoPhotos(300, 200), prompts), std::optional(false));
        QCOMPARE(prompts.printsAsked.size(), 1);
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(prompts.progressLabels.isEmpty());
    }
};

QTEST_MAIN(TestPagePrinting)
#include "tst_page_printing.moc"
