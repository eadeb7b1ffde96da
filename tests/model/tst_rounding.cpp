// SPDX-License-Identifier: MIT
#include "model/rounding.h"

#include <QTest>

// Checks the two rounding helpers, roundHalfEven for a double and roundScaled for a x b / c in
// whole numbers. Both must send exact halves to the even neighbour and return an int. Each table
// feeds the function of the same name, one row at a time, with no state kept between rows.
class TestRounding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void halfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("2.5 goes down to even") << 2.5 << 2;
        QTest::newRow("3.5 goes up to even") << 3.5 << 4;
        QTest::newRow("998.5 goes down") << 998.5 << 998;
        QTest::newRow("-2.5 goes to -2") << -2.5 << -2;
        QTest::newRow("-3.5 goes to -4") << -3.5 << -4;
        QTest::newRow("just below a half") << 2.4999 << 2;
        QTest::newRow("just above a half") << 2.5001 << 3;
        QTest::newRow("333 x 0.3 = 99.9") << 333 * 0.3 << 100;
        QTest::newRow("1 / 0.3 = 3.33") << 1 / 0.3 << 3;
        QTest::newRow("2 / 0.3 = 6.67") << 2 / 0.3 << 7;
        // 1e12 does not fit in an int, and casting it directly would be undefined in C++, so the
        // result must stop at the nearest int limit.
        QTest::newRow("huge saturates") << 1e12 << std::numeric_limits<int>::max();
        QTest::newRow("huge negative saturates") << -1e12 << std::numeric_limits<int>::min();
    }
    void halfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(mirale::roundHalfEven(value), expected);
    }

    void scaledSizes_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("expected");
        // 101 x 10 / 4 is 252.5 and goes down to 252, while 507 x 1 / 2 is 253.5 and goes up to
        // 254.
        QTest::newRow("252.5 -> 252") << 101 << 10 << 4 << 252;
        QTest::newRow("253.5 -> 254") << 507 << 1 << 2 << 254;
        QTest::newRow("801.33 -> 801") << 601 << 4000 << 3000 << 801;
        QTest::newRow("600.75 -> 601") << 801 << 3000 << 4000 << 601;
        // The product is 4290250000, above the int maximum of 2147483647, although the quotient
        // fits easily.
        QTest::newRow("no int overflow in the product") << 65500 << 65500 << 65500 << 65500;
    }
    void scaledSizes()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, expected);
        QCOMPARE(mirale::roundScaled(a, b, c), expected);
    }
};

QTEST_APPLESS_MAIN(TestRounding)
#include "tst_rounding.moc"
