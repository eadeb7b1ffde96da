// SPDX-License-Identifier: MIT
// Every writer of the program on a full disk: a small file system mounted for
// the test and filled up, so that even a write of a few bytes fails. Each
// save must fail with a French message naming the full disk, and the file it
// would have replaced must keep its bytes.
#include "io/package.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "model/error.h"
#include "model/template_model.h"
#include "page_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace mirale;

namespace {

// Saves one small page through each writer, library functions and the command-line program alike,
// onto a tmpfs of 256 KiB that has no byte left. initTestCase() mounts that file system and makes
// the inputs on the ordinary disk; cleanupTestCase() unmounts it. Each row of writeFails() first
// calls prepare(), which empties and refills the mount, because the rows share it. Whichever way a
// writer reports, by a thrown Error or by exit code and standard error, the text ends up in one
// string that is checked at the end.
enum class Writer {
    Template,
    ResultJpeg,
    PackageCopy,
    PackageArchive,
    WorkingFolder,
    CliTemplate,
    CliResult,
    CliPackage
};

// Small enough that every write stays below the size Qt keeps in its buffer.
const QByteArray kTemplate = "60\r\n40\r\nclBlue\r\n2\r\n30\r\n\r\nSL\r\n";
const QByteArray kEarlier = "the earlier file, which a failed save must leave as it is\n";

TemplateModel smallPage()
{
    // Built afresh on each call, with one photo, so that the package writers have a bitmap to
    // store.
    TemplateModel m;
    applyTemplate(m, parseTemplate(kTemplate));
    m.images.push_back({PageBuilder::flat(8, 6), TPoint(0, 0), TPoint(30, 40)});
    return m;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Returns the exit code, or -1 if the program did not start, crashed or ran longer than 60
// seconds; in those cases `err` stays untouched.
int run(const QString &program, const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir; // inputs and anything not on the full disk
    // Removed by its destructor after the tests, which works only once cleanupTestCase() has
    // unmounted what lies on it.
    QTemporaryDir m_mount; // the small file system
    // Stays false when initTestCase() skips, so that cleanup does not call umount on a plain
    // folder.
    bool m_mounted = false;

    QString full(const QString &name) const { return m_mount.filePath(name); }
    QString disk(const QString &name) const { return m_dir.filePath(name); }

    // Empties the small file system, puts the earlier file in place and
    // fills what is left, to the last byte.
    void prepare(const QString &earlier)
    {
        // Hidden entries count too: a temporary file left by an earlier row would take up space
        // and show in the final listing.
        const QStringList names =
            QDir(m_mount.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &name : names) {
            QFileInfo info(full(name));
            if (info.isDir())
                QVERIFY(QDir(info.filePath()).removeRecursively());
            else
                QVERIFY(QFile::remove(info.filePath()));
        }
        // Must come before the filler: afterwards there would be no room for it.
        QVERIFY(writeBytes(earlier, kEarlier));
        QFile filler(full(QStringLiteral("filler")));
        // Unbuffered, so that write() reports what the disk took; a buffer would accept bytes and
        // fail only when flushed.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(64 * 1024, 'x');
        // Stops at the first short or failed write. With the earlier file on this disk a fourth
        // block cannot fit whole, as 4 x 64 KiB is already the full 256; single bytes then use up
        // the remainder.
        while (filler.write(block) == block.size()) { }
        while (filler.write("x", 1) == 1) { }
        // A probe: not even one byte fits now.
        QFile probe(full(QStringLiteral("probe")));
        // Creating an empty file still works on the full disk, since it needs no data space; only
        // the write must fail.
        QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(probe.write("x", 1), qint64(-1));
        probe.close();
        // The probe would otherwise appear beside filler and target in the listing writeFails()
        // compares.
        QFile::remove(probe.fileName());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_mount.isValid());
        if (geteuid() != 0)
            QSKIP("Mounting the small file system needs root: run this test as root.");
        QString err;
        const int rc = run(QStringLiteral("mount"),
                           {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                            QStringLiteral("size=256k"), QStringLiteral("tmpfs"), m_mount.path()},
                           &err);
        if (rc != 0)
            QSKIP(
                qPrintable(QStringLiteral("Cannot mount a tmpfs here (%1): this test needs that.").arg(err.trimmed())));
        m_mounted = true;

        QVERIFY(writeBytes(disk(QStringLiteral("page.tm")), kTemplate));
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::red);
        QVERIFY(photo.save(disk(QStringLiteral("photo.jpg")), "JPG", 90));
        exportPackage(smallPage().images, disk(QStringLiteral("work")), disk(QStringLiteral("source.me")));
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            QCOMPARE(run(QStringLiteral("umount"), {m_mount.path()}), 0);
    }

    void writeFails_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("targetOnFullDisk");
        QTest::newRow("template") << int(Writer::Template) << true;
        QTest::newRow("result JPEG") << int(Writer::ResultJpeg) << true;
        QTest::newRow("package copied to its place") << int(Writer::PackageCopy) << true;
        QTest::newRow("package archive") << int(Writer::PackageArchive) << true;
        // The target is on the ordinary disk here and the working folder on the full one, so the
        // failure comes before the archive can replace anything.
        QTest::newRow("package working folder") << int(Writer::WorkingFolder) << false;
        QTest::newRow("mirale-render --save-template") << int(Writer::CliTemplate) << true;
        QTest::newRow("mirale-render -o") << int(Writer::CliResult) << true;
        QTest::newRow("mirale-render --export-package") << int(Writer::CliPackage) << true;
    }

    void writeFails()
    {
        QFETCH(int, writer);
        QFETCH(bool, targetOnFullDisk);
        const QString target = targetOnFullDisk ? full(QStringLiteral("target")) : disk(QStringLiteral("target"));
        prepare(target);

        const TemplateModel page = smallPage();
        const QString render = qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render");
        const QStringList cli = {disk(QStringLiteral("page.tm")), QStringLiteral("--photo"),
                                 QStringLiteral("10,10=") + disk(QStringLiteral("photo.jpg"))};
        QString message;
        try {
            switch (Writer(writer)) {
            case Writer::Template:
                writeTemplateFile(page, target);
                break;
            case Writer::ResultJpeg:
                exportResult(page, target);
                break;
            case Writer::PackageCopy:
                copyPackage(disk(QStringLiteral("source.me")), target);
                break;
            case Writer::PackageArchive:
                exportPackage(page.images, disk(QStringLiteral("work")), target);
                break;
            case Writer::WorkingFolder:
                exportPackage(page.images, full(QStringLiteral("export")), target);
                break;
            case Writer::CliTemplate:
            case Writer::CliResult:
            case Writer::CliPackage: {
                const QString option = Writer(writer) == Writer::CliTemplate ? QStringLiteral("--save-template")
                    : Writer(writer) == Writer::CliResult                    ? QStringLiteral("-o")
                                                                             : QStringLiteral("--export-package");
                // The program must report the failure itself with exit code 1; -1 from run(), for
                // a crash or a timeout, does not pass.
                QCOMPARE(run(render, cli + QStringList{option, target}, &message), 1);
                break;
            }
            }
            // Reached when nothing was thrown. Only the command-line cases have filled `message`
            // by then, so a library writer that returned normally fails here.
            QVERIFY2(!message.isEmpty(), "reported as written");
        } catch (const Error &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("disque plein")), qPrintable(message));
        QCOMPARE(fileBytes(target), kEarlier);
        // Nothing is left behind on the full disk but the two files put there.
        if (targetOnFullDisk) {
            const QStringList left = QDir(m_mount.path()).entryList(QDir::Files | QDir::Hidden);
            // entryList() sorts by name, hence this order. A half-written temporary file beside
            // the target would make the list longer.
            QCOMPARE(left, QStringList({QStringLiteral("filler"), QStringLiteral("target")}));
        }
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
