// SPDX-License-Identifier: MIT
// "Diviser en parts égales…": where the lines go and which kind they are.
#include "editing/equal_split.h"
#include "model_text.h"

#include <QTest>

using namespace mirale;

namespace {

// The presses run through the adding actions, as the editor does.
void apply(TemplateModel &m, const std::vector<PlannedPress> &presses)
{
    // The order matters: each press acts on the page as the earlier ones left it, and the new
    // lines are stored in that order.
    for (const PlannedPress &p : presses)
        QVERIFY(runAddingAction(m, p.action, p.at.x(), p.at.y()).added());
}

} // namespace

// Each row plans a split, checks that it is refused or has the right number of presses, then
// applies the presses and compares the printed page, which shows both the place and the kind of
// each new line.
class TestEqualSplit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QString>("after"); // empty when refused
        // Round(k x size / n) from the first side: 1000 / 3 = 333.3, 666.7.
        QTest::newRow("a page without lines: full lines")
            << "1000x600" << QPoint(10, 10) << 3 << true << "1000x600 v333 v667";
        QTest::newRow("a cell bounded above and below: cell lines, bottom end first")
            << "1000x600 h200" << QPoint(10, 300) << 3 << true << "1000x600 h200 c333,600,333,200 c667,600,667,200";
        // Splitting across gives a horizontal line at 600 / 2 = 300, stored right end first, from
        // 700 to 100.
        QTest::newRow("a cell between two full lines, split across")
            << "1000x600 v100 v700" << QPoint(300, 10) << 2 << false << "1000x600 v100 v700 c700,300,100,300";
        // 0..999 in 4: 249.75, 499.5 (to even: 500), 749.25.
        QTest::newRow("halves to even") << "999x600 h300" << QPoint(5, 5) << 4 << true
                                        << "999x600 h300 c250,300,250,0 c500,300,500,0 c749,300,749,0";
        // The sub-cell is 400 wide: 133.3 and 266.7 round to 133 and 267. These lines are stored
        // top end first, unlike cell lines.
        QTest::newRow("a sub-cell: sub-cell lines across it")
            << "800x600 v400 c400,300,0,300" << QPoint(100, 100) << 3 << true
            << "800x600 v400 c400,300,0,300 s133,0,133,300 s267,0,267,300";
        // Only x = 401 lies strictly between the two lines, and three parts need two lines.
        QTest::newRow("too small for that many parts") << "800x600 v400 v402" << QPoint(401, 10) << 3 << true << "";
    }
    void split()
    {
        QFETCH(QString, page);
        QFETCH(QPoint, at);
        QFETCH(int, parts);
        QFETCH(bool, vertical);
        QFETCH(QString, after);
        TemplateModel m = modeltext::parse(page);
        const EqualSplitPlan plan =
            planEqualSplit(m, at.x(), at.y(), parts, vertical ? Axis::Vertical : Axis::Horizontal);
        // An empty page text marks a refusal, which must carry the message and no presses at all.
        if (after.isEmpty()) {
            QCOMPARE(plan.refusal, QStringLiteral("Cette case est trop petite pour %1 parts.").arg(parts));
            QVERIFY(plan.presses.empty());
            return;
        }
        QVERIFY(plan.refusal.isEmpty());
        // n parts are separated by n - 1 lines, with one press for each.
        QCOMPARE(int(plan.presses.size()), parts - 1);
        apply(m, plan.presses);
        QCOMPARE(modeltext::print(m), after);
    }
};

QTEST_MAIN(TestEqualSplit)
#include "tst_equal_split.moc"
