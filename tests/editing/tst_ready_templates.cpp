// SPDX-License-Identifier: MIT
// The ready templates of the gallery and the whole page's grid: where their
// lines go, and the passport photos' cells exactly 35 x 45 mm.
#include "editing/cells.h"
#include "editing/equal_split.h"
#include "editing/ready_templates.h"
#include "model/print_units.h"

#include <QTest>

#include <algorithm>

using namespace mirale;

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

const ReadyTemplate *named(const std::vector<ReadyTemplate> &all, const QString &nom)
{
    const auto found = std::ranges::find(all, nom, &ReadyTemplate::nom);
    return found == all.end() ? nullptr : &*found;
}

// Every line strictly inside the page, each segment's ends on it.
bool withinPage(const TemplateModel &m)
{
    const auto inside = [](int v, int side) { return v > 0 && v < side; };
    const auto onPage = [&](const ligne &l) {
        for (const TPoint &p : {l.debut, l.fin})
            if (p.x() < 0 || p.x() > m.largeur || p.y() < 0 || p.y() > m.hauteur)
                return false;
        return true;
    };
    return std::ranges::all_of(m.lignesVerticales, [&](int x) { return inside(x, m.largeur); })
        && std::ranges::all_of(m.lignesHorizontales, [&](int y) { return inside(y, m.hauteur); })
        && std::ranges::all_of(m.lignes, onPage) && std::ranges::all_of(m.souslignes, onPage);
}

} // namespace

class TestReadyTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gridLines_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<std::vector<int>>("verticales");
        QTest::addColumn<std::vector<int>>("horizontales");
        QTest::newRow("1 x 1: no line") << 800 << 600 << 1 << 1 << std::vector<int>{} << std::vector<int>{};
        QTest::newRow("2 x 3 even") << 900 << 600 << 2 << 3 << std::vector<int>{300, 600} << std::vector<int>{300};
        // 1001 / 3 = 333.67, 667.33; 1000 / 4 exact; 7 / 2 halves to even.
        QTest::newRow("sizes not divisible")
            << 1001 << 1000 << 4 << 3 << std::vector<int>{334, 667} << std::vector<int>{250, 500, 750};
        QTest::newRow("halves to even") << 105 << 101 << 2 << 2 << std::vector<int>{52} << std::vector<int>{50};
        QTest::newRow("1 row x 5 columns")
            << 500 << 100 << 1 << 5 << std::vector<int>{100, 200, 300, 400} << std::vector<int>{};
        QTest::newRow("too small: 3 px for 4 columns")
            << 3 << 100 << 1 << 4 << std::vector<int>{} << std::vector<int>{};
    }
    void gridLines()
    {
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(std::vector<int>, verticales);
        QFETCH(std::vector<int>, horizontales);
        const GridLines grid = mirale::gridLines(largeur, hauteur, rows, columns);
        QCOMPARE(grid.verticales, verticales);
        QCOMPARE(grid.horizontales, horizontales);
    }

    // 50 x 50 on the smallest and on an odd page: every cut is the equal
    // split's, strictly increasing, and each of the 2500 cells is there.
    void fiftyByFifty_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::newRow("100 x 100") << 100 << 100;
        QTest::newRow("9999 x 7001") << 9999 << 7001;
    }
    void fiftyByFifty()
    {
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        TemplateModel page;
        page.largeur = largeur;
        page.hauteur = hauteur;
        const GridLines grid = mirale::gridLines(largeur, hauteur, 50, 50);
        QCOMPARE(grid.verticales.size(), std::size_t(49));
        QCOMPARE(grid.horizontales.size(), std::size_t(49));
        QVERIFY(std::ranges::is_sorted(grid.verticales));
        QCOMPARE(grid.verticales, equalCuts(0, largeur, 50));
        QCOMPARE(grid.horizontales, equalCuts(0, hauteur, 50));
        page.lignesVerticales = grid.verticales;
        page.lignesHorizontales = grid.horizontales;
        QCOMPARE(pageCells(page).size(), std::size_t(2500));
    }

    // Each ready template at three resolutions: its page from its print
    // size, its lines, all within the page.
    void readyTemplates_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<double>("largeurMm");
        QTest::addColumn<double>("hauteurMm");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        const struct
        {
            const char *nom;
            double w, h;
            int rows, columns;
        } grids[] = {
            {"2 × 2 sur A4", 210, 297, 2, 2},
            {"3 × 3 sur A4", 210, 297, 3, 3},
            {"2 × 3 sur A4", 210, 297, 3, 2},
            {"Quatre photos sur 10 × 15 cm", 100, 150, 2, 2},
            {"Bande de quatre sur 5 × 15 cm", 50, 150, 4, 1},
        };
        for (const int dpi : {300, 150, 600})
            for (const auto &g : grids)
                QTest::addRow("%s at %d dpi", g.nom, dpi)
                    << dpi << QString::fromUtf8(g.nom) << g.w << g.h << g.rows << g.columns;
    }
    void readyTemplates()
    {
        QFETCH(int, dpi);
        QFETCH(QString, nom);
        QFETCH(double, largeurMm);
        QFETCH(double, hauteurMm);
        QFETCH(int, rows);
        QFETCH(int, columns);
        const std::vector<ReadyTemplate> all = mirale::readyTemplates(dpi);
        const ReadyTemplate *ready = named(all, nom);
        QVERIFY(ready);
        const TemplateModel &page = ready->page;
        QCOMPARE(page.largeur, toPixels(largeurMm, PageUnit::Millimetres, dpi));
        QCOMPARE(page.hauteur, toPixels(hauteurMm, PageUnit::Millimetres, dpi));
        QVERIFY(pageSideProblem(page.largeur, page.hauteur, dpi).isEmpty());
        QCOMPARE(page.lignesVerticales, equalCuts(0, page.largeur, columns));
        QCOMPARE(page.lignesHorizontales, equalCuts(0, page.hauteur, rows));
        QVERIFY(page.lignes.empty() && page.souslignes.empty() && page.images.empty());
        QVERIFY(page.templatefilename.isEmpty());
        QCOMPARE(pageCells(page).size(), std::size_t(rows * columns));
        QVERIFY(withinPage(page));
    }

    void theGalleryOrder()
    {
        QStringList names;
        for (const ReadyTemplate &ready : mirale::readyTemplates(300))
            names << ready.nom;
        QCOMPARE(names,
                 QStringList({"2 × 2 sur A4", "3 × 3 sur A4", "2 × 3 sur A4", "Quatre photos sur 10 × 15 cm",
                              "Bande de quatre sur 5 × 15 cm", "Photos d'identité 35 × 45 mm"}));
    }

    // The passport sheet: each photo cell exactly 35 x 45 mm at the
    // resolution, as many as fit with the cutting space around each, the
    // rest waste cells narrower or lower than a photo.
    void passportSheet_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("photos");
        QTest::newRow("300 dpi: 4 x 2 on the sheet turned") << 300 << 8;
        QTest::newRow("150 dpi") << 150 << 8;
        QTest::newRow("600 dpi") << 600 << 8;
        QTest::newRow("254 dpi") << 254 << 8;
        QTest::newRow("72 dpi") << 72 << 8;
    }
    void passportSheet()
    {
        QFETCH(int, dpi);
        QFETCH(int, photos);
        const TemplateModel page =
            named(mirale::readyTemplates(dpi), QStringLiteral("Photos d'identité 35 × 45 mm"))->page;
        const int w = toPixels(kPassportWidthMm, PageUnit::Millimetres, dpi);
        const int h = toPixels(kPassportHeightMm, PageUnit::Millimetres, dpi);
        const int space = toPixels(kCuttingSpaceMm, PageUnit::Millimetres, dpi);
        QCOMPARE(std::max(page.largeur, page.hauteur), toPixels(150, PageUnit::Millimetres, dpi));
        QCOMPARE(std::min(page.largeur, page.hauteur), toPixels(100, PageUnit::Millimetres, dpi));
        QVERIFY(withinPage(page));
        int found = 0;
        std::vector<CellBounds> photoCells;
        for (const CellBounds &cell : pageCells(page)) {
            if (cell.width() == w && cell.height() == h) {
                photoCells.push_back(cell);
                ++found;
                continue;
            }
            QVERIFY2(cell.width() < w || cell.height() < h, "a waste cell as large as a photo");
        }
        QCOMPARE(found, photos);
        // The cutting space: each photo keeps it from the sheet's edges and
        // from the others, but for a pixel of rounding.
        for (const CellBounds &a : photoCells) {
            QVERIFY(a.gauche >= space - 1 && a.haut >= space - 1);
            QVERIFY(page.largeur - a.droite >= space - 1 && page.hauteur - a.bas >= space - 1);
            for (const CellBounds &b : photoCells) {
                if (&a == &b)
                    continue;
                const bool apart = b.gauche - a.droite >= space || a.gauche - b.droite >= space
                    || b.haut - a.bas >= space || a.haut - b.bas >= space;
                QVERIFY(apart);
            }
        }
        // The photos are where a press puts a photo.
        for (const CellBounds &cell : photoCells)
            QCOMPARE(findPhotoCell(page, (cell.gauche + cell.droite) / 2, (cell.haut + cell.bas) / 2), cell);
    }

    // Fewer fit when the space asked is larger: 3 mm leaves 3 x 2 on the sheet.
    void photoSheetFitsWhatItCan()
    {
        const TemplateModel page = photoSheet(100, 150, 35, 45, 3, 300);
        int photos = 0;
        for (const CellBounds &cell : pageCells(page))
            photos += cell.width() == 413 && cell.height() == 531;
        QCOMPARE(photos, 6);
        // A photo larger than the sheet either way: an empty sheet.
        QCOMPARE(photoSheet(100, 150, 160, 45, 2, 300).lineCount(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestReadyTemplates)
#include "tst_ready_templates.moc"
