// SPDX-License-Identifier: MIT
// The editor's photo commands on a page with a margin: each photo is fitted
// to the area its cell leaves, its record keeping the cell, whichever
// command fitted it.
#include "background.h"
#include "editor/photo_commands.h"
#include "editor/print_commands.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"

#include <QTest>
#include <QUndoStack>

using namespace mirale;

namespace {

const QString kPhotos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");
const CellBounds kLeft{0, 400, 0, 600}, kRight{400, 800, 0, 600};

// Every photo's bitmap is the size of its cell's area, and its record the cell.
void checkAreas(const TemplateModel &m, const std::vector<CellBounds> &cells)
{
    QCOMPARE(m.images.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const image &photo = m.images[i];
        QCOMPARE(rectangleOf(photo), cells[i]);
        const CellBounds area = photoArea(m, cells[i]);
        QCOMPARE(photo.bitmap.size(), QSize(int(area.width()), int(area.height())));
        QVERIFY(area.width() < cells[i].width());
    }
}

} // namespace

class TestPhotoArea : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandsFitTheArea()
    {
        TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).vertical(400);
        m.decor.photos = {30, 0, 0, 0};
        ScriptedPrompts prompts;
        QUndoStack history;
        BackgroundWork work(prompts);
        const QStringList files{kPhotos + QStringLiteral("Landscape_1.jpg"),
                                kPhotos + QStringLiteral("Portrait_3.jpg")};
        // Filled, both at once.
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::placePhotosAt(m, prompts, history, work, files, 100, 100, Resampling::Plain, {}, then);
                 }),
                 std::optional(true));
        checkAreas(m, {kLeft, kRight});
        // One placed over the first.
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::placePhotosAt(m, prompts, history, work, {files[1]}, 100, 100, Resampling::Smooth, {},
                                             then);
                 }),
                 std::optional(true));
        checkAreas(m, {kRight, kLeft});
        // Swapped.
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::movePhoto(m, prompts, history, work, 100, 100, 600, 100, Resampling::Plain, then);
                 }),
                 std::optional(true));
        checkAreas(m, {kLeft, kRight});
        // Framed, then fitted again with smoothing.
        QCOMPARE(
            outcomeOf([&](auto then) {
                commands::framePhoto(m, prompts, history, work, 0, Framing{2.0, 0.1, 0.9}, Resampling::Plain, then);
            }),
            std::optional(true));
        checkAreas(m, {kLeft, kRight});
        QCOMPARE(outcomeOf<commands::Refit>(
                     [&](auto then) { commands::refitPhotos(m, prompts, history, work, Resampling::Smooth, then); }),
                 std::optional(commands::Refit::Done));
        checkAreas(m, {kLeft, kRight});
        const CellBounds area = photoArea(m, kLeft);
        QCOMPARE(m.images[0].framing, (Framing{2.0, 0.1, 0.9}));
        QCOMPARE(m.images[0].bitmap,
                 fitPhoto(m.images[0].photo, area.width(), area.height(), Resampling::Smooth, Framing{2.0, 0.1, 0.9}));
    }
};

QTEST_MAIN(TestPhotoArea)
#include "tst_photo_area.moc"
