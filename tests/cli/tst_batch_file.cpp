// SPDX-License-Identifier: MIT
// The --batch file: the CSV reader on quoting, line ends and broken records,
// the pages it gives, bounded by the template's cells, and the outputs
// compared by the files they name.
#include "cli/batch_file.h"
#include "io/file_identity.h"
#include "model/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace mirale;

namespace {

// "LINE:field|field" for a record, "LINE!error" for a broken one, joined by " ; ".
QString show(const std::vector<CsvRecord> &records)
{
    // A record with an error shows that error and its line but none of its fields. The field count
    // stays visible in the bars between fields, so a dropped or extra empty field changes the
    // string.
    QStringList out;
    for (const CsvRecord &r : records)
        out << (r.error.isEmpty() ? QStringLiteral("%1:%2").arg(r.line).arg(r.fields.join(QLatin1Char('|')))
                                  : QStringLiteral("%1!%2").arg(r.line).arg(r.error));
    return out.join(QStringLiteral(" ; "));
}

} // namespace

class TestBatchFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csv_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain fields") << QByteArray("a,b,c\n") << "1:a|b|c";
        QTest::newRow("comma inside quotes") << QByteArray("\"a,b\",c\n") << "1:a,b|c";
        QTest::newRow("doubled quote") << QByteArray("\"dit \"\"oui\"\"\",x\n") << "1:dit \"oui\"|x";
        QTest::newRow("quoted empty field") << QByteArray("\"\",x\n") << "1:|x";
        QTest::newRow("line end inside quotes: the record keeps its first line")
            << QByteArray("h\n\"a\nb\",c\nd\n") << "1:h ; 2:a\nb|c ; 4:d";
        QTest::newRow("CRLF line ends") << QByteArray("a,b\r\nc\r\n") << "1:a|b ; 2:c";
        QTest::newRow("lone CR belongs to the field") << QByteArray("a\rb\n") << "1:a\rb";
        // Three commas make four fields, the last one empty, hence the two bars at the end.
        QTest::newRow("empty fields") << QByteArray(",a,,\n") << "1:|a||";
        QTest::newRow("last line without its end") << QByteArray("a\nb,c") << "1:a ; 2:b|c";
        QTest::newRow("blank line is one empty field") << QByteArray("a\n\nb\n") << "1:a ; 2: ; 3:b";
        QTest::newRow("blanks belong to the fields") << QByteArray(" a , b\n") << "1: a | b";
        // The literal is cut after \xBF because a hex escape takes in as many hex digits as
        // follow, and "a" is one.
        QTest::newRow("byte order mark skipped") << QByteArray("\xEF\xBB\xBF"
                                                               "a,b\n")
                                                 << "1:a|b";
        QTest::newRow("UTF-8 kept") << QByteArray("été,Zoë\n") << QStringLiteral("1:été|Zoë");
        QTest::newRow("unclosed quote runs to the end")
            << QByteArray("a\n\"b,c\nd\n") << QStringLiteral("1:a ; 2!guillemets non fermés");
        QTest::newRow("quote inside a field: that line only")
            << QByteArray("a\"b,c\nd\n") << QStringLiteral("1!guillemet au milieu d'un champ sans guillemets ; 2:d");
        QTest::newRow("text after the closing quote: that line only")
            << QByteArray("\"a\"b,c\r\nd\r\n")
            << QStringLiteral("1!texte après les guillemets fermants d'un champ ; 2:d");
        // The byte FF cannot occur in UTF-8. The check is made per record: the lines before and
        // after are still read.
        QTest::newRow("not UTF-8") << QByteArray("ok\n\xFF\xFE,a\nok\n")
                                   << QStringLiteral("1:ok ; 2!texte qui n'est pas en UTF-8 ; 3:ok");
        QTest::newRow("empty text") << QByteArray() << "";
    }

    void csv()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QCOMPARE(show(parseCsv(text)), expected);
    }

    void pages()
    {
        const QByteArray text = "sortie,photo 1,photo 2,photo 3\n"
                                "a.jpg,1.jpg,/abs/2.jpg,3.jpg\n"
                                "\n"
                                ",,,\n"
                                "\"b, deux.jpg\",,2.jpg,,\n"
                                ",1.jpg\n"
                                "sub/../a.jpg,1.jpg\n"
                                "c.jpg\n";
        std::vector<BatchLine> lines = batchLines(text, QStringLiteral("/jobs"));
        refuseSharedFiles(lines, RunInputs());
        QCOMPARE(lines.size(), std::size_t(5));
        QCOMPARE(lines[0].line, 2);
        QCOMPARE(lines[0].output, QStringLiteral("/jobs/a.jpg"));
        QCOMPARE(
            lines[0].photos,
            (QStringList{QStringLiteral("/jobs/1.jpg"), QStringLiteral("/abs/2.jpg"), QStringLiteral("/jobs/3.jpg")}));
        QVERIFY(lines[0].error.isEmpty());
        // Blank lines and rows of empty fields are left out; an empty field
        // keeps its cell, the trailing ones are dropped.
        QCOMPARE(lines[1].line, 5);
        QCOMPARE(lines[1].output, QStringLiteral("/jobs/b, deux.jpg"));
        QCOMPARE(lines[1].photos, (QStringList{QString(), QStringLiteral("/jobs/2.jpg")}));
        QCOMPARE(lines[2].line, 6);
        QCOMPARE(lines[2].error, QStringLiteral("image à écrire manquante (première colonne)"));
        QCOMPARE(lines[3].line, 7);
        QCOMPARE(lines[3].error, QStringLiteral("image « /jobs/a.jpg » déjà écrite par la ligne 2"));
        QCOMPARE(lines[4].line, 8);
        QVERIFY(lines[4].photos.isEmpty());
        QVERIFY(lines[4].error.isEmpty());
    }

    // A line is measured against the free cells, and its names checked,
    // before any field becomes a path: a broken line keeps no fields at all.
    void linesRefusedBeforeTheirPaths_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        const QByteArray header = "sortie,photo 1,photo 2,photo 3,photo 4\n";
        QTest::newRow("10000 photos for 4 cells") << header + "out.jpg" + QByteArray(",p.jpg").repeated(10000)
                + "\nok.jpg,a.jpg\n" << QStringLiteral("2!Trop de photos : 10000 photos pour 4 cases libres. ; 3:1");
        QTest::newRow("a photo beyond the last cell") << header
                + "out.jpg,a.jpg,,,,b.jpg\n" << QStringLiteral("2!Trop de photos : 2 photos pour 4 cases libres.");
        QTest::newRow("empty fields beyond the cells are no photos") << header + "out.jpg,a.jpg,,,,,,,,\n"
                                                                     << QStringLiteral("2:1");
        QTest::newRow("every cell filled") << header + "out.jpg,a.jpg,b.jpg,c.jpg,d.jpg\n" << QStringLiteral("2:4");
        QTest::newRow("NUL byte in the output")
            << header + QByteArray("out\0.jpg,a.jpg\n", 15)
            << QStringLiteral("2!nom de fichier avec un caractère de contrôle : « out\\x00.jpg »");
        QTest::newRow("terminal escape in a photo")
            << header + "out.jpg,a\x1b[2J.jpg\nok.jpg\n"
            << QStringLiteral("2!nom de fichier avec un caractère de contrôle : « a\\x1B[2J.jpg » ; 3:0");
        QTest::newRow("line end inside a quoted name")
            << header + "\"out\n.jpg\",a.jpg\n"
            << QStringLiteral("2!nom de fichier avec un caractère de contrôle : « out\\x0A.jpg »");
        // The record runs over 1 MiB inside its quotes and three line ends:
        // the reading goes on at its real end.
        QTest::newRow("record beyond 1 MiB, quoted over several lines")
            << header + "\"" + QByteArray("x\n").repeated(3) + QByteArray(1 << 20, 'y') + "\",a.jpg\nok.jpg,a.jpg\n"
            << QStringLiteral("2!ligne trop longue (plus de 1048576 octets) ; 6:1");
        QTest::newRow("unclosed quote runs to the end") << header + "ok.jpg\n\"out.jpg,a.jpg\nb.jpg\n"
                                                        << QStringLiteral("2:0 ; 3!guillemets non fermés");
    }

    void linesRefusedBeforeTheirPaths()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QStringList shown;
        for (const BatchLine &page : batchLines(text, QStringLiteral("/jobs"), 4)) {
            if (page.error.isEmpty()) {
                shown << QStringLiteral("%1:%2").arg(page.line).arg(page.photos.size());
                continue;
            }
            QVERIFY(page.output.isEmpty() && page.photos.isEmpty());
            shown << QStringLiteral("%1!%2").arg(page.line).arg(page.error);
        }
        QCOMPARE(shown.join(QStringLiteral(" ; ")), expected);
    }

    // A column headed {mot} gives each line's value of {mot}, the other
    // columns after the first staying the photos in order: the line is
    // measured against the cells with its value columns aside, and its
    // values checked, before anything becomes a path.
    void valueColumns_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a value among the photos")
            << QByteArray("sortie,photo 1,{nom},photo 2\na.jpg,1.jpg,Anne,2.jpg\n")
            << QStringLiteral("2:/jobs/1.jpg|/jobs/2.jpg {nom}=Anne");
        QTest::newRow("values before every cell's photo")
            << QByteArray("sortie,{nom},{lieu},p1,p2\na.jpg,Anne,Caen,1.jpg,2.jpg\n")
            << QStringLiteral("2:/jobs/1.jpg|/jobs/2.jpg {lieu}=Caen {nom}=Anne");
        QTest::newRow("a photo beyond the cells, past the values")
            << QByteArray("sortie,{nom},p1,p2\na.jpg,Anne,1.jpg,2.jpg,3.jpg\n")
            << QStringLiteral("2!Trop de photos : 3 photos pour 2 cases libres.");
        QTest::newRow("a value column past the cells' columns")
            << QByteArray("sortie,p1,p2,p3,{nom}\na.jpg,1.jpg,2.jpg,,Anne\nb.jpg,1.jpg,,3.jpg,Paul\n")
            << QStringLiteral(
                   "2:/jobs/1.jpg|/jobs/2.jpg {nom}=Anne ; 3!Trop de photos : 2 photos pour 2 cases libres.");
        QTest::newRow("an empty value gives none")
            << QByteArray("sortie,{nom},p1\na.jpg,,1.jpg\n") << QStringLiteral("2:/jobs/1.jpg");
        QTest::newRow("a value on two lines, its CRLF a line end")
            << QByteArray("sortie,{nom}\r\na.jpg,\"Anne\r\net Paul\"\r\n") << QStringLiteral("2: {nom}=Anne\net Paul");
        QTest::newRow("a value of 2001 characters") << QByteArray("sortie,{nom}\na.jpg,") + QByteArray(2001, 'x')
                + "\nb.jpg,Zoé\n" << QStringLiteral("2!la valeur de « {nom} » dépasse 2000 caractères ; 3: {nom}=Zoé");
        QTest::newRow("a value with an escape")
            << QByteArray("sortie,{nom}\na.jpg,a\x1b[2J\n")
            << QStringLiteral("2!la valeur de « {nom} » contient un caractère de contrôle");
        QTest::newRow("headers that are no word: photos")
            << QByteArray("{nom},{le nom},{nom,{},{{nom}}\na.jpg,1.jpg,2.jpg\n")
            << QStringLiteral("2:/jobs/1.jpg|/jobs/2.jpg");
        QTest::newRow("a word of any letters")
            << QByteArray("sortie,{prénom_2-b}\na.jpg,Zoé\n") << QStringLiteral("2: {prénom_2-b}=Zoé");
        QTest::newRow("one word in two columns")
            << QByteArray("sortie,{nom},{nom}\na.jpg,A,B\n")
            << QStringLiteral("refusé : la colonne « {nom} » est donnée deux fois");
        QByteArray many = "sortie";
        for (int k = 0; k <= 100; ++k)
            many += ",{mot" + QByteArray::number(k) + "}";
        QTest::newRow("101 value columns") << many + "\na.jpg\n"
                                           << QStringLiteral("refusé : plus de 100 colonnes {mot}");
        // Beyond the columns the header is read for, a {mot} column is a
        // photo's, and one too many.
        QTest::newRow("a value column beyond the header's reach") << QByteArray("sortie")
                + QByteArray(",").repeated(4096) + "{nom}\na.jpg,1.jpg" + QByteArray(",").repeated(4095)
                + "Anne\n" << QStringLiteral("2!Trop de photos : 2 photos pour 2 cases libres.");
    }

    void valueColumns()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QStringList shown;
        try {
            for (const BatchLine &page : batchLines(text, QStringLiteral("/jobs"), 2)) {
                if (!page.error.isEmpty()) {
                    QVERIFY(page.output.isEmpty() && page.photos.isEmpty() && page.values.empty());
                    shown << QStringLiteral("%1!%2").arg(page.line).arg(page.error);
                    continue;
                }
                QStringList values;
                for (const auto &[word, value] : page.values)
                    values << QStringLiteral(" {%1}=%2").arg(word, value);
                shown << QStringLiteral("%1:%2%3").arg(page.line).arg(page.photos.join(QLatin1Char('|')),
                                                                      values.join(QString()));
            }
        } catch (const Error &e) {
            shown << QStringLiteral("refusé : ") + e.message();
        }
        QCOMPARE(shown.join(QStringLiteral(" ; ")), expected);
    }

    // Two names of one file are one output, whatever joins them (a linked
    // folder, a link, a hard link, ".."); an output that is a photo of any
    // line, the jobs file or the template is refused, naming both.
    void outputsByIdentity()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir dir(tmp.path());
        for (const char *folder : {"out", "photos"})
            QVERIFY(dir.mkdir(QLatin1String(folder)));
        for (const char *file : {"photos/a.jpg", "photos/b.jpg", "jobs.csv", "page.tm"}) {
            QFile f(dir.filePath(QLatin1String(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("bytes");
        }
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("out")), dir.filePath(QStringLiteral("outlink"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("out/x.jpg")), dir.filePath(QStringLiteral("alias.jpg"))));
        QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("photos/b.jpg"))).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("photos/hard.jpg"))).constData()),
                 0);
        RunInputs inputs;
        inputs.add(dir.filePath(QStringLiteral("jobs.csv")), QStringLiteral("le fichier de travaux"));
        inputs.add(dir.filePath(QStringLiteral("page.tm")), QStringLiteral("le template"));

        std::vector<BatchLine> lines = batchLines("sortie,photo\n"
                                                  "out/x.jpg,photos/a.jpg\n"
                                                  "outlink/x.jpg,photos/a.jpg\n"
                                                  "alias.jpg,photos/a.jpg\n"
                                                  "photos/../photos/a.jpg\n"
                                                  "photos/hard.jpg\n"
                                                  "out/y.jpg,photos/b.jpg\n"
                                                  "jobs.csv\n"
                                                  "outlink/../page.tm\n"
                                                  "out/z.jpg,out/later.jpg\n"
                                                  "outlink/later.jpg\n",
                                                  tmp.path(), 1);
        refuseSharedFiles(lines, inputs);
        const QString d = tmp.path();
        const QStringList expected = {
            QString(),
            QStringLiteral("image « %1/outlink/x.jpg » déjà écrite par la ligne 2").arg(d),
            QStringLiteral("image « %1/alias.jpg » déjà écrite par la ligne 2").arg(d),
            QStringLiteral("La sortie « %1/photos/a.jpg » est aussi la photo « %1/photos/a.jpg » de la ligne 2 : "
                           "un fichier lu n'est jamais remplacé.")
                .arg(d),
            QStringLiteral("La sortie « %1/photos/hard.jpg » est aussi la photo « %1/photos/b.jpg » de la ligne 7 : "
                           "un fichier lu n'est jamais remplacé.")
                .arg(d),
            QString(),
            QStringLiteral("La sortie « %1/jobs.csv » est aussi le fichier de travaux : un fichier lu n'est jamais "
                           "remplacé.")
                .arg(d),
            QStringLiteral("La sortie « %1/page.tm » est aussi le template : un fichier lu n'est jamais remplacé.")
                .arg(d),
            QString(),
            QStringLiteral("La sortie « %1/outlink/later.jpg » est aussi la photo « %1/out/later.jpg » de la ligne "
                           "10 : un fichier lu n'est jamais remplacé.")
                .arg(d),
        };
        QCOMPARE(lines.size(), std::size_t(expected.size()));
        for (std::size_t i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i].error, expected[qsizetype(i)]);
    }
};

// The tests need no application object, so none is made. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestBatchFile)
#include "tst_batch_file.moc"
