// SPDX-License-Identifier: MIT
// The --batch file: the CSV reader on quoting, line ends and broken records,
// and the pages it gives.
#include "cli/batch_file.h"

#include <QTest>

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

// csv compares whole strings made by show, so one comparison covers field text, field count, line
// numbers and errors. pages works one level up, on the lines that batchLines makes from such
// records.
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
        // The second argument is the folder that relative names start from; /abs/2.jpg is absolute
        // and stays as given.
        const std::vector<BatchLine> lines = batchLines(text, QStringLiteral("/jobs"));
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
        // The row has two commas after the output name before 2.jpg, so the first photo is empty
        // and 2.jpg belongs to the second cell.
        QCOMPARE(lines[1].photos, (QStringList{QString(), QStringLiteral("/jobs/2.jpg")}));
        QCOMPARE(lines[2].line, 6);
        QCOMPARE(lines[2].error, QStringLiteral("image à écrire manquante (première colonne)"));
        QCOMPARE(lines[3].line, 7);
        QCOMPARE(lines[3].error, QStringLiteral("image « sub/../a.jpg » déjà écrite par la ligne 2"));
        QCOMPARE(lines[4].line, 8);
        // A row with an output and no photos is a valid page.
        QVERIFY(lines[4].photos.isEmpty());
        QVERIFY(lines[4].error.isEmpty());
    }
};

// The tests need no application object, so none is made. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestBatchFile)
#include "tst_batch_file.moc"
