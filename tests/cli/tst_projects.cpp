// SPDX-License-Identifier: MIT
// Projects through mirale-render, as real processes: a page saved as a
// project renders again to the same bytes (plain and smooth, framed photos,
// package photos, the stored print settings and those given over them), a
// project takes more photos on top, and the runs of many pages write a
// project beside each page that renders that page again.
#include "io/package.h"
#include "io/photo_file.h"
#include "io/project_file.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "model/template_model.h"
#include "photos/photo_placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mirale;

namespace {

struct Run
{
    int exitCode = -1;
    QString err;
};

// 600 x 400, blue lines 10 wide: three cells, in reading order the top-left
// one (0..300 x 0..200), the right half and the bottom-left one.
const QByteArray kTemplate = "600\r\n400\r\nclBlue\r\n10\r\n300\r\n\r\n0,200,300,200\r\nSL\r\n";
const CellBounds kTopLeft{0, 300, 0, 200};
const CellBounds kRight{300, 600, 0, 400};
const CellBounds kBottomLeft{0, 300, 200, 400};

const QString kFormats = QStringLiteral(MIRALE_TESTDATA "/photos/formats/");

QString program() { return qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"); }

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestProjects : public QObject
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

    // A colour ramp, so that a photo drawn a pixel off shows in the bytes.
    void makeRampPhoto(const QString &name, int w, int h, int seed)
    {
        QImage im(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                im.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + 3 * seed) % 256, (x + y + 11 * seed) % 256));
        QVERIFY(im.save(path(name), "JPG", 95));
    }

    // "{dir}" in an argument stands for the test's folder.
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

    // `name` (a page) and what `project` renders to, byte for byte.
    void rendersAgainTo(const QString &project, const QString &name)
    {
        const QString again = path(QStringLiteral("again.jpg"));
        QFile::remove(again);
        const Run r = render({project, QStringLiteral("-o"), again});
        QVERIFY2(r.exitCode == 0, qPrintable(project + QStringLiteral(": ") + r.err));
        const QByteArray page = fileBytes(path(name));
        QVERIFY2(!page.isEmpty(), qPrintable(name));
        QVERIFY2(fileBytes(again) == page, qPrintable(project + QStringLiteral(" does not render as ") + name));
    }

    // The page a test builds itself, as the editor keeps it: photo A framed
    // off-centre in the top-left cell, a package's bitmap in the right half,
    // a PNG centred in the bottom-left cell.
    TemplateModel framedPage(Resampling resampling)
    {
        TemplateModel m;
        m.mode = Mode::Fill;
        applyTemplate(m, parseTemplate(kTemplate));
        image a = keptPhotoIntoCell(path(QStringLiteral("ramp-a.jpg")), kTopLeft, resampling);
        m.images.push_back(refitPhoto(a, kTopLeft, resampling, Framing{2.5, 0.2, 0.9}));
        QImage bitmap(301, 401, QImage::Format_RGB32);
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                bitmap.setPixel(x, y, qRgb(x % 256, (2 * y) % 256, 90));
        m.images.push_back({bitmap, TPoint(300, 0), TPoint(600, 400)});
        m.images.push_back(keptPhotoIntoCell(kFormats + QStringLiteral("png-exif-6.png"), kBottomLeft, resampling));
        return m;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(program()).isExecutable(), "mirale-render is not built");
        writeFile(QStringLiteral("page.tm"), kTemplate);
        makeRampPhoto(QStringLiteral("ramp-a.jpg"), 320, 170, 1);
        makeRampPhoto(QStringLiteral("ramp-b.jpg"), 170, 330, 2);
        makeRampPhoto(QStringLiteral("ramp-c.jpg"), 250, 250, 3);
        makeRampPhoto(QStringLiteral("ramp-d.jpg"), 400, 120, 4);
        // A package of the top-left cell: its photo is kept as pixels only.
        QImage bitmap(301, 201, QImage::Format_RGB32);
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                bitmap.setPixel(x, y, qRgb((3 * x) % 256, y % 256, 200));
        exportPackage({image(bitmap, {0, 0}, {300, 200})}, path(QStringLiteral("work")),
                      path(QStringLiteral("top.me")));
    }

    // The page written with --save-project, and the page that project
    // renders to with no option at all: the same bytes, its print settings
    // and its photos' own bytes kept.
    void savedPageRendersAgainToTheSameBytes_data()
    {
        QTest::addColumn<QStringList>("args");
        const QStringList fill = {QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-a.jpg"),
                                  kFormats + QStringLiteral("heic-orientation-5.heic"),
                                  kFormats + QStringLiteral("webp-exif-8.webp")};
        QTest::newRow("plain") << fill;
        QTest::newRow("smooth") << fill + QStringList{QStringLiteral("--smooth")};
        QTest::newRow("print settings of its own") << fill
                + QStringList{QStringLiteral("--smooth"), QStringLiteral("--quality=61"),
                              QStringLiteral("--subsampling=444"), QStringLiteral("--dpi=600"),
                              QStringLiteral("--min-dpi=20")};
        QTest::newRow("a package photo and a photo at a position")
            << QStringList{QStringLiteral("--package"), QStringLiteral("{dir}/top.me"),
                           QStringLiteral("--photo"),   QStringLiteral("150,300={dir}/ramp-b.jpg"),
                           QStringLiteral("--fill"),    QStringLiteral("{dir}/ramp-c.jpg")};
        QTest::newRow("a package photo, smooth") << QStringList{
            QStringLiteral("--package"),        QStringLiteral("{dir}/top.me"),     QStringLiteral("--fill"),
            QStringLiteral("{dir}/ramp-c.jpg"), QStringLiteral("{dir}/ramp-b.jpg"), QStringLiteral("--smooth")};
        QTest::newRow("a cell left empty, on a sheet")
            << QStringList{QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-d.jpg"), QStringLiteral("--sheet"),
                           QStringLiteral("700x500")};
    }

    void savedPageRendersAgainToTheSameBytes()
    {
        QFETCH(QStringList, args);
        const QString project = path(QStringLiteral("saved.mirale"));
        QFile::remove(project);
        const Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("-o"),
                                         QStringLiteral("{dir}/one.jpg"), QStringLiteral("--save-project"), project}
                             + args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const Project saved = readProject(project);
        // The page alone: a sheet is how one run writes it, not the page.
        const bool sheet = args.contains(QStringLiteral("--sheet"));
        if (sheet) {
            QCOMPARE(render({QStringLiteral("{dir}/page.tm"), QStringLiteral("-o"), QStringLiteral("{dir}/one.jpg"),
                             QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-d.jpg")})
                         .exitCode,
                     0);
        }
        rendersAgainTo(project, QStringLiteral("one.jpg"));
        // The settings of the run, and each placed photo's own bytes.
        PrintSettings expected;
        if (args.contains(QStringLiteral("--smooth")))
            expected.resampling = Resampling::Smooth;
        if (args.contains(QStringLiteral("--quality=61")))
            expected = {Resampling::Smooth, {61, ChromaSubsampling::Yuv444, 600}, 20};
        QCOMPARE(saved.print, expected);
        for (const image &photo : saved.images) {
            if (photo.canBeFramed()) {
                QCOMPARE(photo.framing, Framing());
                QCOMPARE(photo.photo, fileBytes(photo.source));
            } else {
                QCOMPARE(photo.bitmap.size(), QSize(301, 201));
            }
        }
    }

    // A project built as the editor saves it, with a photo framed
    // off-centre: its page is the editor's export of the same page.
    void framedPhotosAsTheEditorExportsThem_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("plain") << false;
        QTest::newRow("smooth") << true;
    }

    void framedPhotosAsTheEditorExportsThem()
    {
        QFETCH(bool, smooth);
        PrintSettings print;
        print.resampling = smooth ? Resampling::Smooth : Resampling::Plain;
        print.jpeg = {83, ChromaSubsampling::Yuv444, 450};
        const TemplateModel page = framedPage(print.resampling);
        const QString project = path(QStringLiteral("framed.mirale"));
        QVERIFY(writeProject(project, page, print));
        QVERIFY(exportResult(page, path(QStringLiteral("editor.jpg")), {}, currentPalette(), print.jpeg));
        rendersAgainTo(project, QStringLiteral("editor.jpg"));
    }

    // The print options given over a project's own: the page is the one a
    // run with those settings writes.
    void printOptionsGivenOverTheStoredOnes_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("over");
        QTest::addColumn<QStringList>("direct");
        const QStringList stored = {QStringLiteral("--quality=70"), QStringLiteral("--subsampling=444"),
                                    QStringLiteral("--dpi=500")};
        QTest::newRow("smoothing asked: the photos are fitted again smoothly")
            << stored << QStringList{QStringLiteral("--smooth")} << stored + QStringList{QStringLiteral("--smooth")};
        QTest::newRow("quality only") << stored << QStringList{QStringLiteral("--quality=95")}
                                      << QStringList{QStringLiteral("--quality=95"),
                                                     QStringLiteral("--subsampling=444"), QStringLiteral("--dpi=500")};
        QTest::newRow("subsampling and resolution")
            << stored << QStringList{QStringLiteral("--subsampling=420"), QStringLiteral("--dpi=72")}
            << QStringList{QStringLiteral("--quality=70"), QStringLiteral("--subsampling=420"),
                           QStringLiteral("--dpi=72")};
    }

    void printOptionsGivenOverTheStoredOnes()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, over);
        QFETCH(QStringList, direct);
        const QStringList fill = {QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-a.jpg"),
                                  QStringLiteral("{dir}/ramp-b.jpg"), QStringLiteral("{dir}/ramp-c.jpg")};
        Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("--save-project"),
                                   QStringLiteral("{dir}/over.mirale")}
                       + fill + saved);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        r = render(
            QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("-o"), QStringLiteral("{dir}/direct.jpg")}
            + fill + direct);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        r = render(
            QStringList{QStringLiteral("{dir}/over.mirale"), QStringLiteral("-o"), QStringLiteral("{dir}/over.jpg")}
            + over);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(fileBytes(path(QStringLiteral("over.jpg"))) == fileBytes(path(QStringLiteral("direct.jpg"))));
    }

    // The decor options saved with the page: the project holds them, with
    // the decor's picture kept once, and renders again to the same bytes;
    // options given over it replace only what they name.
    void decorOptionsSavedAsAProject()
    {
        const QString frame = kFormats + QStringLiteral("png-alpha.png");
        Run r = render({QStringLiteral("{dir}/page.tm"),
                        QStringLiteral("--fill"),
                        QStringLiteral("{dir}/ramp-a.jpg"),
                        QStringLiteral("{dir}/ramp-b.jpg"),
                        QStringLiteral("--background"),
                        QStringLiteral("$00E7F8FF"),
                        QStringLiteral("--overlay"),
                        frame,
                        QStringLiteral("--text"),
                        QStringLiteral("150,330,10=Pour {nom}"),
                        QStringLiteral("--overlay"),
                        frame,
                        QStringLiteral("--set"),
                        QStringLiteral("nom=Anne"),
                        QStringLiteral("--photo-margin"),
                        QStringLiteral("12"),
                        QStringLiteral("--border"),
                        QStringLiteral("4,clRed"),
                        QStringLiteral("--radius"),
                        QStringLiteral("9"),
                        QStringLiteral("-o"),
                        QStringLiteral("{dir}/decor.jpg"),
                        QStringLiteral("--save-project"),
                        QStringLiteral("{dir}/decor.mirale")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const Project saved = readProject(path(QStringLiteral("decor.mirale")));
        const Decor &d = saved.decor;
        QCOMPARE(d.background.colour, Colour(0x00E7F8FF));
        QVERIFY(d.background.image.isEmpty());
        QCOMPARE(d.photos, (PhotoStyle{12, 4, 0x000000FF, 9}));
        QCOMPARE(d.values, (std::map<QString, QString>{{QStringLiteral("nom"), QStringLiteral("Anne")}}));
        QCOMPARE(d.layers.size(), std::size_t(3));
        for (const std::size_t i : {std::size_t(0), std::size_t(2)}) {
            const auto &overlay = std::get<OverlayLayer>(d.layers[i]);
            QCOMPARE(overlay.box, QRect(0, 0, 600, 400));
            QCOMPARE(overlay.image, fileBytes(frame));
            QCOMPARE(overlay.source, frame);
            QCOMPARE(overlay.picture.size(), QSize(48, 32));
        }
        const auto &text = std::get<TextLayer>(d.layers[1]);
        QCOMPARE(text.text, QStringLiteral("Pour {nom}"));
        QCOMPARE(text.points, 10.0);
        QCOMPARE(text.box.x() + text.box.width() / 2, 150);
        QCOMPARE(text.box.y() + text.box.height() / 2, 330);
        QCOMPARE(fileBytes(path(QStringLiteral("decor.mirale"))).count(fileBytes(frame)), qsizetype(1));
        rendersAgainTo(path(QStringLiteral("decor.mirale")), QStringLiteral("decor.jpg"));

        r = render({QStringLiteral("{dir}/decor.mirale"), QStringLiteral("--set"), QStringLiteral("nom=Paul"),
                    QStringLiteral("--photo-margin"), QStringLiteral("0"), QStringLiteral("--save-project"),
                    QStringLiteral("{dir}/over.mirale")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const Decor over = readProject(path(QStringLiteral("over.mirale"))).decor;
        QCOMPARE(over.values.at(QStringLiteral("nom")), QStringLiteral("Paul"));
        QCOMPARE(over.photos, (PhotoStyle{0, 4, 0x000000FF, 9}));
        QVERIFY(over.layers == d.layers && over.background == d.background);
    }

    // A sheet in print units is measured at the page's print resolution:
    // the project's own, or --dpi given over it; a run of one page and a
    // jobs file alike.
    void sheetInPrintUnitsAtTheProjectsResolution_data()
    {
        QTest::addColumn<QStringList>("over");
        QTest::addColumn<QSize>("sheet");
        QTest::newRow("the project's 600 dpi") << QStringList{} << QSize(4800, 3600);
        QTest::newRow("--dpi over it") << QStringList{QStringLiteral("--dpi=200")} << QSize(1600, 1200);
        QTest::newRow("a jobs file, at 600 dpi")
            << QStringList{QStringLiteral("--batch"), QStringLiteral("{dir}/sheet-jobs.csv")} << QSize(4800, 3600);
    }

    void sheetInPrintUnitsAtTheProjectsResolution()
    {
        QFETCH(QStringList, over);
        QFETCH(QSize, sheet);
        writeFile(QStringLiteral("sheet-jobs.csv"), "sortie,photo\r\nsheet-page.jpg,ramp-b.jpg\r\n");
        const QString out = path(QStringLiteral("sheet-page.jpg"));
        QFile::remove(out);
        Run r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-a.jpg"),
                        QStringLiteral("--dpi=600"), QStringLiteral("--save-project"),
                        QStringLiteral("{dir}/at-600.mirale")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QStringList single = {QStringLiteral("-o"), QStringLiteral("{dir}/sheet-page.jpg")};
        r = render(QStringList{QStringLiteral("{dir}/at-600.mirale"), QStringLiteral("--sheet"),
                               QStringLiteral("8x6in"), QStringLiteral("--copies=2"), QStringLiteral("--min-dpi=1")}
                   + (over.contains(QStringLiteral("--batch")) ? over : over + single));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(QImageReader(out).size(), sheet);
    }

    // A jobs file's {mot} columns fill each page's texts: each page's
    // project keeps its line's values, its text box sized to them, and
    // renders that page again.
    void batchValuesInEachPagesProject()
    {
        writeFile(QStringLiteral("values/jobs.csv"),
                  "sortie,{nom},photo\n"
                  "zoe.jpg,Zoé,../ramp-a.jpg\n"
                  "long.jpg,Anne-Charlotte et Marie-Hélène,../ramp-b.jpg\n"
                  "none.jpg,,../ramp-c.jpg\n");
        const Run r =
            render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--text"), QStringLiteral("300,380,10=Pour {nom}"),
                    QStringLiteral("--set"), QStringLiteral("nom=tous"), QStringLiteral("--batch"),
                    QStringLiteral("{dir}/values/jobs.csv"), QStringLiteral("--projects"),
                    QStringLiteral("{dir}/values/projects")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QMap<QString, int> widths;
        for (const auto &[page, value] : {std::pair{"zoe", "Zoé"}, std::pair{"long", "Anne-Charlotte et Marie-Hélène"},
                                          std::pair{"none", "tous"}}) {
            const QString project = path(QStringLiteral("values/projects/%1.mirale").arg(QLatin1String(page)));
            const Decor d = readProject(project).decor;
            QCOMPARE(d.values.at(QStringLiteral("nom")), QString::fromUtf8(value));
            const QRect box = std::get<TextLayer>(d.layers.at(0)).box;
            QCOMPARE(box.x() + box.width() / 2, 300);
            widths.insert(QLatin1String(page), box.width());
            rendersAgainTo(project, QStringLiteral("values/%1.jpg").arg(QLatin1String(page)));
        }
        QVERIFY(widths.value(QStringLiteral("zoe")) < widths.value(QStringLiteral("long")));
        QVERIFY(widths.value(QStringLiteral("none")) < widths.value(QStringLiteral("long")));
    }

    // More photos go into the cells a project left empty, and the page with
    // them saves as a project again, with the members this version does not
    // know kept as they were.
    void photosOnTopOfAProject()
    {
        TemplateModel page;
        page.mode = Mode::Fill;
        applyTemplate(page, parseTemplate(kTemplate));
        page.images.push_back(keptPhotoIntoCell(path(QStringLiteral("ramp-a.jpg")), kTopLeft));
        const QJsonObject extra{{QStringLiteral("guestbook"), QJsonObject{{QStringLiteral("cover"), 42}}}};
        QVERIFY(writeProject(path(QStringLiteral("started.mirale")), page, {}, extra));

        Run r = render({QStringLiteral("{dir}/started.mirale"), QStringLiteral("--fill"),
                        QStringLiteral("{dir}/ramp-b.jpg"), QStringLiteral("{dir}/ramp-c.jpg"), QStringLiteral("-o"),
                        QStringLiteral("{dir}/on-top.jpg"), QStringLiteral("--save-project"),
                        QStringLiteral("{dir}/on-top.mirale")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-a.jpg"),
                    QStringLiteral("{dir}/ramp-b.jpg"), QStringLiteral("{dir}/ramp-c.jpg"), QStringLiteral("-o"),
                    QStringLiteral("{dir}/at-once.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(fileBytes(path(QStringLiteral("on-top.jpg"))) == fileBytes(path(QStringLiteral("at-once.jpg"))));
        rendersAgainTo(path(QStringLiteral("on-top.mirale")), QStringLiteral("on-top.jpg"));
        const Project back = readProject(path(QStringLiteral("on-top.mirale")));
        QCOMPARE(back.images.size(), std::size_t(3));
        QCOMPARE(back.extra, extra);

        // No cell left: a photo more is refused, and nothing is written.
        r = render({QStringLiteral("{dir}/on-top.mirale"), QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-d.jpg"),
                    QStringLiteral("-o"), QStringLiteral("{dir}/too-many.jpg")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Trop de photos : 1 photos pour 0 cases libres.")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("too-many.jpg"))));
    }

    // A project and a template are told apart by what they hold, whatever
    // their names.
    void toldByContentNotByName()
    {
        QVERIFY(QFile::copy(path(QStringLiteral("framed.mirale")), path(QStringLiteral("framed-project.tm"))));
        QVERIFY(QFile::copy(path(QStringLiteral("page.tm")), path(QStringLiteral("template.mirale"))));
        rendersAgainTo(path(QStringLiteral("framed-project.tm")), QStringLiteral("editor.jpg"));
        Run r = render({QStringLiteral("{dir}/template.mirale"), QStringLiteral("-o"), QStringLiteral("{dir}/t.jpg")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        r = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("-o"), QStringLiteral("{dir}/t2.jpg")});
        QVERIFY(fileBytes(path(QStringLiteral("t.jpg"))) == fileBytes(path(QStringLiteral("t2.jpg"))));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("notWritten");
        const QString tm = QStringLiteral("{dir}/page.tm");
        const QString project = QStringLiteral("{dir}/framed.mirale");
        const QStringList outputs = {QStringLiteral("fail.jpg"), QStringLiteral("fail.mirale")};
        QTest::newRow("the result over the project it renders")
            << QStringList{project, QStringLiteral("-o"), project} << 1
            << QStringLiteral("La sortie « {dir}/framed.mirale » est aussi le projet « {dir}/framed.mirale » : un "
                              "fichier lu n'est jamais remplacé.")
            << QStringList{};
        QTest::newRow("the project over a photo")
            << QStringList{tm,
                           QStringLiteral("--fill"),
                           QStringLiteral("{dir}/ramp-a.jpg"),
                           QStringLiteral("-o"),
                           QStringLiteral("{dir}/fail.jpg"),
                           QStringLiteral("--save-project"),
                           QStringLiteral("{dir}/ramp-a.jpg")}
            << 1 << QStringLiteral("La sortie « {dir}/ramp-a.jpg » est aussi la photo « {dir}/ramp-a.jpg »") << outputs;
        QTest::newRow("the project over the template")
            << QStringList{tm, QStringLiteral("--save-project"), tm} << 1
            << QStringLiteral("est aussi le template « {dir}/page.tm »") << outputs;
        QTest::newRow("the project and the result into one file")
            << QStringList{tm, QStringLiteral("-o"), QStringLiteral("{dir}/fail.jpg"), QStringLiteral("--save-project"),
                           QStringLiteral("{dir}/./fail.jpg")}
            << 2 << QStringLiteral("les options « --save-project » et « -o » désignent le même fichier") << outputs;
        QTest::newRow("a project onto a pipe, the result after it never written")
            << QStringList{tm, QStringLiteral("-o"), QStringLiteral("{dir}/fail.jpg"), QStringLiteral("--save-project"),
                           QStringLiteral("{dir}/pipe")}
            << 1 << QStringLiteral("Impossible d'écrire le fichier « {dir}/pipe » : ce n'est pas un fichier ordinaire")
            << outputs;
        QTest::newRow("a project into a missing folder, the result after it never written")
            << QStringList{tm,
                           QStringLiteral("--fill"),
                           QStringLiteral("{dir}/ramp-a.jpg"),
                           QStringLiteral("-o"),
                           QStringLiteral("{dir}/fail.jpg"),
                           QStringLiteral("--save-project"),
                           QStringLiteral("{dir}/none/fail.mirale")}
            << 1 << QStringLiteral("Impossible d'écrire l'archive {dir}/none/fail.mirale") << outputs;
        QTest::newRow("--save-project with --batch")
            << QStringList{tm, QStringLiteral("--batch"), QStringLiteral("{dir}/jobs.csv"),
                           QStringLiteral("--save-project"), QStringLiteral("{dir}/fail.mirale")}
            << 2 << QStringLiteral("les options « --batch » et « --save-project » ne vont pas ensemble") << outputs;
        QTest::newRow("--projects for a single page")
            << QStringList{tm, QStringLiteral("-o"), QStringLiteral("{dir}/fail.jpg"), QStringLiteral("--projects"),
                           QStringLiteral("{dir}")}
            << 2 << QStringLiteral("l'option « --projects » demande l'option « --watch », « --cycle » ou « --batch »")
            << outputs;
        QTest::newRow("a package as the page: a ZIP that is no project")
            << QStringList{QStringLiteral("{dir}/top.me"), QStringLiteral("-o"), QStringLiteral("{dir}/fail.jpg")} << 1
            << QStringLiteral("Erreur à l'ouverture du projet !\nCe fichier n'est pas un projet Mirale.\n") << outputs;
        QTest::newRow("a project whose photo is no photo, named")
            << QStringList{QStringLiteral("{dir}/notaphoto.mirale"), QStringLiteral("-o"),
                           QStringLiteral("{dir}/fail.jpg")}
            << 1
            << QStringLiteral("Erreur à l'ouverture du projet !\n/shoot/notes.jpg : Ce fichier n'est pas une photo "
                              "reconnue.\n")
            << outputs;
        QTest::newRow("a missing project, told by its name")
            << QStringList{QStringLiteral("{dir}/none.mirale"), QStringLiteral("-o"), QStringLiteral("{dir}/fail.jpg")}
            << 1
            << QStringLiteral("Erreur à l'ouverture du projet !\nImpossible de lire le fichier « {dir}/none.mirale » : "
                              "dossier ou fichier introuvable.\n")
            << outputs;
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QStringList, notWritten);
        if (!QFileInfo::exists(path(QStringLiteral("pipe"))))
            QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
        if (!QFileInfo::exists(path(QStringLiteral("notaphoto.mirale")))) {
            TemplateModel page;
            page.mode = Mode::Fill;
            applyTemplate(page, parseTemplate(kTemplate));
            page.images.push_back({QImage(), TPoint(0, 0), TPoint(300, 200), QStringLiteral("/shoot/notes.jpg"),
                                   QByteArray("just words, no photo")});
            QVERIFY(writeProject(path(QStringLiteral("notaphoto.mirale")), page, {}));
        }
        const QByteArray framed = fileBytes(path(QStringLiteral("framed.mirale")));
        for (const QString &name : notWritten)
            QFile::remove(path(name));
        const Run r = render(args);
        QCOMPARE(r.exitCode, exitCode);
        message.replace(QLatin1String("{dir}"), m_dir.path());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        for (const QString &name : notWritten)
            QVERIFY2(!QFileInfo::exists(path(name)), qPrintable(name + QStringLiteral(" was written")));
        QCOMPARE(fileBytes(path(QStringLiteral("framed.mirale"))), framed);
    }

    // --cycle with --projects: each page's project is named after the
    // number the page took (on from the pages already there), never over a
    // file, and renders that page again; a project that cannot take its
    // name is said, its page kept, and the status is 1.
    void cycleWritesAProjectForEachPage()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("cycle/out"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("cycle/projects"))));
        writeFile(QStringLiteral("cycle/out/page-0003.jpg"), "an earlier page");
        writeFile(QStringLiteral("cycle/projects/page-0005.mirale"), "the user's own");
        const Run r =
            render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--fill"), QStringLiteral("{dir}/ramp-a.jpg"),
                    QStringLiteral("{dir}/ramp-b.jpg"), QStringLiteral("{dir}/ramp-c.jpg"),
                    QStringLiteral("{dir}/ramp-d.jpg"), kFormats + QStringLiteral("png-exif-6.png"),
                    QStringLiteral("--cycle"), QStringLiteral("--out-dir"), QStringLiteral("{dir}/cycle/out"),
                    QStringLiteral("--projects"), QStringLiteral("{dir}/cycle/projects"), QStringLiteral("--smooth")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("page-0005.jpg : Le projet « %1 » n'est pas écrit : un fichier de ce "
                                               "nom existe déjà, et il n'est jamais remplacé.\n")
                                    .arg(path(QStringLiteral("cycle/projects/page-0005.mirale")))),
                 qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QStringLiteral("1 projet(s) sur 2 n'ont pas été écrits.\n")), qPrintable(r.err));
        QCOMPARE(fileBytes(path(QStringLiteral("cycle/projects/page-0005.mirale"))), QByteArray("the user's own"));
        QCOMPARE(QDir(path(QStringLiteral("cycle/projects"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("page-0004.mirale"), QStringLiteral("page-0005.mirale")}));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("cycle/out/page-0005.jpg"))));
        rendersAgainTo(path(QStringLiteral("cycle/projects/page-0004.mirale")),
                       QStringLiteral("cycle/out/page-0004.jpg"));
    }

    // --batch with --projects: each line's project is its output's base
    // name with .mirale; two lines that would write one project, or a
    // project over the project the run reads, are those lines' errors.
    void batchWritesAProjectForEachLine()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("batch/pages"))));
        const Run saved = render({QStringLiteral("{dir}/page.tm"), QStringLiteral("--photo"),
                                  QStringLiteral("450,200={dir}/ramp-d.jpg"), QStringLiteral("--save-project"),
                                  QStringLiteral("{dir}/batch/album.mirale")});
        QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        writeFile(QStringLiteral("batch/jobs.csv"),
                  "output,photo 1,photo 2\r\n"
                  "pages/smith.jpg,../ramp-a.jpg,../ramp-b.jpg\r\n"
                  "\"pages/jones, cover.jpg\",,../ramp-c.jpg\r\n"
                  "other/smith.jpg,../ramp-c.jpg\r\n"
                  "album.jpg,../ramp-a.jpg\r\n");
        const QByteArray album = fileBytes(path(QStringLiteral("batch/album.mirale")));
        const Run r = render({QStringLiteral("{dir}/batch/album.mirale"), QStringLiteral("--batch"),
                              QStringLiteral("{dir}/batch/jobs.csv"), QStringLiteral("--projects"),
                              QStringLiteral("{dir}/batch")});
        QCOMPARE(r.exitCode, 1);
        const QString dir = path(QStringLiteral("batch"));
        QVERIFY2(
            r.err.contains(QStringLiteral("ligne 4 : projet « %1/smith.mirale » déjà écrit par la ligne 2\n").arg(dir)),
            qPrintable(r.err));
        QVERIFY2(r.err.contains(
                     QStringLiteral("ligne 5 : La sortie « %1/album.mirale » est aussi le projet « %1/album.mirale »")
                         .arg(dir)),
                 qPrintable(r.err));
        QCOMPARE(fileBytes(path(QStringLiteral("batch/album.mirale"))), album);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("batch/other/smith.jpg"))));
        rendersAgainTo(dir + QStringLiteral("/smith.mirale"), QStringLiteral("batch/pages/smith.jpg"));
        rendersAgainTo(dir + QStringLiteral("/jones, cover.mirale"), QStringLiteral("batch/pages/jones, cover.jpg"));
        // The project keeps the page it was made from: the photo of the album.
        QCOMPARE(readProject(dir + QStringLiteral("/jones, cover.mirale")).images.size(), std::size_t(2));
    }

    // Projects on a disk that is full, the pages on another: each page is
    // written all the same, each project said, and nothing is left behind
    // on the full disk. Full to its last block, or to its last file (not
    // even an empty one can be made there).
    void projectsOnAFullDisk_data()
    {
        QTest::addColumn<QString>("mountOptions");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("said");
        const QStringList cycle = {QStringLiteral("--fill"),           QStringLiteral("{dir}/ramp-a.jpg"),
                                   QStringLiteral("{dir}/ramp-b.jpg"), QStringLiteral("{dir}/ramp-c.jpg"),
                                   QStringLiteral("{dir}/ramp-d.jpg"), QStringLiteral("--cycle"),
                                   QStringLiteral("--out-dir"),        QStringLiteral("{dir}/full-pages")};
        const QStringList twoPages = {QStringLiteral("full-pages/page-0001.jpg"),
                                      QStringLiteral("full-pages/page-0002.jpg")};
        QTest::newRow("--cycle, no file more") << QStringLiteral("size=64k,nr_inodes=2") << cycle << twoPages
                                               << QStringLiteral("2 projet(s) sur 2 n'ont pas été écrits.");
        QTest::newRow("--cycle") << QStringLiteral("size=64k") << cycle << twoPages
                                 << QStringLiteral("2 projet(s) sur 2 n'ont pas été écrits.");
        QTest::newRow("--batch") << QStringLiteral("size=64k")
                                 << QStringList{QStringLiteral("--batch"), QStringLiteral("{dir}/full-jobs.csv")}
                                 << QStringList{QStringLiteral("full-pages/one.jpg")}
                                 << QStringLiteral("1 projet(s) sur 1 n'ont pas été écrits.");
    }

    void projectsOnAFullDisk()
    {
        QFETCH(QString, mountOptions);
        QFETCH(QStringList, args);
        QFETCH(QStringList, pages);
        QFETCH(QString, said);
        if (::geteuid() != 0)
            QSKIP("Mounting a small file system needs root: run this test as root.");
        const QString disk = path(QStringLiteral("full-disk"));
        QVERIFY(QDir().mkpath(disk));
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), mountOptions,
                     QStringLiteral("tmpfs"), disk});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            QSKIP("Cannot mount a tmpfs here: this test needs that.");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {disk}); });
        {
            QFile filler(disk + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) { }
        }
        QDir(path(QStringLiteral("full-pages"))).removeRecursively();
        QVERIFY(QDir().mkpath(path(QStringLiteral("full-pages"))));
        writeFile(QStringLiteral("full-jobs.csv"), "output,photo 1\r\nfull-pages/one.jpg,ramp-a.jpg\r\n");

        const Run r = render(QStringList{QStringLiteral("{dir}/page.tm"), QStringLiteral("--projects"), disk} + args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("disque plein")), qPrintable(r.err));
        QVERIFY2(r.err.endsWith(said + QLatin1Char('\n')), qPrintable(r.err));
        for (const QString &page : pages)
            QVERIFY2(!QImage(path(page)).isNull(), qPrintable(page));
        QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("filler")});
    }

    // --watch with --projects: a project beside each page, under the number
    // the page took, that renders that page again; one whose name is taken
    // is said, its page kept, and the run ends with status 1.
    void watchWritesAProjectForEachPage()
    {
        const QString in = path(QStringLiteral("watch/in"));
        QVERIFY(QDir().mkpath(in));
        writeFile(QStringLiteral("watch/projects/page-0002.mirale"), "the user's own");
        QProcess w;
        w.start(program(),
                {path(QStringLiteral("page.tm")), QStringLiteral("--watch"), in, QStringLiteral("--out-dir"),
                 path(QStringLiteral("watch/out")), QStringLiteral("--projects"),
                 path(QStringLiteral("watch/projects")), QStringLiteral("--min-dpi=1")});
        QVERIFY2(w.waitForStarted(10000), "mirale-render did not start");
        QString said;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (said += QString::fromUtf8(w.readAllStandardError())).contains(QStringLiteral("Surveillance de ")),
            "the watch did not say it started", 10000);
        const char *const names[] = {"ramp-a.jpg", "ramp-b.jpg", "ramp-c.jpg", "ramp-d.jpg", "ramp-c.jpg",
                                     "ramp-a.jpg", "ramp-b.jpg", "ramp-d.jpg", "ramp-a.jpg"};
        for (int i = 0; i < 9; ++i)
            QVERIFY(QFile::copy(path(QLatin1String(names[i])),
                                in + QStringLiteral("/%1-%2").arg(i).arg(QLatin1String(names[i]))));
        const QDir projects(path(QStringLiteral("watch/projects")));
        QTRY_VERIFY2_WITH_TIMEOUT(projects.exists(QStringLiteral("page-0003.mirale")), "the third page's project",
                                  30000);
        ::kill(pid_t(w.processId()), SIGTERM);
        QVERIFY2(w.waitForFinished(10000), "the watch did not stop on SIGTERM");
        said += QString::fromUtf8(w.readAllStandardError());
        QVERIFY2(w.exitCode() == 1, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("page-0002.jpg : Le projet « %1 » n'est pas écrit")
                                   .arg(projects.filePath(QStringLiteral("page-0002.mirale")))),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("1 projet(s) n'ont pas été écrits.\n")), qPrintable(said));
        QCOMPARE(fileBytes(projects.filePath(QStringLiteral("page-0002.mirale"))), QByteArray("the user's own"));
        QCOMPARE(projects.entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("page-0001.mirale"), QStringLiteral("page-0002.mirale"),
                              QStringLiteral("page-0003.mirale")}));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("watch/out/page-0002.jpg"))));
        rendersAgainTo(projects.filePath(QStringLiteral("page-0001.mirale")),
                       QStringLiteral("watch/out/page-0001.jpg"));
        rendersAgainTo(projects.filePath(QStringLiteral("page-0003.mirale")),
                       QStringLiteral("watch/out/page-0003.jpg"));
    }
};

QTEST_MAIN(TestProjects)
#include "tst_projects.moc"
