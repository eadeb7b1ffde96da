// SPDX-License-Identifier: MIT
// Page sizes on paper: the usual formats in pixels, and the conversions
// between pixels and print units, rounded halves to even.
#include "model/print_units.h"

#include <QTest>

using namespace mirale;

// Checks conversions between pixels and print units at a given resolution, the list of page
// formats and the limits on a page's sides. Each _data function fills a table, and Qt Test then
// calls the function of the same name once per row, which fetches the columns by name. Two
// directions are covered: a size becomes whole pixels through toPixels, and pixels become a
// displayed size through fromPixels then shownSize. The cases share no state, so they can run in
// any order. PageUnit is declared as a metatype here because the tables carry it as a column.
Q_DECLARE_METATYPE(mirale::PageUnit)

class TestPrintUnits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every format, in the dialog's order, with its pixels worked out by hand
    // (size in mm / 25.4 x dpi, to the nearest).
    void presets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("width300");
        QTest::addColumn<int>("height300");
        QTest::addColumn<int>("width150");
        QTest::addColumn<int>("height150");
        const struct
        {
            const char *nom;
            int w300, h300, w150, h150;
        } rows[] = {
            {"A4 portrait", 2480, 3508, 1240, 1754},
            {"A4 paysage", 3508, 2480, 1754, 1240},
            {"A5", 1748, 2480, 874, 1240},
            {"A5 paysage", 2480, 1748, 1240, 874},
            {"A3", 3508, 4961, 1754, 2480},
            {"A3 paysage", 4961, 3508, 2480, 1754},
            {"10 × 15 cm", 1181, 1772, 591, 886},
            {"10 × 15 cm paysage", 1772, 1181, 886, 591},
            {"13 × 18 cm", 1535, 2126, 768, 1063},
            {"13 × 18 cm paysage", 2126, 1535, 1063, 768},
            {"15 × 20 cm", 1772, 2362, 886, 1181},
            {"15 × 20 cm paysage", 2362, 1772, 1181, 886},
            {"20 × 30 cm", 2362, 3543, 1181, 1772},
            {"20 × 30 cm paysage", 3543, 2362, 1772, 1181},
            {"30 × 45 cm", 3543, 5315, 1772, 2657},
            {"30 × 45 cm paysage", 5315, 3543, 2657, 1772},
            {"Bandelette 5 × 15 cm", 591, 1772, 295, 886},
            {"Bandelette 5 × 15 cm paysage", 1772, 591, 886, 295},
            {"Carré 20 × 20 cm", 2362, 2362, 1181, 1181},
            {"Carré 30 × 30 cm", 3543, 3543, 1772, 1772},
        };
        int index = 0;
        for (const auto &r : rows)
            QTest::newRow(r.nom) << index++ << QString::fromUtf8(r.nom) << r.w300 << r.h300 << r.w150 << r.h150;
    }
    void presets()
    {
        QFETCH(int, index);
        QFETCH(QString, nom);
        QFETCH(int, width300);
        QFETCH(int, height300);
        QFETCH(int, width150);
        QFETCH(int, height150);
        QVERIFY(std::size_t(index) < pagePresets().size());
        const PagePreset &preset = pagePresets()[std::size_t(index)];
        QCOMPARE(preset.nom, nom);
        QCOMPARE(toPixels(preset.largeurMm, PageUnit::Millimetres, 300), width300);
        QCOMPARE(toPixels(preset.hauteurMm, PageUnit::Millimetres, 300), height300);
        QCOMPARE(toPixels(preset.largeurMm, PageUnit::Millimetres, 150), width150);
        QCOMPARE(toPixels(preset.hauteurMm, PageUnit::Millimetres, 150), height150);
        QVERIFY(pageSideProblem(width300, height300, 300).isEmpty());
    }
    // The table above lists them all.
    void everyPresetIsInTheTable() { QCOMPARE(pagePresets().size(), std::size_t(20)); }
    // Each format but a square is followed by its landscape twin: its sides
    // swapped, " paysage" after its name (A4's portrait word replaced), and
    // no other format is landscape.
    void landscapeTwins()
    {
        const std::span<const PagePreset> presets = pagePresets();
        for (std::size_t i = 0; i < presets.size(); ++i) {
            const PagePreset &format = presets[i];
            QVERIFY2(format.largeurMm <= format.hauteurMm, qPrintable(format.nom));
            if (format.largeurMm == format.hauteurMm)
                continue;
            QVERIFY2(i + 1 < presets.size(), qPrintable(format.nom));
            const PagePreset &twin = presets[++i];
            QCOMPARE(twin.largeurMm, format.hauteurMm);
            QCOMPARE(twin.hauteurMm, format.largeurMm);
            QString expected = format.nom;
            expected.replace(QStringLiteral(" portrait"), QString());
            QCOMPARE(twin.nom, expected + QStringLiteral(" paysage"));
        }
    }

    void pixelsFromSize_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<PageUnit>("unit");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        // The first three rows pin the unit factors: one inch, written in each unit, must give
        // exactly the resolution in pixels.
        QTest::newRow("an inch at 300 dpi") << 1.0 << PageUnit::Inches << 300 << 300;
        QTest::newRow("2.54 cm is an inch") << 2.54 << PageUnit::Centimetres << 300 << 300;
        QTest::newRow("25.4 mm is an inch") << 25.4 << PageUnit::Millimetres << 72 << 72;
        QTest::newRow("A4 width: 2480.31 -> 2480") << 210.0 << PageUnit::Millimetres << 300 << 2480;
        QTest::newRow("A4 height: 3507.87 -> 3508") << 297.0 << PageUnit::Millimetres << 300 << 3508;
        // 12.7 / 25.4 is exactly one half, so 301 and 303 dpi land on true halves, 150.5 and
        // 151.5. One goes down and the other up, which tells halves to even from halves away from
        // zero.
        QTest::newRow("12.7 mm at 301: 150.5 -> 150") << 12.7 << PageUnit::Millimetres << 301 << 150;
        QTest::newRow("12.7 mm at 303: 151.5 -> 152") << 12.7 << PageUnit::Millimetres << 303 << 152;
        QTest::newRow("1.27 cm at 301: 150.5 -> 150") << 1.27 << PageUnit::Centimetres << 301 << 150;
        QTest::newRow("0.5 in at 301: 150.5 -> 150") << 0.5 << PageUnit::Inches << 301 << 150;
        QTest::newRow("1.5 in at 101: 151.5 -> 152") << 1.5 << PageUnit::Inches << 101 << 152;
        // With pixels as the unit there is nothing to convert, but a fractional entry still
        // becomes a whole number, again with halves to even.
        QTest::newRow("pixels are only rounded: 800.5 -> 800") << 800.5 << PageUnit::Pixels << 300 << 800;
        QTest::newRow("pixels ignore the resolution") << 801.0 << PageUnit::Pixels << 7 << 801;
    }
    void pixelsFromSize()
    {
        QFETCH(double, size);
        QFETCH(PageUnit, unit);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QCOMPARE(toPixels(size, unit, dpi), pixels);
    }

    // What the dialog's unit fields show for a number of pixels.
    void shownFromPixels_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<PageUnit>("unit");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("shown");
        // The same 2480 pixels are shown with one decimal in millimetres, two in centimetres and
        // three in inches. 2480 / 300 x 25.4 is 209.973, hence 210.0, though the page is not
        // exactly that wide.
        QTest::newRow("2480 px at 300 = 209.97 mm") << 2480 << PageUnit::Millimetres << 300 << 210.0;
        QTest::newRow("2480 px at 300 = 20.997 cm") << 2480 << PageUnit::Centimetres << 300 << 21.0;
        QTest::newRow("2480 px at 300 = 8.2667 in") << 2480 << PageUnit::Inches << 300 << 8.267;
        QTest::newRow("1181 px at 300 = 99.99 mm") << 1181 << PageUnit::Millimetres << 300 << 100.0;
        QTest::newRow("1181 px at 150 = 199.98 mm") << 1181 << PageUnit::Millimetres << 150 << 200.0;
        // 0.0625 is 62.5 thousandths, a tie that goes to the even 62, while 0.1875 is 187.5
        // thousandths and goes up to 188.
        QTest::newRow("150 px at 2400 = 0.0625 in -> 0.062") << 150 << PageUnit::Inches << 2400 << 0.062;
        QTest::newRow("450 px at 2400 = 0.1875 in -> 0.188") << 450 << PageUnit::Inches << 2400 << 0.188;
        QTest::newRow("pixels stay pixels") << 801 << PageUnit::Pixels << 300 << 801.0;
    }
    void shownFromPixels()
    {
        QFETCH(int, pixels);
        QFETCH(PageUnit, unit);
        QFETCH(int, dpi);
        QFETCH(double, shown);
        // fromPixels keeps the unrounded size and shownSize cuts it to the unit's decimals.
        // QCOMPARE allows doubles a tiny relative difference, far less than the gap between
        // 209.973 and 210.0, so a missing rounding still fails.
        QCOMPARE(shownSize(fromPixels(pixels, unit, dpi), unit), shown);
    }

    void shownSizeHalvesToEven_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<PageUnit>("unit");
        QTest::addColumn<double>("shown");
        // These sizes are exact in binary, so they are real ties once scaled to the last shown
        // decimal: 0.25 mm is 2.5 tenths and gives 2, 0.75 mm is 7.5 tenths and gives 8.
        QTest::newRow("0.25 mm -> 0.2") << 0.25 << PageUnit::Millimetres << 0.2;
        QTest::newRow("0.75 mm -> 0.8") << 0.75 << PageUnit::Millimetres << 0.8;
        QTest::newRow("0.125 cm -> 0.12") << 0.125 << PageUnit::Centimetres << 0.12;
        QTest::newRow("0.375 cm -> 0.38") << 0.375 << PageUnit::Centimetres << 0.38;
        QTest::newRow("1000.5 px -> 1000") << 1000.5 << PageUnit::Pixels << 1000.0;
    }
    void shownSizeHalvesToEven()
    {
        QFETCH(double, size);
        QFETCH(PageUnit, unit);
        QFETCH(double, shown);
        QCOMPARE(shownSize(size, unit), shown);
    }

    void sideProblems_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("problem");
        // Only the height is over the limit here: 297 mm at 1200 dpi is 14031.5 less a little, so
        // 14031, while the width of 9921 still fits. The message must name the side at fault.
        QTest::newRow("A4 at 1200 dpi") << 9921 << 14031 << 1200
                                        << QStringLiteral("Trop grand à 1200 dpi : 14031 pixels (10000 au plus).");
        QTest::newRow("both too small, the smaller named")
            << 59 << 20 << 10 << QStringLiteral("Trop petit à 10 dpi : 20 pixels (100 au moins).");
        // Both limits are inclusive, so 100 and 10000 give an empty string, which means no
        // problem. The next two rows step one pixel outside, once in the width and once in the
        // height.
        QTest::newRow("the limits themselves") << 100 << 10000 << 300 << QString();
        QTest::newRow("10001") << 10001 << 100 << 300
                               << QStringLiteral("Trop grand à 300 dpi : 10001 pixels (10000 au plus).");
        QTest::newRow("99") << 5000 << 99 << 300 << QStringLiteral("Trop petit à 300 dpi : 99 pixels (100 au moins).");
    }
    void sideProblems()
    {
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        QFETCH(int, dpi);
        QFETCH(QString, problem);
        QCOMPARE(pageSideProblem(largeur, hauteur, dpi), problem);
    }
};

// No application object is created, as these tests need neither an event loop nor a window.
QTEST_APPLESS_MAIN(TestPrintUnits)
#include "tst_print_units.moc"
