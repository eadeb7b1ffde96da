// SPDX-License-Identifier: MIT
// mirale-render's sheet options: --sheet in pixels, in print units or as a
// usual format, and --gap, made pixels at the print resolution as the page
// size dialog rounds them, or refused with their French message.
#include "cli/render_options.h"
#include "model/print_units.h"

#include <QTest>

using namespace mirale;

namespace {

CommandLine parsed(const QStringList &args)
{
    return parseRenderCommandLine(
        QStringList{QStringLiteral("page.tm"), QStringLiteral("-o"), QStringLiteral("sheet.jpg")} + args);
}

} // namespace

class TestSheetOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<int>("gap");
        const auto row = [](const char *name, const QStringList &args, QSize sheet, int gap) {
            QTest::newRow(name) << args << sheet << gap;
        };
        // 10 x 15 cm at 300 dpi is 1181.1 x 1771.65 pixels.
        row("centimetres", {QStringLiteral("--sheet=10x15cm")}, {1181, 1772}, 0);
        row("millimetres, the same", {QStringLiteral("--sheet"), QStringLiteral("100x150mm")}, {1181, 1772}, 0);
        row("inches", {QStringLiteral("--sheet=4x6in")}, {1200, 1800}, 0);
        row("decimals with a dot", {QStringLiteral("--sheet=8.5x11in")}, {2550, 3300}, 0);
        row("decimals with a comma", {QStringLiteral("--sheet=8,5x11in")}, {2550, 3300}, 0);
        row("upper case, blanks and ×", {QStringLiteral("--sheet=10 × 15 CM")}, {1181, 1772}, 0);
        row("at --dpi, given after", {QStringLiteral("--sheet=10x15cm"), QStringLiteral("--dpi=100")}, {394, 591}, 0);
        row("at 1 dpi", {QStringLiteral("--sheet=10x15cm"), QStringLiteral("--dpi=1")}, {4, 6}, 0);
        // Half a pixel rounds to the even neighbour.
        row("a half rounded to even", {QStringLiteral("--sheet=100.5x1in"), QStringLiteral("--dpi=1")}, {100, 1}, 0);
        row("pixels as today", {QStringLiteral("--sheet=1200x1800")}, {1200, 1800}, 0);
        row("pixels named", {QStringLiteral("--sheet=1200x1800px")}, {1200, 1800}, 0);
        row("pixels at the side limit", {QStringLiteral("--sheet=65500x1")}, {65500, 1}, 0);
        row("A4", {QStringLiteral("--sheet=A4")}, {2480, 3508}, 0);
        row("a4 in lower case", {QStringLiteral("--sheet=a4")}, {2480, 3508}, 0);
        row("A4 paysage", {QStringLiteral("--sheet=A4 paysage")}, {3508, 2480}, 0);
        row("A4 landscape", {QStringLiteral("--sheet=A4 Landscape")}, {3508, 2480}, 0);
        row("10x15cm paysage", {QStringLiteral("--sheet=10x15cm paysage")}, {1772, 1181}, 0);
        row("10x15cm landscape", {QStringLiteral("--sheet=10x15cm landscape")}, {1772, 1181}, 0);
        row("A5 at 150 dpi", {QStringLiteral("--sheet=A5"), QStringLiteral("--dpi=150")}, {874, 1240}, 0);
        row("A3", {QStringLiteral("--sheet=a3")}, {3508, 4961}, 0);
        row("a square format by its name", {QStringLiteral("--sheet=carré 20x20cm")}, {2362, 2362}, 0);
        row("a gap in millimetres", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=3mm")}, {2480, 3508}, 35);
        row("a gap in centimetres at 600 dpi",
            {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=0,5cm"), QStringLiteral("--dpi=600")}, {4961, 7016},
            118);
        row("a gap in inches", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=0.1in")}, {2480, 3508}, 30);
        row("a gap in pixels", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap"), QStringLiteral("7")},
            {2480, 3508}, 7);
        row("a gap of 0", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=0mm")}, {2480, 3508}, 0);
        row("the largest gap", {QStringLiteral("--sheet=100x200"), QStringLiteral("--gap=99px")}, {100, 200}, 99);
    }

    void accepted()
    {
        QFETCH(QStringList, args);
        QFETCH(QSize, sheet);
        QFETCH(int, gap);
        const CommandLine cl = parsed(args);
        QVERIFY2(cl.request == CommandLine::Request::Render, qPrintable(cl.error));
        const SheetOptions pixels = cl.options.sheet.at(cl.options.print.jpeg.dotsPerInch);
        QCOMPARE(pixels.size, sheet);
        QCOMPARE(pixels.gap, gap);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        const auto row = [](const char *name, const QStringList &args, const char *error) {
            QTest::newRow(name) << args << QString::fromUtf8(error);
        };
        row("no size", {QStringLiteral("--sheet=1200*1800")},
            "l'option « --sheet » attend une taille LARGEURxHAUTEUR en pixels ou suivie de son unité (mm, cm, in ou "
            "px), ou un format (A4, A5, A3, 10x15cm...), reçu « 1200*1800 »");
        row("a format unknown", {QStringLiteral("--sheet=A7")},
            "l'option « --sheet » attend une taille LARGEURxHAUTEUR en pixels ou suivie de son unité (mm, cm, in ou "
            "px), ou un format (A4, A5, A3, 10x15cm...), reçu « A7 »");
        row("a unit unknown", {QStringLiteral("--sheet=10x15pt")},
            "l'option « --sheet » ne connaît pas l'unité « pt » (mm, cm, in ou px), reçu « 10x15pt »");
        row("a side of zero", {QStringLiteral("--sheet=0x15cm")},
            "l'option « --sheet » attend des côtés plus grands que zéro, reçu « 0x15cm »");
        row("a side negative", {QStringLiteral("--sheet=10x-15cm")},
            "l'option « --sheet » attend des côtés positifs, reçu « 10x-15cm »");
        row("pixels with decimals", {QStringLiteral("--sheet=1200.5x1800")},
            "l'option « --sheet » attend un nombre entier de pixels, reçu « 1200.5x1800 »");
        row("pixels beyond the side limit", {QStringLiteral("--sheet=65501x1")},
            "l'option « --sheet » donne une planche de 65501 x 1 pixels, trop grande (65500 pixels de côté et 268 "
            "millions de pixels au plus), reçu « 65501x1 »");
        row("too large at --dpi", {QStringLiteral("--sheet=A3"), QStringLiteral("--dpi=1200")},
            "l'option « --sheet » donne une planche de 14031 x 19843 pixels à 1200 dpi, trop grande (65500 pixels de "
            "côté et 268 millions de pixels au plus), reçu « A3 »");
        row("too long a side", {QStringLiteral("--sheet=600x10cm")},
            "l'option « --sheet » donne une planche de 70866 x 1181 pixels à 300 dpi, trop grande (65500 pixels de "
            "côté et 268 millions de pixels au plus), reçu « 600x10cm »");
        row("less than a pixel", {QStringLiteral("--sheet=0.01x10mm")},
            "l'option « --sheet » donne une planche de 0 x 118 pixels à 300 dpi, trop petite (1 pixel de côté au "
            "moins), reçu « 0.01x10mm »");
        row("given twice", {QStringLiteral("--sheet=A4"), QStringLiteral("--sheet=A5")},
            "l'option « --sheet » est donnée deux fois");
        row("a gap without a sheet", {QStringLiteral("--gap=3mm")}, "l'option « --gap » demande l'option « --sheet »");
        row("a gap of no length", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=mm")},
            "l'option « --gap » attend une longueur en pixels ou suivie de son unité (mm, cm, in ou px), reçu « mm »");
        row("a gap in a unit unknown", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=3pt")},
            "l'option « --gap » ne connaît pas l'unité « pt » (mm, cm, in ou px), reçu « 3pt »");
        row("a gap negative", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=-3mm")},
            "l'option « --gap » attend une longueur positive ou nulle, reçu « -3mm »");
        row("a gap of pixels with decimals", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=3.5")},
            "l'option « --gap » attend un nombre entier de pixels, reçu « 3.5 »");
        row("a gap as long as a side", {QStringLiteral("--sheet=100x200"), QStringLiteral("--gap=100")},
            "l'option « --gap » donne un espace de 100 pixels, qui doit rester plus petit que chaque côté de la "
            "planche de 100 x 200 pixels, reçu « 100 »");
        row("a gap larger than the sheet", {QStringLiteral("--sheet=10x15cm"), QStringLiteral("--gap=20cm")},
            "l'option « --gap » donne un espace de 2362 pixels à 300 dpi, qui doit rester plus petit que chaque côté "
            "de la planche de 1181 x 1772 pixels, reçu « 20cm »");
        row("a gap given twice", {QStringLiteral("--sheet=A4"), QStringLiteral("--gap=1"), QStringLiteral("--gap=2")},
            "l'option « --gap » est donnée deux fois");
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const CommandLine cl = parsed(args);
        QCOMPARE(cl.request, CommandLine::Request::UsageError);
        QCOMPARE(cl.error, error);
    }

    // Every format the size dialog offers is found by its own name and by
    // that name typed plainly; a portrait one by its name without
    // "portrait" too.
    void everyFormatByItsName()
    {
        for (const PagePreset &preset : pagePresets()) {
            QString plain = preset.nom.toLower();
            plain.replace(QChar(0x00D7), QLatin1Char('x')).remove(QLatin1Char(' '));
            QCOMPARE(pagePresetNamed(preset.nom), &preset);
            QCOMPARE(pagePresetNamed(plain), &preset);
            if (preset.nom.endsWith(QLatin1String(" portrait")))
                QCOMPARE(pagePresetNamed(preset.nom.chopped(9)), &preset);
        }
        QCOMPARE(pagePresetNamed(QString()), nullptr);
        QCOMPARE(pagePresetNamed(QStringLiteral("A4 portrait paysage")), nullptr);
    }
};

QTEST_MAIN(TestSheetOptions)
#include "tst_sheet_options.moc"
