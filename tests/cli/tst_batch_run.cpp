// SPDX-License-Identifier: MIT
// mirale-render --batch under attack, as a real process: jobs files that are
// no files, too large, or whose lines are too wide; lines whose outputs would
// replace the run's inputs or each other; a package made for another
// template.
#include "io/package.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace mirale;

namespace {

struct Run
{
    int exitCode = -1;
    QString err;
};

// 600 x 400: three cells, in reading order the top-left one, the right half
// and the bottom-left one.
const QByteArray kTemplate = "600\r\n400\r\nclBlue\r\n10\r\n300\r\n\r\n0,200,300,200\r\nSL\r\n";

QString program() { return qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"); }

} // namespace

class TestBatchRun : public QObject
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

    void writePhoto(const QString &name, QRgb colour)
    {
        QImage im(64, 48, QImage::Format_RGB32);
        im.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(im.save(&buffer, "JPG", 95));
        writeFile(name, bytes);
    }

    // A run that must end by itself within `seconds`: a jobs file that is no
    // file is refused at once, never read to its end or waited on.
    Run render(QStringList args, int seconds = 120) const
    {
        for (QString &a : args)
            a.replace(QLatin1String("{dir}"), m_dir.path());
        // Colour patches, not photos: their print resolution is not the point.
        args << QStringLiteral("--min-dpi=1");
        QProcess p;
        p.start(program(), args);
        Run r;
        if (!p.waitForFinished(seconds * 1000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            p.waitForFinished(5000);
            r.err = QStringLiteral("did not finish within %1 s: ").arg(seconds) + p.errorString();
            return r;
        }
        r.exitCode = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Every file under the test folder (links left out) with a digest of its bytes.
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (it.fileInfo().isSymLink())
                continue;
            QFile f(file);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            out << file.mid(m_dir.path().size() + 1) + QLatin1Char(' ')
                    + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
        }
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(program()).isExecutable(), "mirale-render is not built");
        writeFile(QStringLiteral("page.tm"), kTemplate);
        writePhoto(QStringLiteral("photos/red.jpg"), qRgb(230, 20, 20));
        writePhoto(QStringLiteral("photos/green.jpg"), qRgb(20, 200, 20));
        writePhoto(QStringLiteral("photos/yellow.jpg"), qRgb(240, 230, 10));
        QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
        QVERIFY(QFile::link(path(QStringLiteral("out")), path(QStringLiteral("outlink"))));
        QVERIFY(QFile::link(path(QStringLiteral("out/linked.jpg")), path(QStringLiteral("alias.jpg"))));
        QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("photos/green.jpg"))).constData(),
                        QFile::encodeName(path(QStringLiteral("photos/hard.jpg"))).constData()),
                 0);
        QCOMPARE(mkfifo(QFile::encodeName(path(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    }

    // Each line whose output is a file the run reads, or a file another line
    // writes, is refused with its number and both names; the inputs stay as
    // they were, and the good line is written.
    void outputsNeverReplaceInputs()
    {
        writeFile(QStringLiteral("jobs.csv"),
                  "sortie,photo 1,photo 2\n"
                  "out/good.jpg,photos/red.jpg\n"
                  "photos/red.jpg,photos/red.jpg\n"
                  "jobs.csv,photos/red.jpg\n"
                  "page.tm,photos/red.jpg\n"
                  "photos/../photos/yellow.jpg,photos/yellow.jpg\n"
                  "photos/hard.jpg,photos/red.jpg\n"
                  "out/linked.jpg,photos/red.jpg\n"
                  "outlink/linked.jpg,photos/red.jpg\n"
                  "alias.jpg,photos/red.jpg\n"
                  "pipe.csv,photos/red.jpg\n"
                  "photos/frame.jpg,photos/red.jpg\n");
        writePhoto(QStringLiteral("photos/frame.jpg"), qRgb(200, 10, 200));
        QByteArray nul("\"out/cut.jpg\0.jpg\",photos/red.jpg\n", 34);
        QFile jobs(path(QStringLiteral("jobs.csv")));
        QVERIFY(jobs.open(QIODevice::Append));
        QCOMPARE(jobs.write(nul), nul.size());
        jobs.close();
        const QStringList before = files();

        const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                              QStringLiteral("450,200={dir}/photos/green.jpg"), QStringLiteral("--overlay"),
                              QStringLiteral("{dir}/photos/frame.jpg"), QStringLiteral("--batch"),
                              QStringLiteral("{dir}/jobs.csv")});
        QCOMPARE(r.exitCode, 1);
        const QString d = m_dir.path();
        const QString kept = QStringLiteral(" : un fichier lu n'est jamais remplacé.\n");
        for (const QString &expected :
             {QStringLiteral("ligne 3 : La sortie « %1/photos/red.jpg » est aussi la photo « %1/photos/red.jpg » de "
                             "la ligne 2")
                      .arg(d)
                  + kept,
              QStringLiteral("ligne 4 : La sortie « %1/jobs.csv » est aussi le fichier de travaux « %1/jobs.csv »")
                      .arg(d)
                  + kept,
              QStringLiteral("ligne 5 : La sortie « %1/page.tm » est aussi le template « %1/page.tm »").arg(d) + kept,
              QStringLiteral("ligne 6 : La sortie « %1/photos/yellow.jpg » est aussi la photo « %1/photos/yellow.jpg »"
                             " de la ligne 6")
                      .arg(d)
                  + kept,
              QStringLiteral("ligne 7 : La sortie « %1/photos/hard.jpg » est aussi la photo « %1/photos/green.jpg »")
                      .arg(d)
                  + kept,
              QStringLiteral("ligne 9 : image « %1/outlink/linked.jpg » déjà écrite par la ligne 8\n").arg(d),
              QStringLiteral("ligne 10 : image « %1/alias.jpg » déjà écrite par la ligne 8\n").arg(d),
              QStringLiteral("ligne 11 : Impossible d'écrire le fichier « %1/pipe.csv » : ce n'est pas un fichier "
                             "ordinaire (périphérique, tube...).\n")
                  .arg(d),
              QStringLiteral("ligne 12 : La sortie « %1/photos/frame.jpg » est aussi l'image de décor « "
                             "%1/photos/frame.jpg »")
                      .arg(d)
                  + kept,
              QStringLiteral("ligne 13 : nom de fichier avec un caractère de contrôle : « out/cut.jpg\\x00.jpg »\n"),
              QStringLiteral("10 ligne(s) sur 12 de « %1/jobs.csv » n'ont pas été rendues.\n").arg(d)})
            QVERIFY2(r.err.contains(expected), qPrintable(expected + QStringLiteral("\nnot in\n") + r.err));
        QStringList after = before;
        after << QStringLiteral("out/good.jpg") << QStringLiteral("out/linked.jpg");
        QStringList written = files();
        for (QString &file : written)
            if (file.startsWith(QLatin1String("out/")))
                file = file.section(QLatin1Char(' '), 0, 0);
        after.sort();
        QCOMPARE(written, after);
    }

    // The jobs file is read only if it is a regular file within its bound.
    void jobsFileThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QString>("message");
        QTest::newRow("endless device") << QStringLiteral("/dev/zero")
                                        << QStringLiteral("Impossible de lire le fichier « /dev/zero » : ce n'est pas "
                                                          "un fichier ordinaire (périphérique, tube...).\n");
        QTest::newRow("pipe without a writer")
            << QStringLiteral("{dir}/pipe.csv")
            << QStringLiteral("Impossible de lire le fichier « {dir}/pipe.csv » : ce n'est pas un fichier ordinaire "
                              "(périphérique, tube...).\n");
        QTest::newRow("folder") << QStringLiteral("{dir}/out")
                                << QStringLiteral("Impossible de lire le fichier « {dir}/out » : ");
        // Sparse: its size alone refuses it.
        QTest::newRow("beyond 64 MiB") << QStringLiteral("{dir}/huge.csv")
                                       << QStringLiteral("Le fichier de travaux « {dir}/huge.csv » dépasse 64 Mio : "
                                                         "coupez-le en plusieurs fichiers, chacun rendu par son propre "
                                                         "--batch.\n");
    }

    void jobsFileThatCannotBeRead()
    {
        QFETCH(QString, jobs);
        QFETCH(QString, message);
        QFile huge(path(QStringLiteral("huge.csv")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize((qint64(64) << 20) + 1));
        huge.close();
        const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--batch"), jobs}, 20);
        QFile::remove(path(QStringLiteral("huge.csv")));
        QCOMPARE(r.exitCode, 1);
        message.replace(QLatin1String("{dir}"), m_dir.path());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // Lines of ten thousand fields are each refused for their photos beyond
    // the free cells, without their fields becoming paths; the narrow line
    // among them is written.
    void linesWiderThanTheCells()
    {
        QByteArray text = "sortie,photo 1,photo 2,photo 3\n";
        const QByteArray wide = QByteArray(",photos/red.jpg").repeated(10000) + '\n';
        for (int i = 0; i < 20; ++i)
            text += "out/wide" + QByteArray::number(i) + ".jpg" + wide;
        text += "out/narrow.jpg,photos/red.jpg,,photos/yellow.jpg\n";
        writeFile(QStringLiteral("wide.csv"), text);
        const Run r =
            render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--batch"), QStringLiteral("{dir}/wide.csv")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count(QStringLiteral(" : Trop de photos : 10000 photos pour 3 cases libres.\n")), 20);
        QVERIFY2(r.err.contains(QStringLiteral("ligne 21 : Trop de photos")), qPrintable(r.err));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("out/narrow.jpg"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/wide0.jpg"))));
    }

    // A line whose photos leave free cells empty says how many, in the
    // words of a cycle's last page, and is rendered all the same; a full
    // line, or one refused, says nothing of its cells.
    void emptyCellsAreTold_data()
    {
        QTest::addColumn<QByteArray>("line"); // after the output's field
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("every cell filled")
            << QByteArray(",photos/red.jpg,photos/green.jpg,photos/yellow.jpg") << QStringList() << QString() << 0;
        QTest::newRow("one cell left") << QByteArray(",photos/red.jpg,photos/green.jpg") << QStringList()
                                       << QStringLiteral("ligne 2 : 1 case reste vide.\n") << 0;
        QTest::newRow("an empty field leaves its cell")
            << QByteArray(",photos/red.jpg,,photos/yellow.jpg") << QStringList()
            << QStringLiteral("ligne 2 : 1 case reste vide.\n") << 0;
        QTest::newRow("two cells left") << QByteArray(",photos/red.jpg") << QStringList()
                                        << QStringLiteral("ligne 2 : 2 cases restent vides.\n") << 0;
        QTest::newRow("no photo at all") << QByteArray() << QStringList()
                                         << QStringLiteral("ligne 2 : 3 cases restent vides.\n") << 0;
        QTest::newRow("a photo of the run's own takes a cell")
            << QByteArray(",photos/red.jpg")
            << QStringList{QStringLiteral("--photo"), QStringLiteral("450,200={dir}/photos/green.jpg")}
            << QStringLiteral("ligne 2 : 1 case reste vide.\n") << 0;
        QTest::newRow("on a sheet") << QByteArray(",photos/red.jpg")
                                    << QStringList{QStringLiteral("--sheet=1300x500"), QStringLiteral("--copies=2")}
                                    << QStringLiteral("ligne 2 : 2 cases restent vides.\n") << 0;
        QTest::newRow("a line refused says nothing of its cells")
            << QByteArray(",photos/gone.jpg") << QStringList() << QStringLiteral("ligne 2 : %1/photos/gone.jpg : ")
            << 1;
    }

    void emptyCellsAreTold()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, options);
        QFETCH(QString, note);
        QFETCH(int, exitCode);
        QFile::remove(path(QStringLiteral("out/empty-cells.jpg")));
        writeFile(QStringLiteral("empty-cells.csv"),
                  "sortie,photo 1,photo 2,photo 3\nout/empty-cells.jpg" + line + '\n');
        const Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("--batch"),
                                         QStringLiteral("{dir}/empty-cells.csv")}
                             + options);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("out/empty-cells.jpg"))), exitCode == 0);
        if (exitCode == 0) {
            QCOMPARE(r.err, note);
        } else {
            QVERIFY2(r.err.startsWith(note.arg(m_dir.path())), qPrintable(r.err));
            QVERIFY2(!r.err.contains(QStringLiteral("vide")), qPrintable(r.err));
        }
    }

    // A package made for another template stops the batch before any page;
    // with --force-package the pages are written.
    void packageOfAnotherTemplate()
    {
        QImage magenta(601, 201, QImage::Format_RGB32);
        magenta.fill(qRgb(230, 0, 230));
        exportPackage({image(magenta, {0, 0}, {600, 200})}, path(QStringLiteral("work")),
                      path(QStringLiteral("other.me")));
        writeFile(QStringLiteral("forced.csv"), "sortie,photo\nout/forced.jpg,photos/red.jpg\n");
        const QStringList args = {QStringLiteral("{dir}/page.tm"), QStringLiteral("--package"),
                                  QStringLiteral("{dir}/other.me"), QStringLiteral("--batch"),
                                  QStringLiteral("{dir}/forced.csv")};
        Run r = render(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(
            r.err.contains(QStringLiteral("Erreur à l'import !\nLe fichier modifiable « %1 » n'a pas été fait pour "
                                          "ce template : sa photo ne correspond à aucune case de ce template")
                               .arg(path(QStringLiteral("other.me")))),
            qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/forced.jpg"))));
        r = render(args + QStringList{QStringLiteral("--force-package")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("out/forced.jpg"))));
    }
};

QTEST_GUILESS_MAIN(TestBatchRun)
#include "tst_batch_run.moc"
