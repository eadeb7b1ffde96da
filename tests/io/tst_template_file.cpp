// SPDX-License-Identifier: MIT
#include "io/template_file.h"
#include "model/error.h"
#include "model/named_colours.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/stat.h>

using namespace mirale;

namespace mirale {
// Failure output shows the template as its file lines.
char *toString(const TemplateData &d)
{
    // QTest finds this overload by the argument's namespace, which is why it stands in mirale. The
    // returned array is allocated for QTest, which frees it.
    TemplateModel m;
    applyTemplate(m, d);
    return QTest::toString(enregistrer(m).join(QStringLiteral(" | ")));
}
} // namespace mirale

// Needed for the TemplateData columns below; it must follow the close of the namespace because it
// works only at global scope.
Q_DECLARE_METATYPE(mirale::TemplateData)

namespace {

// The writer takes a TemplateModel while the reader returns TemplateData; this bridges the two so
// that one value can serve both sides.
TemplateModel modelOf(const TemplateData &d)
{
    TemplateModel m;
    applyTemplate(m, d);
    return m;
}

// The defaults match the first four entries of kSampleLines, and the four lists start empty.
TemplateData page(int largeur = 800, int hauteur = 600, Colour couleur = kRed, int epaisseur = 5)
{
    TemplateData d;
    d.largeur = largeur;
    d.hauteur = hauteur;
    d.couleur = couleur;
    d.epaisseur = epaisseur;
    return d;
}

ligne seg(int x1, int y1, int x2, int y2) { return {TPoint(x1, y1), TPoint(x2, y2)}; }

// 800 x 600, red, 5; full lines at x 400 and y 300; one cell line, one sub-cell line.
TemplateData sample()
{
    // Must stay equal to what kSampleLines describes: the reader rows compare the parsed lines
    // with this value.
    TemplateData d = page();
    d.lignesVerticales = {400};
    d.lignesHorizontales = {300};
    d.lignes = {seg(200, 300, 200, 0)};
    d.souslignes = {seg(200, 100, 400, 100)};
    return d;
}

// Tests replace entries by index: 0 width, 1 height, 2 colour, 3 thickness, 4 vertical lines, 5
// horizontal lines, 6 the cell line, 7 the SL marker, 8 the sub-cell line.
const QStringList kSampleLines = {"800", "600", "clRed", "5", "400", "300", "200,300,200,0", "SL", "200,100,400,100"};

// Characters are written as Latin-1, one byte each. With `finalBreak` false the last line ends at
// the end of the data, and an empty list gives no bytes at all.
QByteArray joined(const QStringList &lines, const char *end = "\r\n", bool finalBreak = true)
{
    QByteArray bytes = lines.join(QLatin1String(end)).toLatin1();
    if (finalBreak && !lines.isEmpty())
        bytes += end;
    return bytes;
}

// Works on its own copy, so kSampleLines stays unchanged. The index must already exist: nothing is
// added.
QStringList withLine(QStringList lines, int index, const QString &text)
{
    lines[index] = text;
    return lines;
}

QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding, const char *bom)
{
    QStringEncoder encode(encoding);
    // The encoder writes no byte-order mark by default, so it is put in front by hand. As a C
    // string the mark ends at the first zero byte; the two marks used contain none.
    return QByteArray(bom) + QByteArray(encode(text));
}

} // namespace

class TestTemplateFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writer_data();
    void writer();
    void reader_data();
    void reader();
    void unreadableFileIsIncorrect_data();
    void unreadableFileIsIncorrect();
    void fileSizeCap_data();
    void fileSizeCap();
    void roundTrip_data();
    void roundTrip();
    void applyLeavesPhotosNameAndMode();
    void writeReplacesWholeFile();
    void writeFailureGivesReason_data();
    void writeFailureGivesReason();
};

void TestTemplateFile::writer_data()
{
    QTest::addColumn<TemplateData>("data");
    QTest::addColumn<QByteArray>("expected");

    // The two empty lines are the empty lists of vertical and horizontal lines. They are written
    // all the same, as is SL, because the reader tells the lines apart by position.
    QTest::newRow("empty 800 x 600 red template is seven lines")
        << page() << QByteArray("800\r\n600\r\nclRed\r\n5\r\n\r\n\r\nSL\r\n");
    QTest::newRow("full lines, cell line and sub-cell line keep their end points")
        << sample()
        << QByteArray("800\r\n600\r\nclRed\r\n5\r\n400\r\n300\r\n200,300,200,0\r\nSL\r\n200,100,400,100\r\n");

    TemplateData three = page();
    three.lignesVerticales = {100, 250, 400};
    QTest::newRow("full lines joined by commas")
        << three << QByteArray("800\r\n600\r\nclRed\r\n5\r\n100,250,400\r\n\r\nSL\r\n");

    // Red sits in the low byte, as "$000000FF" for red shows, so 0x000080FF is red 255, green 128,
    // blue 0.
    QTest::newRow("unnamed orange is $ and eight uppercase digits")
        << page(800, 600, 0x000080FF) << QByteArray("800\r\n600\r\n$000080FF\r\n5\r\n\r\n\r\nSL\r\n");
    // Colour is a signed 32-bit type, and 0xFF00000F does not fit it as a positive number; the
    // cast keeps the bit pattern as a negative value.
    QTest::newRow("system colour by name") << page(800, 600, static_cast<Colour>(0xFF00000F))
                                           << QByteArray("800\r\n600\r\nclBtnFace\r\n5\r\n\r\n\r\nSL\r\n");
    QTest::newRow("unnamed system index is a negative pattern in hex")
        << page(800, 600, static_cast<Colour>(0xFF000019))
        << QByteArray("800\r\n600\r\n$FF000019\r\n5\r\n\r\n\r\nSL\r\n");

    // The writer checks nothing: a negative width, a zero thickness and a line of no length are
    // written as they stand, in the order given.
    TemplateData odd = page(-1, 0, 0x00ABCDEF, 0);
    odd.lignesHorizontales = {-7, 0, -7};
    odd.lignes = {seg(-1, 2, 3, -4), seg(1, 1, 1, 1)};
    QTest::newRow("negative values, repeats, slanted and sub-cell-less lines")
        << odd << QByteArray("-1\r\n0\r\n$00ABCDEF\r\n0\r\n\r\n-7,0,-7\r\n-1,2,3,-4\r\n1,1,1,1\r\nSL\r\n");
}

void TestTemplateFile::writer()
{
    QFETCH(TemplateData, data);
    QFETCH(QByteArray, expected);
    QCOMPARE(templateBytes(modelOf(data)), expected);
}

void TestTemplateFile::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<TemplateData>("expected");

    // Shared by the rows that only change how the same template is spelled, so each must parse to
    // exactly this value.
    const TemplateData s = sample();
    const QString text = kSampleLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");

    // Encodings and line ends.
    QTest::newRow("CR LF") << joined(kSampleLines) << true << s;
    QTest::newRow("LF only") << joined(kSampleLines, "\n") << true << s;
    QTest::newRow("CR only") << joined(kSampleLines, "\r") << true << s;
    QTest::newRow("no break after the last line") << joined(kSampleLines, "\r\n", false) << true << s;
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF") + joined(kSampleLines) << true << s;
    QTest::newRow("UTF-16 LE byte-order mark") << utf16(text, QStringEncoder::Utf16LE, "\xFF\xFE") << true << s;
    QTest::newRow("UTF-16 BE byte-order mark") << utf16(text, QStringEncoder::Utf16BE, "\xFE\xFF") << true << s;

    // Colours.
    for (const char *red : {"clred", "CLRED", "$000000FF", "255", "0xff"})
        QTest::addRow("colour %s is red", red) << joined(withLine(kSampleLines, 2, QLatin1String(red))) << true << s;
    TemplateData face = s;
    face.couleur = static_cast<Colour>(0xFF00000F);
    QTest::newRow("system colour name in any case") << joined(withLine(kSampleLines, 2, "CLBTNface")) << true << face;
    TemplateData orange = s;
    orange.couleur = 0x000080FF;
    QTest::newRow("unnamed colour in hex") << joined(withLine(kSampleLines, 2, "$000080ff")) << true << orange;

    // Numbers.
    TemplateData hex = s;
    hex.largeur = 0x320;
    // In the order of the line below: five spellings of hexadecimal 64, which is 100, then $fF for
    // 255, then 100 again with eight leading zeros.
    hex.lignesVerticales = {100, 100, 100, 100, 100, 255, 100};
    QStringList hexLines = withLine(kSampleLines, 0, "$320");
    hexLines[4] = "$64,x64,X64,0x64,0X64,$fF,$0000000064";
    QTest::newRow("hexadecimal prefixes and leading zeros") << joined(hexLines) << true << hex;

    TemplateData signs = s;
    signs.hauteur = 600;
    // -0 is plain zero, and 007 is read in decimal, so a leading zero does not mean octal.
    signs.lignesVerticales = {100, -100, 0, 7};
    QStringList signLines = withLine(kSampleLines, 1, "   600");
    signLines[4] = " +100,-100,  -0,007";
    QTest::newRow("leading spaces, signs and zeros") << joined(signLines) << true << signs;

    TemplateData limits = s;
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    // Eight hex digits are taken as a bit pattern: $FFFFFFFF is -1 and $80000000 the smallest int.
    // A minus sign then negates that value, so -$1 is -1 and -$FFFFFFFF is -(-1) = 1.
    limits.lignesHorizontales = {hi, lo, -1, lo, static_cast<int>(0xFF000005), -1, 1};
    QTest::newRow("32-bit limits and hex bit patterns")
        << joined(withLine(kSampleLines, 5, "2147483647,-2147483648,$FFFFFFFF,$80000000,$FF000005,-$1,-$FFFFFFFF"))
        << true << limits;

    // Structure.
    QTest::newRow("exactly six lines") << joined(kSampleLines.mid(0, 6)) << true
                                       << TemplateData{800, 600, kRed, 5, {400}, {300}, {}, {}};
    // The shortest valid form: six lines are required, even when the last two are empty, but SL is
    // not.
    QTest::newRow("six lines, both lists empty")
        << QByteArray("800\r\n600\r\nclRed\r\n5\r\n\r\n\r\n") << true << page();
    // Removing the marker leaves the sub-cell line directly after the cell line, so both land in
    // `lignes` in file order.
    TemplateData noMarker = s;
    noMarker.lignes = {seg(200, 300, 200, 0), seg(200, 100, 400, 100)};
    noMarker.souslignes = {};
    QStringList noMarkerLines = kSampleLines;
    noMarkerLines.removeAt(7);
    QTest::newRow("without SL every line is a cell line") << joined(noMarkerLines) << true << noMarker;
    // The surplus fields are not even checked as numbers: one is empty, and the last is a Latin-1
    // byte outside ASCII.
    QTest::newRow("fields after the fourth are ignored")
        << joined(withLine(kSampleLines, 6, "200,300,200,0,junk,,é")) << true << s;
    // Also shows that SL may be the last line, with no sub-cell line after it.
    TemplateData odd = page(-800, 0, kRed, 999);
    odd.lignes = {seg(1, 2, 3, 4)};
    QTest::newRow("values are not checked against the page")
        << joined({"-800", "0", "clRed", "999", "", "", "1,2,3,4", "SL"}) << true << odd;

    // Faults.
    const auto bad = [](const char *name, const QByteArray &bytes) {
        // The last column is only a filler: when `valid` is false the reader test expects an
        // exception and never compares it.
        QTest::newRow(name) << bytes << false << TemplateData{};
    };
    bad("trailing comma on line 5", joined(withLine(kSampleLines, 4, "100,250,")));
    bad("two commas in a row", joined(withLine(kSampleLines, 5, "1,,2")));
    // The break that ends the last line adds no line, but a second break makes an empty one, and
    // that is a fault.
    bad("empty line after the last sub-cell line", joined(kSampleLines + QStringList{""}));
    bad("empty line among the cell lines", joined(withLine(kSampleLines, 6, "")));
    bad("second SL", joined(kSampleLines + QStringList{"SL"}));
    bad("SL followed by a blank", joined(withLine(kSampleLines, 7, "SL ")));
    // Colour names ignore case, but the marker does not; "sl" is then read as a cell line and
    // fails.
    bad("lower-case sl is not the marker", joined(withLine(kSampleLines, 7, "sl")));
    bad("three-field cell line", joined(withLine(kSampleLines, 6, "200,300,200")));
    bad("three-field sub-cell line", joined(withLine(kSampleLines, 8, "200,100,400")));
    // Three commas announce four fields, so the empty fourth one is a fault, not a shorter line.
    bad("cell line ending in a comma", joined(withLine(kSampleLines, 6, "200,300,200,")));
    // One more than the largest int, 2147483647, which the limits row above accepts.
    bad("decimal overflow", joined(withLine(kSampleLines, 0, "2147483648")));
    bad("negative overflow", joined(withLine(kSampleLines, 4, "-2147483649")));
    // Only significant digits count: ten digits with leading zeros are accepted above, while this
    // value needs 33 bits.
    bad("nine significant hex digits", joined(withLine(kSampleLines, 4, "$100000000")));
    // Spaces are allowed before a number but not after it.
    bad("trailing space after a number", joined(withLine(kSampleLines, 0, "800 ")));
    bad("tab before a number", joined(withLine(kSampleLines, 3, "\t5")));
    bad("blank between sign and digits", joined(withLine(kSampleLines, 3, "- 5")));
    bad("two signs", joined(withLine(kSampleLines, 3, "--5")));
    bad("hex prefix without digits", joined(withLine(kSampleLines, 4, "0x")));
    bad("dollar without digits", joined(withLine(kSampleLines, 4, "$")));
    bad("decimal point", joined(withLine(kSampleLines, 3, "1.5")));
    bad("hex letter in a decimal", joined(withLine(kSampleLines, 3, "5a")));
    bad("colour neither name nor number", joined(withLine(kSampleLines, 2, "rouge")));
    bad("colour name followed by a blank", joined(withLine(kSampleLines, 2, "clRed ")));
    bad("empty width line", joined(withLine(kSampleLines, 0, "")));
    // U+0660 is the Arabic-Indic zero, so a parser that took any Unicode digit would read 800
    // here. The byte-order mark makes the bytes count as UTF-8.
    bad("non-ASCII digit",
        QByteArray("\xEF\xBB\xBF")
            + withLine(kSampleLines, 0, QString::fromUtf8("8\u0660\u0660")).join("\r\n").toUtf8());
    // One line short of the required six: the line for the horizontal lines is missing.
    bad("five lines", joined(kSampleLines.mid(0, 5)));

    // The line cap counts all four lists together.
    const auto manyLines = [](int full, int horizontal, int cell, int sub) {
        // Builds a template with the given number of entries in each list. Many of them lie off
        // the page, which does not matter because the reader does not compare positions with the
        // page.
        TemplateData d = page(10000, 10000);
        for (int i = 0; i < full; ++i)
            d.lignesVerticales.push_back(i);
        for (int i = 0; i < horizontal; ++i)
            d.lignesHorizontales.push_back(-i);
        for (int i = 0; i < cell; ++i)
            d.lignes.push_back(seg(i, 0, i, 99));
        for (int i = 0; i < sub; ++i)
            d.souslignes.push_back(seg(0, i, 99, i));
        return d;
    };
    const int quarter = int(kMaxTemplateLines / 4);
    // Takes up the remainder of the division so that the four counts add up to exactly the cap; a
    // cap of 10 would give 2, 2, 2 and 4.
    const int rest = int(kMaxTemplateLines) - 3 * quarter;
    const TemplateData full = manyLines(quarter, quarter, quarter, rest);
    QTest::newRow("as many lines as allowed") << templateBytes(modelOf(full)) << true << full;
    // This row and the next three exceed the cap by one entry in a different list each time, so a
    // count that left out any list would accept one of them.
    bad("one full vertical line too many", templateBytes(modelOf(manyLines(quarter + 1, quarter, quarter, rest))));
    bad("one full horizontal line too many", templateBytes(modelOf(manyLines(quarter, quarter + 1, quarter, rest))));
    bad("one cell line too many", templateBytes(modelOf(manyLines(quarter, quarter, quarter + 1, rest))));
    bad("one sub-cell line too many", templateBytes(modelOf(manyLines(quarter, quarter, quarter, rest + 1))));
    // Puts the whole excess in one list, which the cap must also catch when the others are empty.
    bad("only cell lines, one too many", templateBytes(modelOf(manyLines(0, 0, int(kMaxTemplateLines) + 1, 0))));
    bad("empty file", QByteArray());
    bad("only a byte-order mark", QByteArray("\xEF\xBB\xBF"));
}

void TestTemplateFile::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(TemplateData, expected);
    // parseTemplate either returns a value or throws Error, and each outcome is checked against
    // `valid`. Each rejected row must carry the same message, whichever rule it broke.
    try {
        const TemplateData got = parseTemplate(bytes);
        QVERIFY2(valid, "an incorrect file was accepted");
        QCOMPARE(got, expected);
    } catch (const Error &e) {
        QVERIFY2(!valid, qPrintable(QStringLiteral("rejected: ") + e.message()));
        QCOMPARE(e.message(), QStringLiteral("Erreur ! Fichier incorrect !"));
    }
}

// A file that cannot be read gets the one message and, on its own line, why.
void TestTemplateFile::unreadableFileIsIncorrect_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing.tm"
                                  << "dossier ou fichier introuvable";
    QTest::newRow("folder") << "."
                            << "c'est un dossier";
    QTest::newRow("pipe without a writer") << "pipe.tm"
                                           << "ce n'est pas un fichier ordinaire (périphérique, tube...)";
    QTest::newRow("device") << "/dev/zero"
                            << "ce n'est pas un fichier ordinaire (périphérique, tube...)";
}

void TestTemplateFile::unreadableFileIsIncorrect()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.tm"))).constData(), 0600), 0);
    const QString path = name.startsWith(QLatin1Char('/')) ? name : dir.filePath(name);
    try {
        readTemplateFile(path);
        QFAIL("read succeeded");
    } catch (const Error &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Erreur ! Fichier incorrect !\nImpossible de lire le fichier « %1 » : %2.")
                     .arg(QDir::toNativeSeparators(path), reason));
    }
}

// A file of exactly the size cap is read; one byte more is refused unread.
void TestTemplateFile::fileSizeCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("valid");
    QTest::newRow("at the cap") << qint64(kMaxTemplateFileBytes) << true;
    QTest::newRow("one byte over") << qint64(kMaxTemplateFileBytes + 1) << false;
}

void TestTemplateFile::fileSizeCap()
{
    QFETCH(qint64, size);
    QFETCH(bool, valid);
    // The sample with its width padded by leading spaces up to `size` bytes.
    const QByteArray tail = joined(kSampleLines);
    const QByteArray bytes = QByteArray(size - tail.size(), ' ') + tail;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("t.tm")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), size);
    file.close();
    try {
        QCOMPARE(readTemplateFile(file.fileName()), sample());
        QVERIFY2(valid, "a file over the cap was read");
    } catch (const Error &e) {
        QVERIFY2(!valid, qPrintable(e.message()));
        QCOMPARE(e.message(),
                 QStringLiteral("Erreur ! Fichier incorrect !\nImpossible de lire le fichier « %1 » : "
                                "plus de 1 Mo, ce n'est pas un template.")
                     .arg(QDir::toNativeSeparators(file.fileName())));
    }
}

void TestTemplateFile::roundTrip_data()
{
    QTest::addColumn<TemplateData>("data");

    TemplateData every = sample();
    every.couleur = 0x00123456;
    // Unsorted and with 10 twice: the order and the repeats must survive, so neither side may sort
    // or merge entries.
    every.lignesVerticales = {10, 400, 10, 799};
    every.lignesHorizontales = {0, 300, 600};
    every.lignes = {seg(200, 300, 200, 0), seg(400, 150, 0, 150), seg(5, 6, 7, 8)};
    every.souslignes = {seg(200, 100, 400, 100), seg(300, 0, 300, 150), seg(-3, -2, -1, 0)};
    QTest::newRow("every kind of line") << every;
    // Both list lines are empty and nothing stands before SL, so the one segment must come back in
    // `souslignes` and not in `lignes`.
    QTest::newRow("only sub-cell lines") << TemplateData{100, 100, kRed, 1, {}, {}, {}, {seg(1, 2, 1, 9)}};
    // Walks the program's own table, so a name added there is tested without a new row.
    for (const NamedColour &c : namedColours())
        QTest::addRow("colour %s", c.name) << page(800, 600, c.value);
    // The largest and smallest int, an unnamed system-style value and -1. The writer's hex form
    // must bring back the sign as well; the unsigned cast is for %08X in the row's name.
    for (const Colour c : {0x7FFFFFFF, static_cast<Colour>(0x80000000), static_cast<Colour>(0xFF00001F), -1})
        QTest::addRow("unnamed colour %08X", static_cast<unsigned>(c)) << page(800, 600, c);
}

void TestTemplateFile::roundTrip()
{
    QFETCH(TemplateData, data);
    const QByteArray first = templateBytes(modelOf(data));
    const TemplateData read = parseTemplate(first);
    // First the values must survive writing and reading; then writing them again must give the
    // same bytes, so saving a loaded template does not alter the file.
    QCOMPARE(read, data);
    QCOMPARE(templateBytes(modelOf(read)), first);
}

void TestTemplateFile::applyLeavesPhotosNameAndMode()
{
    TemplateModel m;
    m.mode = Mode::Fill;
    m.templatefilename = QStringLiteral("kept.tm");
    m.images.push_back({QImage(2, 2, QImage::Format_RGB32), TPoint(1, 2), TPoint(3, 4)});
    // Lines already in the model, different from the sample's, so that a version that appended
    // instead of replacing would show in the final comparison.
    m.lignesVerticales = {1, 2, 3};
    m.souslignes = {seg(9, 9, 9, 9)};
    applyTemplate(m, sample());
    QCOMPARE(m.mode, Mode::Fill);
    QCOMPARE(m.templatefilename, QStringLiteral("kept.tm"));
    QCOMPARE(m.images.size(), std::size_t(1));
    // Compares the lines, size, colour and thickness through their written form. The photo, name
    // and mode set above leave no trace in those bytes, so they are checked separately.
    QCOMPARE(templateBytes(m), templateBytes(modelOf(sample())));
}

void TestTemplateFile::writeReplacesWholeFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.tm"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Far longer than the sample, so writing over the start without cutting the file would leave a
    // tail of x.
    old.write(QByteArray(5000, 'x'));
    old.close();

    writeTemplateFile(modelOf(sample()), path);

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), templateBytes(modelOf(sample())));
    // Hidden files are listed too, so a temporary file left beside the result would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.tm")});
}

void TestTemplateFile::writeFailureGivesReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder does not exist") << "missing/t.tm";
    QTest::newRow("path is a folder") << "sub";
}

void TestTemplateFile::writeFailureGivesReason()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Made for both rows, though only the second uses it as the target. The directory is new for
    // each row, so mkdir never meets an existing folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    try {
        writeTemplateFile(modelOf(sample()), dir.filePath(name));
        QFAIL("write succeeded");
    } catch (const Error &e) {
        // Only requires that some reason is given; its wording is left open.
        QVERIFY(!e.message().isEmpty());
    }
    // Nothing may be left behind, hidden files included. The folder "sub" does not appear because
    // only files are listed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestTemplateFile)
#include "tst_template_file.moc"
