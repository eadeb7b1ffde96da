// SPDX-License-Identifier: MIT
// The two hit tests: how near a press must be to a full line or a segment.
#include "editing/hit_tests.h"

#include <QTest>

#include <limits>

using namespace mirale;

namespace {
// Checks the reach of the two hit tests: a press up to 9 pixels away hits, and one 10 away misses.
// For a segment the reach applies to its bounding box, past the ends as well as across. The
// extreme int values check that the distance arithmetic does not overflow on odd stored
// coordinates.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
} // namespace

class TestHitTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nearFullLineTolerance_data();
    void nearFullLineTolerance();
    void nearSegmentTolerance_data();
    void nearSegmentTolerance();
};

void TestHitTests::nearFullLineTolerance_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("hit");

    QTest::newRow("on the line") << 400 << 400 << true;
    QTest::newRow("9 after") << 400 << 409 << true;
    QTest::newRow("10 after") << 400 << 410 << false;
    QTest::newRow("9 before") << 400 << 391 << true;
    QTest::newRow("10 before") << 400 << 390 << false;
    // The distance from the smallest int to 0 is 2147483648, one more than an int can hold.
    QTest::newRow("far stored value does not overflow") << kMin << 0 << false;
}

void TestHitTests::nearFullLineTolerance()
{
    QFETCH(int, position);
    QFETCH(int, press);
    QFETCH(bool, hit);
    QCOMPARE(nearFullLine(position, press), hit);
}

void TestHitTests::nearSegmentTolerance_data()
{
    QTest::addColumn<QString>("segment"); // x1,y1,x2,y2
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("hit");

    QTest::newRow("9 past the lower end") << "100,0,100,300" << 100 << 309 << true;
    QTest::newRow("10 past the lower end") << "100,0,100,300" << 100 << 310 << false;
    QTest::newRow("9 past the upper end") << "100,0,100,300" << 100 << -9 << true;
    QTest::newRow("10 past the upper end") << "100,0,100,300" << 100 << -10 << false;
    QTest::newRow("9 across") << "100,0,100,300" << 91 << 150 << true;
    QTest::newRow("10 across") << "100,0,100,300" << 110 << 150 << false;
    // The upper end is stored last here, so the box must come from the smaller and larger
    // coordinate, not from first and second.
    QTest::newRow("ends in the other order") << "100,300,100,0" << 100 << 309 << true;
    QTest::newRow("horizontal, 9 past the left end") << "400,300,0,300" << -9 << 302 << true;
    QTest::newRow("horizontal, 10 past the right end") << "400,300,0,300" << 410 << 300 << false;
    // (90, 5) is about 60 pixels from the diagonal itself but inside the box from 0 to 100.
    QTest::newRow("slanted record: its bounding box") << "0,0,100,100" << 90 << 5 << true;
    // The box is a single point, so the reach makes a square from 41 to 59, and (59, 41) is its
    // corner.
    QTest::newRow("equal ends: a small square") << "50,50,50,50" << 59 << 41 << true;
    // Widening this box by the reach in plain int would overflow at both ends.
    QTest::newRow("segment over the whole int range")
        << QStringLiteral("%1,5,%2,5").arg(kMin).arg(kMax) << 0 << 0 << true;
}

void TestHitTests::nearSegmentTolerance()
{
    QFETCH(QString, segment);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, hit);
    const QStringList n = segment.split(QLatin1Char(','));
    // The ends are stored in the order written in the row, without sorting.
    const ligne s{{n[0].toInt(), n[1].toInt()}, {n[2].toInt(), n[3].toInt()}};
    QCOMPARE(nearSegment(s, x, y), hit);
}

QTEST_APPLESS_MAIN(TestHitTests)
#include "tst_hit_tests.moc"
