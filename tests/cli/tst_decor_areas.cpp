// SPDX-License-Identifier: MIT
// mirale-render's placements on a page with a margin: each photo fitted to
// the area its cell leaves, its record keeping the cell.
#include "cli/render_job.h"
#include "io/photo_file.h"
#include "page_builder.h"
#include "photos/photo_placement.h"

#include <QTest>

using namespace mirale;

class TestDecorAreas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placementsFitTheArea()
    {
        TemplateModel page = PageBuilder(800, 600).mode(Mode::Fill).vertical(400);
        page.decor.photos.margin = 25;
        const QString photo = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_1.jpg");
        const std::vector<Placement> placements{{photo, CellBounds{0, 400, 0, 600}},
                                                {photo, CellBounds{400, 800, 0, 600}}};
        std::vector<image> placed = placePhotos(page, placements, {}, true);
        for (const Placed &one : placeEach(page, placements, {}))
            placed.push_back(one.photo);
        QCOMPARE(placed.size(), std::size_t(4));
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const CellBounds &cell = placements[i % 2].cell;
            const CellBounds area = photoArea(page, cell);
            QCOMPARE(rectangleOf(placed[i]), cell);
            QCOMPARE(placed[i].bitmap, fitPhoto(photo, area.width(), area.height()));
        }
        // Without a page, the whole cell.
        QCOMPARE(placePhotos(placements).front().bitmap, fitPhoto(photo, 401, 601));
    }
};

QTEST_GUILESS_MAIN(TestDecorAreas)
#include "tst_decor_areas.moc"
