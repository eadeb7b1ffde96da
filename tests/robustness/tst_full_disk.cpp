// SPDX-License-Identifier: MIT
// Every writer of the program on a full disk: a small file system mounted for
// the test and filled up, so that even a write of a few bytes fails, or so
// that the first bytes still fit and the disk fills part-way through. Each
// save must fail with a French message naming the full disk, and the file it
// would have replaced (directly or through a link) must keep its bytes.
#include "io/package.h"
#include "io/template_file.h"
#include "model/template_model.h"
#include "page_builder.h"
#include "writers.h"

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

// How the disk is full when the writer starts.
enum class Fill {
    Full, // not one byte fits
    PartWay, // one page of the file system is left: the first bytes fit, the write falls short
};
constexpr qint64 kPartWayBytes = 4096;

// Small enough that every write stays below the size Qt keeps in its buffer.
const QByteArray kTemplate = "60\r\n40\r\nclBlue\r\n2\r\n30\r\n\r\nSL\r\n";
const QByteArray kEarlier = "the earlier file, which a failed save must leave as it is\n";

// A page whose every output is larger than what is left part-way: its line
// list alone is longer than kPartWayBytes, and its photo is noise, which no
// codec shrinks.
QByteArray bigTemplate()
{
    QByteArray lines;
    for (int x = 1000; x < 3000; x += 2)
        lines += QByteArray::number(x) + (x + 2 < 3000 ? "," : "");
    return "3000\r\n200\r\nclBlue\r\n1\r\n" + lines + "\r\n\r\nSL\r\n";
}

QImage noise(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = 0xff000000u | (state >> 8);
        }
    }
    return photo;
}

TemplateModel page(Fill fill)
{
    TemplateModel m;
    m.mode = Mode::Fill;
    if (fill == Fill::Full) {
        applyTemplate(m, parseTemplate(kTemplate));
        m.images.push_back({PageBuilder::flat(8, 6), TPoint(0, 0), TPoint(30, 40)});
    } else {
        applyTemplate(m, parseTemplate(bigTemplate()));
        m.images.push_back({noise(1000, 200), TPoint(0, 0), TPoint(1000, 200)});
    }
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
    // fills what is left, to the last byte or to `left` bytes.
    void prepare(const QString &earlier, qint64 left = 0)
    {
        const QStringList names =
            QDir(m_mount.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &name : names) {
            QFileInfo info(full(name));
            if (info.isDir())
                QVERIFY(QDir(info.filePath()).removeRecursively());
            else
                QVERIFY(QFile::remove(info.filePath()));
        }
        QVERIFY(writeBytes(earlier, kEarlier));
        QFile filler(full(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size()) { }
        while (filler.write("x", 1) == 1) { }
        // A probe: not even one byte fits now.
        QFile probe(full(QStringLiteral("probe")));
        QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(probe.write("x", 1), qint64(-1));
        probe.close();
        QFile::remove(probe.fileName());
        if (left > 0) {
            // The filler's last page back: that much fits, and no more.
            filler.close();
            QVERIFY(filler.resize(std::max<qint64>(0, filler.size() - left)));
            QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            QCOMPARE(probe.write(QByteArray(int(left), 'p')), left);
            QCOMPARE(probe.write("x", 1), qint64(-1));
            probe.close();
            QFile::remove(probe.fileName());
        }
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
        QVERIFY(writeBytes(disk(QStringLiteral("big.tm")), bigTemplate()));
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::red);
        QVERIFY(photo.save(disk(QStringLiteral("photo.jpg")), "JPG", 90));
        QVERIFY(noise(1000, 200).save(disk(QStringLiteral("noise.jpg")), "JPG", 95));
        exportPackage(page(Fill::Full).images, disk(QStringLiteral("work")), disk(QStringLiteral("source.me")));
        exportPackage(page(Fill::PartWay).images, disk(QStringLiteral("work")), disk(QStringLiteral("big.me")));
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
        QTest::addColumn<int>("fill");
        QTest::addColumn<bool>("throughLink"); // the output named is a link to the file on the full disk
        // The named writers, on the full disk, maybe through a link; and the
        // package's steps into a folder of the program's.
        struct Row
        {
            const char *name;
            Writer writer;
            bool targetOnFullDisk;
            bool named;
        };
        std::vector<Row> writers;
        for (const NamedWriter &w : kNamedWriters)
            writers.push_back({w.name, w.writer, true, true});
        writers.push_back({"package archive", Writer::PackageArchive, true, false});
        writers.push_back({"package working folder", Writer::WorkingFolder, false, false});
        for (const auto &w : writers) {
            QTest::addRow("%s, full disk", w.name) << int(w.writer) << w.targetOnFullDisk << int(Fill::Full) << false;
            QTest::addRow("%s, disk filling part-way", w.name)
                << int(w.writer) << w.targetOnFullDisk << int(Fill::PartWay) << false;
            if (w.named)
                QTest::addRow("%s, through a link, part-way", w.name)
                    << int(w.writer) << true << int(Fill::PartWay) << true;
        }
    }

    void writeFails()
    {
        QFETCH(int, writer);
        QFETCH(bool, targetOnFullDisk);
        QFETCH(int, fill);
        QFETCH(bool, throughLink);
        const QString target = targetOnFullDisk ? full(QStringLiteral("target")) : disk(QStringLiteral("target"));
        prepare(target, Fill(fill) == Fill::PartWay ? kPartWayBytes : 0);
        const QString named = throughLink ? disk(QStringLiteral("link")) : target;
        if (throughLink) {
            QFile::remove(named);
            QVERIFY(QFile::link(target, named));
        }

        const bool big = Fill(fill) == Fill::PartWay;
        const WriterInputs in{disk(big ? QStringLiteral("big.tm") : QStringLiteral("page.tm")),
                              disk(big ? QStringLiteral("noise.jpg") : QStringLiteral("photo.jpg")),
                              disk(big ? QStringLiteral("big.me") : QStringLiteral("source.me")),
                              Writer(writer) == Writer::WorkingFolder ? full(QStringLiteral("export"))
                                                                      : disk(QStringLiteral("work"))};
        const Written w = writeWith(Writer(writer), page(Fill(fill)), named, in);
        QVERIFY2(!w.done, "reported as written");
        QVERIFY2(!w.odd, qPrintable(w.message));
        const QString &message = w.message;
        QVERIFY2(message.contains(QStringLiteral("disque plein")), qPrintable(message));
        QCOMPARE(fileBytes(target), kEarlier);
        if (throughLink)
            QVERIFY(QFileInfo(named).isSymLink());
        // Nothing is left behind on the full disk but the two files put there.
        if (targetOnFullDisk) {
            const QStringList left = QDir(m_mount.path()).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(left, QStringList({QStringLiteral("filler"), QStringLiteral("target")}));
        }
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
