// SPDX-License-Identifier: MIT
// A disk that fills part-way through a write: the system takes the first
// bytes and refuses the rest, so the write comes back short without an
// error of its own. The save must still fail with the disk's reason, and
// leave no file behind.
#include "io/file_write.h"
#include "model/error.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace mirale;

class TestShortWrites : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_mount;
    bool m_mounted = false;

    static bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_mount.isValid());
        if (geteuid() != 0)
            QSKIP("Mounting the small file system needs root: run this test as root.");
        if (!run(QStringLiteral("mount"),
                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=256k"),
                  QStringLiteral("tmpfs"), m_mount.path()}))
            QSKIP("Cannot mount a tmpfs here: this test needs that.");
        m_mounted = true;
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            QVERIFY(run(QStringLiteral("umount"), {m_mount.path()}));
    }

    void savedFileFailsWithTheDisksReason_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no byte left") << qint64(0);
        QTest::newRow("one block left") << qint64(4096);
        QTest::newRow("most of the file fits") << qint64(48 * 1024);
    }

    void savedFileFailsWithTheDisksReason()
    {
        QFETCH(qint64, room);
        const QString filler = m_mount.filePath(QStringLiteral("filler"));
        {
            QFile f(filler);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(64 * 1024, 'x');
            while (f.write(block) == block.size()) { }
            while (f.write("x", 1) == 1) { }
            QVERIFY(f.resize(f.size() - room));
        }
        const QString target = m_mount.filePath(QStringLiteral("target"));
        QString message;
        try {
            saveFileChecked(target, QByteArray(64 * 1024, 'y'));
        } catch (const Error &e) {
            message = e.message();
        }
        QCOMPARE(message, writeErrorMessage(target, QStringLiteral("disque plein")));
        QCOMPARE(QDir(m_mount.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
        QVERIFY(QFile::remove(filler));
    }
};

QTEST_GUILESS_MAIN(TestShortWrites)
#include "tst_short_writes.moc"
