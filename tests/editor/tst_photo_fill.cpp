// SPDX-License-Identifier: MIT
// Filling the page: several photos at once, from the dialog or dropped, in
// reading order from the cell pressed.
#include "background.h"
#include "editing/cells.h"
#include "editor/history.h"
#include "editor/photo_commands.h"
#include "io/photo_file.h"
#include "model/error.h"
#include "model/photo_errors.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace mirale;

namespace {

// Runs the commands that place, move and swap photos on a page model and compares a one-line text
// picture of the page before and after them. The _data slots supply rows; their test slots build
// the page, call the command with scripted dialog answers, then check the picture, the messages
// shown and the undo history. cellsShown makes the picture, so expected pages are written as
// strings with one word per cell. initTestCase has to come first, as Qt Test arranges: it records
// the reason that severalFiles puts into its expected messages.
const QString kPhotos = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/");

// 800 x 600 in four cells; in reading order: top left, top right, bottom
// left, bottom right.
TemplateModel grid() { return PageBuilder(800, 600).mode(Mode::Fill).vertical(400).horizontal(300); }

// What each cell shows, in reading order: the file name of its photo's
// source, "package" for a photo without one, "-" for an empty cell.
QString cellsShown(const TemplateModel &m)
{
    // A photo counts for a cell when both its corners equal the cell's corners. One placed with a
    // slightly different rectangle therefore reads as "-", and a wrong position fails the string
    // comparison.
    QStringList out;
    for (const CellBounds &c : pageCells(m)) {
        QString shown = QStringLiteral("-");
        // The loop does not stop at the first match: with two photos on the same cell the later
        // one in the list is the one named.
        for (const image &im : m.images)
            if (im.hautGauche == TPoint(c.gauche, c.haut) && im.basdroit == TPoint(c.droite, c.bas))
                shown = im.source.isEmpty() ? QStringLiteral("package") : QFileInfo(im.source).fileName();
        out << shown;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestPhotoFill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile text(m_dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a photo\n");
        text.close();
        QVERIFY(QFile::copy(text.fileName(), m_dir.filePath(QStringLiteral("other.txt"))));
        QFile empty(m_dir.filePath(QStringLiteral("empty.txt")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        try {
            photoIntoCell(text.fileName(), CellBounds{0, 400, 0, 300});
            QFAIL("a text file was placed");
        } catch (...) {
            m_reason = reasonOf(std::current_exception());
        }
    }

    void severalFiles_data()
    {
        QTest::addColumn<bool>("packagePhotoTopRight");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected"); // cellsShown afterwards
        QTest::addColumn<QStringList>("shown"); // kind: text of each box
        QTest::addColumn<bool>("result");

        const QStringList none;
        QTest::newRow("two files from the first cell")
            << false << QPoint(100, 100) << QStringList{"Landscape_1.jpg", "Landscape_2.jpg"}
            << "Landscape_1.jpg Landscape_2.jpg - -" << none << true;
        QTest::newRow("from the second cell on; the first stays empty")
            << false << QPoint(500, 100) << QStringList{"Landscape_1.jpg", "Landscape_2.jpg", "Landscape_3.jpg"}
            << "- Landscape_1.jpg Landscape_2.jpg Landscape_3.jpg" << none << true;
        QTest::newRow("a filled cell is passed over")
            << true << QPoint(100, 100) << QStringList{"Landscape_1.jpg", "Landscape_2.jpg"}
            << "Landscape_1.jpg package Landscape_2.jpg -" << none << true;
        QTest::newRow("pressed on a filled cell: replaced, then the empty ones")
            << true << QPoint(500, 100) << QStringList{"Landscape_1.jpg", "Landscape_2.jpg"}
            << "- Landscape_1.jpg Landscape_2.jpg -" << none << true;
        QTest::newRow("a non-photo leaves its cell to the next file")
            << false << QPoint(100, 100) << QStringList{"Landscape_1.jpg", "notes.txt", "Landscape_2.jpg"}
            << "Landscape_1.jpg Landscape_2.jpg - -"
            << QStringList{"error: Ce fichier n'a pas pu être placé :\n« notes.txt » : %1"} << true;
        QTest::newRow("extra files named in one message")
            << false << QPoint(100, 400)
            << QStringList{"Landscape_1.jpg", "Landscape_2.jpg", "Landscape_3.jpg", "Landscape_4.jpg"}
            << "- - Landscape_1.jpg Landscape_2.jpg"
            << QStringList{"message: Il ne reste pas de case vide pour ces 2 photos :\n« Landscape_3.jpg »\n« "
                           "Landscape_4.jpg »"}
            << true;
        QTest::newRow("one extra file")
            << true << QPoint(100, 400) << QStringList{"Landscape_1.jpg", "Landscape_2.jpg", "Landscape_3.jpg"}
            << "- package Landscape_1.jpg Landscape_2.jpg"
            << QStringList{"message: Il ne reste pas de case vide pour cette photo :\n« Landscape_3.jpg »"} << true;
        // A file left over that is no photo is named for what it is, not
        // for the want of a cell.
        QTest::newRow("a text file left over")
            << false << QPoint(100, 400) << QStringList{"Landscape_1.jpg", "Landscape_2.jpg", "notes.txt"}
            << "- - Landscape_1.jpg Landscape_2.jpg"
            << QStringList{"error: Ce fichier n'a pas pu être placé :\n« notes.txt » : %1"} << true;
        QTest::newRow("an empty file and a photo left over")
            << true << QPoint(100, 400)
            << QStringList{"Landscape_1.jpg", "Landscape_2.jpg", "empty.txt", "Landscape_3.jpg"}
            << "- package Landscape_1.jpg Landscape_2.jpg"
            << QStringList{QStringLiteral("error: Ce fichier n'a pas pu être placé :\n« empty.txt » : ")
                               + emptyPhotoMessage(),
                           "message: Il ne reste pas de case vide pour cette photo :\n« Landscape_3.jpg »"}
            << true;
        QTest::newRow("no photo at all: nothing changes")
            << false << QPoint(100, 100) << QStringList{"notes.txt", "other.txt"} << "- - - -"
            << QStringList{"error: Ces fichiers n'ont pas pu être placés :\n« notes.txt » : %1\n« other.txt » : %1"}
            << false;
    }

    void severalFiles()
    {
        QFETCH(bool, packagePhotoTopRight);
        QFETCH(QPoint, at);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QFETCH(QStringList, shown);
        QFETCH(bool, result);

        TemplateModel m = grid();
        if (packagePhotoTopRight)
            m.images.push_back({PageBuilder::flat(8, 6), {400, 0}, {800, 300}});
        const QString before = cellsShown(m);
        QStringList paths;
        for (const QString &f : files)
            paths << (f.endsWith(QLatin1String(".txt")) ? m_dir.filePath(f) : kPhotos + f);
        ScriptedPrompts prompts;
        QUndoStack history;
        BackgroundWork work(prompts);
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::placePhotosAt(m, prompts, history, work, paths, at.x(), at.y(), Resampling::Plain, {},
                                             then);
                 }),
                 std::optional(result));
        QCOMPARE(cellsShown(m), expected);
        QStringList got;
        for (const ScriptedPrompts::Shown &s : prompts.shown)
            got << s.kind + QStringLiteral(": ") + s.text;
        for (QString &s : shown)
            s.replace(QLatin1String("%1"), m_reason);
        QCOMPARE(got, shown);

        // The whole fill is one step.
        if (expected == before) {
            QCOMPARE(history.count(), 0);
            return;
        }
        QCOMPARE(history.count(), 1);
        QCOMPARE(history.undoText(), history::fillStepName());
        history.undo();
        QCOMPARE(cellsShown(m), before);
        history.redo();
        QCOMPARE(cellsShown(m), expected);
    }

    // An empty cell's dialog takes several files; a filled cell's, one.
    void dialogTakesSeveralOnlyForAnEmptyCell()
    {
        TemplateModel m = grid();
        ScriptedPrompts prompts;
        QUndoStack history;
        BackgroundWork work(prompts);
        prompts.filesAnswers.enqueue(
            {kPhotos + QStringLiteral("Landscape_1.jpg"), kPhotos + QStringLiteral("Landscape_2.jpg")});
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::placePhotoAt(m, prompts, history, work, 100, 100, Resampling::Plain, {}, then);
                 }),
                 std::optional(true));
        QCOMPARE(prompts.severalDialogs.size(), 1);
        QCOMPARE(cellsShown(m), QStringLiteral("Landscape_1.jpg Landscape_2.jpg - -"));

        prompts.clear();
        prompts.fileAnswers.enqueue(kPhotos + QStringLiteral("Landscape_3.jpg"));
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::placePhotoAt(m, prompts, history, work, 500, 100, Resampling::Plain, {}, then);
                 }),
                 std::optional(true));
        QCOMPARE(prompts.severalDialogs.size(), 0);
        QCOMPARE(prompts.dialogs.size(), 1);
        QCOMPARE(cellsShown(m), QStringLiteral("Landscape_1.jpg Landscape_3.jpg - -"));
        QCOMPARE(history.undoText(), QStringLiteral("le remplacement de la photo"));
    }

    // A photo dragged onto another cell: moved there, or swapped with the one
    // there, each fitted anew to its rectangle from its source.
    void moveAndSwap_data()
    {
        QTest::addColumn<QString>(
            "before"); // per cell in reading order: Ln for Landscape_n.jpg, P package, M source gone
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("step"); // empty: nothing changes
        // Whether an error message is expected. An empty step does not say so by itself: a drag
        // released on its own cell changes nothing and stays silent.
        QTest::addColumn<bool>("failed");

        // Cells: 0..300 x 0..200, 300..800 x 0..200, 0..300 x 200..600, 300..800 x 200..600.
        QTest::newRow("moved to an empty cell of another shape")
            << "L1 - - -" << QPoint(100, 100) << QPoint(500, 400) << "- - - L1" << history::moveStepName() << false;
        // The two cells are 300 and 500 wide, so exchanging the rectangles is not enough; both
        // photos need new pixels.
        QTest::newRow("two photos swap") << "L1 L2 - -" << QPoint(100, 100) << QPoint(500, 100) << "L2 L1 - -"
                                         << history::swapStepName() << false;
        QTest::newRow("package photo moved as it is")
            << "P - L3 -" << QPoint(100, 100) << QPoint(500, 100) << "- P L3 -" << history::moveStepName() << false;
        // The drag starts bottom left and ends top left, so a package photo can be the one that is
        // dragged in a swap as well.
        QTest::newRow("swap with a package photo")
            << "L1 - P -" << QPoint(100, 400) << QPoint(100, 100) << "P - L1 -" << history::swapStepName() << false;
        // Both points lie within 0..300 x 0..200, so start and target are the same cell.
        QTest::newRow("released on its own cell")
            << "L1 - - -" << QPoint(100, 100) << QPoint(250, 150) << "L1 - - -" << QString() << false;
        QTest::newRow("no photo where the drag starts")
            << "- L1 - -" << QPoint(100, 100) << QPoint(500, 100) << "- L1 - -" << QString() << false;
        // The photo M cannot be fitted to the other cell, so the swap is dropped as a whole: L1
        // stays in place too, although its file is there.
        QTest::newRow("source gone: nothing changes")
            << "M L1 - -" << QPoint(100, 100) << QPoint(500, 100) << "M L1 - -" << QString() << true;
    }

    void moveAndSwap()
    {
        QFETCH(QString, before);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, after);
        QFETCH(QString, step);
        QFETCH(bool, failed);

        TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).vertical(300).horizontal(200);
        const std::vector<CellBounds> cells = pageCells(m);
        const QImage package = PageBuilder::flat(8, 6, Qt::magenta);
        const QStringList tokens = before.split(QLatin1Char(' '));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CellBounds &c = cells[i];
            const QString t = tokens.value(qsizetype(i));
            const TPoint tl(c.gauche, c.haut), br(c.droite, c.bas);
            if (t.startsWith(QLatin1Char('L')))
                m.images.push_back(photoIntoCell(kPhotos + QStringLiteral("Landscape_%1.jpg").arg(t.mid(1)), c));
            else if (t == QLatin1String("P"))
                m.images.push_back({package, tl, br});
            else if (t == QLatin1String("M"))
                m.images.push_back({package, tl, br, m_dir.filePath(QStringLiteral("gone.jpg"))});
        }
        const auto shown = [&m, &package] {
            QString out = cellsShown(m);
            out.replace(QStringLiteral("Landscape_"), QStringLiteral("L")).replace(QStringLiteral(".jpg"), QString());
            return out.replace(QStringLiteral("package"), QStringLiteral("P"))
                .replace(QStringLiteral("gone"), QStringLiteral("M"));
        };
        QCOMPARE(shown(), before);

        ScriptedPrompts prompts;
        QUndoStack history;
        BackgroundWork work(prompts);
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::movePhoto(m, prompts, history, work, from.x(), from.y(), to.x(), to.y(),
                                         Resampling::Plain, then);
                 }),
                 std::optional(!step.isEmpty()));
        QCOMPARE(shown(), after);
        QCOMPARE(prompts.shown.size(), failed ? 1 : 0);
        if (failed)
            QCOMPARE(prompts.shown[0].text, QStringLiteral("Photo illisible : dossier ou fichier introuvable."));
        for (const image &im : m.images) {
            const CellBounds c{im.hautGauche.x(), im.basdroit.x(), im.hautGauche.y(), im.basdroit.y()};
            if (im.source.isEmpty())
                QCOMPARE(im.bitmap, package); // pixels kept, stretched by the drawing
            else if (QFileInfo::exists(im.source))
                QCOMPARE(im.bitmap, photoIntoCell(im.source, c).bitmap); // as a placement there gives
        }
        if (step.isEmpty()) {
            QCOMPARE(history.count(), 0);
            return;
        }
        QCOMPARE(history.count(), 1);
        QCOMPARE(history.undoText(), step);
        history.undo();
        QCOMPARE(shown(), before);
        history.redo();
        QCOMPARE(shown(), after);
    }

    // "Annuler" in the progress box of several photos places none of them.
    void severalPhotosCancelled()
    {
        // Large cells, so that the work lasts long enough for the box to show.
        TemplateModel m = PageBuilder(8000, 6000).mode(Mode::Fill).vertical(4000).horizontal(3000);
        ScriptedPrompts prompts;
        prompts.cancelProgress = true;
        QUndoStack history;
        BackgroundWork work(prompts);
        QStringList files;
        for (const char *name : {"Landscape_1.jpg", "Landscape_2.jpg", "Landscape_3.jpg", "Landscape_4.jpg"})
            files << kPhotos + QString::fromLatin1(name);
        QCOMPARE(outcomeOf([&](auto then) {
                     commands::placePhotosAt(m, prompts, history, work, files, 100, 100, Resampling::Plain, {}, then);
                 }),
                 std::optional(true));
        QCOMPARE(prompts.progressLabels, QStringList{QStringLiteral("Placement des photos...")});
        QVERIFY(m.images.empty());
        QCOMPARE(history.count(), 0);
        QVERIFY(prompts.texts().isEmpty());
    }

private:
    // Holds the text files. gone.jpg is named in it but not created, which gives moveAndSwap its
    // missing source.
    QTemporaryDir m_dir;
    QString m_reason; // the decoder's for a text file
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output must be included after it.
QTEST_MAIN(TestPhotoFill)
#include "tst_photo_fill.moc"
