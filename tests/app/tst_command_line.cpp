// SPDX-License-Identifier: MIT
// What `mirale` makes of its arguments, and what the program itself answers
// for those that need no window.
#include "app/command_line.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace mirale;
using Kind = LaunchRequest::Kind;

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("problem");
        QTest::newRow("nothing: the launcher") << QStringList{} << int(Kind::Launcher) << QString() << QString();
        QTest::newRow("a template") << QStringList{"albums/mariage.tm"} << int(Kind::Template) << "albums/mariage.tm"
                                    << QString();
        QTest::newRow("suffix in capitals")
            << QStringList{"MARIAGE.TM"} << int(Kind::Template) << "MARIAGE.TM" << QString();
        QTest::newRow("a package") << QStringList{"photos.me"} << int(Kind::Package) << "photos.me" << QString();
        QTest::newRow("a project") << QStringList{"job.Mirale"} << int(Kind::Project) << "job.Mirale" << QString();
        QTest::newRow("a dashed name after --")
            << QStringList{"--", "-x.tm"} << int(Kind::Template) << "-x.tm" << QString();
        QTest::newRow("help wins over a file")
            << QStringList{"a.tm", "--help"} << int(Kind::Help) << QString() << QString();
        QTest::newRow("-h") << QStringList{"-h"} << int(Kind::Help) << QString() << QString();
        QTest::newRow("--version") << QStringList{"--version"} << int(Kind::Version) << QString() << QString();
        QTest::newRow("unknown option") << QStringList{"--plein-ecran"} << int(Kind::Usage) << QString()
                                        << QStringLiteral("Option inconnue : « --plein-ecran ».");
        QTest::newRow("a photo") << QStringList{"IMG_0001.jpg"} << int(Kind::Usage) << QString()
                                 << QStringLiteral(
                                        "« IMG_0001.jpg » n'est ni un template (.tm), ni un fichier modifiable (.me), "
                                        "ni un projet (.mirale).");
        QTest::newRow("two files") << QStringList{"a.tm", "b.me"} << int(Kind::Usage) << QString()
                                   << QStringLiteral("Un seul fichier à la fois.");
    }
    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, problem);
        const LaunchRequest request = parseCommandLine(arguments);
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.path, path);
        QCOMPARE(request.problem, problem);
    }

    // Qt's options are Qt's: they neither count as a file nor as unknown.
    void qtOptionsAreLeftToQt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        // Both options take the next argument as their value, so four of the five entries go and
        // only a.tm is left.
        QTest::newRow("with their value")
            << QStringList{"-platform", "offscreen", "a.tm", "-style", "Fusion"} << QStringList{"a.tm"};
        // With the value attached by "=", one entry goes and the next must not be swallowed as a
        // value.
        QTest::newRow("value after =, two dashes")
            << QStringList{"--platform=offscreen", "a.me"} << QStringList{"a.me"};
        // A flag has no value: taking the argument after it as one would lose a.tm.
        QTest::newRow("flags") << QStringList{"-reverse", "a.tm"} << QStringList{"a.tm"};
        // The separator is kept as well, since parseCommandLine() needs it to read "-style" as a
        // file.
        QTest::newRow("a file named like an option, after --")
            << QStringList{"--", "-style"} << QStringList{"--", "-style"};
        // An option that neither side knows must pass through, or the parser could not report it.
        QTest::newRow("ours stay") << QStringList{"--help", "--bogus"} << QStringList{"--help", "--bogus"};
    }
    void qtOptionsAreLeftToQt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QCOMPARE(withoutQtOptions(arguments), kept);
    }

    // The program answers these without opening a window: no display needed.
    void programAnswersWithoutWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0
                                << "FICHIER.me     demande le template à remplir, puis importe" << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "mirale " MIRALE_VERSION << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                        << "mirale : Option inconnue : « --bogus ».\nUsage : mirale [FICHIER.tm | "
                                           "FICHIER.me | FICHIER.mirale]";
        QTest::newRow("not a template") << QStringList{"-platform", "offscreen", "photo.jpg"} << 2 << QString()
                                        << "ni un projet (.mirale).\nUsage : mirale";
    }
    void programAnswersWithoutWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QString program = qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display at all: a window would fail to start.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
    }
};

// The test itself needs no display either: it makes a core application only, and the program runs
// in its own process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
