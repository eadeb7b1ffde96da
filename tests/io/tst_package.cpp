// SPDX-License-Identifier: MIT
#include "io/package.h"
#include "model/error.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace mirale;

namespace {

// The same arguments give the same picture, and another seed gives another one, so swapped or
// stale bitmaps are noticed. With seed 1, pixel (2, 3) is (14 + 31, 15 + 1, 2 ^ 3 ^ 1) = (45, 16,
// 0). The format is the one an import returns, since QImage compares unequal across formats.
QImage photo(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + seed * 31) & 255, (y * 5 + seed) & 255, (x ^ y ^ seed) & 255));
    return img;
}

image placed(int w, int h, int seed, QPoint tl, QPoint br) { return {photo(w, h, seed), tl, br}; }

struct Entry
{
    QByteArray name;
    QByteArray bytes;
    zip_int32_t method = ZIP_CM_DEFLATE;
    bool symlink = false;
    bool badCrc = false; // the directory's CRC is not that of the bytes
};

void writeZip(const QString &path, const QList<Entry> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const Entry &e : entries) {
        zip_source_t *src = zip_source_buffer(z, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_RAW);
        QVERIFY(i >= 0);
        zip_set_file_compression(z, zip_uint64_t(i), e.method, 0);
        if (e.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    QCOMPARE(zip_close(z), 0);
    // A stored entry's bytes changed after the fact: its first byte flipped.
    for (const Entry &e : entries) {
        if (!e.badCrc)
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        const qsizetype at = all.indexOf(e.bytes);
        QVERIFY(at > 0 && e.method == ZIP_CM_STORE);
        all[at] = char(all[at] ^ 0x40);
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(all), all.size());
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ArchiveEntry
{
    QString name;
    int method;
};

// An archive that cannot be opened gives an empty list, which the caller notices because a package
// has at least images.txt.
QList<ArchiveEntry> listArchive(const QString &path)
{
    QList<ArchiveEntry> out;
    int err = 0;
    // The extra consistency check makes libzip compare the local headers with the central
    // directory, a stricter reading than an ordinary open.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        out.append({QString::fromUtf8(st.name), int(st.comp_method)});
    }
    // Closes without writing. The names point into the archive's memory, so they have been copied
    // to QString before this.
    zip_discard(z);
    return out;
}

// Every file under `root`, relative, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList out;
    // Without the flag to follow links, the walk does not enter a linked folder. The System filter
    // also lists dangling links, so a stray one would be seen. Folders are not reported, even
    // empty ones.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

QByteArray bmpOf(const QImage &img)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    return out;
}

// Qt writes 24-bit bottom-up bitmaps with the pixels right after the headers.
// These rewrite one into other layouts a foreign writer may use.
qsizetype pixelOffset(const QByteArray &bmp) { return qFromLittleEndian<quint32>(bmp.constData() + 10); }

// Stores the same picture from its top row down: the rows are reversed and the height made
// negative, while the headers keep their size and place.
QByteArray topDown(QByteArray bmp)
{
    const qint32 w = qFromLittleEndian<qint32>(bmp.constData() + 18);
    const qint32 h = qFromLittleEndian<qint32>(bmp.constData() + 22);
    // Rows are padded to a multiple of 4 bytes: 13 pixels take 39 bytes, and (39 + 3) / 4 * 4
    // gives 40.
    const qsizetype stride = (qsizetype(w) * 3 + 3) / 4 * 4;
    QByteArray rows;
    // The last row of a bottom-up file is the top of the picture, so it is copied first.
    for (qint32 y = h - 1; y >= 0; --y)
        rows += bmp.mid(pixelOffset(bmp) + y * stride, stride);
    // Readers take a negative height as top-down. It is set once the loop is done, since `h` is
    // read from this field.
    qToLittleEndian<qint32>(-h, bmp.data() + 22);
    return bmp.left(pixelOffset(bmp)) + rows;
}

// Moves the pixels and the header field that locates them together: with a gap of 18, an offset of
// 54 becomes 72. The filler is not zero, so a reader that assumed the pixels follow the headers
// would show wrong colours.
QByteArray gapBeforePixels(QByteArray bmp, int gap)
{
    const qsizetype offset = pixelOffset(bmp);
    qToLittleEndian<quint32>(quint32(offset + gap), bmp.data() + 10);
    return bmp.left(offset) + QByteArray(gap, '\x5a') + bmp.mid(offset);
}

// A bitmap's headers (40-byte info header; 12-byte OS/2 one with `os2`)
// followed by `dataBytes` bytes of pixels, whatever size they claim.
QByteArray bmpHeader(qint32 w, qint32 h, quint16 bits, quint32 compression, int dataBytes, bool os2 = false)
{
    // Room between the headers and the pixels. A palette has 2^bits colours of 4 bytes, or 3 in
    // the OS/2 form: 8 bits give 4 << 8 = 1024 bytes, 1 bit gives 8. Without a palette, bit fields
    // need 12 bytes for three masks and other layouts nothing.
    const int palette = bits <= 8 ? (os2 ? 3 : 4) << bits : compression == 3 ? 12 : 0;
    const int infoSize = os2 ? 12 : 40;
    // Zero-filled, so the fields not set below read as 0 and the palette is all black.
    QByteArray out(14 + infoSize + palette, '\0');
    char *p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    // The file size and pixel offset are true; only the dimensions may lie. One 24-bit row of
    // 16384 pixels gives 54 + 49152 = 49206 bytes.
    qToLittleEndian<quint32>(quint32(out.size() + dataBytes), p + 2);
    qToLittleEndian<quint32>(quint32(out.size()), p + 10);
    qToLittleEndian<quint32>(quint32(infoSize), p + 14);
    // The OS/2 header holds its dimensions in 16 bits, so the fields after them sit at other
    // offsets than in the 40-byte header.
    if (os2) {
        qToLittleEndian<quint16>(quint16(w), p + 18);
        qToLittleEndian<quint16>(quint16(h), p + 20);
        qToLittleEndian<quint16>(1, p + 22);
        qToLittleEndian<quint16>(bits, p + 24);
    } else {
        qToLittleEndian<qint32>(w, p + 18);
        // Signed, so a negative height reaches the file as it is and means top-down.
        qToLittleEndian<qint32>(h, p + 22);
        qToLittleEndian<quint16>(1, p + 26);
        qToLittleEndian<quint16>(bits, p + 28);
        qToLittleEndian<quint32>(compression, p + 30);
        // The masks start at 54, right after the 14-byte and 40-byte headers, in the 12 bytes
        // reserved above.
        if (compression == 3) { // 5-6-5 or 8-8-8 masks after the header
            const bool wide = bits == 32;
            qToLittleEndian<quint32>(wide ? 0xff0000 : 0xf800, p + 54);
            qToLittleEndian<quint32>(wide ? 0x00ff00 : 0x07e0, p + 58);
            qToLittleEndian<quint32>(wide ? 0x0000ff : 0x001f, p + 62);
        }
    }
    return out + QByteArray(dataBytes, '\x11');
}

// The path is joined at compile time, so MIRALE_TESTDATA has to be a string literal.
QString data(const char *name) { return QStringLiteral(MIRALE_TESTDATA "/packages/") + QLatin1String(name); }

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexText();
    void parseIndexAccepts_data();
    void parseIndexAccepts();
    void parseIndexRefuses_data();
    void parseIndexRefuses();
    void roundTrip_data();
    void roundTrip();
    void foreignPackage_data();
    void foreignPackage();
    void bitmapLayouts_data();
    void bitmapLayouts();
    void cutBitmapReadsTheSameEveryTime_data();
    void cutBitmapReadsTheSameEveryTime();
    void hostileArchive_data();
    void hostileArchive();
    void lyingBitmapHeaders_data();
    void lyingBitmapHeaders();
    void onlyListedEntriesAreUnpacked();
    void fullDiskDuringImport_data();
    void fullDiskDuringImport();
    void copyOntoADiskThatFills_data();
    void copyOntoADiskThatFills();
    void importProgressOnlyGoesForward();
    void writtenBytesStayWithinTheBudget_data();
    void writtenBytesStayWithinTheBudget();
    void bitmapsShareOneBudget();
    void linkedWorkingFolderIsNotFollowed_data();
    void linkedWorkingFolderIsNotFollowed();
    void packageKeptInsideWorkingFolder();
    void copyReplacesWholeFile();
    void copyToUnwritablePlaceFails();
    void editorPlacesAreInTheDataFolder();
    void stalePlacesGoLivePlacesStay();
    void placesKeepTheirOwnPackages();
};

void TestPackage::indexText()
{
    // The rectangles are unrelated to the bitmap sizes, 4 x 3 against 400 x 300, so an index
    // written from the bitmaps would be caught. The third one checks that negative corners keep
    // their sign.
    const std::vector<image> images{placed(4, 3, 1, {0, 0}, {400, 300}), placed(4, 3, 2, {400, 0}, {800, 300}),
                                    placed(2, 2, 3, {-5, -12}, {0, 0})};
    QCOMPARE(formatIndex(images), QByteArray("0|0|400|300\r\n400|0|800|300\r\n-5|-12|0|0\r\n"));
    // No photos give no bytes at all, not an empty line; parseIndex() reads that back as zero
    // photos.
    QCOMPARE(formatIndex({}), QByteArray());
}

void TestPackage::parseIndexAccepts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("CR LF") << QByteArray("1|2|3|4\r\n5|6|7|8\r\n") << 2;
    QTest::newRow("LF, no final terminator") << QByteArray("1|2|3|4\n5|6|7|8") << 2;
    QTest::newRow("CR only") << QByteArray("1|2|3|4\r5|6|7|8\r") << 2;
    QTest::newRow("fields after the fourth ignored") << QByteArray("1|2|3|4|x|y\r\n5|6|7|8|\r\n") << 2;
    QTest::newRow("empty file is no photos") << QByteArray() << 0;
    // A leading blank, a plus sign and hexadecimal with "$" or "0x" are accepted, and the four
    // fields still come out as 1, 2, 3, 4.
    QTest::newRow("numbers as a template writes them") << QByteArray(" 1|+2|$3|0x4\r\n5|6|7|8\r\n") << 2;
    // The literal is split after the mark because a hexadecimal escape takes every hex digit that
    // follows: "\xBF1" would be read as one character too large for a byte.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "1|2|3|4\r\n5|6|7|8\r\n")
                                           << 2;
    // 18 characters of 2 bytes make the 36. The length is given because each ASCII character has a
    // zero byte in UTF-16, which would end a plain C string. The literal has the machine's byte
    // order, so it agrees with the mark on a little-endian one.
    QTest::newRow("UTF-16 LE byte-order mark")
        << (QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"1|2|3|4\r\n5|6|7|8\r\n"), 36)) << 2;
}

void TestPackage::parseIndexAccepts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    const std::vector<Rectangle> rects = parseIndex(text);
    QCOMPARE(int(rects.size()), count);
    // Both two-line inputs and all their variants spell the same numbers, so one set of expected
    // corners serves each row.
    if (count == 2) {
        QCOMPARE(rects[0].hautGauche, QPoint(1, 2));
        QCOMPARE(rects[0].basdroit, QPoint(3, 4));
        QCOMPARE(rects[1].hautGauche, QPoint(5, 6));
        QCOMPARE(rects[1].basdroit, QPoint(7, 8));
    }
}

void TestPackage::parseIndexRefuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("line");
    // Lines are counted from 1 in the message.
    QTest::newRow("three fields") << QByteArray("1|2|3|4\r\n1|2|3\r\n") << QStringLiteral("ligne 2");
    // A terminator at the very end adds no line, but an empty line between two others is one with
    // too few fields.
    QTest::newRow("empty line in the middle") << QByteArray("1|2|3|4\r\n\r\n5|6|7|8\r\n") << QStringLiteral("ligne 2");
    QTest::newRow("not an integer") << QByteArray("1|2|x|4\r\n") << QStringLiteral("ligne 1");
    // 4294967296 is 2^32: kept in 32 bits without a check it would wrap to 0 and pass as a valid
    // corner.
    QTest::newRow("beyond 32 bits") << QByteArray("1|2|3|4294967296\r\n") << QStringLiteral("ligne 1");
    // Blanks are accepted before a number, as shown above, but not after it.
    QTest::newRow("a blank after a number") << QByteArray("1|2 |3|4\r\n") << QStringLiteral("ligne 1");
    QTest::newRow("a tab after a number") << QByteArray("1|2|3|4\t\r\n") << QStringLiteral("ligne 1");
}

void TestPackage::parseIndexRefuses()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    // Another type of exception is not caught here and fails the test, so the refusal has to be an
    // Error that names the line.
    try {
        parseIndex(text);
        QFAIL("accepted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(line), qPrintable(e.message()));
    }
}

void TestPackage::roundTrip_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("no photos: images.txt only") << 0;
    QTest::newRow("two photos") << 2;
    // In text order "10.bmp" comes before "2.bmp", so pairing bitmaps with index lines by sorted
    // name would mix the photos up.
    QTest::newRow("eleven photos: last is 10.bmp") << 11;
}

void TestPackage::roundTrip()
{
    QFETCH(int, count);
    QTemporaryDir tmp;
    std::vector<image> images;
    for (int i = 0; i < count; ++i)
        images.push_back(placed(17 + i * 3, 9 + i, i, {i * 10 - 5, i}, {i * 10 + 40, i + 30}));
    const QString work = tmp.filePath(QStringLiteral("export"));
    const QString archive = tmp.filePath(QStringLiteral("export.me"));
    exportPackage(images, work, archive);

    QStringList expected{QStringLiteral("images.txt")};
    for (int i = 0; i < count; ++i)
        expected << QStringLiteral("images/%1.bmp").arg(i);
    QStringList names;
    for (const ArchiveEntry &e : listArchive(archive)) {
        names << e.name;
        QCOMPARE(e.method, ZIP_CM_DEFLATE);
    }
    names.sort();
    expected.sort();
    QCOMPARE(names, expected); // no folder entries, "/" separators
    QCOMPARE(filesUnder(work), expected);
    QVERIFY(QDir(work).exists(QStringLiteral("images")));

    // A second opinion from another reader (scripts/setup.sh installs it).
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(),
             "unzip is needed to check the archive with another reader: scripts/setup.sh installs it");
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
        QVERIFY2(unzip.waitForFinished(30000), "unzip -Z1 did not end");
        QStringList listed =
            QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        listed.sort();
        QCOMPARE(listed, expected);
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
        QVERIFY2(unzip.waitForFinished(30000), "unzip -tq did not end");
        QCOMPARE(unzip.exitCode(), 0);
    }

    // Importing over a working folder with leftovers from another package.
    QVERIFY(QDir(work).mkpath(QStringLiteral("images")));
    QFile stale(QDir(work).filePath(QStringLiteral("images/99.bmp")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    const std::vector<image> back = importPackage(archive, work);
    QCOMPARE(int(back.size()), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(back[i].hautGauche, images[i].hautGauche);
        QCOMPARE(back[i].basdroit, images[i].basdroit);
        QCOMPARE(back[i].bitmap.format(), QImage::Format_RGB32);
        QCOMPARE(back[i].bitmap, images[i].bitmap);
    }
    QCOMPARE(filesUnder(work), expected);
}

void TestPackage::foreignPackage_data()
{
    QTest::addColumn<QString>("bitmap");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("indexName");
    QTest::addColumn<QByteArray>("bitmapName");
    // The rectangle is 137 - 10 = 127 wide and 84 - 20 = 64 high, the size of the bitmap itself.
    QTest::newRow("24-bit BMP, CR-only index, stored")
        << QStringLiteral("g-rgb24.bmp") << QByteArray("10|20|137|84\r") << int(ZIP_CM_STORE)
        << QByteArray("images.txt") << QByteArray("images/0.bmp");
    QTest::newRow("32-bit BMP, LF index, deflated")
        << QStringLiteral("g-rgb32bf.bmp") << QByteArray("10|20|137|84\n") << int(ZIP_CM_DEFLATE)
        << QByteArray("images.txt") << QByteArray("images/0.bmp");
    // The "." parts must be dropped before names are looked up, or images.txt would not be found.
    QTest::newRow("names with . components")
        << QStringLiteral("g-rgb24.bmp") << QByteArray("10|20|137|84\r\n") << int(ZIP_CM_DEFLATE)
        << QByteArray("./images.txt") << QByteArray("images/./0.bmp");
}

void TestPackage::foreignPackage()
{
    QFETCH(QString, bitmap);
    QFETCH(QByteArray, index);
    QFETCH(int, method);
    QFETCH(QByteArray, indexName);
    QFETCH(QByteArray, bitmapName);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("other.me"));
    const QByteArray bmp = fileBytes(data(bitmap.toLatin1().constData()));
    // Other writers often add a member for the folder itself. The export writes none, so this is
    // where the import meets one.
    writeZip(
        archive,
        {{"images/", {}, ZIP_CM_STORE}, {indexName.constData(), index, method}, {bitmapName.constData(), bmp, method}});
    const std::vector<image> got = importPackage(archive, tmp.filePath(QStringLiteral("export")));
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got[0].hautGauche, QPoint(10, 20));
    QCOMPARE(got[0].basdroit, QPoint(137, 84));
    // Read straight from the fixture, so the expected picture does not pass through the code under
    // test.
    QImage expected(data(bitmap.toLatin1().constData()));
    QVERIFY(!expected.isNull());
    QCOMPARE(got[0].bitmap.size(), QSize(127, 64));
    QCOMPARE(got[0].bitmap, expected.convertToFormat(QImage::Format_RGB32));
}

// However a readable bitmap is laid out, the import gives what Qt's own
// reader gives.
void TestPackage::bitmapLayouts_data()
{
    QTest::addColumn<QByteArray>("bmp");
    QTest::addColumn<QImage>("source"); // what the bitmap shows, when known
    QTest::addColumn<bool>("readable");

    const QImage odd = photo(13, 7, 4); // 39 bytes a row: padded to 40
    const QByteArray oddBmp = bmpOf(odd);
    QTest::newRow("24-bit, rows padded") << oddBmp << odd << true;
    QTest::newRow("24-bit, one pixel wide") << bmpOf(photo(1, 5, 2)) << photo(1, 5, 2) << true;
    QTest::newRow("24-bit, width a multiple of 4") << bmpOf(photo(8, 3, 1)) << photo(8, 3, 1) << true;
    const QImage large = photo(1200, 900, 5); // over 4 MB as RGB32: mapped on its own
    QTest::newRow("24-bit, large") << bmpOf(large) << large << true;
    QTest::newRow("24-bit, gap before the pixels") << gapBeforePixels(oddBmp, 18) << odd << true;
    QTest::newRow("24-bit, top-down") << topDown(oddBmp) << odd << true;
    // Reducing to 256 colours changes the pixels, so the true picture is unknown and the row
    // relies on Qt's reader alone.
    QTest::newRow("8-bit palette") << bmpOf(odd.convertToFormat(QImage::Format_Indexed8)) << QImage() << true;
    QTest::newRow("24-bit from another writer") << fileBytes(data("g-rgb24.bmp")) << QImage() << true;
    // Qt would fill the missing rows with whatever the memory held.
    QTest::newRow("not a bitmap is refused") << QByteArray("BM") + QByteArray(60, '\0') << QImage() << false;
}

// Qt's reader takes a bitmap cut short leniently; the rows it lacks come out
// black, the same on every import, never whatever memory held.
void TestPackage::cutBitmapReadsTheSameEveryTime_data()
{
    QTest::addColumn<int>("kept"); // bytes kept of the file
    // 7 pixels take 21 bytes, padded to 24; five rows and 54 bytes of headers make 174 bytes.
    const QByteArray full = bmpOf(photo(7, 5, 3));
    // Keeps 164 bytes, of which the last row has 14 out of 24.
    QTest::newRow("last row cut short") << int(full.size() - 10);
    // Leaves 6 bytes of pixels after the headers, less than one row.
    QTest::newRow("pixels missing") << 60;
}

void TestPackage::cutBitmapReadsTheSameEveryTime()
{
    QFETCH(int, kept);
    const QImage source = photo(7, 5, 3);
    const QByteArray bmp = bmpOf(source).left(kept);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("cut.me"));
    writeZip(archive, {{"images.txt", "1|2|3|4\r\n"}, {"images/0.bmp", bmp}});
    const std::vector<image> first = importPackage(archive, tmp.filePath(QStringLiteral("a")));
    // A second import into another folder: rows filled from uninitialised memory would be likely
    // to differ between the two.
    const std::vector<image> second = importPackage(archive, tmp.filePath(QStringLiteral("b")));
    QCOMPARE(first[0].bitmap.size(), source.size());
    QCOMPARE(first[0].bitmap, second[0].bitmap);
    // The source has (93, 3, 3) here, so black cannot come from it. In the row cut by 10 bytes
    // this pixel's own bytes are still in the file, yet a row that is not complete counts as
    // missing altogether.
    QCOMPARE(first[0].bitmap.pixel(0, 0), qRgb(0, 0, 0)); // the top row is stored last: missing
}

void TestPackage::bitmapLayouts()
{
    QFETCH(QByteArray, bmp);
    QFETCH(QImage, source);
    QFETCH(bool, readable);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("layout.me"));
    writeZip(archive, {{"images.txt", "1|2|3|4\r\n"}, {"images/0.bmp", bmp}});
    const QString work = tmp.filePath(QStringLiteral("export"));
    if (!readable) {
        try {
            importPackage(archive, work);
            QFAIL("imported a bitmap Qt cannot read");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("n'est pas un fichier BMP lisible")), qPrintable(e.message()));
        }
        return;
    }
    const std::vector<image> got = importPackage(archive, work);
    // Qt's own decoding of the same bytes is the reference, converted because an import returns
    // RGB32 whatever the file's depth.
    const QImage expected = QImage::fromData(bmp, "BMP");
    QVERIFY(!expected.isNull());
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got[0].bitmap.format(), QImage::Format_RGB32);
    QCOMPARE(got[0].bitmap, expected.convertToFormat(QImage::Format_RGB32));
    // A check that does not depend on Qt's reader: the pixels the bitmap was made from, where they
    // are known.
    if (!source.isNull())
        QCOMPARE(got[0].bitmap, source);
    QCOMPARE(fileBytes(QDir(work).filePath(QStringLiteral("images/0.bmp"))), bmp); // unpacked as it was
}

void TestPackage::hostileArchive_data()
{
    QTest::addColumn<QString>("fixture"); // a file under packages/, or empty to build `entries`
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<qint64>("maxTotal");
    QTest::addColumn<QString>("reason");

    const QByteArray index("0|0|10|10\r\n");
    const QByteArray bmp = fileBytes(data("g-rgb24.bmp"));
    const qint64 unlimited = ExtractLimits{}.maxTotalSize;
    auto fixture = [&](const char *row, const char *file, const char *reason) {
        QTest::newRow(row) << QString::fromLatin1(file) << QList<Entry>{} << unlimited << QString::fromUtf8(reason);
    };
    auto built = [&](const char *row, const QList<Entry> &entries, const char *reason, qint64 maxTotal = -1) {
        QTest::newRow(row) << QString() << entries << (maxTotal < 0 ? unlimited : maxTotal)
                           << QString::fromUtf8(reason);
    };

    built("absolute path", {{"images.txt", index}, {"/evil.bmp", bmp}}, "nom de fichier dangereux");
    built("dot-dot component", {{"images.txt", index}, {"images/../../evil.bmp", bmp}}, "nom de fichier dangereux");
    built("drive letter", {{"images.txt", index}, {"C:evil.bmp", bmp}}, "nom de fichier dangereux");
    built("backslash", {{"images.txt", index}, {"images\\0.bmp", bmp}}, "nom de fichier dangereux");
    built("symlink entry", {{"images.txt", index}, {"images/0.bmp", "/etc/passwd", ZIP_CM_STORE, true}},
          "lien symbolique");
    built("bomb: ratio beyond what Deflate can do",
          {{"images.txt", index}, {"images/0.bmp", QByteArray(8 << 20, 0), ZIP_CM_BZIP2}}, "taux de compression");
    built("bomb: total beyond the limit", {{"images.txt", index}, {"images/0.bmp", QByteArray(3 << 20, 1)}},
          "trop grande une fois", qint64(2) << 20);
    built("missing images.txt", {{"images/0.bmp", bmp}}, "ne contient pas images.txt");
    built("three lines, two bitmaps",
          {{"images.txt", "0|0|1|1\r\n1|1|2|2\r\n2|2|3|3\r\n"}, {"images/0.bmp", bmp}, {"images/1.bmp", bmp}},
          "images/2.bmp manque");
    built("bitmap that is not one", {{"images.txt", index}, {"images/0.bmp", "BMnot really"}},
          "images/0.bmp n'est pas un fichier BMP lisible");
    built("dot segment naming images.txt twice",
          {{"images.txt", index}, {"./images.txt", "5|5|6|6\r\n"}, {"images/0.bmp", bmp}}, "deux fois « images.txt »");
    built("dot and empty segments naming a bitmap twice",
          {{"images.txt", index}, {"images/0.bmp", bmp}, {"images/.//0.bmp", bmp}}, "deux fois « images/0.bmp »");
    built("dot segment naming a folder and a file", {{"images.txt", index}, {"images/0.bmp", bmp}, {"./images", bmp}},
          "à la fois comme fichier et comme dossier");
    built("name of dots only", {{"images.txt", index}, {"./.", bmp}}, "nom de fichier dangereux");
    built("bitmap declaring 3000000 x 2000000",
          {{"images.txt", index}, {"images/0.bmp", fileBytes(data("b-reallybig.bmp"))}},
          "images/0.bmp n'est pas un fichier BMP lisible");

    fixture("not a ZIP file", "go-readme.notzip", "pas une archive ZIP");
    fixture("truncated archive", "testfile-truncated.zip", "pas une archive ZIP");
    fixture("huge entry count, bad offset", "invalid_cde_number_of_files_allocation_greater_offset.zip",
            "pas une archive ZIP");
    fixture("offsets beyond the file", "invalid_offset2.zip", "pas une archive ZIP");
    fixture("traversal behind a prefix", "zip-malicious-traversal-root.zip", "nom de fichier dangereux");
    fixture("traversal with backslashes", "zip-malicious-traversal-backslashes.zip", "nom de fichier dangereux");
    fixture("symlink from another writer", "symlink.zip", "lien symbolique");
    fixture("symlink, Go sample", "go-symlink.zip", "lien symbolique");
    fixture("ZipCrypto entry", "encrypt.zip", "chiffré");
    fixture("AES entries", "aes_archive.zip", "chiffré");
    fixture("encryption flag on plain data", "ignore_encryption_flag.zip", "chiffré");
    // libzip hands the name over cut at the NUL ("te"), so it stays inside.
    fixture("NUL byte in a name", "incons-filename-nul-byte.zip", "ne contient pas images.txt");
    // Its one entry is no listed bitmap, so its data is never read.
    fixture("CRC mismatch outside what images.txt lists", "incons-data.zip", "ne contient pas images.txt");
    built("CRC mismatch in a listed bitmap", {{"images.txt", index}, {"images/0.bmp", bmp, ZIP_CM_STORE, false, true}},
          "« images/0.bmp » est endommagé dans l'archive");
    fixture("file and folder of one name", "go-dupdir.zip", "à la fois comme fichier et comme dossier");
    fixture("two entries of one name", "duplicate.zip", "pas une archive ZIP");
    fixture("nested zip of zeros", "bigzero-zip.zip", "ne contient pas images.txt");
}

void TestPackage::hostileArchive()
{
    QFETCH(QString, fixture);
    QFETCH(QList<Entry>, entries);
    QFETCH(qint64, maxTotal);
    QFETCH(QString, reason);

    QTemporaryDir tmp;
    // The working folder sits two levels down so an escape to its parent or
    // grandparent would show under tmp.
    const QString work = tmp.filePath(QStringLiteral("a/b/export"));
    QVERIFY(QDir().mkpath(work));
    const QString archive = tmp.filePath(QStringLiteral("package.me"));
    // An empty fixture name marks a row whose archive is built from `entries`.
    if (fixture.isEmpty())
        writeZip(archive, entries);
    else
        QVERIFY(QFile::copy(data(fixture.toLatin1().constData()), archive));

    ExtractLimits limits;
    limits.maxTotalSize = maxTotal;
    try {
        importPackage(archive, work, {}, limits);
        QFAIL("imported");
    } catch (const Error &e) {
        QVERIFY2(!e.message().isEmpty(), "no reason given");
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    // A refused package may leave files in the working folder but nowhere else: a/b/evil.bmp, from
    // the dot-dot row, would fail here.
    for (const QString &f : filesUnder(tmp.path()))
        QVERIFY2(f == QLatin1String("package.me") || f.startsWith(QLatin1String("a/b/export/")), qPrintable(f));
}

// Headers claiming far more pixels than the bytes that follow: refused
// before the image is allocated, whatever the layout.
void TestPackage::lyingBitmapHeaders_data()
{
    QTest::addColumn<QByteArray>("bmp");
    QTest::addColumn<QString>("reason");
    const QString claim = QStringLiteral("annonce 16384 x 16384 pixels");
    // The header claims 16384 x 16384 x 3 bytes, 768 MiB, and 49152 bytes follow it.
    QTest::newRow("24-bit, one row") << bmpHeader(16384, 16384, 24, 0, 16384 * 3) << claim;
    // The height is stored negative, yet the message must give it as 16384.
    QTest::newRow("24-bit top-down, one row") << bmpHeader(16384, -16384, 24, 0, 16384 * 3) << claim;
    // A 1-bit row is 16384 / 8 = 2048 bytes, so 100 rows out of 16384 are present.
    QTest::newRow("1-bit, a hundred rows") << bmpHeader(16384, 16384, 1, 0, 2048 * 100) << claim;
    QTest::newRow("32-bit bit fields, one row") << bmpHeader(16384, 16384, 32, 3, 16384 * 4) << claim;
    QTest::newRow("16-bit bit fields, one row") << bmpHeader(16384, 16384, 16, 3, 16384 * 2) << claim;
    // Run-length data has no fixed row size. A run takes two bytes and covers at most 255 pixels,
    // so ten bytes draw no more than 5 x 255 = 1275.
    QTest::newRow("8-bit RLE, ten bytes") << bmpHeader(16384, 16384, 8, 1, 10) << claim;
    QTest::newRow("4-bit RLE, a kilobyte") << bmpHeader(16384, 16384, 4, 2, 1024) << claim;
    QTest::newRow("OS/2 header, one row")
        << bmpHeader(16000, 16000, 24, 0, 16000 * 3, true) << QStringLiteral("annonce 16000 x 16000 pixels");
    // The claimed size is small, so the refusal has to come from the compression field and with
    // the other message.
    QTest::newRow("compression Qt cannot read")
        << bmpHeader(64, 64, 24, 4, 64) << QStringLiteral("n'est pas un fichier BMP lisible");
}

void TestPackage::lyingBitmapHeaders()
{
    QFETCH(QByteArray, bmp);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("lying.me"));
    writeZip(archive, {{"images.txt", "1|2|3|4\r\n"}, {"images/0.bmp", bmp}});
    try {
        importPackage(archive, tmp.filePath(QStringLiteral("export")));
        QFAIL("imported");
    } catch (const Error &e) {
        // The message has to name the bitmap as well as the reason, so the user can tell which
        // photo is at fault.
        QVERIFY2(e.message().contains(QStringLiteral("images/0.bmp")) && e.message().contains(reason),
                 qPrintable(e.message()));
    }
}

// What the index does not list is neither decoded nor unpacked: six lying
// bitmaps and a large, highly compressible entry beside a true bitmap cost
// nothing, and the working folder holds the two listed files only.
void TestPackage::onlyListedEntriesAreUnpacked()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("unlisted.me"));
    const QByteArray lying = bmpHeader(16384, 16384, 24, 0, 16384 * 3);
    const QByteArray bmp = fileBytes(data("g-rgb24.bmp"));
    QList<Entry> entries{{"images/0.bmp", bmp}};
    for (int i = 1; i <= 6; ++i)
        entries.append(Entry{QByteArray("images/") + QByteArray::number(i) + ".bmp", lying});
    entries.append(Entry{"extra/zeros.bin", QByteArray(64 << 20, '\0')});
    entries.append(Entry{"images.txt", "1|2|3|4\r\n"}); // last in the archive: still read first
    writeZip(archive, entries);
    QVERIFY(QFileInfo(archive).size() < (1 << 20));
    const QString work = tmp.filePath(QStringLiteral("export"));
    const std::vector<image> got = importPackage(archive, work);
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got[0].bitmap.size(), QSize(127, 64));
    QCOMPARE(filesUnder(work), (QStringList{QStringLiteral("images.txt"), QStringLiteral("images/0.bmp")}));
    QCOMPARE(fileBytes(QDir(work).filePath(QStringLiteral("images/0.bmp"))), bmp);
    QVERIFY(!QDir(work).exists(QStringLiteral("extra")));
}

// The import tells its progress over what it unpacks, which images.txt
// decides: it never goes back, and ends whole.
void TestPackage::importProgressOnlyGoesForward()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("progress.me"));
    const QByteArray bmp = bmpOf(photo(2000, 1600, 1)); // 9.6 MB each
    // Long lines (fields beyond the fourth are not read) make images.txt
    // take a while on its own.
    QList<Entry> entries{{"images.txt", (QByteArray("0|0|9|9|") + QByteArray(4 << 20, 'x') + "\r\n").repeated(6)}};
    for (int i = 0; i < 6; ++i)
        entries.append(Entry{QByteArray("images/") + QByteArray::number(i) + ".bmp", bmp});
    entries.append(Entry{"unlisted.bin", QByteArray(4 << 20, '\0')});
    writeZip(archive, entries);
    QList<double> seen;
    QCOMPARE(int(importPackage(archive, tmp.filePath(QStringLiteral("work")), [&](double f) { seen << f; }).size()), 6);
    QVERIFY(!seen.isEmpty());
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY2(seen[i] >= seen[i - 1], qPrintable(QStringLiteral("%1 after %2").arg(seen[i]).arg(seen[i - 1])));
    QCOMPARE(seen.last(), 1.0);
}

// The listed entries together may write no more than the budget: at the
// budget the import goes through, one byte below it nothing of the bitmaps
// is written.
void TestPackage::writtenBytesStayWithinTheBudget_data()
{
    QTest::addColumn<qint64>("slack"); // budget minus what the listed entries hold
    QTest::addColumn<bool>("imported");
    QTest::newRow("exactly the budget") << qint64(0) << true;
    QTest::newRow("one byte over") << qint64(-1) << false;
}

void TestPackage::writtenBytesStayWithinTheBudget()
{
    QFETCH(qint64, slack);
    QFETCH(bool, imported);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("budget.me"));
    const QByteArray index("0|0|1|1\r\n0|0|1|1\r\n");
    const QByteArray bmp = bmpOf(photo(100, 100, 1));
    writeZip(archive, {{"images.txt", index}, {"images/0.bmp", bmp}, {"images/1.bmp", bmp}, {"unlisted", bmp}});
    ExtractLimits limits;
    limits.maxWrittenBytes = index.size() + 2 * bmp.size() + slack;
    const QString work = tmp.filePath(QStringLiteral("export"));
    try {
        QCOMPARE(int(importPackage(archive, work, {}, limits).size()), 2);
        QVERIFY2(imported, "imported beyond the budget");
    } catch (const Error &e) {
        QVERIFY2(!imported, qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("trop grande une fois décompressée")), qPrintable(e.message()));
        QCOMPARE(filesUnder(work), QStringList{QStringLiteral("images.txt")});
    }
}

// A small file system mounted for the test (root only), filled up to the
// last byte and then given `room` bytes back. Unmounted when it goes.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &size)
    {
        if (geteuid() != 0) {
            m_problem = QStringLiteral("mounting a small file system needs root: run this test as root");
            return;
        }
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_dir.path()});
        if (!mount.waitForFinished(30000) || mount.exitCode() != 0) {
            m_problem =
                QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(mount.readAllStandardError());
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    QString problem() const { return m_problem; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Fills the disk to its last byte, then frees `room` bytes.
    bool leaveRoom(qint64 room)
    {
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size()) { }
        while (filler.write("x", 1) == 1) { }
        return filler.resize(filler.size() - room);
    }

private:
    QTemporaryDir m_dir;
    QString m_problem;
    bool m_mounted = false;
};

void TestPackage::fullDiskDuringImport_data()
{
    QTest::addColumn<qint64>("room"); // bytes left on the disk
    QTest::addColumn<int>("bitmaps"); // listed, 270 KB each
    QTest::addColumn<bool>("unlisted"); // a large entry images.txt does not list, beside the listed ones
    QTest::addColumn<bool>("imported");
    QTest::newRow("full from the start") << qint64(0) << 2 << false << false;
    QTest::newRow("fills inside the only bitmap") << qint64(64 << 10) << 1 << false << false;
    QTest::newRow("fills inside the second bitmap") << qint64(400 << 10) << 2 << false << false;
    QTest::newRow("room for the listed files only") << qint64(640 << 10) << 2 << true << true;
}

// The working folder on a disk that is full, or fills up part-way through a
// bitmap's write: the import fails with the reason, the full disk. What
// images.txt does not list never takes room.
void TestPackage::fullDiskDuringImport()
{
    QFETCH(qint64, room);
    QFETCH(int, bitmaps);
    QFETCH(bool, unlisted);
    QFETCH(bool, imported);
    SmallDisk disk(QStringLiteral("2m"));
    if (!disk.problem().isEmpty())
        QSKIP(qPrintable(disk.problem()));
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("package.me"));
    const QByteArray bmp = bmpOf(photo(300, 300, 1)); // 270 KB each
    QList<Entry> entries{{"images.txt", QByteArray("0|0|9|9\r\n").repeated(bitmaps)}};
    QStringList listed{QStringLiteral("images.txt")};
    for (int i = 0; i < bitmaps; ++i) {
        entries.append(Entry{QByteArray("images/") + QByteArray::number(i) + ".bmp", bmp});
        listed << QStringLiteral("images/%1.bmp").arg(i);
    }
    if (unlisted)
        entries.append(Entry{"images/9.bmp", QByteArray(16 << 20, '\0')});
    writeZip(archive, entries);
    QVERIFY(disk.leaveRoom(room));

    const QString work = disk.path(QStringLiteral("export"));
    try {
        const std::vector<image> got = importPackage(archive, work);
        QVERIFY2(imported, "imported onto a full disk");
        QCOMPARE(int(got.size()), bitmaps);
        QCOMPARE(filesUnder(work), listed);
    } catch (const Error &e) {
        QVERIFY2(!imported, qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("Impossible d'écrire le fichier « ") + work)
                     && e.message().endsWith(QStringLiteral(" : disque plein.")),
                 qPrintable(e.message()));
    }
}

void TestPackage::copyOntoADiskThatFills_data()
{
    QTest::addColumn<qint64>("room"); // bytes left on the disk
    QTest::newRow("full from the start") << qint64(0);
    QTest::newRow("fills part-way through a write") << qint64(300 << 10);
}

// The package copied to its place (the export's last step) on a disk that
// fills up: the reason is the full disk, even when a write got part-way.
void TestPackage::copyOntoADiskThatFills()
{
    QFETCH(qint64, room);
    SmallDisk disk(QStringLiteral("2m"));
    if (!disk.problem().isEmpty())
        QSKIP(qPrintable(disk.problem()));
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("source.me"));
    QFile s(source);
    QVERIFY(s.open(QIODevice::WriteOnly));
    QByteArray noise(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    QCOMPARE(s.write(noise), noise.size());
    s.close();
    QVERIFY(disk.leaveRoom(room));
    const QString dest = disk.path(QStringLiteral("photos.me"));
    try {
        copyPackage(source, dest);
        QFAIL("copied onto a full disk");
    } catch (const Error &e) {
        QVERIFY2(e.message().endsWith(QStringLiteral(" : disque plein.")), qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(dest));
}

void TestPackage::bitmapsShareOneBudget()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("budget.me"));
    // 10000 pixels each, 30000 for the three.
    const QByteArray bmp = bmpOf(photo(100, 100, 1));
    writeZip(archive,
             {{"images.txt", "0|0|1|1\r\n0|0|1|1\r\n0|0|1|1\r\n"},
              {"images/0.bmp", bmp},
              {"images/1.bmp", bmp},
              {"images/2.bmp", bmp}});
    ExtractLimits limits;
    // The limit itself is allowed: 10000 + 10000 + 10000 is exactly 30000.
    limits.maxDecodedPixels = 30000;
    QCOMPARE(int(importPackage(archive, tmp.filePath(QStringLiteral("a")), {}, limits).size()), 3);
    // One pixel less. Each bitmap would still fit alone, so this fails only if the sizes are added
    // up.
    limits.maxDecodedPixels = 29999;
    try {
        importPackage(archive, tmp.filePath(QStringLiteral("b")), {}, limits);
        QFAIL("imported beyond the budget");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("trop grandes pour être ouvertes ensemble")),
                 qPrintable(e.message()));
    }
}

// A working folder that is a symbolic link: the link goes, never what it
// points to, and the package is written in a real folder in its place.
void TestPackage::linkedWorkingFolderIsNotFollowed_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("dangling");
    QTest::newRow("export over a link") << false << false;
    QTest::newRow("import over a link") << true << false;
    QTest::newRow("export over a dangling link") << false << true;
    QTest::newRow("import over a dangling link") << true << true;
}

void TestPackage::linkedWorkingFolderIsNotFollowed()
{
    QFETCH(bool, import);
    QFETCH(bool, dangling);
    QTemporaryDir tmp;
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    // The file sits in a subfolder, so a recursive delete that went through the link would remove
    // it.
    QVERIFY(QDir().mkpath(victim + QStringLiteral("/sub")));
    QFile keep(victim + QStringLiteral("/sub/keep.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    const QString work = tmp.filePath(QStringLiteral("place/export"));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("place"))));
    // QFileInfo::exists() follows links and is false for a dangling one, so code that asked only
    // that would take the place for free.
    QVERIFY(QFile::link(dangling ? tmp.filePath(QStringLiteral("nowhere")) : victim, work));

    const std::vector<image> images{placed(9, 7, 1, {0, 0}, {90, 70})};
    if (import) {
        const QString archive = tmp.filePath(QStringLiteral("package.me"));
        // Packed from another folder, so the link is met by the import alone.
        exportPackage(images, tmp.filePath(QStringLiteral("elsewhere")), archive);
        QCOMPARE(int(importPackage(archive, work).size()), 1);
    } else {
        exportPackage(images, work, tmp.filePath(QStringLiteral("place/export.me")));
    }
    QVERIFY(!QFileInfo(work).isSymLink());
    QCOMPARE(filesUnder(work), (QStringList{QStringLiteral("images.txt"), QStringLiteral("images/0.bmp")}));
    QCOMPARE(filesUnder(victim), QStringList{QStringLiteral("sub/keep.txt")});
    // Writing through the dangling link would have created its target.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("nowhere"))));
}

// A package stored in the working folder itself is read, not deleted first.
void TestPackage::packageKeptInsideWorkingFolder()
{
    QTemporaryDir tmp;
    const QString work = tmp.filePath(QStringLiteral("export"));
    const QString archive = work + QStringLiteral("/kept/photos.me");
    QVERIFY(QDir().mkpath(work + QStringLiteral("/kept")));
    const std::vector<image> images{placed(9, 7, 1, {0, 0}, {90, 70}), placed(5, 4, 2, {90, 0}, {180, 70})};
    exportPackage(images, tmp.filePath(QStringLiteral("elsewhere")), archive);
    const std::vector<image> back = importPackage(archive, work);
    QCOMPARE(int(back.size()), 2);
    QCOMPARE(back[1].bitmap, images[1].bitmap);
    QCOMPARE(
        filesUnder(work),
        (QStringList{QStringLiteral("images.txt"), QStringLiteral("images/0.bmp"), QStringLiteral("images/1.bmp")}));
    QCOMPARE(filesUnder(tmp.path()).filter(QStringLiteral("package-")), QStringList()); // no copy made
}

void TestPackage::copyReplacesWholeFile()
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("src.me"));
    const QString dest = tmp.filePath(QStringLiteral("dest.me"));
    QFile s(src), d(dest);
    QVERIFY(s.open(QIODevice::WriteOnly));
    // The odd three bytes at the end would be lost by a copy that moved whole blocks only.
    s.write(QByteArray(3 << 20, 'x') + "end");
    s.close();
    QVERIFY(d.open(QIODevice::WriteOnly));
    // Longer than the source, so a copy that did not truncate would leave old bytes at the end.
    d.write(QByteArray(5 << 20, 'o'));
    d.close();
    copyPackage(src, dest);
    QCOMPARE(fileBytes(dest), fileBytes(src));
    // The copy leaves no temporary file beside the two packages.
    QCOMPARE(filesUnder(tmp.path()), (QStringList{QStringLiteral("dest.me"), QStringLiteral("src.me")}));
}

void TestPackage::copyToUnwritablePlaceFails()
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("src.me"));
    QFile s(src);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("data");
    s.close();
    // The source is good here, so the failure comes from the destination; the next check turns
    // that round.
    QVERIFY_THROWS_EXCEPTION(Error, copyPackage(src, tmp.filePath(QStringLiteral("no/such/folder/x.me"))));
    QVERIFY_THROWS_EXCEPTION(
        Error, copyPackage(tmp.filePath(QStringLiteral("missing.me")), tmp.filePath(QStringLiteral("x.me"))));
}

void TestPackage::editorPlacesAreInTheDataFolder()
{
    // Set before the first path is asked for, so the places are made in Qt's test location and not
    // in the user's data folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QString first;
    {
        const std::unique_ptr<WorkingPlace> a = editorWorkingPlace();
        const std::unique_ptr<WorkingPlace> b = editorWorkingPlace();
        first = a->path();
        QCOMPARE(QFileInfo(first).absolutePath(), base);
        QVERIFY2(QFileInfo(first).fileName().startsWith(
                     QStringLiteral("editor-%1-").arg(QCoreApplication::applicationPid())),
                 qPrintable(first));
        // Both belong to one process, so the part of the name after the process id has to tell
        // them apart.
        QVERIFY(a->path() != b->path());
        QCOMPARE(a->workingFolder(), first + QStringLiteral("/export"));
        QCOMPARE(a->archive(), first + QStringLiteral("/export.me"));
        // Gives the place some content: removing it at the end of the block has to work on a
        // folder that is not empty.
        exportPackage({placed(3, 3, 1, {0, 0}, {3, 3})}, a->workingFolder(), a->archive());
    }
    QVERIFY(!QFileInfo::exists(first)); // gone with its owner
}

namespace {

// A place as a process killed after taking its lock leaves it: the lock
// names a process that is gone.
void makeDeadPlace(const QString &path, const QByteArray &deadPid)
{
    QVERIFY(QDir().mkpath(path + QStringLiteral("/export/images")));
    // A real lock is taken first so that its contents have the form QLockFile itself writes and
    // later reads.
    QLockFile model(path + QStringLiteral("/lock"));
    QVERIFY(model.tryLock(0));
    QFile f(path + QStringLiteral("/lock"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read while the lock is held, because unlock() deletes the file.
    const QByteArray contents = f.readAll();
    f.close();
    model.unlock();
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first line is the process id. It is replaced, and everything from its line break on is
    // kept, so the lock differs from a live one in its owner alone.
    f.write(deadPid + contents.mid(contents.indexOf('\n')));
}

} // namespace

void TestPackage::stalePlacesGoLivePlacesStay()
{
    QTemporaryDir tmp;
    // Read from Linux's /proc, so the test needs that system.
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    QVERIFY(pidMax.open(QIODevice::ReadOnly));
    const QByteArray dead = pidMax.readAll().trimmed(); // pids stay below it
    const QString parent = tmp.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(parent));
    const auto in = [&](const QString &name) { return parent + QLatin1Char('/') + name; };

    // Holds its lock until the end of the test and must outlast both clean-ups.
    WorkingPlace live(parent, QStringLiteral("editor"));
    const QString killed = in(QStringLiteral("editor-%1-aaaaaa").arg(QString::fromLatin1(dead)));
    makeDeadPlace(killed, dead);
    const QString unlocked =
        in(QStringLiteral("editor-%1-bbbbbb").arg(QString::fromLatin1(dead))); // killed before its lock
    // No lock file at all, so the process id in the folder's name is what shows the owner is gone.
    QVERIFY(QDir().mkpath(unlocked));
    // Also without a lock, but its process is running: another editor may be between making the
    // folder and locking it.
    const QString starting =
        in(QStringLiteral("editor-%1-cccccc").arg(QCoreApplication::applicationPid())); // not locked yet
    QVERIFY(QDir().mkpath(starting));
    // Lacks the last part of the name, so it does not have the form of a place and is left alone.
    const QString otherName = in(QStringLiteral("editor-%1").arg(QString::fromLatin1(dead)));
    QVERIFY(QDir().mkpath(otherName));
    // Just as dead as the first one, but of another prefix than the one being cleaned.
    const QString otherPrefix = in(QStringLiteral("render-%1-dddddd").arg(QString::fromLatin1(dead)));
    makeDeadPlace(otherPrefix, dead);
    // A link named like a dead place: neither it nor its target is touched.
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    // The target is a dead place in its own right, so nothing but the link protects it.
    makeDeadPlace(victim, dead);
    QVERIFY(QFile::link(victim, in(QStringLiteral("editor-%1-eeeeee").arg(QString::fromLatin1(dead)))));

    // Two go: the killed place and the one that died before its lock. The other five entries stay.
    QCOMPARE(WorkingPlace::removeStale(parent, QStringLiteral("editor")), 2);
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(!QFileInfo::exists(unlocked));
    for (const QString &kept :
         {live.path(), starting, otherName, otherPrefix, victim + QStringLiteral("/export/images")})
        QVERIFY2(QFileInfo(kept).isDir(), qPrintable(kept));
    QVERIFY(QFileInfo(in(QStringLiteral("editor-%1-eeeeee").arg(QString::fromLatin1(dead)))).isSymLink());

    // A new place cleans up as it is made.
    makeDeadPlace(killed, dead);
    {
        // The constructor removes the dead place made again above, and leaves the live one
        // although both have the same prefix.
        WorkingPlace another(parent, QStringLiteral("editor"));
        QVERIFY(!QFileInfo::exists(killed));
        QVERIFY(QFileInfo(live.path()).isDir());
    }
}

// Two places used at once, as two editors sharing the data folder: each
// import gives its own package, rectangles and bitmaps together.
void TestPackage::placesKeepTheirOwnPackages()
{
    QTemporaryDir tmp;
    const std::vector<image> one{placed(20, 10, 1, {0, 0}, {10, 10})};
    // Differs from the first package in count, sizes and corners, so a mix of the two cannot pass
    // for either.
    const std::vector<image> two{placed(30, 5, 2, {50, 50}, {60, 60}), placed(7, 7, 3, {60, 50}, {70, 60})};
    WorkingPlace a(tmp.path(), QStringLiteral("editor"));
    WorkingPlace b(tmp.path(), QStringLiteral("editor"));
    exportPackage(one, a.workingFolder(), a.archive());
    exportPackage(two, b.workingFolder(), b.archive());
    // The threads only count differences, and the Qt Test check is made once both have ended.
    std::atomic<int> wrong{0};
    const auto loop = [&](const WorkingPlace &place, const std::vector<image> &expected) {
        for (int i = 0; i < 25; ++i) {
            const std::vector<image> got = importPackage(place.archive(), place.workingFolder());
            bool same = got.size() == expected.size();
            // Runs only when the sizes agree, which keeps expected[k] in range, and stops at the
            // first difference.
            for (std::size_t k = 0; same && k < got.size(); ++k)
                same = got[k].bitmap == expected[k].bitmap && got[k].hautGauche == expected[k].hautGauche;
            if (!same)
                ++wrong;
        }
    };
    {
        // Threads copy their arguments, so std::cref is needed to share the places and the
        // expected photos. Both threads are joined at the end of this block, before the count is
        // read.
        std::jthread first(loop, std::cref(a), std::cref(one));
        std::jthread second(loop, std::cref(b), std::cref(two));
    }
    QCOMPARE(wrong.load(), 0);
}

// Runs without a display: QImage needs no GUI application, unlike the editor's windows.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
