// SPDX-License-Identifier: MIT
// Recovery copies are offered only once their editor is gone: never while
// it runs, and always after it was killed, whatever it held.
#include "io/recovery.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace mirale;

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList pathsOf(const std::vector<LeftCopy> &copies)
{
    QStringList out;
    for (const LeftCopy &c : copies)
        out << c.path;
    return out;
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRunningEditorsCopyIsNeverOffered()
    {
        QTemporaryDir dir;
        QString path;
        {
            RecoverySlot mine(dir.path());
            RecoverySlot other(dir.path());
            QVERIFY(mine.path() != other.path());
            QVERIFY(writeBytes(mine.path(), "work"));
            QVERIFY(writeBytes(other.path(), "work"));
            QCOMPARE(leftRecoveryCopies(dir.path()).size(), std::size_t(0));
            other.discard();
            path = mine.path();
        }
        // Closed without the work saved or given up (a crash, to the next start).
        QCOMPARE(pathsOf(leftRecoveryCopies(dir.path())), QStringList{path});
        discardRecoveryCopy(path);
        QCOMPARE(leftRecoveryCopies(dir.path()).size(), std::size_t(0));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void aKilledEditorsCopyIsOfferedAndCanBeAdopted()
    {
        QTemporaryDir dir;
        // An editor killed while it held its lock and had written its copy.
        const pid_t child = ::fork();
        if (child == 0) {
            RecoverySlot slot(dir.path());
            writeBytes(slot.path(), "left work");
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        const std::vector<LeftCopy> left = leftRecoveryCopies(dir.path());
        QCOMPARE(left.size(), std::size_t(1));
        QVERIFY(left[0].path.contains(QStringLiteral("editor-%1-").arg(child)));

        RecoverySlot next(dir.path());
        QVERIFY(next.adopt(left[0].path));
        QFile adopted(next.path());
        QVERIFY(adopted.open(QIODevice::ReadOnly));
        QCOMPARE(adopted.readAll(), QByteArray("left work"));
        // Now this editor's own: not offered while it runs, gone once the work is saved.
        QCOMPARE(leftRecoveryCopies(dir.path()).size(), std::size_t(0));
        next.discard();
        QVERIFY(!QFile::exists(next.path()));
    }

    void otherNamesAndLinksAreLeftAlone()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("job.mirale")), "a project of the user's"));
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("job.mirale")), dir.filePath(QStringLiteral("editor-1-1.mirale"))));
        QCOMPARE(leftRecoveryCopies(dir.path()).size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
