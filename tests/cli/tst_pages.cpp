// SPDX-License-Identifier: MIT
// mirale-render's runs of many pages, as real processes: a batch file with
// good and bad lines, pages started anew by --cycle, and the watched folder
// with photos arriving while it runs.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include <signal.h>

namespace {

struct Run
{
    int exitCode = -1;
    QString err;
};

// 600 x 400, blue lines 10 wide: three cells, in reading order the top-left
// one, the right half and the bottom-left one.
const QByteArray kTemplate = "600\r\n400\r\nclBlue\r\n10\r\n300\r\n\r\n0,200,300,200\r\nSL\r\n";
const QPoint kTopLeft(150, 100);
const QPoint kRight(450, 200);
const QPoint kBottomLeft(150, 300);

const QRgb kRed = qRgb(230, 20, 20);
const QRgb kGreen = qRgb(20, 200, 20);
const QRgb kYellow = qRgb(240, 230, 10);
const QRgb kMagenta = qRgb(230, 0, 230);
const QRgb kWhite = qRgb(255, 255, 255);

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40
        && std::abs(qBlue(a) - qBlue(b)) <= 40;
}

QString program() { return qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"); }

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path(name)).path()));
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    QByteArray jpeg(QRgb colour) const
    {
        QImage im(64, 48, QImage::Format_RGB32);
        im.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        im.save(&buffer, "JPG", 95);
        return bytes;
    }

    Run render(QStringList args) const
    {
        for (QString &a : args)
            a.replace(QLatin1String("{dir}"), m_dir.path());
        QProcess p;
        p.start(program(), args);
        Run r;
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
            r.err = QStringLiteral("did not finish normally: ") + p.errorString();
            return r;
        }
        r.exitCode = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The colours at the three cells of the page `name`, checked against `expected`.
    void checkPage(const QString &name, const QList<QRgb> &expected)
    {
        const QImage page(path(name));
        QVERIFY2(!page.isNull(), qPrintable(name));
        QCOMPARE(page.size(), QSize(600, 400));
        const QPoint at[] = {kTopLeft, kRight, kBottomLeft};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(page.pixel(at[i]), expected[i]), qPrintable(QStringLiteral("%1, cell %2").arg(name).arg(i)));
    }

    QStringList filesIn(const QString &folder) const
    {
        return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(program()).isExecutable(), "mirale-render is not built");
        writeFile(QStringLiteral("page.tm"), kTemplate);
        writeFile(QStringLiteral("red.jpg"), jpeg(kRed));
        writeFile(QStringLiteral("green.jpg"), jpeg(kGreen));
        writeFile(QStringLiteral("yellow.jpg"), jpeg(kYellow));
        writeFile(QStringLiteral("magenta.jpg"), jpeg(kMagenta));
    }

    // Every line is a page of its own; a bad line is reported with its number
    // and the others are still written. The --photo request is on every page,
    // so two cells are left to each line.
    void batchRendersGoodLinesAndReportsBadOnes()
    {
        writeFile(QStringLiteral("jobs/jobs.csv"),
                  "sortie,photo 1,photo 2\r\n"
                  "out/good.jpg,../red.jpg,../green.jpg\r\n"
                  "\"out/with, comma.jpg\",,../green.jpg\r\n"
                  "\r\n"
                  "out/missing.jpg,../red.jpg,../gone.jpg\r\n"
                  "out/too-many.jpg,../red.jpg,../red.jpg,../red.jpg\r\n"
                  "out/only-one.jpg,../yellow.jpg\r\n"
                  "\"out/unclosed.jpg,../red.jpg\r\n");
        QVERIFY(QDir().mkpath(path(QStringLiteral("jobs/out"))));
        const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                              QStringLiteral("450,200={dir}/magenta.jpg"), QStringLiteral("--batch"),
                              QStringLiteral("{dir}/jobs/jobs.csv"), QStringLiteral("--min-dpi"),
                              QStringLiteral("1")}); // colour patches: no resolution warnings
        QCOMPARE(r.exitCode, 1);
        const QString dir = m_dir.path();
        for (const QString &expected :
             {QStringLiteral("ligne 5 : %1/gone.jpg : ").arg(dir),
              QStringLiteral("ligne 6 : Trop de photos : 3 photos pour 2 cases libres.\n"),
              QStringLiteral("ligne 8 : guillemets non fermés\n"),
              // Rendered, with the cell of an empty field or of a missing photo left as it is.
              QStringLiteral("ligne 3 : 1 case reste vide.\n"), QStringLiteral("ligne 7 : 1 case reste vide.\n"),
              QStringLiteral("3 ligne(s) sur 6 de « %1/jobs/jobs.csv » n'ont pas été rendues.\n").arg(dir)})
            QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 6); // no progress line: stderr is no terminal
        QCOMPARE(filesIn(QStringLiteral("jobs/out")),
                 (QStringList{QStringLiteral("good.jpg"), QStringLiteral("only-one.jpg"),
                              QStringLiteral("with, comma.jpg")}));
        checkPage(QStringLiteral("jobs/out/good.jpg"), {kRed, kMagenta, kGreen});
        checkPage(QStringLiteral("jobs/out/with, comma.jpg"), {kWhite, kMagenta, kGreen});
        checkPage(QStringLiteral("jobs/out/only-one.jpg"), {kYellow, kMagenta, kWhite});
    }

    void batchFileMissing()
    {
        const Run r =
            render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--batch"), QStringLiteral("{dir}/none.csv")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Impossible de lire le fichier « %1/none.csv » : ").arg(m_dir.path())),
                 qPrintable(r.err));
    }

    // A page each time the three cells are full, numbered on from the pages
    // already in the folder; the last one keeps the cells it has no photo
    // for as they are, and says how many.
    void cycleStartsNewPages_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<QString>("note");
        QTest::newRow("last page one short") << 5 << "page-0009.jpg : 1 case reste vide.\n";
        QTest::newRow("last page two short") << 4 << "page-0009.jpg : 2 cases restent vides.\n";
        QTest::newRow("pages full") << 6 << "";
    }

    void cycleStartsNewPages()
    {
        QFETCH(int, photos);
        QFETCH(QString, note);
        const QString out = QStringLiteral("cycle-%1").arg(photos);
        writeFile(out + QStringLiteral("/page-0007.jpg"), "an earlier page");
        const QStringList colours = {QStringLiteral("red"),     QStringLiteral("green"), QStringLiteral("yellow"),
                                     QStringLiteral("magenta"), QStringLiteral("red"),   QStringLiteral("green")};
        QStringList args = {QStringLiteral("{dir}/page.tm"), QStringLiteral("--fill")};
        for (int i = 0; i < photos; ++i)
            args << QStringLiteral("{dir}/%1.jpg").arg(colours[i]);
        // Colour patches: no resolution warnings.
        const Run r =
            render(args
                   + QStringList{QStringLiteral("--cycle"), QStringLiteral("--out-dir"), QStringLiteral("{dir}/") + out,
                                 QStringLiteral("--min-dpi"), QStringLiteral("1")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.err, note);
        QCOMPARE(filesIn(out),
                 (QStringList{QStringLiteral("page-0007.jpg"), QStringLiteral("page-0008.jpg"),
                              QStringLiteral("page-0009.jpg")}));
        checkPage(out + QStringLiteral("/page-0008.jpg"), {kRed, kGreen, kYellow});
        const QList<QRgb> last[] = {{kMagenta, kWhite, kWhite}, {kMagenta, kRed, kWhite}, {kMagenta, kRed, kGreen}};
        checkPage(out + QStringLiteral("/page-0009.jpg"), last[photos - 4]);
    }

    // Whatever holds a page's name keeps it: a link to nowhere is never
    // written through, a folder never written over; the pages take the next
    // free numbers.
    void cycleNeverReplacesAnything_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("link to nowhere") << true;
        QTest::newRow("folder") << false;
    }

    void cycleNeverReplacesAnything()
    {
        QFETCH(bool, link);
        const QString out = link ? QStringLiteral("taken-link") : QStringLiteral("taken-folder");
        writeFile(out + QStringLiteral("/page-0007.jpg"), "an earlier page");
        QVERIFY(QDir().mkpath(path(out + QStringLiteral("/elsewhere"))));
        if (link)
            QVERIFY(QFile::link(path(out + QStringLiteral("/elsewhere/x.jpg")),
                                path(out + QStringLiteral("/page-0008.jpg"))));
        else
            QVERIFY(QDir().mkpath(path(out + QStringLiteral("/page-0008.jpg"))));
        const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--fill"),
                              QStringLiteral("{dir}/red.jpg"), QStringLiteral("{dir}/green.jpg"),
                              QStringLiteral("{dir}/yellow.jpg"), QStringLiteral("{dir}/magenta.jpg"),
                              QStringLiteral("{dir}/red.jpg"), QStringLiteral("{dir}/green.jpg"),
                              QStringLiteral("--cycle"), QStringLiteral("--out-dir"), QStringLiteral("{dir}/") + out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(filesIn(out + QStringLiteral("/elsewhere")), QStringList());
        checkPage(out + QStringLiteral("/page-0009.jpg"), {kRed, kGreen, kYellow});
        checkPage(out + QStringLiteral("/page-0010.jpg"), {kMagenta, kRed, kGreen});
        QCOMPARE(QFileInfo(path(out + QStringLiteral("/page-0008.jpg"))).isSymLink(), link);
    }

    // Two runs at once into one folder: every page of both is kept, under a
    // name of its own, and no temporary file is left behind. Camera-sized
    // photos, so that the runs overlap.
    void twoCyclesIntoOneFolder()
    {
        QStringList args = {path(QStringLiteral("page.tm")), QStringLiteral("--fill")};
        for (int i = 0; i < 12; ++i)
            args << QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_1.jpg");
        args << QStringLiteral("--cycle") << QStringLiteral("--out-dir") << path(QStringLiteral("together"))
             << QStringLiteral("--min-dpi") << QStringLiteral("1");
        QProcess first;
        QProcess second;
        first.start(program(), args);
        second.start(program(), args);
        for (QProcess *p : {&first, &second}) {
            QVERIFY2(p->waitForFinished(60000), "a run did not end");
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        QStringList expected;
        for (int n = 1; n <= 8; ++n)
            expected << QStringLiteral("page-%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
        QCOMPARE(QDir(path(QStringLiteral("together")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 expected);
        for (const QString &name : expected)
            QCOMPARE(QImage(path(QStringLiteral("together/") + name)).size(), QSize(600, 400));
    }

    // Page numbers go past 32 bits; at the last one, the next page is
    // refused with a message rather than given a number that wraps around.
    void cyclePageNumbersAtTheirEnd_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("message");
        const QString noneLeft = QStringLiteral("Plus aucun numéro de page libre dans « %1 » : « %2 » porte le dernier "
                                                "numéro permis (999999999999999999) ou un plus grand.");
        QTest::newRow("past 32 bits") << "page-2147483647.jpg"
                                      << QStringList{QStringLiteral("page-2147483648.jpg"),
                                                     QStringLiteral("page-2147483649.jpg")}
                                      << QString();
        QTest::newRow("one number left") << "page-999999999999999998.jpg"
                                         << QStringList{QStringLiteral("page-999999999999999999.jpg")}
                                         << noneLeft.arg(QStringLiteral("{out}"),
                                                         QStringLiteral("page-999999999999999999.jpg"));
        QTest::newRow("last number taken")
            << "page-999999999999999999.jpg" << QStringList()
            << noneLeft.arg(QStringLiteral("{out}"), QStringLiteral("page-999999999999999999.jpg"));
        QTest::newRow("beyond 64 bits") << "page-99999999999999999999999.jpg" << QStringList()
                                        << noneLeft.arg(QStringLiteral("{out}"),
                                                        QStringLiteral("page-99999999999999999999999.jpg"));
    }

    void cyclePageNumbersAtTheirEnd()
    {
        QFETCH(QString, earlier);
        QFETCH(QStringList, written);
        QFETCH(QString, message);
        const QString out = QStringLiteral("numbers-") + QString::number(qHash(earlier));
        writeFile(out + QLatin1Char('/') + earlier, "an earlier page");
        const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--fill"),
                              QStringLiteral("{dir}/red.jpg"), QStringLiteral("{dir}/green.jpg"),
                              QStringLiteral("{dir}/yellow.jpg"), QStringLiteral("{dir}/magenta.jpg"),
                              QStringLiteral("--cycle"), QStringLiteral("--out-dir"), QStringLiteral("{dir}/") + out});
        QCOMPARE(r.exitCode, message.isEmpty() ? 0 : 1);
        QVERIFY2(r.err.contains(message.replace(QStringLiteral("{out}"), path(out))), qPrintable(r.err));
        QCOMPARE(filesIn(out), QStringList{earlier} + written);
    }

    // The watched folder through two runs: photos left from before are
    // taken first, by name; a broken photo is moved aside and its cell goes
    // to the next one; a half-written photo is waited for; the page numbers
    // go on from those in the output folder, also after a restart, which
    // takes up the photo of the page left unfinished. Every wait is bounded.
    void watchedFolder()
    {
        const QString in = QStringLiteral("watch/in");
        writeFile(QStringLiteral("watch/out/page-0004.jpg"), "an earlier page");
        writeFile(in + QStringLiteral("/b.jpg"), jpeg(kGreen));
        writeFile(in + QStringLiteral("/a.jpg"), jpeg(kRed));

        QProcess first;
        startWatch(first);
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/broken.jpg"), "no photo at all");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(in + QStringLiteral("/refused/broken.jpg"))), 10000);
        const QByteArray yellow = jpeg(kYellow);
        writeFile(in + QStringLiteral("/c.jpg"), yellow.left(yellow.size() / 2));
        QTest::qWait(1200); // well past the time a file's size must stay the same
        QCOMPARE(filesIn(QStringLiteral("watch/out")), QStringList{QStringLiteral("page-0004.jpg")});
        QVERIFY(QFileInfo::exists(path(in + QStringLiteral("/c.jpg"))));
        {
            QFile c(path(in + QStringLiteral("/c.jpg")));
            QVERIFY(c.open(QIODevice::Append));
            c.write(yellow.mid(yellow.size() / 2));
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(QStringLiteral("watch/out/page-0005.jpg"))), 10000);
        checkPage(QStringLiteral("watch/out/page-0005.jpg"), {kRed, kGreen, kYellow});
        // The photos are moved once their page is written.
        QTRY_COMPARE_WITH_TIMEOUT(
            filesIn(in + QStringLiteral("/done")),
            (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}), 10000);
        QCOMPARE(filesIn(in), QStringList{QStringLiteral(".mirale-watch")}); // the lock of the run

        writeFile(in + QStringLiteral("/d.jpg"), jpeg(kMagenta));
        QTest::qWait(800);
        QString err = stopWatch(first);
        QVERIFY2(
            err.contains(
                QStringLiteral("Photo refusée (déplacée dans refused) : %1/%2/broken.jpg : ").arg(m_dir.path(), in)),
            qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("page-0005.jpg écrite ")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral(" s après sa dernière photo : a.jpg, b.jpg, c.jpg\n")), qPrintable(err));
        QVERIFY(QFileInfo::exists(path(in + QStringLiteral("/d.jpg")))); // its page was not full

        QProcess second;
        startWatch(second);
        if (QTest::currentTestFailed())
            return;
        writeFile(in + QStringLiteral("/e.jpg"), jpeg(kRed));
        writeFile(in + QStringLiteral("/f.jpg"), jpeg(kGreen));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(QStringLiteral("watch/out/page-0006.jpg"))), 10000);
        checkPage(QStringLiteral("watch/out/page-0006.jpg"), {kMagenta, kRed, kGreen});
        err = stopWatch(second);
        QVERIFY2(err.contains(QStringLiteral("prochaine page page-0006.jpg")), qPrintable(err));
        QCOMPARE(filesIn(QStringLiteral("watch/out")),
                 (QStringList{QStringLiteral("page-0004.jpg"), QStringLiteral("page-0005.jpg"),
                              QStringLiteral("page-0006.jpg")}));
        QCOMPARE(filesIn(in + QStringLiteral("/done")).size(), 6);
    }

private:
    void startWatch(QProcess &p)
    {
        p.start(program(),
                {path(QStringLiteral("page.tm")), QStringLiteral("--watch"), path(QStringLiteral("watch/in")),
                 QStringLiteral("--out-dir"), path(QStringLiteral("watch/out"))});
        p.setReadChannel(QProcess::StandardError);
        QVERIFY(p.waitForStarted(10000));
        // Watching once it says so.
        QTRY_VERIFY_WITH_TIMEOUT(p.bytesAvailable() > 0 || p.state() != QProcess::Running, 10000);
        QCOMPARE(p.state(), QProcess::Running);
    }

    // Ctrl+C: the run ends by itself, with status 0. Returns what it said.
    QString stopWatch(QProcess &p)
    {
        ::kill(pid_t(p.processId()), SIGINT);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return QStringLiteral("did not stop");
        }
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("ended with %1: %2").arg(p.exitCode()).arg(err);
        return err;
    }
};

QTEST_GUILESS_MAIN(TestPages)
#include "tst_pages.moc"
