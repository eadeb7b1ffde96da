// SPDX-License-Identifier: MIT
// mirale-render run as a real process: a filled page, the saved template, the
// package round trip and every class of failure with its status and message.
#include "editing/cells.h"
#include "io/package.h"
#include "io/photo_file.h"
#include "io/project_file.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "model/template_model.h"
#include "photos/photo_placement.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace mirale;

namespace {

// What one run of the program left behind. exitCode stays at -1 when the program did not start,
// crashed or ran out of time, so such a run cannot pass for one that ended with 0, 1 or 2; err
// then holds the reason instead of the program's own text.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// 600 x 400, blue lines 10 wide: a full vertical line at x = 300 and a cell
// line cutting the left half at y = 200. Three cells: top-left, bottom-left
// and the whole right half.
const QByteArray kTemplate = "600\r\n400\r\nclBlue\r\n10\r\n300\r\n\r\n0,200,300,200\r\nSL\r\n";

// Any two of these six colours differ by more than 200 in at least one channel, far beyond the
// tolerances given to near, so a probe cannot match two of them. Keep that distance when adding a
// colour.
const QRgb kRedPhoto = qRgb(230, 20, 20);
const QRgb kGreenPhoto = qRgb(20, 200, 20);
const QRgb kYellowPhoto = qRgb(240, 230, 10);
const QRgb kMagentaPhoto = qRgb(230, 0, 230);
const QRgb kBlueLine = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

// Compares channel by channel, not by a summed distance. The tolerance covers the loss of JPEG,
// which the colours go through twice: once in the photo, once in the result. With 40, a red of 230
// accepts 190 and above.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Gives a colour as its three channels, for the messages of failed probes.
QString describe(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private:
    // Holds the inputs and the outputs of the whole run; the folder is removed together with the
    // test object.
    QTemporaryDir m_dir;
    // The page rendered once in initTestCase. The filledPage tests read it and do not change it.
    QImage m_filled;

    // The full name of a file in the test's folder. An absolute name comes back unchanged, as
    // QDir::filePath does it.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Replaces a file that is already there. A failed check here records the failure but returns
    // only from this helper, so the calling test goes on to its next statement.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // A file that cannot be opened reads as empty. Tests that compare two files therefore check
    // first that one of them is not empty; otherwise two missing files would count as equal.
    QByteArray readFile(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Colour ramps, so that a photo drawn a pixel off or from the wrong
    // rows shows in the bytes.
    void makeRampPhoto(const QString &name, int w, int h, int seed)
    {
        // The seed shifts the three channels by different amounts, so photos with different seeds
        // differ everywhere. With seed 1 the pixel (0, 0) is (1, 3, 11) and its right neighbour
        // (8, 3, 12). The modulo keeps the values in 0 to 255 and makes the ramps start over.
        QImage im(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                im.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + 3 * seed) % 256, (x + y + 11 * seed) % 256));
        QVERIFY(im.save(path(name), "JPG", 95));
    }

    void makePhoto(const QString &name, int w, int h, QRgb colour)
    {
        // One flat colour, so a probe does not depend on which part of the photo the cell shows.
        // The format is named explicitly and does not follow the suffix.
        QImage im(w, h, QImage::Format_RGB32);
        im.fill(colour);
        QVERIFY(im.save(path(name), "JPG", 95));
    }

    // "{dir}" in an argument stands for the test's folder; `tmp`, when
    // given, is the program's temporary folder.
    Run render(QStringList args, const QString &tmp = {}) const
    {
        // args is a copy, so the caller's list keeps its placeholders and can be used for another
        // run. The replacement also works inside an argument, as in "100,100={dir}/red.jpg".
        for (QString &a : args)
            a.replace(QLatin1String("{dir}"), m_dir.path());
        // The environment is a changed copy of the test's own and applies to this process alone.
        // It must be set before start, which hands it to the child.
        QProcess p;
        // No display at all, and a platform that would need one: the program
        // must choose the offscreen platform itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Without tmp the program inherits the temporary folder of the test.
        if (!tmp.isEmpty())
            env.insert(QStringLiteral("TMPDIR"), tmp);
        p.setProcessEnvironment(env);
        // The arguments go to the program as a list with no shell between, so spaces, commas and
        // quotes in them arrive as written.
        p.start(qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"), args);
        Run r;
        // The limit is two minutes. A program that could not be started also comes out here, since
        // waitForFinished then returns false. One that is still running is killed when p is
        // destroyed at the return.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
            r.err = QStringLiteral("did not finish normally: ") + p.errorString();
            return r;
        }
        // Both streams were collected while waiting, so a long message cannot block the program,
        // and they can be read after its end. They are decoded as UTF-8 because the messages hold
        // accents and guillemets.
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Inputs that outputs try to replace, in "keep/": the template, photos
    // (one with a hard link), a package of page.tm's own cells, a photo
    // folder; a link to the template and "keeplink", a link to the folder.
    void makeKeptInputs()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("keep/shoot")));
        writeFile(QStringLiteral("keep/page.tm"), kTemplate);
        makePhoto(QStringLiteral("keep/red.jpg"), 64, 48, kRedPhoto);
        makePhoto(QStringLiteral("keep/green.jpg"), 64, 48, kGreenPhoto);
        makePhoto(QStringLiteral("keep/shoot/a.jpg"), 64, 48, kYellowPhoto);
        QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("keep/green.jpg"))).constData(),
                        QFile::encodeName(path(QStringLiteral("keep/hard.jpg"))).constData()),
                 0);
        QVERIFY(QFile::link(path(QStringLiteral("keep/page.tm")), path(QStringLiteral("keep/link-to-page.tm"))));
        QVERIFY(QFile::link(path(QStringLiteral("keep")), path(QStringLiteral("keeplink"))));
        QImage magenta(301, 201, QImage::Format_RGB32);
        magenta.fill(kMagentaPhoto);
        exportPackage({image(magenta, {0, 0}, {300, 200})}, path(QStringLiteral("keep-work")),
                      path(QStringLiteral("keep/trip.me")));
    }

    // Every file under "keep/" with a digest of its bytes.
    QStringList keptFiles() const
    {
        QStringList out;
        QDirIterator it(path(QStringLiteral("keep")), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            out << file + QLatin1Char(' ')
                    + QString::fromLatin1(
                        QCryptographicHash::hash(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable"),
                                                 QCryptographicHash::Sha256)
                            .toHex());
        }
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render")).isExecutable(),
                 "mirale-render is not built");
        writeFile(QStringLiteral("page.tm"), kTemplate);
        makePhoto(QStringLiteral("red.jpg"), 64, 48, kRedPhoto); // landscape
        makePhoto(QStringLiteral("green.jpg"), 40, 60, kGreenPhoto); // portrait
        makePhoto(QStringLiteral("yellow.jpg"), 50, 50, kYellowPhoto); // square
        makePhoto(QStringLiteral("magenta.jpg"), 30, 20, kMagentaPhoto);
        writeFile(QStringLiteral("notjpeg.jpg"), "this is not a photo");
        writeFile(QStringLiteral("notzip.me"), "this is not an archive");
        QVERIFY(QFile::link(path(QStringLiteral("out.tm")), path(QStringLiteral("alias-of-out.tm"))));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("shoot")));
        makePhoto(QStringLiteral("shoot/10-red.jpg"), 64, 48, kRedPhoto);
        makePhoto(QStringLiteral("shoot/1-green.jpg"), 64, 48, kGreenPhoto);
        makePhoto(QStringLiteral("shoot/2-yellow.JPEG"), 64, 48, kYellowPhoto);
        writeFile(QStringLiteral("shoot/notes.txt"), "not a photo");
        QCOMPARE(mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
        // --fill-from folders holding something else than files under photo names.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("withpipe")));
        makePhoto(QStringLiteral("withpipe/a.jpg"), 64, 48, kRedPhoto);
        QCOMPARE(mkfifo(QFile::encodeName(path(QStringLiteral("withpipe/b.jpg"))).constData(), 0600), 0);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("withdevice")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("withdevice/zero.jpg"))));
        // A package made for a template cut the other way (one full
        // horizontal line at y = 200): its two rectangles are no cells of
        // page.tm.
        {
            TemplateModel other;
            applyTemplate(other, parseTemplate("600\r\n400\r\nclBlue\r\n10\r\n\r\n200\r\nSL\r\n"));
            QImage red(601, 201, QImage::Format_RGB32);
            red.fill(kRedPhoto);
            QImage green(601, 201, QImage::Format_RGB32);
            green.fill(kGreenPhoto);
            exportPackage({image(red, {0, 0}, {600, 200}), image(green, {0, 200}, {600, 400})},
                          path(QStringLiteral("other-work")), path(QStringLiteral("other.me")));
        }
        makeKeptInputs();

        // Options before the template on purpose: the steps keep their order.
        const Run r = render({QStringLiteral("-o"), QStringLiteral("{dir}/filled.jpg"), QStringLiteral("{dir}/page.tm"),
                              QStringLiteral("--photo"), QStringLiteral("100,100={dir}/red.jpg"),
                              QStringLiteral("--photo=100,300={dir}/green.jpg"), QStringLiteral("--photo"),
                              QStringLiteral("450,200={dir}/yellow.jpg"), QStringLiteral("--photo"),
                              QStringLiteral("500,50={dir}/magenta.jpg"),
                              // Colour patches, not photos: their print resolution is not the point here.
                              QStringLiteral("--min-dpi"), QStringLiteral("1")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.err.isEmpty());
        QVERIFY(m_filled.load(path(QStringLiteral("filled.jpg")), "JPG"));
        m_filled.convertTo(QImage::Format_RGB32);
    }

    // Without --sheet the result is the page itself, so its size comes from the first two lines of
    // the template.
    void filledPageHasTemplateSize() { QCOMPARE(m_filled.size(), QSize(600, 400)); }

    void filledPagePixels_data()
    {
        // The points lie well inside the area they stand for. The lines are 10 wide, centred on x
        // = 300 and y = 200, and a point near their edge could take on a mixed colour from the
        // JPEG blocks.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("top-left cell shows the landscape photo") << QPoint(150, 100) << kRedPhoto;
        QTest::newRow("bottom-left cell shows the portrait photo") << QPoint(150, 300) << kGreenPhoto;
        // Yellow was asked for at (450, 200) and magenta at (500, 50). Both points are right of x
        // = 300 and so in the same cell, where the photo given last covers the first.
        QTest::newRow("right cell shows the later of its two photos") << QPoint(450, 100) << kMagentaPhoto;
        // The point is 15 pixels from both outer edges, just inside the frame. A photo that was
        // fitted into the cell instead of covering it would leave white here.
        QTest::newRow("right cell is covered to its corner") << QPoint(585, 385) << kMagentaPhoto;
        QTest::newRow("full vertical line drawn over the photos") << QPoint(300, 100) << kBlueLine;
        QTest::newRow("cell line drawn over the photos") << QPoint(150, 200) << kBlueLine;
        QTest::newRow("frame drawn over the photos") << QPoint(2, 300) << kBlueLine;
    }

    void filledPagePixels()
    {
        QFETCH(QPoint, at);
        QFETCH(QRgb, expected);
        // One pixel is read from the shared page; no new run is made for a row.
        const QRgb got = m_filled.pixel(at);
        QVERIFY2(near(got, expected), qPrintable(describe(got) + QStringLiteral(" instead of ") + describe(expected)));
    }

    // The decor through the whole road, in the right cell (the green photo)
    // under the overlay's transparent quarter: the margin shows the
    // background between the lines and the photo, the border rings the
    // photo; the overlay's opaque quarters cover the photos and the lines.
    void decorPixels_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("expected");
        const QRgb background = qRgb(255, 128, 0);
        QTest::newRow("the margin beside the full line") << QPoint(312, 100) << background;
        QTest::newRow("the margin under the page's frame") << QPoint(450, 17) << background;
        QTest::newRow("the border inside the photo's edge") << QPoint(322, 100) << qRgb(0, 0, 0);
        QTest::newRow("the photo within its border") << QPoint(450, 100) << kGreenPhoto;
        QTest::newRow("the frame over the background") << QPoint(450, 4) << kBlueLine;
        // png-alpha.png stretched over the page: its bottom left quarter
        // opaque blue, its bottom right opaque yellow.
        QTest::newRow("the overlay over a photo") << QPoint(150, 300) << qRgb(0, 0, 255);
        QTest::newRow("the overlay over the frame") << QPoint(597, 300) << qRgb(255, 255, 0);
    }

    void decorPixels()
    {
        QFETCH(QPoint, at);
        QFETCH(QRgb, expected);
        const QString page = path(QStringLiteral("decor-pixels.jpg"));
        if (!QFileInfo::exists(page)) {
            const Run r =
                render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--fill"), QStringLiteral("{dir}/red.jpg"),
                        QStringLiteral("{dir}/green.jpg"), QStringLiteral("{dir}/yellow.jpg"),
                        QStringLiteral("--background"), QStringLiteral("#FF8000"), QStringLiteral("--photo-margin"),
                        QStringLiteral("15"), QStringLiteral("--border"), QStringLiteral("6,clBlack"),
                        QStringLiteral("--overlay"), QStringLiteral(MIRALE_TESTDATA "/photos/formats/png-alpha.png"),
                        QStringLiteral("--min-dpi"), QStringLiteral("1"), QStringLiteral("-o"), page});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
        const QImage shown(page, "JPG");
        QCOMPARE(shown.size(), QSize(600, 400));
        const QRgb got = shown.pixel(at);
        QVERIFY2(near(got, expected), qPrintable(describe(got) + QStringLiteral(" instead of ") + describe(expected)));
    }

    // {nom} is replaced by --set's value, or by each --batch line's {nom}
    // column: the text's ink lies in its box, as wide as the name it shows.
    void placeholdersFilledOnThePage()
    {
        writeFile(QStringLiteral("names.csv"),
                  "sortie,photo,{nom}\n"
                  "name-short.jpg,red.jpg,I\n"
                  "name-long.jpg,red.jpg,WWWWWWWW\n");
        const QStringList text{QStringLiteral("{dir}/page.tm"), QStringLiteral("--text"),
                               QStringLiteral("450,200,8={nom}"), QStringLiteral("--min-dpi"), QStringLiteral("1")};
        Run r = render(text + QStringList{QStringLiteral("--batch"), QStringLiteral("{dir}/names.csv")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        r = render(text
                   + QStringList{QStringLiteral("--set"), QStringLiteral("nom=WWWWWWWW"), QStringLiteral("-o"),
                                 QStringLiteral("{dir}/name-set.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("police")), qPrintable(r.err));
        // The columns of the right cell, inside its lines, holding dark ink
        // in the text's rows.
        const auto inked = [&](const QString &name) {
            const QImage page(path(name), "JPG");
            int first = -1, last = -1;
            for (int x = 310; x < 585; ++x)
                for (int y = 150; y < 250; ++y)
                    if (qGray(page.pixel(x, y)) < 80) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
            return first < 0 ? 0 : last - first + 1;
        };
        const int shortName = inked(QStringLiteral("name-short.jpg"));
        const int longName = inked(QStringLiteral("name-long.jpg"));
        QVERIFY2(shortName > 0 && longName > 3 * shortName,
                 qPrintable(QStringLiteral("%1 %2").arg(shortName).arg(longName)));
        QCOMPARE(inked(QStringLiteral("name-set.jpg")), longName);
    }

    // A font this machine lacks is drawn in another one, and named on
    // stderr; the page is written all the same.
    void missingFontsAreTold()
    {
        TemplateModel page;
        page.mode = Mode::Fill;
        applyTemplate(page, parseTemplate(kTemplate));
        TextLayer text;
        text.text = QStringLiteral("Bonjour");
        text.family = QStringLiteral("Police Introuvable 42");
        text.box = QRect(100, 100, 300, 80);
        page.decor.layers.push_back(text);
        page.decor.layers.push_back(text); // told once
        QVERIFY(writeProject(path(QStringLiteral("font.mirale")), page, {}));
        const Run r =
            render({QStringLiteral("{dir}/font.mirale"), QStringLiteral("-o"), QStringLiteral("{dir}/font.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.err,
                 QStringLiteral("La police « Police Introuvable 42 » n'est pas installée : « DejaVu Sans » la "
                                "remplace.\n"));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("font.jpg"))));
    }

    void saveTemplateWritesCanonicalForm_data()
    {
        // Input and expected output are whole files, compared byte by byte. The rows show what the
        // loose reading accepts and the one form that the writing gives back: CRLF ends, the
        // colour's name where it has one, and an SL line.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        // The four coordinates of the cell lines keep their order, although one line runs upwards,
        // from y = 300 to 0. Just the colour's spelling and the line ends change.
        QTest::newRow("lower-case colour name and LF ends")
            << QByteArray("800\n600\nclred\n5\n400\n300\n200,300,200,0\nSL\n200,100,400,100\n")
            << QByteArray("800\r\n600\r\nclRed\r\n5\r\n400\r\n300\r\n200,300,200,0\r\nSL\r\n200,100,400,100\r\n");
        // The hex form has blue in its highest byte and red in its lowest, so $00FF0000 is blue
        // and is written back as clBlue. The input has no SL line; the output gains one.
        QTest::newRow("hex colour of a named one, lone CR ends")
            << QByteArray("800\r600\r$00FF0000\r7\r100,250,400\r\r")
            << QByteArray("800\r\n600\r\nclBlue\r\n7\r\n100,250,400\r\n\r\nSL\r\n");
        // A thickness of 500 is not refused but brought down to 200.
        QTest::newRow("thickness limited as the editor's control does")
            << QByteArray("800\n600\nCLRED\n500\n\n\nSL\n")
            << QByteArray("800\r\n600\r\nclRed\r\n200\r\n\r\n\r\nSL\r\n");
        // 33023 is 80FF in hexadecimal, which is written with a dollar sign and padded to eight
        // digits because no name belongs to it.
        QTest::newRow("unnamed colour in decimal")
            << QByteArray("10\n20\n33023\n1\n\n\n") << QByteArray("10\r\n20\r\n$000080FF\r\n1\r\n\r\n\r\nSL\r\n");
    }

    void saveTemplateWritesCanonicalForm()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        // The loose template gets a file of its own, so page.tm is left as the other tests need
        // it.
        writeFile(QStringLiteral("loose.tm"), input);
        const Run r = render({QStringLiteral("{dir}/loose.tm"), QStringLiteral("--save-template"),
                              QStringLiteral("{dir}/canonical.tm")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The comparison is on raw bytes, so a wrong line end or a missing last one fails it too.
        QCOMPARE(readFile(QStringLiteral("canonical.tm")), expected);
    }

    void packageRoundTripGivesSameResult()
    {
        // Each of the three cells gets one photo. The list is kept apart because it goes into the
        // first run alone; the second must get the photos from the package.
        const QStringList photos = {QStringLiteral("--photo"), QStringLiteral("100,100={dir}/red.jpg"),
                                    QStringLiteral("--photo"), QStringLiteral("100,300={dir}/green.jpg"),
                                    QStringLiteral("--photo"), QStringLiteral("450,200={dir}/yellow.jpg")};
        // Package and result come from the same run, so before.jpg shows exactly the photos and
        // places that went into trip.me.
        Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("--export-package"),
                                   QStringLiteral("{dir}/trip.me"), QStringLiteral("-o"),
                                   QStringLiteral("{dir}/before.jpg")}
                       + photos);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The same template with no --photo: whatever is in the cells now was read from the
        // package.
        r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--package"), QStringLiteral("{dir}/trip.me"),
                    QStringLiteral("-o"), QStringLiteral("{dir}/after.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Equal bytes mean that neither the pixels of the photos nor their places changed on the
        // way through the package. The check for emptiness comes first because readFile gives
        // empty bytes for a missing file.
        const QByteArray before = readFile(QStringLiteral("before.jpg"));
        QVERIFY(!before.isEmpty());
        QVERIFY(before == readFile(QStringLiteral("after.jpg")));

        // Photos given with a package go over the imported ones.
        r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--package"), QStringLiteral("{dir}/trip.me"),
                    QStringLiteral("--photo"), QStringLiteral("450,200={dir}/magenta.jpg"), QStringLiteral("-o"),
                    QStringLiteral("{dir}/over.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QImage over(path(QStringLiteral("over.jpg")));
        // The right cell shows the new photo, while the top-left one, which the command line does
        // not name, still shows the photo from the package.
        QVERIFY(near(over.pixel(450, 100), kMagentaPhoto));
        QVERIFY(near(over.pixel(150, 100), kRedPhoto));
    }

    // A run killed while writing a package leaves its private place in the
    // temporary folder; the next run removes it, and leaves alone the place
    // of a run still going and anything not provably a dead run's. The
    // package itself is built in the private place, so nothing but the
    // target ever shows beside it.
    void leftoversOfKilledRunsGo()
    {
        // A temporary folder for this test alone, handed to the program as TMPDIR. Real leftovers
        // or other runs on the machine can then neither be touched nor counted.
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
        QVERIFY(pidMax.open(QIODevice::ReadOnly));
        const QByteArray deadPid = pidMax.readAll().trimmed(); // pids stay below it
        QVERIFY(!deadPid.isEmpty());

        // Killed after taking its lock: the lock names a process that is gone.
        const QString killed =
            tmp.filePath(QStringLiteral("mirale-render-%1-aB3dE9").arg(QString::fromLatin1(deadPid)));
        // The place gets folders within folders, so removing it has to go down into them; a plain
        // rmdir would fail.
        QVERIFY(QDir().mkpath(killed + QStringLiteral("/export/images")));
        {
            // A real QLockFile writes the lock, so the file has the format that the program's own
            // lock check expects. Just the pid in it is changed afterwards.
            QLockFile model(killed + QStringLiteral("/lock"));
            QVERIFY(model.tryLock(0));
            QFile f(killed + QStringLiteral("/lock"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray contents = f.readAll();
            f.close();
            // The contents have to be read before this, since unlock removes the file. It is then
            // written anew below, with no one holding it.
            model.unlock();
            // The first line of a lock file is the pid. The text from the first line end on is
            // kept, so the application and host names stay those of this machine and just the
            // process differs.
            contents = deadPid + contents.mid(contents.indexOf('\n'));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        // Stands for a package whose writing was cut off, next to the export folder it was being
        // made from. It is closed before the run so that its bytes are on disk.
        QFile half(killed + QStringLiteral("/export.me"));
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write("PK half an archive");
        half.close();
        // Killed before taking its lock.
        const QString early = tmp.filePath(QStringLiteral("mirale-render-%1-Zz0000").arg(QString::fromLatin1(deadPid)));
        // No lock file in this one. The pid in the folder's name is all that shows its run is
        // gone.
        QVERIFY(QDir().mkpath(early));
        // A run still going (this test holds its lock), a folder of another
        // name, and one of our names without the pid of a dead process.
        const QString live =
            tmp.filePath(QStringLiteral("mirale-render-%1-Live00").arg(QCoreApplication::applicationPid()));
        QVERIFY(QDir().mkpath(live));
        // The lock has to be held until the program has ended, so the object lives to the end of
        // the function. Released earlier, the folder would look like a dead run's.
        QLockFile liveLock(live + QStringLiteral("/lock"));
        liveLock.setStaleLockTime(0);
        QVERIFY(liveLock.tryLock(0));
        // The name begins like that of a private place but has no pid in it, so nothing shows that
        // it belongs to a dead run.
        const QString other = tmp.filePath(QStringLiteral("mirale-render-photos"));
        QVERIFY(QDir().mkpath(other));
        // Pid 1 exists on a running system. With no lock in the folder, the living process named
        // by it is the reason to keep it.
        const QString running = tmp.filePath(QStringLiteral("mirale-render-1-abcdef")); // init, alive, no lock
        QVERIFY(QDir().mkpath(running));

        // A folder that holds nothing else, so that the listing at the end shows whatever the run
        // put beside its target.
        const QString out = m_dir.filePath(QStringLiteral("leftovers/out.me"));
        QVERIFY(QDir().mkpath(QFileInfo(out).path()));
        // Exporting a package makes the program use its private place, and tmp.path() puts that
        // place among the folders prepared above.
        const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                              QStringLiteral("100,100={dir}/red.jpg"), QStringLiteral("--export-package"), out},
                             tmp.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Both dead places must be gone: the one with a lock naming a dead process and the one
        // with no lock at all.
        QVERIFY(!QFileInfo::exists(killed));
        QVERIFY(!QFileInfo::exists(early));
        QVERIFY(QFileInfo::exists(live + QStringLiteral("/lock")));
        QVERIFY(QFileInfo::exists(other));
        QVERIFY(QFileInfo::exists(running));
        // The three that remain are live, other and running. A fourth would be the private place
        // of the run just made, so this count also shows that a normal run cleans up after itself.
        const QStringList left =
            QDir(tmp.path()).entryList({QStringLiteral("mirale-render*")}, QDir::AllEntries | QDir::Hidden);
        QVERIFY2(left.size() == 3, qPrintable(left.join(QLatin1Char(' '))));
        // Hidden files are listed too, since a temporary file beside the target could have a name
        // with a leading dot.
        QCOMPARE(QDir(QFileInfo(out).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("out.me")});
    }

    // The page is encoded while the photos are still being placed; the bytes
    // must be those of the editor's export of the filled page. A tall page of
    // many bands, cells not on band edges, photos given bottom first, one cell
    // filled twice; and a page of cells large enough for their bitmaps to be
    // let go and their memory reused once encoded.
    void resultEqualsEditorExport_data()
    {
        // presses are points on the page, one for each photo, in the order the photos are given.
        // The same points go to the program and to the model built in the test.
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QList<QPoint>>("presses");
        // One vertical and three horizontal lines make eight cells. The six presses fall into five
        // of them: (150, 500) comes twice, and the bottom row is asked for first and last.
        QTest::newRow("tall page, small cells")
            << QByteArray("230\r\n1500\r\nclMaroon\r\n6\r\n100\r\n300,700,1100\r\nSL\r\n")
            << QList<QPoint>{{50, 1300}, {150, 500}, {50, 100}, {150, 500}, {150, 900}, {160, 1200}};
        // Four cells, each as wide as the page and about 1050 high. (500, 500) comes twice, and
        // (500, 1500) and (500, 1600) lie in the same cell, so two of the six photos are covered
        // by later ones.
        QTest::newRow("large cells") << QByteArray("1100\r\n4200\r\nclNavy\r\n9\r\n\r\n1050,2100,3150\r\nSL\r\n")
                                     << QList<QPoint>{{500, 500},  {500, 1500}, {500, 500},
                                                      {500, 2500}, {500, 3500}, {500, 1600}};
    }

    void resultEqualsEditorExport()
    {
        QFETCH(QByteArray, page);
        QFETCH(QList<QPoint>, presses);
        // This overwrites the shared page.tm. The next test, outputsWriteThroughLinks, writes
        // kTemplate back for those after it.
        writeFile(QStringLiteral("page.tm"), page);
        QStringList args{QStringLiteral("{dir}/page.tm"), QStringLiteral("-o"), QStringLiteral("{dir}/page.jpg")};
        // The model is filled in this process from the same bytes that the program reads, with the
        // parser and placement functions called directly. It serves as the reference.
        TemplateModel m;
        applyTemplate(m, parseTemplate(page));
        int seed = 0;
        // Each step adds a photo to the command line and to the model, in the same order. The
        // order matters: where two photos share a cell, the later one lies on top.
        for (const QPoint &at : std::as_const(presses)) {
            ++seed;
            const QString name = QStringLiteral("ramp%1.jpg").arg(seed);
            // Odd seeds give 300 x 170, even ones 170 x 300, so landscape and portrait photos take
            // turns and are cut on different sides.
            makeRampPhoto(name, seed % 2 ? 300 : 170, seed % 2 ? 170 : 300, seed);
            args << QStringLiteral("--photo") << QStringLiteral("%1,%2={dir}/%3").arg(at.x()).arg(at.y()).arg(name);
            m.images.push_back(photoIntoCell(path(name), findPhotoCell(m, at.x(), at.y())));
        }
        // The premise of the test: the page must be more than four bands high, here over a quarter
        // of 1500 or 4200 rows against one band. With fewer bands, encoding during placement would
        // hardly be exercised.
        QVERIFY(resultBandRows(m.largeur) < m.hauteur / 4);
        const Run r = render(args);
        // Just the status is checked, not that stderr is empty: ramp photos this small may bring
        // resolution warnings.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Called without print options, so the result also shows that the program's defaults for
        // them equal those of this function.
        QVERIFY(exportResult(m, path(QStringLiteral("page-editor.jpg"))));
        const QByteArray written = readFile(QStringLiteral("page.jpg"));
        QVERIFY(!written.isEmpty());
        // Bytes, not pixels, are compared, so the headers and the encoder's settings must agree as
        // well.
        QVERIFY(written == readFile(QStringLiteral("page-editor.jpg")));
    }

    // Every output writes through a symbolic link, as editors do: the link
    // stays and its target gets the new bytes.
    void outputsWriteThroughLinks_data()
    {
        // The rows differ in the option alone; the same link and target serve for each output.
        QTest::addColumn<QString>("option");
        QTest::newRow("template") << QStringLiteral("--save-template");
        QTest::newRow("package") << QStringLiteral("--export-package");
        QTest::newRow("result") << QStringLiteral("-o");
    }

    void outputsWriteThroughLinks()
    {
        QFETCH(QString, option);
        const QString target = path(QStringLiteral("linked-target"));
        const QString link = path(QStringLiteral("link"));
        // Removes the link of the row before, not the file it points to. QFile::link does not
        // replace an existing name, so without this the second row would fail.
        QFile::remove(link);
        writeFile(QStringLiteral("linked-target"), "earlier bytes");
        QVERIFY(QFile::link(target, link));
        // Puts back the 600 x 400 page after resultEqualsEditorExport; this test and later ones
        // rely on it.
        writeFile(QStringLiteral("page.tm"), kTemplate);
        const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                              QStringLiteral("100,100={dir}/red.jpg"), option, link});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // A program that wrote a new file and renamed it over the given name would replace the
        // link by a plain file and leave the target with its earlier bytes.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        const QByteArray written = readFile(QStringLiteral("linked-target"));
        // The earlier text is 13 bytes long, so a size above 20 cannot come from it, nor from a
        // file that was emptied and left.
        QVERIFY(written.size() > 20);
        QVERIFY(written != "earlier bytes");
    }

    // --fill puts the photos into the free cells in reading order (top side
    // first, then left side), after the --photo requests; cells beyond the
    // photos stay as they are (white here).
    void fillInReadingOrder_data()
    {
        // probes and expected go together by position: the colour at probes[i] must be
        // expected[i]. Both lists of a row need the same length, since the test loops over the
        // first and indexes the second.
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::addColumn<QList<QRgb>>("expected");
        // The option itself is the first entry, so mid(0, 4) further down means the option and
        // three photos, and mid(0, 3) the option and two.
        const QStringList four = {QStringLiteral("--fill"), QStringLiteral("{dir}/red.jpg"),
                                  QStringLiteral("{dir}/green.jpg"), QStringLiteral("{dir}/yellow.jpg"),
                                  QStringLiteral("{dir}/magenta.jpg")};
        // Three lines across a page 1800 high make four cells of 450. The probes are at their
        // middles: 225, 675, 1125 and 1575.
        QTest::newRow("booth strip, top to bottom")
            << QByteArray("600\r\n1800\r\nclBlack\r\n12\r\n\r\n450,900,1350\r\nSL\r\n") << four
            << QList<QPoint>{{300, 225}, {300, 675}, {300, 1125}, {300, 1575}}
            << QList<QRgb>{kRedPhoto, kGreenPhoto, kYellowPhoto, kMagentaPhoto};
        // The editor's own example: a full line at y = 300, a cell line from
        // (400, 300) up to (400, 0) and a sub-cell line across its left cell.
        QTest::newRow("cell line and sub-cell line: by top side, then left side")
            << QByteArray("800\r\n600\r\nclBlue\r\n10\r\n\r\n300\r\n400,300,400,0\r\nSL\r\n0,100,400,100\r\n") << four
            << QList<QPoint>{{200, 50}, {600, 150}, {200, 200}, {400, 450}}
            << QList<QRgb>{kRedPhoto, kGreenPhoto, kYellowPhoto, kMagentaPhoto};
        // The top-left cell and the right half both begin at y = 0, so the left side decides
        // between them. The bottom-left cell begins at y = 200 and comes last, although it is
        // further left than the right half.
        QTest::newRow("grid of three: the right half comes before the cell below")
            << kTemplate << four.mid(0, 4) << QList<QPoint>{{150, 100}, {450, 200}, {150, 300}}
            << QList<QRgb>{kRedPhoto, kGreenPhoto, kYellowPhoto};
        // Two photos fill the top-left cell and the right half. The third cell stays white, and
        // the run is still a success.
        QTest::newRow("fewer photos than cells: the others stay as they are")
            << kTemplate << four.mid(0, 3) << QList<QPoint>{{150, 100}, {450, 200}, {150, 300}}
            << QList<QRgb>{kRedPhoto, kGreenPhoto, kWhite};
        // --photo stands after --fill on the command line and is still placed first. It takes the
        // right half, so red and green go to the two cells on the left.
        QTest::newRow("explicit photos first, then the free cells")
            << kTemplate
            << QStringList{QStringLiteral("--fill"), QStringLiteral("{dir}/red.jpg"), QStringLiteral("{dir}/green.jpg"),
                           QStringLiteral("--photo"), QStringLiteral("450,200={dir}/magenta.jpg")}
            << QList<QPoint>{{150, 100}, {450, 200}, {150, 300}} << QList<QRgb>{kRedPhoto, kMagentaPhoto, kGreenPhoto};
        // The lists of several --fill options are joined in the order given, so yellow gets the
        // first cell and red the second.
        QTest::newRow("--fill given twice and after =")
            << kTemplate
            << QStringList{QStringLiteral("--fill={dir}/yellow.jpg"), QStringLiteral("--fill"),
                           QStringLiteral("{dir}/red.jpg")}
            << QList<QPoint>{{150, 100}, {450, 200}} << QList<QRgb>{kYellowPhoto, kRedPhoto};
        // A HEIC, a PNG and a WebP, each turned upright by its own data: the
        // top left of each cell is the picture's red quarter.
        const QString formats = QStringLiteral(MIRALE_TESTDATA "/photos/formats/");
        // Each probe is near the upper left of its cell, away from the lines. If a picture's turn
        // were ignored, another of its quarters would lie there.
        QTest::newRow("HEIC, PNG and WebP photos")
            << kTemplate
            << QStringList{QStringLiteral("--fill"), formats + "heic-orientation-5.heic", formats + "png-exif-6.png",
                           formats + "webp-exif-8.webp"}
            << QList<QPoint>{{75, 50}, {330, 50}, {75, 250}}
            << QList<QRgb>{qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(255, 0, 0)};
        // 1-green, 10-red, 2-yellow: by name, not by number; other files left out.
        QTest::newRow("folder sorted by name")
            << kTemplate << QStringList{QStringLiteral("--fill-from"), QStringLiteral("{dir}/shoot")}
            << QList<QPoint>{{150, 100}, {450, 200}, {150, 300}} << QList<QRgb>{kGreenPhoto, kRedPhoto, kYellowPhoto};
    }

    void fillInReadingOrder()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, args);
        QFETCH(QList<QPoint>, probes);
        QFETCH(QList<QRgb>, expected);
        // A file name of its own, so the rows can use any page without changing page.tm.
        writeFile(QStringLiteral("fill.tm"), page);
        // Removes the result of the row before, so the image loaded below can only come from this
        // run.
        QFile::remove(path(QStringLiteral("fill.jpg")));
        const Run r =
            render(QStringList{QStringLiteral("{dir}/fill.tm"), QStringLiteral("-o"), QStringLiteral("{dir}/fill.jpg")}
                   + args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QImage out(path(QStringLiteral("fill.jpg")));
        QVERIFY(!out.isNull());
        // The message names the point and both colours, since a row has several probes and the
        // first mismatch ends it.
        for (qsizetype i = 0; i < probes.size(); ++i) {
            const QRgb got = out.pixel(probes[i]);
            QVERIFY2(near(got, expected[i]),
                     qPrintable(QStringLiteral("at (%1, %2): %3 instead of %4")
                                    .arg(probes[i].x())
                                    .arg(probes[i].y())
                                    .arg(describe(got), describe(expected[i]))));
        }
    }

    // A filling that leaves free cells empty says how many, under the name
    // of the page's first output, and the run still succeeds; one that
    // fills them all, or no filling at all, says nothing.
    void emptyCellsAreTold_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("note");
        const QString red = QStringLiteral("{dir}/red.jpg");
        const QString green = QStringLiteral("{dir}/green.jpg");
        const QString jpg = QStringLiteral("{dir}/empty-cells.jpg");
        QTest::newRow("every cell filled")
            << QStringList{QStringLiteral("-o"), jpg, QStringLiteral("--fill"), red, green, red} << QString();
        QTest::newRow("one cell left") << QStringList{QStringLiteral("-o"), jpg, QStringLiteral("--fill"), red, green}
                                       << QStringLiteral("{dir}/empty-cells.jpg : 1 case reste vide.\n");
        QTest::newRow("two cells left") << QStringList{QStringLiteral("-o"), jpg, QStringLiteral("--fill"), red}
                                        << QStringLiteral("{dir}/empty-cells.jpg : 2 cases restent vides.\n");
        QTest::newRow("a photo of its own, one to fill, one left")
            << QStringList{QStringLiteral("-o"),     jpg, QStringLiteral("--photo"), QStringLiteral("450,200=") + green,
                           QStringLiteral("--fill"), red}
            << QStringLiteral("{dir}/empty-cells.jpg : 1 case reste vide.\n");
        QTest::newRow("a folder without photos, every cell left")
            << QStringList{QStringLiteral("-o"), jpg, QStringLiteral("--fill-from"), QStringLiteral("{dir}/no-photos")}
            << QStringLiteral("{dir}/empty-cells.jpg : 3 cases restent vides.\n");
        QTest::newRow("on a sheet") << QStringList{QStringLiteral("-o"),
                                                   jpg,
                                                   QStringLiteral("--sheet=1300x500"),
                                                   QStringLiteral("--copies=2"),
                                                   QStringLiteral("--fill"),
                                                   red}
                                    << QStringLiteral("{dir}/empty-cells.jpg : 2 cases restent vides.\n");
        QTest::newRow("no result: named after the template written")
            << QStringList{QStringLiteral("--save-template"), QStringLiteral("{dir}/empty-cells.tm"),
                           QStringLiteral("--fill"), red, green}
            << QStringLiteral("{dir}/empty-cells.tm : 1 case reste vide.\n");
        QTest::newRow("no filling asked: cells left as they are")
            << QStringList{QStringLiteral("-o"), jpg, QStringLiteral("--photo"), QStringLiteral("10,10=") + red}
            << QString();
    }

    void emptyCellsAreTold()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, note);
        QVERIFY(QDir().mkpath(path(QStringLiteral("no-photos"))));
        writeFile(QStringLiteral("no-photos/notes.txt"), "no photo here");
        const Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("--min-dpi=1")} + args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.err, note.replace(QLatin1String("{dir}"), m_dir.path()));
        QVERIFY(r.out.isEmpty());
    }

    // Two strips on a sheet with margins of 50: each copy whole, and 1-pixel
    // black marks running in from the sheet's edges along the copy edges,
    // just outside the copies, and 4 mm (47 pixels at 300 dpi) long.
    void copiesOnASheet()
    {
        // Two copies of 600 x 400 take 1200 x 400 of the 1300 x 500 sheet, which leaves 50 on each
        // side. Quality 100 and 4:4:4 keep lines of a single pixel from being smeared into the
        // white beside them.
        const QStringList args = {QStringLiteral("{dir}/page.tm"),    QStringLiteral("--fill"),
                                  QStringLiteral("{dir}/red.jpg"),    QStringLiteral("{dir}/green.jpg"),
                                  QStringLiteral("{dir}/yellow.jpg"), QStringLiteral("--sheet"),
                                  QStringLiteral("1300x500"),         QStringLiteral("--copies=2"),
                                  QStringLiteral("--quality=100"),    QStringLiteral("--subsampling=444")};
        Run r = render(
            args + QStringList{QStringLiteral("--cut-marks"), QStringLiteral("-o"), QStringLiteral("{dir}/sheet.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The same sheet without --cut-marks. It shows that the marks come from that option and
        // that the copies lie in the same place without it.
        r = render(args + QStringList{QStringLiteral("-o"), QStringLiteral("{dir}/unmarked.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QImage sheet(path(QStringLiteral("sheet.jpg")));
        const QImage unmarked(path(QStringLiteral("unmarked.jpg")));
        QCOMPARE(sheet.size(), QSize(1300, 500));
        const QRgb black = qRgb(0, 0, 0);
        // Each probe holds the colour expected with marks and the one expected without, so one
        // table serves both sheets. The copies cover x from 50 to 649 and from 650 to 1249, and y
        // from 50 to 449.
        const struct
        {
            // The position on the sheet, written for the copies as the copy's corner plus a point
            // on the page. 4 mm at 300 dpi is 47.2 pixels, so a mark from the top edge covers y =
            // 0 to 46 and y = 47 is white again.
            QPoint at;
            QRgb marked;
            QRgb plain;
        } probes[] = {
            {{49, 5}, black, kWhite}, // left edge of the first copy, top margin
            {{49, 46}, black, kWhite}, // the mark's last pixel
            {{49, 47}, kWhite, kWhite}, // and no further
            {{650, 20}, black, kWhite}, // between the copies
            {{1250, 480}, black, kWhite}, // right edge, bottom margin
            {{10, 49}, black, kWhite}, // top edge, left margin
            {{1290, 450}, black, kWhite}, // bottom edge, right margin
            {{25, 25}, kWhite, kWhite}, // margin away from the marks
            {{50 + 150, 50 + 100}, kRedPhoto, kRedPhoto}, // first copy
            {{50 + 450, 50 + 200}, kGreenPhoto, kGreenPhoto},
            {{650 + 150, 50 + 100}, kRedPhoto, kRedPhoto}, // second copy
            {{650 + 150, 50 + 300}, kYellowPhoto, kYellowPhoto},
            {{650 + 2, 50 + 200}, kBlueLine, kBlueLine}, // its frame
        };
        // The tolerance is 60 here, as a line one pixel wide between white ones loses more in the
        // JPEG than a flat area. Black and white are still far apart.
        for (const auto &p : probes) {
            QVERIFY2(near(sheet.pixel(p.at), p.marked, 60),
                     qPrintable(QStringLiteral("marked sheet at (%1, %2): %3")
                                    .arg(p.at.x())
                                    .arg(p.at.y())
                                    .arg(describe(sheet.pixel(p.at)))));
            QVERIFY2(near(unmarked.pixel(p.at), p.plain, 60),
                     qPrintable(QStringLiteral("sheet without marks at (%1, %2): %3")
                                    .arg(p.at.x())
                                    .arg(p.at.y())
                                    .arg(describe(unmarked.pixel(p.at)))));
        }
    }

    // A 16-bit photo whose picture is beyond Qt's own cap on one image (256
    // MB: 6000 x 6000 at 8 bytes a pixel) but well within the program's
    // limits and decode budget: the program raises Qt's cap at start-up.
    void photoBeyondQtsOwnCap()
    {
        writeFile(QStringLiteral("cap.tm"), kTemplate);
        {
            QImage deep(6000, 6000, QImage::Format_RGBX64);
            QVERIFY(!deep.isNull());
            deep.fill(QColor(kGreenPhoto));
            QVERIFY(deep.save(path(QStringLiteral("deep.png")), "PNG"));
        }
        const Run r =
            render({QStringLiteral("{dir}/cap.tm"), QStringLiteral("--photo"), QStringLiteral("450,200={dir}/deep.png"),
                    QStringLiteral("-o"), QStringLiteral("{dir}/cap.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QImage out(path(QStringLiteral("cap.jpg")));
        QVERIFY2(near(out.pixel(450, 200), kGreenPhoto), qPrintable(describe(out.pixel(450, 200))));
    }

    // The lines of the help that a user relies on, each as a whole line of
    // what --help prints: the forms of the command, what photos it reads,
    // each setting with its default, the exit codes.
    void helpShowsWhatMatters_data()
    {
        QTest::addColumn<QString>("line");
        const auto row = [](const char *name, const char *line) { QTest::newRow(name) << QString::fromUtf8(line); };
        row("one page", "Usage : mirale-render TEMPLATE.tm [--package IN.me [--force-package]]");
        row("pages in turn", "       mirale-render TEMPLATE.tm --fill... --cycle --out-dir DOSSIER [options]");
        row("a jobs file", "       mirale-render TEMPLATE.tm --batch TRAVAUX.csv [options]");
        row("a watched folder", "       mirale-render TEMPLATE.tm --watch DOSSIER --out-dir DOSSIER [options]");
        row("a project", "       mirale-render PROJET.mirale [-o OUT.jpg] [options]");
        row("a project wherever a template",
            "Partout où un template est attendu, un projet Mirale (reconnu par son contenu)");
        row("saving a project", "  --save-project OUT.mirale  enregistre la page en projet : le template, chaque");
        row("a project beside each page",
            "  --projects DOSSIER         enregistre aussi chaque page en projet dans ce dossier,");
        row("the projects' names",
            "                             page-0001.mirale pour page-0001.jpg..., ou avec --batch");
        row("the photo formats", "Photos : JPEG, HEIC et HEIF, AVIF, PNG, WebP et TIFF, reconnues par leur contenu");
        row("the fixed order", "Les étapes suivent toujours cet ordre, quel que soit celui des options :");
        row("copies default", "  --copies N                 nombre de copies de la page sur la planche [1], côte à");
        row("sheet sizes", "                             pixels, ou suivi de son unité (10x15cm, 4x6in,");
        row("sheet formats", "                             100x150mm, 8.5x11in ou 8,5x11in), ou un format (A4, A5,");
        row("gap default", "                             cm, in ou px (3mm ; un nombre seul est en pixels) [0] ;");
        row("quality default", "  --quality N                qualité JPEG, de 1 à 100 [90] ;");
        row("subsampling default", "                             444 pour les traits fins colorés [420] ;");
        row("dpi default", "                             à 65535 points par pouce [300] ;");
        row("minimum dpi default", "                             changer le code de retour [150].");
        row("help", "  -h, --help                 affiche cette aide ;");
        row("version", "  --version                  affiche la version.");
        row("exit codes", "Code de retour : 0 en cas de succès, 1 si un fichier ne peut être lu ou écrit");
        row("batch exit code", "quand même rendues), 2 si la ligne de commande est incorrecte.");
    }

    void helpShowsWhatMatters()
    {
        QFETCH(QString, line);
        const Run help = render({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.err.isEmpty());
        QVERIFY2(help.out.split(QLatin1Char('\n')).contains(line), qPrintable(help.out));
        const Run h = render({QStringLiteral("-h")});
        QCOMPARE(h.exitCode, 0);
        QCOMPARE(h.out, help.out);
    }

    void version()
    {
        const Run r = render({QStringLiteral("--version")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("mirale-render " MIRALE_VERSION "\n"));
        QVERIFY(r.err.isEmpty());
    }

    // A photo printing below the minimum resolution is named on stderr with
    // the editor's warning; the page is written all the same.
    void lowResolutionWarning_data()
    {
        // The %1 in a warning stands for the resolution reached. The test does not compute that
        // number; it compares the text around it.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("warning"); // empty: none
        // 64 x 48 covering the cell around (100, 100): 300 x 48 / cell height.
        QTest::newRow("at 300 dpi") << QStringList()
                                    << QStringLiteral("Résolution faible : %1 dpi à l'impression (300 dpi demandés)");
        // With --dpi 150 and no --min-dpi, the minimum named in the warning is 150 as well: it
        // follows the print resolution unless it is given.
        QTest::newRow("at 150 dpi") << QStringList{QStringLiteral("--dpi"), QStringLiteral("150")}
                                    << QStringLiteral("Résolution faible : %1 dpi à l'impression (150 dpi demandés)");
        // The photo prints at some tens of dpi, which is above 5, so the empty string asks for
        // silence.
        QTest::newRow("threshold lowered") << QStringList{QStringLiteral("--min-dpi=5")} << QString();
    }
    void lowResolutionWarning()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, warning);
        // The options of the row come last, after the output, which the program accepts in any
        // order.
        const Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                                         QStringLiteral("100,100={dir}/red.jpg"), QStringLiteral("-o"),
                                         QStringLiteral("{dir}/low.jpg")}
                             + options);
        // A low resolution is a warning, not a failure, so the status is 0 in each row.
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFileInfo::exists(path(QStringLiteral("low.jpg"))));
        if (warning.isEmpty()) {
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
            return;
        }
        // Empty parts are skipped because the text ends with a line end. A count of one then means
        // one warning for one photo.
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(path(QStringLiteral("red.jpg")) + QStringLiteral(" : Résolution faible : ")),
                 qPrintable(lines[0]));
        // section with index 1 gives what follows the %1, here " dpi à l'impression (300 dpi
        // demandés)". Together with the check of the beginning, this leaves just the number open.
        QVERIFY2(lines[0].endsWith(warning.section(QStringLiteral("%1"), 1)), qPrintable(lines[0]));
    }

    // The print options in their range, both ways of giving a value.
    void printOptionsAccepted_data()
    {
        // The rows sit on the limits of each range: 1 and 100 for the quality, 1 and 65535 for the
        // resolution. The values just outside are in failures_data, so the two tables have to
        // change together.
        QTest::addColumn<QStringList>("options");
        QTest::newRow("lowest quality") << QStringList{QStringLiteral("--quality"), QStringLiteral("1")};
        QTest::newRow("highest quality after =") << QStringList{QStringLiteral("--quality=100")};
        QTest::newRow("lowest dpi") << QStringList{QStringLiteral("--dpi"), QStringLiteral("1")};
        QTest::newRow("highest dpi after =") << QStringList{QStringLiteral("--dpi=65535")};
        QTest::newRow("4:4:4") << QStringList{QStringLiteral("--subsampling"), QStringLiteral("444")};
        QTest::newRow("4:2:0 after =") << QStringList{QStringLiteral("--subsampling=420")};
        QTest::newRow("all of them, smoothed")
            << QStringList{QStringLiteral("--smooth"),          QStringLiteral("--quality"), QStringLiteral("75"),
                           QStringLiteral("--subsampling=444"), QStringLiteral("--dpi"),     QStringLiteral("600")};
    }

    void printOptionsAccepted()
    {
        QFETCH(QStringList, options);
        const QString out = QStringLiteral("print-options.jpg");
        QFile::remove(path(out));
        const Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                                         QStringLiteral("100,100={dir}/red.jpg"), QStringLiteral("-o"),
                                         QStringLiteral("{dir}/") + out}
                             + options);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QImage written;
        QVERIFY(written.load(path(out), "JPG"));
        QCOMPARE(written.size(), QSize(600, 400));
    }

    // The quality asked for is the one the result is written with: the first
    // quantisation value of the luminance table is 1 at quality 100 and
    // large at quality 5 (16 scaled by 10, clamped to 255).
    void qualityReachesTheResult()
    {
        // One entry for each quality, in the order of the loop: 5 first, then 100.
        int firstQuantiser[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString quality = i == 0 ? QStringLiteral("--quality=5") : QStringLiteral("--quality=100");
            const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                                  QStringLiteral("450,200={dir}/yellow.jpg"), QStringLiteral("--photo"),
                                  QStringLiteral("100,100={dir}/red.jpg"), quality, QStringLiteral("-o"),
                                  QStringLiteral("{dir}/quality.jpg")});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QFile file(path(QStringLiteral("quality.jpg")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Marker by marker (the embedded profile may hold any bytes).
            qsizetype at = 2;
            // A JPEG starts with a two-byte marker that has no length, hence the start at 2. Each
            // segment after it is FF, its type and a big-endian length that counts its own two
            // bytes, so the next one is 2 + length further. FF E0 00 10, for example, moves on by
            // 18. The loop stops at type DB, the quantisation tables, or when the bytes run out.
            while (at + 5 < bytes.size() && uchar(bytes[at]) == 0xFF && uchar(bytes[at + 1]) != 0xDB)
                at += 2 + (uchar(bytes[at + 2]) << 8 | uchar(bytes[at + 3]));
            // Tells the two ends of the loop apart: without a table found, the byte read next
            // would be meaningless.
            QVERIFY(at + 5 < bytes.size() && uchar(bytes[at + 1]) == 0xDB);
            // Two bytes of marker, two of length and one of id put the first value at offset 5.
            // The table's values are single bytes here.
            firstQuantiser[i] = uchar(bytes[at + 5]); // after the marker, the length and the table's id
        }
        // The usual scaling gives 5000 / 5 = 1000 percent at quality 5, and 16 times 10 is 160. At
        // quality 100 the scale is 0, and the value is raised to 1, the smallest allowed.
        QCOMPARE(firstQuantiser[0], 160);
        QCOMPARE(firstQuantiser[1], 1);
    }

    // A package made for another template goes in with --force-package, its
    // photos at their own rectangles.
    void forcedPackageIsImported()
    {
        const Run r =
            render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--package"), QStringLiteral("{dir}/other.me"),
                    QStringLiteral("--force-package"), QStringLiteral("-o"), QStringLiteral("{dir}/forced.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QImage forced(path(QStringLiteral("forced.jpg")));
        QVERIFY(near(forced.pixel(450, 100), kRedPhoto));
        QVERIFY(near(forced.pixel(150, 300), kGreenPhoto));
    }

    // No output replaces a file the run reads, whatever names it (a link, a
    // linked folder, a hard link, ".."): refused before anything is written,
    // naming both files.
    void outputsNeverReplaceInputs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString tm = QStringLiteral("{dir}/keep/page.tm");
        const QString reason = QStringLiteral(" : un fichier lu n'est jamais remplacé.\n");
        QTest::newRow("-o names a --fill photo")
            << QStringList{tm, QStringLiteral("--fill"), QStringLiteral("{dir}/keep/red.jpg"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/keep/red.jpg")}
            << QStringLiteral("La sortie « {dir}/keep/red.jpg » est aussi la photo « {dir}/keep/red.jpg »") + reason;
        QTest::newRow("-o names the template through a link")
            << QStringList{tm, QStringLiteral("--fill"), QStringLiteral("{dir}/keep/red.jpg"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/keep/link-to-page.tm")}
            << QStringLiteral("La sortie « {dir}/keep/link-to-page.tm » est aussi le template « {dir}/keep/page.tm »")
                + reason;
        QTest::newRow("--save-template names the template through a linked folder and ..")
            << QStringList{tm, QStringLiteral("--save-template"), QStringLiteral("{dir}/keeplink/../keep/page.tm")}
            << QStringLiteral("est aussi le template « {dir}/keep/page.tm »") + reason;
        QTest::newRow("--export-package names the package")
            << QStringList{tm, QStringLiteral("--package"), QStringLiteral("{dir}/keep/trip.me"),
                           QStringLiteral("--export-package"), QStringLiteral("{dir}/keep/trip.me")}
            << QStringLiteral("est aussi le fichier modifiable « {dir}/keep/trip.me »") + reason;
        QTest::newRow("--export-package names the template")
            << QStringList{tm, QStringLiteral("--export-package"), QStringLiteral("{dir}/keeplink/page.tm")}
            << QStringLiteral("est aussi le template « {dir}/keep/page.tm »") + reason;
        QTest::newRow("-o is a hard link of a --photo photo")
            << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("100,100={dir}/keep/green.jpg"),
                           QStringLiteral("-o"), QStringLiteral("{dir}/keep/hard.jpg")}
            << QStringLiteral("La sortie « {dir}/keep/hard.jpg » est aussi la photo « {dir}/keep/green.jpg »") + reason;
        QTest::newRow("-o names a --fill-from photo through a linked folder")
            << QStringList{tm, QStringLiteral("--fill-from"), QStringLiteral("{dir}/keep/shoot"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/keeplink/shoot/a.jpg")}
            << QStringLiteral("est aussi la photo « {dir}/keep/shoot/a.jpg »") + reason;
        QTest::newRow("-o names the --background picture")
            << QStringList{tm, QStringLiteral("--background"), QStringLiteral("{dir}/keep/red.jpg"),
                           QStringLiteral("-o"), QStringLiteral("{dir}/keep/red.jpg")}
            << QStringLiteral("La sortie « {dir}/keep/red.jpg » est aussi l'image de décor « {dir}/keep/red.jpg »")
                + reason;
        QTest::newRow("--save-project is a hard link of an --overlay")
            << QStringList{tm, QStringLiteral("--overlay"), QStringLiteral("{dir}/keep/green.jpg"),
                           QStringLiteral("--save-project"), QStringLiteral("{dir}/keeplink/hard.jpg")}
            << QStringLiteral(
                   "La sortie « {dir}/keeplink/hard.jpg » est aussi l'image de décor « {dir}/keep/green.jpg »")
                + reason;
        QTest::newRow("the result written before the template that is refused")
            << QStringList{tm,
                           QStringLiteral("--fill"),
                           QStringLiteral("{dir}/keep/red.jpg"),
                           QStringLiteral("-o"),
                           QStringLiteral("{dir}/keep/new.jpg"),
                           QStringLiteral("--save-template"),
                           QStringLiteral("{dir}/keep/red.jpg")}
            << QStringLiteral("La sortie « {dir}/keep/red.jpg » est aussi la photo « {dir}/keep/red.jpg »") + reason;
    }

    void outputsNeverReplaceInputs()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QStringList before = keptFiles();
        const Run r = render(args);
        QCOMPARE(r.exitCode, 1);
        message.replace(QLatin1String("{dir}"), m_dir.path());
        QVERIFY2(r.err.endsWith(message), qPrintable(r.err));
        QCOMPARE(keptFiles(), before);
    }

    // A device node stays what it is: as root, a rename over /dev/null
    // would leave the system a plain file there. Made in the test's folder.
    void deviceNeverReplaced()
    {
        if (::geteuid() != 0)
            QSKIP("making a device node needs root");
        const QString device = path(QStringLiteral("null-device"));
        QCOMPARE(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        QVERIFY(QFile::link(device, path(QStringLiteral("null-link"))));
        for (const QString &output : {device, path(QStringLiteral("null-link"))}) {
            const Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("-o"), output});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("ce n'est pas un fichier ordinaire")), qPrintable(r.err));
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(device).constData(), &st), 0);
            QVERIFY(S_ISCHR(st.st_mode));
        }
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Every row also asks for these outputs, which must not appear when the
        // failure comes before them.
        QTest::addColumn<QStringList>("notWritten");
        const QStringList allOutputs = {QStringLiteral("out.tm"), QStringLiteral("out.me"), QStringLiteral("out.jpg")};
        const QString tm = QStringLiteral("{dir}/page.tm");

        QTest::newRow("unknown option") << QStringList{tm, QStringLiteral("--frobnicate")} << 2
                                        << QStringLiteral("mirale-render : option inconnue : « --frobnicate »\n")
                                        << allOutputs;
        QTest::newRow("position with a semicolon")
            << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("10;20={dir}/red.jpg")} << 2
            << QStringLiteral("mirale-render : photo incorrecte : « 10;20={dir}/red.jpg »") << allOutputs;
        QTest::newRow("position not a number")
            << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("x,20={dir}/red.jpg")} << 2
            << QStringLiteral("photo incorrecte") << allOutputs;
        QTest::newRow("photo without a file") << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("10,20=")}
                                              << 2 << QStringLiteral("photo incorrecte") << allOutputs;
        QTest::newRow("option without its value")
            << QStringList{tm, QStringLiteral("--package")} << 2
            << QStringLiteral("l'option « --package » attend une valeur") << allOutputs;
        QTest::newRow("output given twice")
            << QStringList{tm, QStringLiteral("-o"), QStringLiteral("{dir}/a.jpg"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/b.jpg")}
            << 2 << QStringLiteral("l'option « -o » est donnée deux fois") << allOutputs;
        QTest::newRow("quality 0") << QStringList{tm, QStringLiteral("--quality"), QStringLiteral("0")} << 2
                                   << QStringLiteral(
                                          "mirale-render : La qualité JPEG doit être comprise entre 1 et 100.\n")
                                   << allOutputs;
        QTest::newRow("quality 101 after =")
            << QStringList{tm, QStringLiteral("--quality=101")} << 2
            << QStringLiteral("La qualité JPEG doit être comprise entre 1 et 100.") << allOutputs;
        QTest::newRow("quality not a number")
            << QStringList{tm, QStringLiteral("--quality"), QStringLiteral("haute")} << 2
            << QStringLiteral("l'option « --quality » attend un nombre entier, reçu « haute »") << allOutputs;
        QTest::newRow("quality given twice")
            << QStringList{tm, QStringLiteral("--quality=80"), QStringLiteral("--quality"), QStringLiteral("80")} << 2
            << QStringLiteral("l'option « --quality » est donnée deux fois") << allOutputs;
        const QString dpiRange =
            QStringLiteral("La résolution d'impression doit être comprise entre 1 et 65535 points par pouce.");
        QTest::newRow("dpi 0") << QStringList{tm, QStringLiteral("--dpi"), QStringLiteral("0")} << 2 << dpiRange
                               << allOutputs;
        QTest::newRow("dpi beyond 16 bits")
            << QStringList{tm, QStringLiteral("--dpi=65536")} << 2 << dpiRange << allOutputs;
        QTest::newRow("dpi negative after =")
            << QStringList{tm, QStringLiteral("--dpi=-300")} << 2 << dpiRange << allOutputs;
        QTest::newRow("dpi beyond int") << QStringList{tm, QStringLiteral("--dpi=99999999999999999999")} << 2
                                        << dpiRange << allOutputs;
        QTest::newRow("dpi with a fraction")
            << QStringList{tm, QStringLiteral("--dpi"), QStringLiteral("300.5")} << 2
            << QStringLiteral("l'option « --dpi » attend un nombre entier, reçu « 300.5 »") << allOutputs;
        QTest::newRow("dpi without its value") << QStringList{tm, QStringLiteral("--dpi")} << 2
                                               << QStringLiteral("l'option « --dpi » attend une valeur") << allOutputs;
        QTest::newRow("subsampling 422") << QStringList{tm, QStringLiteral("--subsampling"), QStringLiteral("422")} << 2
                                         << QStringLiteral("l'option « --subsampling » attend 420 ou 444, reçu « 422 »")
                                         << allOutputs;
        QTest::newRow("smooth given a value")
            << QStringList{tm, QStringLiteral("--smooth=yes")} << 2
            << QStringLiteral("l'option « --smooth » ne prend pas de valeur") << allOutputs;
        QTest::newRow("--fill without a photo")
            << QStringList{tm, QStringLiteral("--fill"), QStringLiteral("-o"), QStringLiteral("{dir}/out.jpg")} << 2
            << QStringLiteral("l'option « --fill » attend au moins une photo") << allOutputs;
        QTest::newRow("--fill and --fill-from")
            << QStringList{tm, QStringLiteral("--fill"), QStringLiteral("{dir}/red.jpg"), QStringLiteral("--fill-from"),
                           QStringLiteral("{dir}")}
            << 2 << QStringLiteral("les options « --fill » et « --fill-from » ne vont pas ensemble") << allOutputs;
        QTest::newRow("--cycle without a folder for the pages")
            << QStringList{tm, QStringLiteral("--fill"), QStringLiteral("{dir}/red.jpg"), QStringLiteral("--cycle")}
            << 2 << QStringLiteral("l'option « --cycle » demande l'option « --out-dir »") << allOutputs;
        QTest::newRow("--batch with a single result")
            << QStringList{tm, QStringLiteral("--batch"), QStringLiteral("{dir}/jobs.csv"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/out.jpg")}
            << 2 << QStringLiteral("les options « --batch » et « -o » ne vont pas ensemble") << allOutputs;
        QTest::newRow("--batch with --fill")
            << QStringList{tm, QStringLiteral("--batch"), QStringLiteral("{dir}/jobs.csv"), QStringLiteral("--fill"),
                           QStringLiteral("{dir}/red.jpg")}
            << 2 << QStringLiteral("les options « --batch » et « --fill » ne vont pas ensemble") << allOutputs;
        QTest::newRow("--watch without a folder for the pages")
            << QStringList{tm, QStringLiteral("--watch"), QStringLiteral("{dir}")} << 2
            << QStringLiteral("l'option « --watch » demande l'option « --out-dir »") << allOutputs;
        QTest::newRow("pages into the watched folder")
            << QStringList{tm, QStringLiteral("--watch"), QStringLiteral("{dir}"), QStringLiteral("--out-dir"),
                           QStringLiteral("{dir}/shoot/..")}
            << 2 << QStringLiteral("les options « --watch » et « --out-dir » désignent le même dossier") << allOutputs;
        QTest::newRow("--copies without a sheet")
            << QStringList{tm, QStringLiteral("--copies"), QStringLiteral("2")} << 2
            << QStringLiteral("l'option « --copies » demande l'option « --sheet »") << allOutputs;
        QTest::newRow("sheet size malformed")
            << QStringList{tm, QStringLiteral("--sheet"), QStringLiteral("1200*1800")} << 2
            << QStringLiteral("l'option « --sheet » attend une taille LARGEURxHAUTEUR en pixels") << allOutputs;
        QTest::newRow("sheet in a unit unknown")
            << QStringList{tm, QStringLiteral("--sheet"), QStringLiteral("10x15pt")} << 2
            << QStringLiteral("l'option « --sheet » ne connaît pas l'unité « pt » (mm, cm, in ou px), reçu « 10x15pt »")
            << allOutputs;
        QTest::newRow("gap larger than the sheet")
            << QStringList{tm, QStringLiteral("--sheet=4x6in"), QStringLiteral("--gap=7in")} << 2
            << QStringLiteral("l'option « --gap » donne un espace de 2100 pixels à 300 dpi") << allOutputs;
        QTest::newRow("no copies") << QStringList{tm, QStringLiteral("--sheet=10x10"), QStringLiteral("--copies=0")}
                                   << 2 << QStringLiteral("Le nombre de copies doit être compris entre 1 et 1000.")
                                   << allOutputs;
        QTest::newRow("missing template argument")
            << QStringList{} << 2 << QStringLiteral("mirale-render : fichier template manquant\n") << allOutputs;
        QTest::newRow("two templates") << QStringList{tm, tm} << 2 << QStringLiteral("un seul fichier template")
                                       << allOutputs;

        // Two outputs into one file would keep only the last one written.
        QTest::newRow("package and result into one file")
            << QStringList{tm, QStringLiteral("--export-package"), QStringLiteral("{dir}/out.me"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/out.me")}
            << 2 << QStringLiteral("les options « --export-package » et « -o » désignent le même fichier")
            << QStringList{QStringLiteral("out.me")};
        QTest::newRow("template and result into one file named two ways")
            << QStringList{tm, QStringLiteral("-o"), QStringLiteral("{dir}/out.tm"), QStringLiteral("--save-template"),
                           QStringLiteral("{dir}/./nofolder/../out.tm")}
            << 2 << QStringLiteral("les options « --save-template » et « -o » désignent le même fichier")
            << QStringList{QStringLiteral("out.tm")};
        QTest::newRow("template and package into one file through a link")
            << QStringList{tm, QStringLiteral("--save-template"), QStringLiteral("{dir}/out.tm"),
                           QStringLiteral("--export-package"), QStringLiteral("{dir}/alias-of-out.tm")}
            << 2 << QStringLiteral("les options « --save-template » et « --export-package » désignent le même fichier")
            << QStringList{QStringLiteral("out.tm")};

        QTest::newRow("template and result into one file through a hard link")
            << QStringList{tm,
                           QStringLiteral("-o"),
                           QStringLiteral("{dir}/keep/green.jpg"),
                           QStringLiteral("--save-template"),
                           QStringLiteral("{dir}/keep/hard.jpg"),
                           QStringLiteral("--export-package"),
                           QStringLiteral("{dir}/out.me")}
            << 2 << QStringLiteral("les options « --save-template » et « -o » désignent le même fichier")
            << QStringList{QStringLiteral("out.me")};

        QTest::newRow("more photos than free cells")
            << QStringList{tm,
                           QStringLiteral("--fill"),
                           QStringLiteral("{dir}/red.jpg"),
                           QStringLiteral("{dir}/red.jpg"),
                           QStringLiteral("{dir}/red.jpg"),
                           QStringLiteral("{dir}/red.jpg")}
            << 1 << QStringLiteral("Trop de photos : 4 photos pour 3 cases libres. Rien n'est écrit") << allOutputs;
        QTest::newRow("explicit photo takes a cell from the filling")
            << QStringList{tm,
                           QStringLiteral("--photo"),
                           QStringLiteral("10,10={dir}/red.jpg"),
                           QStringLiteral("--fill"),
                           QStringLiteral("{dir}/red.jpg"),
                           QStringLiteral("{dir}/red.jpg"),
                           QStringLiteral("{dir}/red.jpg")}
            << 1 << QStringLiteral("Trop de photos : 3 photos pour 2 cases libres.") << allOutputs;
        QTest::newRow("folder to fill from missing")
            << QStringList{tm, QStringLiteral("--fill-from"), QStringLiteral("{dir}/nofolder")} << 1
            << QStringLiteral("Impossible de lire le dossier « {dir}/nofolder ».") << allOutputs;
        QTest::newRow("sheet too small for the copies")
            << QStringList{tm, QStringLiteral("--sheet"), QStringLiteral("1199x400"), QStringLiteral("--copies"),
                           QStringLiteral("2")}
            << 1
            << QStringLiteral("La planche de 1199 x 400 pixels ne peut contenir que 1 copie(s) de la page de "
                              "600 x 400 pixels, 2 demandées.")
            << allOutputs;
        QTest::newRow("sheet too small for the copies and their gap")
            << QStringList{tm,
                           QStringLiteral("--sheet"),
                           QStringLiteral("1205x400"),
                           QStringLiteral("--copies"),
                           QStringLiteral("2"),
                           QStringLiteral("--gap"),
                           QStringLiteral("6px")}
            << 1
            << QStringLiteral("La planche de 1205 x 400 pixels ne peut contenir que 1 copie(s) de la page de "
                              "600 x 400 pixels espacées de 6 pixels, 2 demandées.")
            << allOutputs;
        QTest::newRow("template file missing") << QStringList{QStringLiteral("{dir}/none.tm")} << 1
                                               << QStringLiteral("Erreur ! Fichier incorrect !\n") << allOutputs;
        QTest::newRow("template file incorrect") << QStringList{QStringLiteral("{dir}/notjpeg.jpg")} << 1
                                                 << QStringLiteral("Erreur ! Fichier incorrect !\n") << allOutputs;
        QTest::newRow("photo that is no JPEG stops before any output")
            << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("10,10={dir}/red.jpg"),
                           QStringLiteral("--photo"), QStringLiteral("10,10={dir}/notjpeg.jpg")}
            << 1 << QStringLiteral("{dir}/notjpeg.jpg : Ce fichier n'est pas une photo reconnue.") << allOutputs;
        QTest::newRow("PNG cut short, in the words of the editor")
            << QStringList{tm, QStringLiteral("--photo"),
                           QStringLiteral("10,10=" MIRALE_TESTDATA "/hostile/photos/cut-png-exif-6.png")}
            << 1 << QStringLiteral("cut-png-exif-6.png : La photo est tronquée.") << allOutputs;
        QTest::newRow("first failing photo in command-line order is reported")
            << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("10,10={dir}/gone.jpg"),
                           QStringLiteral("--photo"), QStringLiteral("10,10={dir}/notjpeg.jpg")}
            << 1 << QStringLiteral("{dir}/gone.jpg : ") << allOutputs;
        // Neither read without end nor waited on: refused before reading.
        QTest::newRow("endless device as a photo")
            << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("10,10=/dev/zero")} << 1
            << QStringLiteral("/dev/zero : Ce n'est pas un fichier ordinaire") << allOutputs;
        QTest::newRow("pipe as a photo") << QStringList{tm, QStringLiteral("--photo"),
                                                        QStringLiteral("10,10={dir}/pipe")}
                                         << 1 << QStringLiteral("{dir}/pipe : Ce n'est pas un fichier ordinaire")
                                         << allOutputs;
        QTest::newRow("folder as a photo")
            << QStringList{tm, QStringLiteral("--photo"), QStringLiteral("10,10={dir}")} << 1
            << QStringLiteral("{dir} : C'est un dossier, pas une photo.") << allOutputs;
        QTest::newRow("pipe as a photo to fill with")
            << QStringList{tm, QStringLiteral("--fill"), QStringLiteral("{dir}/pipe")} << 1
            << QStringLiteral("{dir}/pipe : Ce n'est pas un fichier ordinaire") << allOutputs;
        QTest::newRow("pipe named .jpg in the folder to fill from")
            << QStringList{tm, QStringLiteral("--fill-from"), QStringLiteral("{dir}/withpipe")} << 1
            << QStringLiteral("{dir}/withpipe/b.jpg : Ce n'est pas un fichier ordinaire") << allOutputs;
        QTest::newRow("endless device named .jpg in the folder to fill from")
            << QStringList{tm, QStringLiteral("--fill-from"), QStringLiteral("{dir}/withdevice")} << 1
            << QStringLiteral("{dir}/withdevice/zero.jpg : Ce n'est pas un fichier ordinaire") << allOutputs;
        // A template or a package that is no file is refused before a byte
        // is read, or waited for.
        QTest::newRow("pipe as the template")
            << QStringList{QStringLiteral("{dir}/pipe")} << 1
            << QStringLiteral(
                   "Erreur ! Fichier incorrect !\nImpossible de lire le fichier « {dir}/pipe » : ce n'est pas "
                   "un fichier ordinaire (périphérique, tube...).\n")
            << allOutputs;
        QTest::newRow("endless device as the template")
            << QStringList{QStringLiteral("/dev/zero")} << 1
            << QStringLiteral("Erreur ! Fichier incorrect !\nImpossible de lire le fichier « /dev/zero » : ce n'est "
                              "pas un fichier ordinaire")
            << allOutputs;
        QTest::newRow("pipe as the package")
            << QStringList{tm, QStringLiteral("--package"), QStringLiteral("{dir}/pipe")} << 1
            << QStringLiteral("Erreur à l'import !\nImpossible de lire le fichier « {dir}/pipe » : ce n'est pas un "
                              "fichier ordinaire")
            << allOutputs;
        QTest::newRow("endless device as the package")
            << QStringList{tm, QStringLiteral("--package"), QStringLiteral("/dev/zero")} << 1
            << QStringLiteral("Erreur à l'import !\nImpossible de lire le fichier « /dev/zero » : ce n'est pas un "
                              "fichier ordinaire")
            << allOutputs;
        QTest::newRow("package made for another template")
            << QStringList{tm, QStringLiteral("--package"), QStringLiteral("{dir}/other.me")} << 1
            << QStringLiteral("Erreur à l'import !\nLe fichier modifiable « {dir}/other.me » n'a pas été fait pour ce "
                              "template : 2 photos sur 2 ne correspondent à aucune case de ce template (hors de la "
                              "page, ou sans case à cet endroit). L'option « --force-package » l'importe quand même.\n")
            << allOutputs;
        QTest::newRow("--force-package without a package")
            << QStringList{tm, QStringLiteral("--force-package")} << 2
            << QStringLiteral("l'option « --force-package » demande l'option « --package »") << allOutputs;
        QTest::newRow("--force-package given twice")
            << QStringList{tm, QStringLiteral("--package"), QStringLiteral("{dir}/other.me"),
                           QStringLiteral("--force-package"), QStringLiteral("--force-package")}
            << 2 << QStringLiteral("l'option « --force-package » est donnée deux fois") << allOutputs;
        // A name that would show as something else, or reach the system cut.
        QTest::newRow("terminal escape in a photo name")
            << QStringList{tm, QStringLiteral("--fill"), QStringLiteral("{dir}/red.jpg"),
                           QStringLiteral("{dir}/red\x1b[2J.jpg")}
            << 2
            << QStringLiteral("le nom de fichier « {dir}/red\\x1B[2J.jpg » (option « --fill ») contient un caractère "
                              "de contrôle")
            << allOutputs;
        QTest::newRow("line end in an output name")
            << QStringList{tm, QStringLiteral("-o"), QStringLiteral("{dir}/out.jpg\n")} << 2
            << QStringLiteral("le nom de fichier « {dir}/out.jpg\\x0A » (option « -o ») contient un caractère de "
                              "contrôle")
            << allOutputs;
        QTest::newRow("tab in the template's name")
            << QStringList{QStringLiteral("{dir}/pa\tge.tm")} << 2
            << QStringLiteral("le nom du template « {dir}/pa\\x09ge.tm » contient un caractère de contrôle")
            << allOutputs;
        // Written through a temporary file and a rename, an output would
        // replace a pipe or a device by a plain file.
        QTest::newRow("result onto a pipe")
            << QStringList{tm, QStringLiteral("--save-template"), QStringLiteral("{dir}/out.tm"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/pipe")}
            << 1
            << QStringLiteral("Impossible d'écrire le fichier « {dir}/pipe » : ce n'est pas un fichier ordinaire "
                              "(périphérique, tube...).\n")
            << QStringList{QStringLiteral("out.tm")};
        QTest::newRow("template onto a folder")
            << QStringList{tm, QStringLiteral("--save-template"), QStringLiteral("{dir}/shoot"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/out.jpg")}
            << 1 << QStringLiteral("Impossible d'écrire le fichier « {dir}/shoot » : ")
            << QStringList{QStringLiteral("out.jpg")};
        QTest::newRow("package that is no archive")
            << QStringList{tm, QStringLiteral("--package"), QStringLiteral("{dir}/notzip.me")} << 1
            << QStringLiteral("Erreur à l'import !\n") << allOutputs;
        QTest::newRow("package missing") << QStringList{tm, QStringLiteral("--package"),
                                                        QStringLiteral("{dir}/none.me")}
                                         << 1 << QStringLiteral("Erreur à l'import !\n") << allOutputs;
        QTest::newRow("template into a missing folder")
            << QStringList{tm,
                           QStringLiteral("--save-template"),
                           QStringLiteral("{dir}/nofolder/out.tm"),
                           QStringLiteral("--export-package"),
                           QStringLiteral("{dir}/out.me"),
                           QStringLiteral("-o"),
                           QStringLiteral("{dir}/out.jpg")}
            << 1
            << QStringLiteral(
                   "Impossible d'écrire le fichier « {dir}/nofolder/out.tm » : dossier ou fichier introuvable.\n")
            << QStringList{QStringLiteral("out.me"), QStringLiteral("out.jpg")};
        QTest::newRow("package into a missing folder stops before the result")
            << QStringList{tm, QStringLiteral("--export-package"), QStringLiteral("{dir}/nofolder/out.me"),
                           QStringLiteral("-o"), QStringLiteral("{dir}/out.jpg")}
            << 1 << QStringLiteral("Erreur à l'export !\n") << QStringList{QStringLiteral("out.jpg")};
        QTest::newRow("result into a missing folder")
            << QStringList{tm, QStringLiteral("-o"), QStringLiteral("{dir}/nofolder/out.jpg")} << 1
            << QStringLiteral("Impossible d'écrire") << QStringList{QStringLiteral("nofolder")};
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QStringList, notWritten);
        // Files left by an earlier row or test would look like outputs of this run in the checks
        // below.
        for (const QString &name : notWritten)
            QFile::remove(path(name));
        // Ask for every output unless the row names its own.
        if (!args.isEmpty() && !args.join(QLatin1Char(' ')).contains(QLatin1String("out.")))
            args << QStringLiteral("--save-template") << QStringLiteral("{dir}/out.tm")
                 << QStringLiteral("--export-package") << QStringLiteral("{dir}/out.me") << QStringLiteral("-o")
                 << QStringLiteral("{dir}/out.jpg");

        // When the row names no output of its own, the three were added above. An empty list stays
        // empty, since the row for the missing template needs it so. "--out-dir" does not count as
        // an output there, having no dot after "out".
        const Run r = render(args);
        QCOMPARE(r.exitCode, exitCode);
        message.replace(QLatin1String("{dir}"), m_dir.path());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!r.err.trimmed().isEmpty(), "no message on stderr");
        // Error messages belong on stderr; the standard output stays empty for a failed run.
        QVERIFY(r.out.isEmpty());
        // Errors in the command line end with the hint to --help. Its place at the very end is
        // checked, after whatever message came first.
        if (exitCode == 2)
            QVERIFY(r.err.endsWith(QStringLiteral("Essayez « mirale-render --help ».\n")));
        for (const QString &name : notWritten)
            QVERIFY2(!QFileInfo::exists(path(name)), qPrintable(name + QStringLiteral(" was written")));
        // Nothing is left half-written beside the outputs either.
        const QStringList leftovers = QDir(m_dir.path()).entryList({QStringLiteral("out.*")}, QDir::Files);
        // Names that begin with "out." but are none of the three outputs would be temporary files
        // left behind. The three themselves are allowed, since a row may write one before it fails
        // on the next.
        for (const QString &name : leftovers)
            QVERIFY2(QStringList({QStringLiteral("out.tm"), QStringLiteral("out.me"), QStringLiteral("out.jpg")})
                         .contains(name),
                     qPrintable(name));
    }
};

// A core application is made without a display. The images the tests read and write need none, and
// the program itself runs in a process of its own.
QTEST_GUILESS_MAIN(TestRender)
#include "tst_render.moc"
