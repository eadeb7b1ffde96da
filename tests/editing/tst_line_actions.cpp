// SPDX-License-Identifier: MIT
// Adding cell and sub-cell lines, deleting a line, identifying lines.
#include "editing/line_adding.h"
#include "editing/line_deletion.h"
#include "editing/line_identification.h"
#include "model/limits.h"
#include "model_text.h"

#include <QTest>

using namespace mirale;

// Checks the actions on lines: adding cell and sub-cell lines, the cap on their number, deleting a
// line, and naming the lines near a press. Pages are written as text, parsed into a model, changed
// by the action and printed again, so a row shows the whole page before and after it. A refused
// action must leave that text as it was. Deletion comes in two steps, a check that reports what
// the press would remove and then the removal itself, while identification reads the model and
// returns messages.
class TestLineActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addLines_data();
    void addLines();
    void addingStopsAtTheLineCap_data();
    void addingStopsAtTheLineCap();
    void deletion_data();
    void deletion();
    void identification_data();
    void identification();
};

// action: "cell|" or "sub|" then "v" or "h".
void TestLineActions::addLines_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("after"); // the page when added, empty when refused
    QTest::addColumn<QString>("refusal");

    // A cell line needs a full line across its direction to end on: a horizontal one for a
    // vertical cell line, a vertical one for a horizontal cell line.
    const QString notCell = QStringLiteral("Ce n'est pas une case !");
    const QString notSub = QStringLiteral("Erreur ! Ce n'est pas une sous-case !");

    // Cell lines: vertical stored bottom end first, horizontal right end first.
    QTest::newRow("cell v: bounded below, bottom end first")
        << "cell v"
        << "800x600 h200" << 100 << 50 << "800x600 h200 c100,200,100,0"
        << "";
    // Pressed below the full line, the new line runs from the page's bottom at 600 up to 200.
    QTest::newRow("cell v: bounded above") << "cell v"
                                           << "800x600 h200" << 100 << 400 << "800x600 h200 c100,600,100,200"
                                           << "";
    // A line through the press bounds neither side, so at y = 200 nothing but the page edges is
    // left and the press is refused.
    QTest::newRow("cell v: press on the only line is refused") << "cell v"
                                                               << "800x600 h200" << 100 << 200 << "" << notCell;
    // The line at 200 is skipped for the same reason, but 100 and 300 still bound the cell, so the
    // new line crosses it.
    QTest::newRow("cell v: press on a middle line spans across it")
        << "cell v"
        << "800x600 h100 h200 h300" << 50 << 200 << "800x600 h100 h200 h300 c50,300,50,100"
        << "";
    QTest::newRow("cell v: full vertical lines alone are refused") << "cell v"
                                                                   << "800x600 v400" << 100 << 100 << "" << notCell;
    // Lines at 0 and 600 coincide with the page edges and do not count as bounds.
    QTest::newRow("cell v: lines on the page edges are refused") << "cell v"
                                                                 << "800x600 h0 h600" << 100 << 100 << "" << notCell;
    // Neither the full line at x = 400 nor the equal cell line stops the press: duplicates are
    // stored, not merged.
    QTest::newRow("cell v: on a full vertical line, same click again")
        << "cell v"
        << "800x600 v400 h200 c400,200,400,0" << 400 << 50 << "800x600 v400 h200 c400,200,400,0 c400,200,400,0"
        << "";
    QTest::newRow("cell h: right end first") << "cell h"
                                             << "800x600 v400" << 100 << 50 << "800x600 v400 c400,50,0,50"
                                             << "";
    QTest::newRow("cell h: full horizontal lines alone are refused") << "cell h"
                                                                     << "800x600 h300" << 100 << 100 << "" << notCell;
    QTest::newRow("cell h: lines on the page edges are refused") << "cell h"
                                                                 << "800x600 v0 v800" << 100 << 100 << "" << notCell;

    // Sub-cell lines: top or left end first.
    const QString example = QStringLiteral("800x600 v400 c400,300,0,300");
    QTest::newRow("sub v: narrowed below, top end first")
        << "sub v" << example << 100 << 100 << example + " s100,0,100,300"
        << "";
    // The cell line moves bas, yet the new line ends on gauche and droite: one narrowed side of
    // the four is enough, whichever direction is asked for.
    QTest::newRow("sub h: a narrowed bas admits it, spans the cell's width")
        << "sub h" << example << 100 << 100 << example + " s0,100,400,100"
        << "";
    QTest::newRow("sub v: cell line not crossing the column is refused")
        << "sub v" << example << 500 << 100 << "" << notSub;
    QTest::newRow("sub v: cell line on the press's row is refused") << "sub v" << example << 100 << 300 << "" << notSub;
    // x = 0 is the cell line's own end, which does not count as crossing the press's column.
    QTest::newRow("sub v: press at the cell line's end is refused") << "sub v" << example << 0 << 100 << "" << notSub;
    // Sub-cell lines do not bound one another: from a press at x = 200 the new line still starts
    // at 0, not at 100.
    QTest::newRow("sub h: straight across an earlier sub-cell line")
        << "sub h" << example + " s100,0,100,300" << 200 << 150 << example + " s100,0,100,300 s0,150,400,150"
        << "";
    QTest::newRow("sub v: a narrowed side admits it, spans the cell's height")
        << "sub v"
        << "800x600 h300 c200,300,200,0" << 300 << 100 << "800x600 h300 c200,300,200,0 s300,0,300,300"
        << "";
    QTest::newRow("sub v: no full line needed")
        << "sub v"
        << "800x600 c800,300,0,300" << 100 << 100 << "800x600 c800,300,0,300 s100,0,100,300"
        << "";
    // The full lines and the sub-cell line do not make a sub-cell; without a cell line the press
    // is refused.
    QTest::newRow("sub h: no cell lines is refused")
        << "sub h"
        << "800x600 v400 h300 s100,0,100,300" << 200 << 100 << "" << notSub;
}

void TestLineActions::addLines()
{
    QFETCH(QString, action);
    QFETCH(QString, page);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, after);
    QFETCH(QString, refusal);

    TemplateModel m = modeltext::parse(page);
    // The last letter gives the direction and the first word the kind of line.
    const Axis o = action.endsWith(QLatin1Char('v')) ? Axis::Vertical : Axis::Horizontal;
    const bool cell = action.startsWith(QLatin1String("cell"));
    // The guide shown before the press is the line the press then adds.
    const EditAction guided = cell
        ? (o == Axis::Vertical ? EditAction::AddCellVerticalLine : EditAction::AddCellHorizontalLine)
        : (o == Axis::Vertical ? EditAction::AddSubCellVerticalLine : EditAction::AddSubCellHorizontalLine);
    // Must be taken before the line is added, because the adding call changes the page the guide
    // is worked out from.
    const std::optional<ligne> planned = plannedLine(m, guided, x, y);
    const AddResult r = cell ? addCellLine(m, o, x, y) : addSubCellLine(m, o, x, y);
    QCOMPARE(r.refusal, refusal);
    QCOMPARE(r.added(), refusal.isEmpty());
    // On refusal the page must print exactly as it was written in the row, so rows have to use the
    // printer's own order: v, h, c, s.
    QCOMPARE(modeltext::print(m), after.isEmpty() ? page : after);
    // A guide must appear exactly where the press would succeed, and none where it would be
    // refused.
    QCOMPARE(planned.has_value(), r.added());
    // New lines go to the end of their list, so back() is the one just added; comparing with it
    // also checks the order of the two ends.
    if (planned)
        QVERIFY(*planned == (cell ? m.lignes.back() : m.souslignes.back()));
}

// Every template the editor saves must open again: the reader takes at most
// kMaxTemplateLines lines, so no action adds one beyond it.
void TestLineActions::addingStopsAtTheLineCap_data()
{
    QTest::addColumn<QString>("action");
    // The text serves both as the row's name and as its data.
    for (const char *a : {"full v", "full h", "cell v", "cell h", "sub v", "sub h"})
        QTest::newRow(a) << QString::fromLatin1(a);
}

void TestLineActions::addingStopsAtTheLineCap()
{
    QFETCH(QString, action);
    // (100, 100) is in a cell and in a sub-cell; the rest of the cap is
    // filled with copies of the full line at x = 400.
    TemplateModel m = modeltext::parse(QStringLiteral("800x600 v400 h500 c400,300,0,300"));
    // The cap minus 3 vertical lines, one horizontal line and one cell line make the cap minus 1,
    // so exactly one more line fits.
    m.lignesVerticales.resize(limits::kMaxTemplateLines - 3, 400);
    const Axis o = action.endsWith(QLatin1Char('v')) ? Axis::Vertical : Axis::Horizontal;
    // The model is captured by reference, so the second call works on the page that the first one
    // filled.
    const auto add = [&] {
        if (action.startsWith(QLatin1String("full")))
            return addFullLine(m, o, 100, 100);
        return action.startsWith(QLatin1String("cell")) ? addCellLine(m, o, 100, 100) : addSubCellLine(m, o, 100, 100);
    };
    QVERIFY(add().added());
    // Full, cell and sub-cell lines all count towards the same total, whichever kind the row adds.
    QCOMPARE(m.lineCount(), limits::kMaxTemplateLines);
    // Taken once the page is full, to show that the refused second call changes nothing.
    const QString before = modeltext::print(m);
    QCOMPARE(add().refusal, QStringLiteral("Le template compte déjà 5000 lignes : impossible d'en ajouter une autre."));
    QCOMPARE(modeltext::print(m), before);
}

// The first near line decides, searched in the order full vertical, full horizontal, cell,
// sub-cell, and by list order within a kind. A full line is blocked by a cell line ending on it,
// and a cell line by a sub-cell line ending on it. afterOk is read only for rows that reach the
// confirmation.
void TestLineActions::deletion_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("outcome"); // "none", "refused" or "confirm"
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("afterOk"); // the page once the confirmed line is gone

    const QString cells = QStringLiteral("Erreur ! Des cases sont associées ! Supprimez les cases d'abord !");
    const QString subs = QStringLiteral("Erreur ! Des sous-cases sont associées ! Supprimez les sous-cases d'abord !");

    QTest::newRow("empty page: nothing hit") << "800x600" << 100 << 100 << "none"
                                             << ""
                                             << "";
    QTest::newRow("9 right of a full line, any y") << "800x600 v400" << 409 << 599 << "confirm"
                                                   << ""
                                                   << "800x600";
    QTest::newRow("9 left of a full line") << "800x600 v400" << 391 << 0 << "confirm"
                                           << ""
                                           << "800x600";
    QTest::newRow("10 right of a full line misses") << "800x600 v400" << 410 << 100 << "none"
                                                    << ""
                                                    << "";
    QTest::newRow("10 left of a full line misses") << "800x600 v400" << 390 << 100 << "none"
                                                   << ""
                                                   << "";
    // At x = 404 the line at 405 is 1 away and the one at 400 is 4 away; 400 comes first in the
    // list, so it is the one removed.
    QTest::newRow("first in list order, not the nearest") << "800x600 v400 v405" << 404 << 0 << "confirm"
                                                          << ""
                                                          << "800x600 v405";
    QTest::newRow("full vertical before full horizontal") << "800x600 v400 h300" << 402 << 303 << "confirm"
                                                          << ""
                                                          << "800x600 h300";
    QTest::newRow("full horizontal when no vertical is near") << "800x600 v400 h300" << 100 << 303 << "confirm"
                                                              << ""
                                                              << "800x600 v400";
    // The first and third cell lines are equal; which one went shows in the order of the two that
    // stay.
    QTest::newRow("of equal lines the lowest index goes")
        << "800x600 h200 c100,200,100,0 c300,200,300,0 c100,200,100,0" << 100 << 100 << "confirm"
        << ""
        << "800x600 h200 c300,200,300,0 c100,200,100,0";

    const QString example = QStringLiteral("800x600 v400 c400,300,0,300");
    QTest::newRow("full line with a cell line's debut on it") << example << 400 << 100 << "refused" << cells << "";
    // The cell line touches y = 300 with its second end only: both ends are examined.
    QTest::newRow("full line with a cell line's fin on it")
        << "800x600 h300 c100,0,100,300" << 500 << 300 << "refused" << cells << "";
    QTest::newRow("cell line lying on the full line blocks it")
        << "800x600 v400 c400,600,400,0" << 400 << 100 << "refused" << cells << "";
    // y = 305 is 5 from the cell line at 300, and the sub-cell line's end at (100, 300) lies on
    // that line.
    QTest::newRow("cell line with a sub-cell line's end in its box")
        << example + " s100,0,100,300" << 200 << 305 << "refused" << subs << "";
    // The press is 3 from the sub-cell line at x = 100 but 150 above the cell line, so the search
    // goes past the latter and nothing blocks the deletion.
    QTest::newRow("sub-cell line missed the cell line, is deleted")
        << example + " s100,0,100,300" << 103 << 150 << "confirm"
        << "" << example;
    QTest::newRow("cell line without sub-cell lines is deleted") << example << 200 << 305 << "confirm"
                                                                 << ""
                                                                 << "800x600 v400";
    // The cell line's box includes its ends, so a sub-cell line starting at exactly (400, 300)
    // still blocks it.
    QTest::newRow("sub-cell line ending on the cell line's very end blocks it")
        << example + " s400,300,400,500" << 200 << 305 << "refused" << subs << "";
    // Here x = 401 is one past the box's right side at 400: the blocking test has no 9 pixel
    // tolerance, unlike the hit test.
    QTest::newRow("sub-cell end one past the cell line's box does not block")
        << example + " s401,0,401,300" << 200 << 300 << "confirm"
        << ""
        << "800x600 v400 s401,0,401,300";
    // The sub-cell line ends on the full line at 400, but only cell lines are looked at when a
    // full line is to go; the cell line at x = 200 does not touch it.
    QTest::newRow("sub-cell lines ending on a full line do not block it")
        << "800x600 v400 h300 c200,300,200,0 s200,100,400,100" << 400 << 500 << "confirm"
        << ""
        << "800x600 h300 c200,300,200,0 s200,100,400,100";
    QTest::newRow("9 past a segment's end hits") << "800x600 c100,0,100,300" << 100 << 309 << "confirm"
                                                 << ""
                                                 << "800x600";
    QTest::newRow("10 past a segment's end misses") << "800x600 c100,0,100,300" << 100 << 310 << "none"
                                                    << ""
                                                    << "";
    // The sub-cell line is even nearer, 2 pixels against 3, but cell lines are searched first. Its
    // ends at y = 305 are off the cell line, so they do not block it.
    QTest::newRow("cell line taken before a sub-cell line as near")
        << "800x600 v400 c400,300,0,300 s0,305,400,305" << 200 << 303 << "confirm"
        << ""
        << "800x600 v400 s0,305,400,305";
    QTest::newRow("slanted record is hit through its box") << "800x600 c0,0,100,100" << 95 << 5 << "confirm"
                                                           << ""
                                                           << "800x600";
}

void TestLineActions::deletion()
{
    QFETCH(QString, page);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, outcome);
    QFETCH(QString, refusal);
    QFETCH(QString, afterOk);

    TemplateModel m = modeltext::parse(page);
    // The check only reports; the page changes in removeLine, which takes the line the check
    // found, so nothing may alter the lists between the two.
    const DeletionCheck check = checkDeletion(m, x, y);
    const auto expected = outcome == QLatin1String("none") ? DeletionCheck::Outcome::NoLine
        : outcome == QLatin1String("refused")              ? DeletionCheck::Outcome::Refused
                                                           : DeletionCheck::Outcome::NeedsConfirm;
    QCOMPARE(check.outcome, expected);
    QCOMPARE(check.refusal, refusal);
    // For the other two outcomes there is no line to remove, so the test ends with the outcome and
    // the message.
    if (expected == DeletionCheck::Outcome::NeedsConfirm) {
        removeLine(m, check.line);
        QCOMPARE(modeltext::print(m), afterOk);
    }
}

// Unlike deletion, which stops at the first near line, identification names all near lines, with
// one message for each record.
void TestLineActions::identification_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("messages"); // joined with "|"

    QTest::newRow("empty page: nothing") << "800x600" << 100 << 100 << "";
    // The horizontal line is written first in the page, yet the vertical one is named first: the
    // order goes by kind, not by position in the text.
    QTest::newRow("vertical, then horizontal")
        << "800x600 h300 v400" << 402 << 303 << "Ligne verticale !|Ligne horizontale !";
    QTest::newRow("repeated full line: twice")
        << "800x600 v400 v400" << 400 << 0 << "Ligne verticale !|Ligne verticale !";
    QTest::newRow("two near full lines: both")
        << "800x600 v400 v405" << 402 << 0 << "Ligne verticale !|Ligne verticale !";
    QTest::newRow("9 away is reported") << "800x600 v400" << 409 << 550 << "Ligne verticale !";
    QTest::newRow("10 away is not") << "800x600 v400" << 410 << 550 << "";
    // (398, 302) is 2 from the full line and inside the cell line's box, so both are named.
    QTest::newRow("full line, then the cell line ending on it")
        << "800x600 v400 c400,300,0,300" << 398 << 302 << "Ligne verticale !|Ligne de case";
    QTest::newRow("9 past a cell line's end") << "800x600 c100,0,100,300" << 100 << 309 << "Ligne de case";
    QTest::newRow("10 past a cell line's end") << "800x600 c100,0,100,300" << 100 << 310 << "";
    // The sub-cell line is written first, but cell lines are named before sub-cell lines.
    QTest::newRow("junction: cell line, then sub-cell line")
        << "800x600 s100,0,100,300 c400,300,0,300" << 101 << 298 << "Ligne de case|Ligne de sous-case";
}

void TestLineActions::identification()
{
    QFETCH(QString, page);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, messages);
    const TemplateModel m = modeltext::parse(page);
    // No near line gives an empty list, which joins to the empty text of the rows without a hit.
    QCOMPARE(identifyLines(m, x, y).join(QLatin1Char('|')), messages);
}

QTEST_APPLESS_MAIN(TestLineActions)
#include "tst_line_actions.moc"
