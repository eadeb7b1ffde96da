// SPDX-License-Identifier: MIT
// The words a user reads for a failure, whichever thread it happened on:
// what a job on Qt's pool threw reads as it would have on the caller's.
#include "model/error.h"

#include <QTest>
#include <QtConcurrent>

#include <new>
#include <stdexcept>

using namespace mirale;

class TestFailureReasons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readTheSameFromAWorker_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ours") << 0 << QStringLiteral("Disque plein.");
        QTest::newRow("out of memory") << 1 << outOfMemoryMessage();
        QTest::newRow("a library's") << 2 << QStringLiteral("bad thing");
    }
    void readTheSameFromAWorker()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const auto fail = [kind]() -> int {
            if (kind == 0)
                throw Error(QStringLiteral("Disque plein."));
            if (kind == 1)
                throw std::bad_alloc();
            throw std::runtime_error("bad thing");
        };
        try {
            (void)fail();
        } catch (...) {
            QCOMPARE(reasonOf(std::current_exception()), expected);
        }
        QFuture<int> job = QtConcurrent::run(fail);
        try {
            (void)job.result();
            QFAIL("the job's failure was not handed over");
        } catch (...) {
            QCOMPARE(reasonOf(std::current_exception()), expected);
        }
        const QList<int> each{1, 2};
        try {
            (void)QtConcurrent::blockingMapped(each, [&fail](int) { return fail(); });
            QFAIL("the mapped jobs' failure was not handed over");
        } catch (...) {
            QCOMPARE(reasonOf(std::current_exception()), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestFailureReasons)
#include "tst_failure_reasons.moc"
