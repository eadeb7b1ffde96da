// SPDX-License-Identifier: MIT
// mirale-render --watch as real processes, where a booth loses or doubles a
// customer's page: files in the folder that are no photos, photos written
// slowly, two runs on one folder or one output folder, a full disk, the
// folder replaced under the run, done and refused folders that cannot take
// photos. Every wait is bounded and names its step.
#include "cli/watch_run.h"
#include "model/limits.h"
#include "pipe_watch.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 120 x 80, one blue line down the middle: two cells, left and right.
const QByteArray kTemplate = "120\r\n80\r\nclBlue\r\n4\r\n60\r\n\r\nSL\r\n";
const QPoint kLeft(30, 40);
const QPoint kRight(90, 40);
// The same on a page large enough that writing it takes many blocks of a disk.
const QByteArray kLargeTemplate = "1600\r\n1200\r\nclBlue\r\n4\r\n800\r\n\r\nSL\r\n";

const QRgb kRed = qRgb(230, 20, 20);
const QRgb kGreen = qRgb(20, 200, 20);
const QRgb kYellow = qRgb(240, 230, 10);
const QRgb kMagenta = qRgb(230, 0, 230);

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40
        && std::abs(qBlue(a) - qBlue(b)) <= 40;
}

QString program() { return qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"); }

QByteArray encoded(const QImage &image, const char *format = "JPG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

QByteArray jpeg(QRgb colour)
{
    QImage im(64, 48, QImage::Format_RGB32);
    im.fill(colour);
    return encoded(im);
}

// A photo of one colour with grain, that no encoder makes small.
QByteArray grainy(QRgb colour, int width, int height)
{
    QImage im(width, height, QImage::Format_RGB32);
    quint32 state = colour;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int d = int(state >> 27) - 16;
            im.setPixel(x, y,
                        qRgb(std::clamp(qRed(colour) + d, 0, 255), std::clamp(qGreen(colour) + d, 0, 255),
                             std::clamp(qBlue(colour) + d, 0, 255)));
        }
    return encoded(im);
}

QByteArray be16(int v)
{
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

// A camera's photo: an EXIF segment after the JFIF one, holding a JPEG
// thumbnail that ends in FF D9. `pause` is set just past that thumbnail.
QByteArray cameraJpeg(QRgb colour, qsizetype *pause)
{
    const QByteArray photo = jpeg(colour);
    QImage small(16, 12, QImage::Format_RGB32);
    small.fill(colour);
    const QByteArray thumbnail = encoded(small);
    QByteArray tiff = QByteArray("MM\0*", 4) + be32(8) + be16(0) + be32(14) + be16(2);
    tiff += be16(0x0201) + be16(4) + be32(1) + be32(44);
    tiff += be16(0x0202) + be16(4) + be32(1) + be32(quint32(thumbnail.size())) + be32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff + thumbnail;
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + be16(int(payload.size()) + 2) + payload;
    const qsizetype at = 4 + qFromBigEndian<quint16>(photo.constData() + 4); // after SOI and JFIF
    *pause = at + segment.size();
    return photo.left(at) + segment + photo.mid(at);
}

bool runAs(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One mirale-render --watch, with what it said so far.
struct Watcher
{
    QProcess process;
    QString err;

    const QString &said()
    {
        err += QString::fromUtf8(process.readAllStandardError());
        return err;
    }
    bool says(const QString &text) { return said().contains(text); }
};

} // namespace

class TestWatch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path(name)).path()));
        QFile f(path(name));
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(name));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    void appendFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    QStringList filesIn(const QString &folder) const
    {
        return QDir(path(folder))
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QStringList pagesIn(const QString &folder) const
    {
        return QDir(path(folder)).entryList({QStringLiteral("page-*.jpg")}, QDir::Files, QDir::Name);
    }

    void checkPage(const QString &name, QRgb left, QRgb right)
    {
        const QImage page(path(name));
        QVERIFY2(!page.isNull(), qPrintable(name));
        QVERIFY2(near(page.pixel(page.width() / 4, page.height() / 2), left), qPrintable(name + " left"));
        QVERIFY2(near(page.pixel(page.width() * 3 / 4, page.height() / 2), right), qPrintable(name + " right"));
    }

    // Starts watching `in` into `out` with the small template, and `more`
    // options; returns once it says it watches.
    void startWatch(Watcher &w, const QString &in, const QString &out, const QString &templ = QStringLiteral("page.tm"),
                    const QStringList &more = {})
    {
        w.process.start(program(),
                        QStringList{path(templ), QStringLiteral("--watch"), path(in), QStringLiteral("--out-dir"),
                                    path(out), QStringLiteral("--min-dpi"), QStringLiteral("1")}
                            + more);
        QVERIFY2(w.process.waitForStarted(10000), "mirale-render did not start");
        QTRY_VERIFY2_WITH_TIMEOUT(w.says(QStringLiteral("Surveillance de ")) || w.process.state() != QProcess::Running,
                                  "the watch did not say it started", 10000);
        QVERIFY2(w.process.state() == QProcess::Running, qPrintable(w.said()));
    }

    // SIGTERM: the run ends by itself, with status 0.
    void stopWatch(Watcher &w)
    {
        if (w.process.state() != QProcess::Running)
            QFAIL(qPrintable(QStringLiteral("ended before it was stopped: ") + w.said()));
        ::kill(pid_t(w.process.processId()), SIGTERM);
        if (!w.process.waitForFinished(10000)) {
            w.process.kill();
            w.process.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("did not stop on SIGTERM: ") + w.said()));
        }
        w.said();
        QVERIFY2(w.process.exitStatus() == QProcess::NormalExit && w.process.exitCode() == 0, qPrintable(w.err));
    }

    // A run that must refuse to start: status 1 within a bounded time.
    void expectRefusal(Watcher &w, const QString &in, const QString &out, const QString &message)
    {
        w.process.start(program(),
                        {path(QStringLiteral("page.tm")), QStringLiteral("--watch"), path(in),
                         QStringLiteral("--out-dir"), path(out)});
        if (!w.process.waitForFinished(10000)) {
            w.process.kill();
            w.process.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("started instead of refusing: ") + w.said()));
        }
        w.said();
        QCOMPARE(w.process.exitCode(), 1);
        QVERIFY2(w.err.contains(message), qPrintable(w.err));
    }

    bool mount(const QString &where, const QString &options)
    {
        return runAs(QStringLiteral("mount"),
                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                      QStringLiteral("tmpfs"), where});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(program()).isExecutable(), "mirale-render is not built");
        writeFile(QStringLiteral("page.tm"), kTemplate);
        writeFile(QStringLiteral("large.tm"), kLargeTemplate);
    }

    // Pipes, devices, folders and links to them or to nothing, named like
    // photos, are named once and left where they are, and so are files of
    // other types: the run goes on taking the photos around them (a link to
    // a photo is one), and a signal ends it. Hidden files, folders and what
    // the run writes there itself (its lock, its pages' projects) are not
    // named.
    void leavesWhatIsNoFileAlone()
    {
        const QString in = QStringLiteral("alone/in");
        QVERIFY(QDir().mkpath(path(in)));
        writeFile(QStringLiteral("alone/green.jpg"), jpeg(kGreen));
        QCOMPARE(::mkfifo(qPrintable(path(QStringLiteral("alone/pipe"))), 0644), 0);
        QCOMPARE(::mkfifo(qPrintable(path(in + QStringLiteral("/pipe.jpg"))), 0644), 0);
        QVERIFY(QFile::link(path(QStringLiteral("alone/pipe")), path(in + QStringLiteral("/b-pipe-link.jpg"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(in + QStringLiteral("/c-zero.jpg"))));
        QVERIFY(QFile::link(path(QStringLiteral("alone/missing.jpg")), path(in + QStringLiteral("/d-nowhere.jpg"))));
        QVERIFY(QDir().mkpath(path(in + QStringLiteral("/e-folder.jpg"))));
        QVERIFY(QFile::link(path(QStringLiteral("alone/green.jpg")), path(in + QStringLiteral("/f-linked.jpg"))));
        writeFile(in + QStringLiteral("/a.jpg"), jpeg(kRed));
        // Other types: a text, a GIF, a photo's name cut short, a link to nothing.
        writeFile(in + QStringLiteral("/notes.txt"), "not a photo");
        writeFile(in + QStringLiteral("/anim.gif"), "GIF89a");
        writeFile(in + QStringLiteral("/b.jp"), jpeg(kRed));
        QVERIFY(QFile::link(path(QStringLiteral("alone/missing.txt")), path(in + QStringLiteral("/gone.txt"))));
        // Not named: hidden, a folder, a link to a folder.
        writeFile(in + QStringLiteral("/.hidden.txt"), "a hidden file");
        QVERIFY(QDir().mkpath(path(in + QStringLiteral("/sub"))));
        QVERIFY(QFile::link(path(QStringLiteral("alone")), path(in + QStringLiteral("/up"))));

        Watcher w;
        startWatch(w, in, QStringLiteral("alone/out"), QStringLiteral("page.tm"),
                   {QStringLiteral("--projects"), path(in)});
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(QStringLiteral("alone/out")).size() == 1, "the first page", 10000);
        checkPage(QStringLiteral("alone/out/page-0001.jpg"), kRed, kGreen);
        // Later photos are still taken, and a later file of another type is named too.
        writeFile(in + QStringLiteral("/g.jpg"), jpeg(kYellow));
        writeFile(in + QStringLiteral("/later.pdf"), "%PDF-1.4");
        writeFile(in + QStringLiteral("/h.jpg"), jpeg(kMagenta));
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(QStringLiteral("alone/out")).size() == 2, "the second page", 10000);
        checkPage(QStringLiteral("alone/out/page-0002.jpg"), kYellow, kMagenta);
        QTRY_VERIFY2_WITH_TIMEOUT(w.says(QStringLiteral("later.pdf")), "the later file of another type", 10000);
        stopWatch(w);

        const QString dir = path(in);
        const QString notAFile = QStringLiteral(" : ce n'est pas un fichier ordinaire (périphérique, tube...).\n");
        for (const QString &expected :
             {QStringLiteral("« %1/pipe.jpg » laissé de côté") + notAFile,
              QStringLiteral("« %1/b-pipe-link.jpg » laissé de côté") + notAFile,
              QStringLiteral("« %1/c-zero.jpg » laissé de côté") + notAFile,
              QStringLiteral("« %1/d-nowhere.jpg » laissé de côté : dossier ou fichier introuvable.\n"),
              QStringLiteral("« %1/e-folder.jpg » laissé de côté : c'est un dossier.\n")}) {
            const QString line = expected.arg(dir);
            QVERIFY2(w.err.count(line) == 1, qPrintable(line + QStringLiteral(" in:\n") + w.err));
        }
        const QStringList others = {QStringLiteral("anim.gif"), QStringLiteral("b.jp"), QStringLiteral("gone.txt"),
                                    QStringLiteral("later.pdf"), QStringLiteral("notes.txt")};
        for (const QString &name : others) {
            const QString line =
                QStringLiteral("« %1/%2 » n'est pas une photo prise en charge : laissé de côté.\n").arg(dir, name);
            QVERIFY2(w.err.count(line) == 1, qPrintable(line + QStringLiteral(" in:\n") + w.err));
        }
        QVERIFY2(w.err.count(QStringLiteral("n'est pas une photo prise en charge")) == others.size(),
                 qPrintable(w.err));
        QVERIFY2(!w.err.contains(QStringLiteral("refusée")), qPrintable(w.err));
        QCOMPARE(filesIn(in),
                 (QStringList{QStringLiteral(".hidden.txt"), QStringLiteral(".mirale-watch"),
                              QStringLiteral("anim.gif"), QStringLiteral("b-pipe-link.jpg"), QStringLiteral("b.jp"),
                              QStringLiteral("c-zero.jpg"), QStringLiteral("d-nowhere.jpg"), QStringLiteral("done"),
                              QStringLiteral("e-folder.jpg"), QStringLiteral("gone.txt"), QStringLiteral("later.pdf"),
                              QStringLiteral("notes.txt"), QStringLiteral("page-0001.mirale"),
                              QStringLiteral("page-0002.mirale"), QStringLiteral("pipe.jpg"), QStringLiteral("refused"),
                              QStringLiteral("sub"), QStringLiteral("up")}));
    }

    // The end check of a file that was a regular file when the folder was
    // read and may be anything by the time it has settled: a pipe that took
    // its place is refused without waiting for a writer, whatever leads
    // there; a file still regular is read for its end.
    void endCheckNeverWaits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("end"); // a mirale::PhotoEnd, or -1 when refused
        QTest::addColumn<QString>("problem");
        const QString notAFile = QStringLiteral("ce n'est pas un fichier ordinaire (périphérique, tube...)");
        QTest::newRow("whole JPEG") << "end/whole.jpg" << int(mirale::PhotoEnd::Reached) << QString();
        QTest::newRow("JPEG still being written") << "end/half.jpg" << int(mirale::PhotoEnd::NotYet) << QString();
        QTest::newRow("no photo") << "end/text.jpg" << int(mirale::PhotoEnd::NotAPhoto) << QString();
        QTest::newRow("beyond any photo's size") << "end/huge.jpg" << int(mirale::PhotoEnd::NotAPhoto) << QString();
        QTest::newRow("pipe without a writer") << "end/pipe.jpg" << -1 << notAFile;
        QTest::newRow("link to a pipe") << "end/link-to-pipe.jpg" << -1 << notAFile;
        QTest::newRow("endless device") << "/dev/zero" << -1 << notAFile;
        QTest::newRow("folder") << "end/folder.jpg" << -1 << QStringLiteral("c'est un dossier");
        QTest::newRow("gone") << "end/gone.jpg" << -1 << QStringLiteral("dossier ou fichier introuvable");
    }

    void endCheckNeverWaits()
    {
        QFETCH(QString, name);
        QFETCH(int, end);
        QFETCH(QString, problem);
        if (!QFileInfo::exists(path(QStringLiteral("end")))) {
            const QByteArray photo = jpeg(kRed);
            writeFile(QStringLiteral("end/whole.jpg"), photo);
            writeFile(QStringLiteral("end/half.jpg"), photo.left(photo.size() / 2));
            writeFile(QStringLiteral("end/text.jpg"), "not a photo at all");
            QFile huge(path(QStringLiteral("end/huge.jpg")));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(mirale::limits::kMaxPhotoFileBytes + 1)); // sparse: costs no disk
            huge.close();
            QCOMPARE(::mkfifo(qPrintable(path(QStringLiteral("end/pipe.jpg"))), 0644), 0);
            QVERIFY(QFile::link(path(QStringLiteral("end/pipe.jpg")), path(QStringLiteral("end/link-to-pipe.jpg"))));
            QVERIFY(QDir().mkpath(path(QStringLiteral("end/folder.jpg"))));
        }
        const QString file = name.startsWith(QLatin1Char('/')) ? name : path(name);
        PipeWatch watch(path(QStringLiteral("end/pipe.jpg")), std::chrono::seconds(5));
        QString said;
        const std::optional<mirale::PhotoEnd> got = mirale::watchedPhotoEnd(file, said);
        QVERIFY2(!watch.stop(), "the end check waited on the pipe until a writer came");
        if (end < 0) {
            QVERIFY2(!got, "read what is no regular file");
            QVERIFY2(said.contains(problem), qPrintable(said));
        } else {
            QVERIFY2(got, qPrintable(said));
            QCOMPARE(int(*got), end);
        }
    }

    // Every format the program places is taken, each when its end is there
    // (a TIFF when its size has settled).
    void takesEveryFormat()
    {
        const QString in = QStringLiteral("formats/in");
        const QString data = QStringLiteral(MIRALE_TESTDATA "/photos/formats/");
        const QStringList photos = {QStringLiteral("avif-plain.avif"), QStringLiteral("heic-icc-p3.heic"),
                                    QStringLiteral("png-exif-6.png"), QStringLiteral("tiff-orientation-7.tif"),
                                    QStringLiteral("webp-exif-8.webp")};
        QVERIFY(QDir().mkpath(path(in)));
        for (const QString &name : photos)
            QVERIFY(QFile::copy(data + name, path(in + QLatin1Char('/') + name)));
        writeFile(in + QStringLiteral("/z.JPG"), jpeg(kRed));

        Watcher w;
        startWatch(w, in, QStringLiteral("formats/out"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(QStringLiteral("formats/out")).size() == 3, "three pages", 10000);
        stopWatch(w);
        QCOMPARE(filesIn(in + QStringLiteral("/done")).size(), 6);
        QVERIFY2(filesIn(in + QStringLiteral("/refused")).isEmpty(), qPrintable(w.err));
    }

    // A camera that pauses right after the EXIF thumbnail: the file then
    // ends in FF D9, but the main picture is still to come. It is waited
    // for, not refused.
    void waitsForPhotoPausedAfterThumbnail()
    {
        const QString in = QStringLiteral("slow/in");
        QVERIFY(QDir().mkpath(path(in)));
        qsizetype pause = 0;
        const QByteArray photo = cameraJpeg(kYellow, &pause);
        Watcher w;
        startWatch(w, in, QStringLiteral("slow/out"));
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/a.jpg"), jpeg(kRed));
        writeFile(in + QStringLiteral("/b.jpg"), photo.left(pause));
        QTest::qWait(1500); // far past the time a file's size must stay the same
        QVERIFY2(filesIn(in + QStringLiteral("/refused")).isEmpty(), qPrintable(w.said()));
        QVERIFY(pagesIn(QStringLiteral("slow/out")).isEmpty());
        appendFile(in + QStringLiteral("/b.jpg"), photo.mid(pause));
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(QStringLiteral("slow/out")).size() == 1, "the page", 10000);
        checkPage(QStringLiteral("slow/out/page-0001.jpg"), kRed, kYellow);
        stopWatch(w);
    }

    // Two runs writing into one output folder: each page takes a number no
    // other has, both pages are kept, each run names its own.
    void twoRunsShareTheOutputFolder()
    {
        const QString out = QStringLiteral("shared/out");
        QVERIFY(QDir().mkpath(path(QStringLiteral("shared/a"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("shared/b"))));
        Watcher first;
        Watcher second;
        startWatch(first, QStringLiteral("shared/a"), out);
        startWatch(second, QStringLiteral("shared/b"), out);
        if (QTest::currentTestFailed())
            return;
        writeFile(QStringLiteral("shared/a/1.jpg"), jpeg(kRed));
        writeFile(QStringLiteral("shared/a/2.jpg"), jpeg(kGreen));
        QTRY_VERIFY2_WITH_TIMEOUT(first.says(QStringLiteral("page-0001.jpg écrite")), "the first run's page", 10000);
        writeFile(QStringLiteral("shared/b/1.jpg"), jpeg(kYellow));
        writeFile(QStringLiteral("shared/b/2.jpg"), jpeg(kMagenta));
        QTRY_VERIFY2_WITH_TIMEOUT(second.says(QStringLiteral("page-0002.jpg écrite")), "the second run's page", 10000);
        // The first run finds the next number taken too.
        writeFile(QStringLiteral("shared/a/3.jpg"), jpeg(kMagenta));
        writeFile(QStringLiteral("shared/a/4.jpg"), jpeg(kRed));
        QTRY_VERIFY2_WITH_TIMEOUT(first.says(QStringLiteral("page-0003.jpg écrite")), "the first run's second page",
                                  10000);
        stopWatch(first);
        stopWatch(second);
        QCOMPARE(filesIn(out),
                 (QStringList{QStringLiteral("page-0001.jpg"), QStringLiteral("page-0002.jpg"),
                              QStringLiteral("page-0003.jpg")}));
        checkPage(out + QStringLiteral("/page-0001.jpg"), kRed, kGreen);
        checkPage(out + QStringLiteral("/page-0002.jpg"), kYellow, kMagenta);
        checkPage(out + QStringLiteral("/page-0003.jpg"), kMagenta, kRed);
        QVERIFY2(!second.err.contains(QStringLiteral("page-0001.jpg écrite")), qPrintable(second.err));
        QVERIFY2(!first.err.contains(QStringLiteral("page-0002.jpg écrite")), qPrintable(first.err));
    }

    // A second run on a watched folder is refused: four photos make two
    // pages, never more. A run killed outright lets go of the folder, and
    // the next one takes the photo of the page it left unfinished.
    void oneRunPerFolder()
    {
        const QString in = QStringLiteral("one/in");
        const QString out = QStringLiteral("one/out");
        QVERIFY(QDir().mkpath(path(in)));
        Watcher first;
        startWatch(first, in, out);
        if (QTest::currentTestFailed())
            return;
        Watcher second;
        expectRefusal(second, in, out,
                      QStringLiteral("Le dossier « %1 » est déjà surveillé par un autre mirale-render (processus %2) : "
                                     "une photo n'y sert qu'à une seule page.\n")
                          .arg(path(in))
                          .arg(first.process.processId()));
        if (QTest::currentTestFailed())
            return;
        const QRgb colours[] = {kRed, kGreen, kYellow, kMagenta};
        for (int i = 0; i < 4; ++i)
            writeFile(in + QStringLiteral("/%1.jpg").arg(i + 1), jpeg(colours[i]));
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(out).size() == 2, "two pages", 10000);
        checkPage(out + QStringLiteral("/page-0001.jpg"), kRed, kGreen);
        checkPage(out + QStringLiteral("/page-0002.jpg"), kYellow, kMagenta);

        writeFile(in + QStringLiteral("/5.jpg"), jpeg(kGreen));
        QTest::qWait(800); // taken for the next page
        first.process.kill();
        QVERIFY(first.process.waitForFinished(10000));

        Watcher third;
        startWatch(third, in, out);
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/6.jpg"), jpeg(kRed));
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(out).size() == 3, "the page left unfinished", 10000);
        checkPage(out + QStringLiteral("/page-0003.jpg"), kGreen, kRed);
        stopWatch(third);
        QCOMPARE(pagesIn(out).size(), 3);
    }

    // The watched folder removed and made again (or moved away and made
    // again): the run says so and takes the photos of the new one, whether
    // or not the system hands the new folder the old one's inode (ext4
    // does). Emptied in place, lock and all, it keeps its inode for sure:
    // to the run, that is a folder made again.
    void folderMadeAgain_data()
    {
        QTest::addColumn<QString>("how"); // "removed", "moved" or "emptied"
        QTest::addColumn<bool>("missingAWhile");
        QTest::newRow("removed and made again") << "removed" << false;
        QTest::newRow("moved away and made again") << "moved" << false;
        QTest::newRow("removed, made again later") << "removed" << true;
        QTest::newRow("emptied in place, the same inode") << "emptied" << false;
    }

    void folderMadeAgain()
    {
        QFETCH(QString, how);
        QFETCH(bool, missingAWhile);
        const QString base = QStringLiteral("again-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), '-');
        const QString in = base + QStringLiteral("/in");
        const QString out = base + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(path(in)));
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(path(in)).constData(), &before), 0);
        Watcher w;
        startWatch(w, in, out);
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/1.jpg"), jpeg(kRed)); // half a page
        QTest::qWait(800);
        if (how == QLatin1String("moved")) {
            QVERIFY(QDir().rename(path(in), path(base + QStringLiteral("/old"))));
        } else if (how == QLatin1String("removed")) {
            QVERIFY(QDir(path(in)).removeRecursively());
        } else {
            for (const QString &name : filesIn(in)) {
                const QString entry = path(in + QLatin1Char('/') + name);
                QVERIFY2(QFileInfo(entry).isDir() ? QDir(entry).removeRecursively() : QFile::remove(entry),
                         qPrintable(name));
            }
        }
        if (missingAWhile)
            QTRY_VERIFY2_WITH_TIMEOUT(w.says(QStringLiteral("Le dossier « %1 » a disparu").arg(path(in))),
                                      "the message that the folder is gone", 10000);
        QVERIFY(QDir().mkpath(path(in)));
        if (how == QLatin1String("emptied")) {
            struct stat after;
            QCOMPARE(::stat(QFile::encodeName(path(in)).constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(w.says(QStringLiteral("Le dossier « %1 » a été recréé : la surveillance reprend. "
                                                        "La page commencée (1 photo(s)) est abandonnée")
                                             .arg(path(in))),
                                  qPrintable(QStringLiteral("the message that the folder is back: ") + w.err), 10000);
        // The lock is taken again: a second run is refused.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(path(in + QStringLiteral("/.mirale-watch"))),
                                  "the lock taken again", 10000);
        Watcher second;
        expectRefusal(second, in, base + QStringLiteral("/out2"),
                      QStringLiteral("Le dossier « %1 » est déjà surveillé par un autre mirale-render").arg(path(in)));
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/2.jpg"), jpeg(kYellow));
        writeFile(in + QStringLiteral("/3.jpg"), jpeg(kMagenta));
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(out).size() == 1, "the page of the new folder", 10000);
        checkPage(out + QStringLiteral("/page-0001.jpg"), kYellow, kMagenta);
        // The photos are moved once their page is written.
        QTRY_COMPARE_WITH_TIMEOUT(filesIn(in + QStringLiteral("/done")),
                                  (QStringList{QStringLiteral("2.jpg"), QStringLiteral("3.jpg")}), 10000);
        if (how == QLatin1String("moved"))
            QVERIFY(QFileInfo::exists(path(base + QStringLiteral("/old/1.jpg"))));
        stopWatch(w);
    }

    // Only the lock file removed: the run takes the folder again, and the
    // photo of the page it had started, still there, is not lost.
    void lockRemoved()
    {
        const QString in = QStringLiteral("unlocked/in");
        const QString out = QStringLiteral("unlocked/out");
        QVERIFY(QDir().mkpath(path(in)));
        Watcher w;
        startWatch(w, in, out);
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/1.jpg"), jpeg(kRed)); // half a page
        QTest::qWait(800);
        QVERIFY(QFile::remove(path(in + QStringLiteral("/.mirale-watch"))));
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(path(in + QStringLiteral("/.mirale-watch"))),
                                  "the lock taken again", 10000);
        Watcher second;
        expectRefusal(second, in, QStringLiteral("unlocked/out2"),
                      QStringLiteral("Le dossier « %1 » est déjà surveillé par un autre mirale-render").arg(path(in)));
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/2.jpg"), jpeg(kYellow));
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(out).size() == 1, "the page", 10000);
        checkPage(out + QStringLiteral("/page-0001.jpg"), kRed, kYellow);
        stopWatch(w);
        QVERIFY2(!w.err.contains(QStringLiteral("abandonnée")), qPrintable(w.err));
    }

    // Done and refused folders must take photos, or photos used for a page
    // would stay and print again at the next start: such a run does not
    // start, and says why.
    void refusesFoldersThatCannotTakePhotos_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("done is a file") << "file"
                                        << "done"
                                        << "ce n'est pas un dossier";
        QTest::newRow("refused is a file") << "file"
                                           << "refused"
                                           << "ce n'est pas un dossier";
        QTest::newRow("done is a link to nowhere") << "dangling"
                                                   << "done"
                                                   << "dossier ou fichier introuvable";
        QTest::newRow("done on another disk") << "mount"
                                              << "done"
                                              << "il n'est pas sur le même disque que le dossier surveillé";
        QTest::newRow("refused read-only") << "read-only"
                                           << "refused"
                                           << "le disque est en lecture seule";
        QTest::newRow("watched folder read-only") << "read-only"
                                                  << ""
                                                  << "le disque est en lecture seule";
    }

    void refusesFoldersThatCannotTakePhotos()
    {
        QFETCH(QString, problem);
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        const QString base = QStringLiteral("unusable-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), '-');
        const QString in = base + QStringLiteral("/in");
        const QString target = folder.isEmpty() ? in : in + QLatin1Char('/') + folder;
        QVERIFY(QDir().mkpath(path(in)));
        bool mounted = false;
        if (problem == QLatin1String("file")) {
            writeFile(target, "not a folder");
        } else if (problem == QLatin1String("dangling")) {
            QVERIFY(QFile::link(path(base + QStringLiteral("/gone")), path(target)));
        } else {
            if (geteuid() != 0)
                QSKIP("Mounting a small file system needs root: run this test as root.");
            QVERIFY(QDir().mkpath(path(target)));
            if (!mount(path(target),
                       problem == QLatin1String("mount") ? QStringLiteral("size=64k") : QStringLiteral("size=64k,ro")))
                QSKIP("Cannot mount a tmpfs here: this row needs that.");
            mounted = true;
        }
        if (!folder.isEmpty()) {
            writeFile(in + QStringLiteral("/1.jpg"), jpeg(kRed));
            writeFile(in + QStringLiteral("/2.jpg"), jpeg(kGreen));
        }
        Watcher w;
        expectRefusal(w, in, base + QStringLiteral("/out"),
                      QStringLiteral("Le dossier « %1 » n'est pas utilisable : %2.\n").arg(path(target), reason));
        if (mounted)
            QVERIFY(runAs(QStringLiteral("umount"), {path(target)}));
        QVERIFY(pagesIn(base + QStringLiteral("/out")).isEmpty());
        if (!folder.isEmpty())
            QVERIFY(QFileInfo::exists(path(in + QStringLiteral("/1.jpg"))));
    }

    // The output folder on a full disk: the page fails, says so and is tried
    // again, a while later each time; the photos arriving meanwhile wait for
    // it. Once there is room, the pages come out in the order of their
    // photos, and nothing the failed tries wrote is left. The disk is full
    // either to the last byte or with some room left, so that the page
    // starts being written and runs out on the way.
    void retriesPageOnFullDisk_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no byte left") << qint64(0);
        QTest::newRow("fills part-way") << qint64(48 * 1024);
    }

    void retriesPageOnFullDisk()
    {
        QFETCH(qint64, room);
        if (geteuid() != 0)
            QSKIP("Mounting the small file system needs root: run this test as root.");
        const QString base = QStringLiteral("full-%1").arg(room);
        const QString in = base + QStringLiteral("/in");
        const QString out = base + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(path(in)));
        QVERIFY(QDir().mkpath(path(out)));
        if (!mount(path(out), QStringLiteral("size=2m")))
            QSKIP("Cannot mount a tmpfs here: this test needs that.");
        struct Unmount
        {
            QString where;
            ~Unmount() { runAs(QStringLiteral("umount"), {where}); }
        } unmount{path(out)};

        // Fills the disk, then gives back `room` bytes.
        const QString filler = path(out + QStringLiteral("/filler"));
        {
            QFile f(filler);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(64 * 1024, 'x');
            while (f.write(block) == block.size()) { }
            while (f.write("x", 1) == 1) { }
            QVERIFY(f.resize(f.size() - room));
        }

        Watcher w;
        startWatch(w, in, out, QStringLiteral("large.tm"));
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/1.jpg"), grainy(kRed, 800, 600));
        writeFile(in + QStringLiteral("/2.jpg"), grainy(kGreen, 800, 600));
        const QString failed =
            QStringLiteral("page-0001.jpg : Erreur d'écriture de l'image : disque plein. Nouvel essai dans %1 s.\n");
        QTRY_VERIFY2_WITH_TIMEOUT(w.says(failed.arg(1)), qPrintable(QStringLiteral("the first failure: ") + w.err),
                                  10000);
        writeFile(in + QStringLiteral("/3.jpg"), grainy(kYellow, 800, 600));
        writeFile(in + QStringLiteral("/4.jpg"), grainy(kMagenta, 800, 600));
        QTRY_VERIFY2_WITH_TIMEOUT(w.says(failed.arg(2)), qPrintable(QStringLiteral("the second failure: ") + w.err),
                                  10000);
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("filler")});

        QVERIFY(QFile::remove(filler));
        QTRY_VERIFY2_WITH_TIMEOUT(pagesIn(out).size() == 2, qPrintable(QStringLiteral("the pages: ") + w.err), 15000);
        stopWatch(w);
        checkPage(out + QStringLiteral("/page-0001.jpg"), kRed, kGreen);
        checkPage(out + QStringLiteral("/page-0002.jpg"), kYellow, kMagenta);
        QVERIFY2(QFileInfo(path(out + QStringLiteral("/page-0001.jpg"))).size() > 2 * room, "a page fits the room");
        QCOMPARE(filesIn(out), (QStringList{QStringLiteral("page-0001.jpg"), QStringLiteral("page-0002.jpg")}));
        QVERIFY(w.err.indexOf(QStringLiteral("page-0001.jpg écrite"))
                < w.err.indexOf(QStringLiteral("page-0002.jpg écrite")));
        QCOMPARE(filesIn(in + QStringLiteral("/done")).size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestWatch)
#include "tst_watch.moc"
