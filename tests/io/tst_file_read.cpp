// SPDX-License-Identifier: MIT
// The one way files are read: regular files only, within a bound, and never
// waiting on a pipe or a device. Each kind of path that is not a plain file
// must be refused at once with a French reason.
#include "io/file_read.h"
#include "pipe_watch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace mirale;

class TestFileRead : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile plain(path(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QCOMPARE(plain.write("0123456789"), qint64(10));
        plain.close();
        QVERIFY(QFile(path(QStringLiteral("empty"))).open(QIODevice::WriteOnly));
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
        QVERIFY(QFile::link(path(QStringLiteral("fifo")), path(QStringLiteral("link-to-fifo"))));
        QVERIFY(QFile::link(path(QStringLiteral("plain")), path(QStringLiteral("link-to-plain"))));
        QVERIFY(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling"))));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        // A sparse file far beyond any bound, costing no disk.
        QFile huge(path(QStringLiteral("huge")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(8) << 30));
    }

    void readsOnlyRegularFilesWithinTheBound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QByteArray>("bytes"); // what is read, when it is
        QTest::addColumn<QString>("reason"); // in the message, when refused

        const QString notRegular = QStringLiteral("ce n'est pas un fichier ordinaire (périphérique, tube...)");
        QTest::newRow("plain file") << "plain" << qint64(10) << QByteArray("0123456789") << QString();
        QTest::newRow("empty file") << "empty" << qint64(10) << QByteArray("") << QString();
        QTest::newRow("link to a plain file") << "link-to-plain" << qint64(10) << QByteArray("0123456789") << QString();
        QTest::newRow("one byte over the bound") << "plain" << qint64(9) << QByteArray() << "trop grand";
        QTest::newRow("sparse 8 GiB file") << "huge" << (qint64(1) << 20) << QByteArray() << "trop grand";
        QTest::newRow("FIFO without a writer") << "fifo" << qint64(10) << QByteArray() << notRegular;
        QTest::newRow("link to a FIFO") << "link-to-fifo" << qint64(10) << QByteArray() << notRegular;
        QTest::newRow("device") << "/dev/zero" << qint64(10) << QByteArray() << notRegular;
        QTest::newRow("folder") << "folder" << qint64(10) << QByteArray() << "c'est un dossier";
        QTest::newRow("missing") << "missing" << qint64(10) << QByteArray() << "dossier ou fichier introuvable";
        QTest::newRow("dangling link") << "dangling" << qint64(10) << QByteArray() << "dossier ou fichier introuvable";
    }

    void readsOnlyRegularFilesWithinTheBound()
    {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString file = name.startsWith(QLatin1Char('/')) ? name : path(name);
        // A read that waits on the FIFO is freed and fails, never hangs.
        PipeWatch watch(path(QStringLiteral("fifo")), std::chrono::seconds(5));
        QString refused;
        QByteArray got;
        try {
            got = readRegularFile(file, limit, QStringLiteral("trop grand"));
        } catch (const Error &e) {
            refused = e.message();
        }
        QVERIFY2(!watch.stop(), "the read waited on the FIFO until a writer came");
        if (reason.isEmpty()) {
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
            QCOMPARE(got, bytes);
        } else {
            QVERIFY2(!refused.isEmpty(), "read where it should have been refused");
            QVERIFY2(refused.contains(reason), qPrintable(refused));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileRead)
#include "tst_file_read.moc"
