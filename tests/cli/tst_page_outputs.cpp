// SPDX-License-Identifier: MIT
// The pages of --cycle, --watch and --batch are written by renderPage and
// writePage, which refuse, whatever else checked before them, an output
// that is a file the run reads, one of the page's photos, or no regular file.
#include "cli/render_job.h"
#include "model/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace mirale;

class TestPageOutputs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *name : {"page.tm", "photo.jpg"}) {
            QFile f(path(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's own");
        }
        QVERIFY(QFile::link(path(QStringLiteral("photo.jpg")), path(QStringLiteral("photo-link.jpg"))));
        QCOMPARE(mkfifo(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        const QString kept = QStringLiteral(" : un fichier lu n'est jamais remplacé.");
        QTest::newRow("the template") << QStringLiteral("page.tm")
                                      << QStringLiteral("La sortie « {dir}/page.tm » est aussi le template") + kept;
        QTest::newRow("the page's photo through a link")
            << QStringLiteral("photo-link.jpg")
            << QStringLiteral("La sortie « {dir}/photo-link.jpg » est aussi la photo « {dir}/photo.jpg »") + kept;
        QTest::newRow("a pipe") << QStringLiteral("pipe.jpg")
                                << QStringLiteral("Impossible d'écrire le fichier « {dir}/pipe.jpg » : ce n'est pas un "
                                                  "fichier ordinaire (périphérique, tube...).");
    }

    void refused()
    {
        QFETCH(QString, output);
        QFETCH(QString, message);
        message.replace(QLatin1String("{dir}"), m_dir.path());
        PageBase base;
        base.inputs.add(path(QStringLiteral("page.tm")), QStringLiteral("le template"));
        std::vector<image> placed;
        placed.emplace_back(QImage(), TPoint(0, 0), TPoint(10, 10), path(QStringLiteral("photo.jpg")));
        for (const bool placedFirst : {false, true}) {
            try {
                if (placedFirst)
                    writePage(base, placed, path(output));
                else
                    renderPage(base, {QString(), path(QStringLiteral("photo.jpg"))}, path(output));
                QFAIL("written");
            } catch (const Error &e) {
                QCOMPARE(e.message(), message);
            }
        }
        QFile kept(path(QStringLiteral("photo.jpg")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the user's own"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }
};

QTEST_MAIN(TestPageOutputs)
#include "tst_page_outputs.moc"
