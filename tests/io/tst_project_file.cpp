// SPDX-License-Identifier: MIT
// Projects keep a filled page whole: the template, each photo's own bytes
// once, their framing and the print settings, so that reopening gives the
// same result JPEG byte for byte. Reading is as guarded as the package
// import: a hostile or damaged project is refused with its reason.
#include "editing/cells.h"
#include "io/decor_picture.h"
#include "io/file_read.h"
#include "io/photo_file.h"
#include "io/project_file.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "io/zip_archive.h"
#include "model/error.h"
#include "page_builder.h"
#include "photos/photo_placement.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mirale;

Q_DECLARE_METATYPE(mirale::Decor)

namespace {

const QString kPhotoA = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_6.jpg");
const QString kPhotoB = QStringLiteral(MIRALE_TESTDATA "/photos/formats/png-exif-6.png");

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page of four cells: photo A framed off-centre, photo B, photo A again
// (kept once), and a bitmap that came from a package.
TemplateModel filledPage(Resampling resampling)
{
    TemplateModel m = PageBuilder(600, 400).mode(Mode::Fill).vertical(300).horizontal(200).colour(0x00336699);
    const CellBounds cells[] = {{0, 300, 0, 200}, {300, 600, 0, 200}, {0, 300, 200, 400}};
    image a = keptPhotoIntoCell(kPhotoA, cells[0], resampling);
    a = refitPhoto(a, cells[0], resampling, Framing{2.5, 0.2, 0.9});
    m.images.push_back(a);
    m.images.push_back(keptPhotoIntoCell(kPhotoB, cells[1], resampling));
    m.images.push_back(keptPhotoIntoCell(kPhotoA, cells[2], resampling));
    m.images.push_back({PageBuilder::flat(301, 201, QColor(10, 200, 30)), TPoint(300, 200), TPoint(600, 400)});
    return m;
}

// The page a project gives back: its template, and each photo fitted
// anew from its bytes with its framing.
TemplateModel reopened(const Project &p)
{
    TemplateModel m;
    m.mode = Mode::Fill;
    applyTemplate(m, parseTemplate(p.templateText));
    for (const image &stored : p.images)
        m.images.push_back(stored.canBeFramed()
                               ? refitPhoto(stored, rectangleOf(stored), p.print.resampling, stored.framing)
                               : stored);
    return m;
}

// An archive of these entries, in this order, each stored.
QByteArray archiveOf(const QString &path, const std::vector<std::pair<QString, QByteArray>> &entries)
{
    {
        ZipWriter zip(path);
        for (const auto &[name, bytes] : entries)
            zip.addStored(name, bytes); // `entries` outlives close()
        zip.close();
    }
    return fileBytes(path);
}

QString digest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray pngBytes(const QImage &picture)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return out;
}

// The project.json of the project at `path`, as written.
QJsonObject descriptionOf(const QString &path, const QString &scratch)
{
    QByteArray json;
    EntryHandler handler;
    handler.wants = [](const QString &name) { return name == QLatin1String("project.json"); };
    handler.use = [&json](const QString &, const QByteArray &bytes) { json = bytes; };
    extractArchive(ZipArchiveFile(path), scratch, {}, {}, handler);
    return QJsonDocument::fromJson(json).object();
}

const QString kFormats = QStringLiteral(MIRALE_TESTDATA "/photos/formats/");

// A background alone, with a picture of `file` fitted as `fit`.
Decor backgroundOf(const QString &file, BackgroundFit fit)
{
    Decor d;
    d.background.colour = 0x00123456;
    d.background.image = fileBytes(kFormats + file);
    d.background.source = QStringLiteral("/fêtes/") + file;
    d.background.fit = fit;
    return d;
}

// A decor of every kind: a picture tiled over a colour of no name, photos
// with a margin, a border of a system colour and rounded corners, the same
// transparent picture twice as overlays (kept once) around a text with
// every choice made, and the texts' values.
Decor everyDecor()
{
    Decor d = backgroundOf(QStringLiteral("webp-exif-8.webp"), BackgroundFit::Tile);
    d.photos = {12, 3, Colour(0xFF00000F), 20}; // clBtnFace
    const QByteArray frame = fileBytes(kFormats + QStringLiteral("png-alpha.png"));
    d.layers.push_back(OverlayLayer{frame, QStringLiteral("/fêtes/cadre.png"), {}, QRect(0, 0, 600, 400), {}});
    TextLayer text;
    text.text = QStringLiteral("{nom} & {date}, « là-bas »");
    text.family = QStringLiteral("DejaVu Serif");
    text.points = 36.5;
    text.colour = 0x000080FF;
    text.bold = text.italic = true;
    text.alignment = TextAlignment::Right;
    text.quarterTurns = 3;
    text.box = QRect(-20, 350, 640, 80);
    d.layers.push_back(text);
    d.layers.push_back(OverlayLayer{frame, {}, {}, QRect(500, 300, 100, 100), {}});
    d.values = {{QStringLiteral("nom"), QStringLiteral("Anne & Paul")}, {QStringLiteral("lieu"), QString()}};
    return d;
}

// The decor's pictures' entries that an archive names.
QSet<QString> decorEntries(const QByteArray &archive)
{
    QSet<QString> out;
    static const QRegularExpression name(QStringLiteral("decor/[0-9a-f]{64}\\.[a-z]+"));
    for (const QRegularExpressionMatch &m : name.globalMatch(QString::fromLatin1(archive)))
        out.insert(m.captured());
    return out;
}

// The value at `where` ("photos/0/framing/zoom") in `root`.
QJsonValue valueAt(const QJsonObject &root, const QString &where)
{
    QJsonValue at = root;
    for (const QString &step : where.split(QLatin1Char('/'))) {
        bool index = false;
        const int i = step.toInt(&index);
        at = index ? at.toArray().at(i) : at.toObject().value(step);
    }
    return at;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void reopensToTheSameResultBytes_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("plain") << false;
        QTest::newRow("smooth") << true;
    }

    void reopensToTheSameResultBytes()
    {
        QFETCH(bool, smooth);
        PrintSettings print;
        print.resampling = smooth ? Resampling::Smooth : Resampling::Plain;
        print.jpeg = {77, ChromaSubsampling::Yuv444, 600};
        print.minimumDotsPerInch = 220;
        const TemplateModel page = filledPage(print.resampling);
        const QString project = path(QStringLiteral("job.mirale"));
        QVERIFY(writeProject(project, page, print));

        const Project back = readProject(project);
        QCOMPARE(back.print, print);
        QCOMPARE(back.templateText, templateBytes(page));
        QCOMPARE(back.images.size(), page.images.size());
        for (std::size_t i = 0; i < page.images.size(); ++i) {
            QCOMPARE(back.images[i].hautGauche, page.images[i].hautGauche);
            QCOMPARE(back.images[i].basdroit, page.images[i].basdroit);
            QCOMPARE(back.images[i].framing, page.images[i].framing);
            QCOMPARE(back.images[i].source, page.images[i].source);
            QCOMPARE(back.images[i].photo, page.images[i].photo);
        }
        QCOMPARE(back.images[3].bitmap, page.images[3].bitmap); // kept losslessly

        const QString before = path(QStringLiteral("before.jpg"));
        const QString after = path(QStringLiteral("after.jpg"));
        QVERIFY(exportResult(page, before, {}, currentPalette(), print.jpeg));
        QVERIFY(exportResult(reopened(back), after, {}, currentPalette(), print.jpeg));
        QCOMPARE(fileBytes(after), fileBytes(before));
    }

    void keepsEachPhotoOnceAndStartsWithItsType()
    {
        const QString project = path(QStringLiteral("once.mirale"));
        QVERIFY(writeProject(project, filledPage(Resampling::Plain), {}));
        const QByteArray bytes = fileBytes(project);
        // The type at a fixed place, as file managers look for it.
        QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
        QCOMPARE(bytes.mid(38, kProjectMimeType.size()), kProjectMimeType.toUtf8());
        // Photo A placed twice is kept once, as its own bytes, unchanged.
        const QByteArray a = fileBytes(kPhotoA);
        QCOMPARE(bytes.count(a), qsizetype(1));
        QVERIFY(bytes.contains(QStringLiteral("photos/%1.jpg").arg(digest(a)).toLatin1()));
        QVERIFY(bytes.contains(QStringLiteral("photos/%1.png").arg(digest(fileBytes(kPhotoB))).toLatin1()));
    }

    // Each photo's entry is named by its digest and its format, told from
    // its bytes: AVIF apart from HEIC, though one library decodes both.
    void eachPhotoIsNamedForItsFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("extension");
        const QString formats = QStringLiteral(MIRALE_TESTDATA "/photos/formats/");
        QTest::newRow("JPEG") << kPhotoA << "jpg";
        QTest::newRow("HEIC") << formats + QStringLiteral("heic-10bit.heic") << "heic";
        QTest::newRow("AVIF") << formats + QStringLiteral("avif-plain.avif") << "avif";
        QTest::newRow("PNG") << formats + QStringLiteral("png-16bit.png") << "png";
        QTest::newRow("WebP") << formats + QStringLiteral("webp-exif-8.webp") << "webp";
        QTest::newRow("TIFF") << formats + QStringLiteral("tiff-two-pages.tif") << "tif";
        QTest::newRow("no known format") << QStringLiteral(MIRALE_TESTDATA "/photos/orientation/LICENSE") << "bin";
    }

    void eachPhotoIsNamedForItsFormat()
    {
        QFETCH(QString, file);
        QFETCH(QString, extension);
        const QByteArray bytes = fileBytes(file);
        QVERIFY(!bytes.isEmpty());
        TemplateModel page = PageBuilder(200, 100).mode(Mode::Fill);
        page.images.push_back({PageBuilder::flat(201, 101, Qt::gray), TPoint(0, 0), TPoint(200, 100), file, bytes});
        const QString project = path(QStringLiteral("named.mirale"));
        QVERIFY(writeProject(project, page, {}));
        const QString entry = QStringLiteral("photos/%1.%2").arg(digest(bytes), extension);
        QVERIFY2(fileBytes(project).contains(entry.toLatin1()), qPrintable(entry));
        const Project back = readProject(project);
        QCOMPARE(back.images.size(), std::size_t(1));
        QCOMPARE(back.images[0].photo, bytes);
    }

    // What this version does not read is written back where it was: beside
    // the page, in the print settings, in a photo's record and its framing,
    // in a package photo's record; a photo's members go with the photo, and
    // what this version reads is written anew over them.
    void membersItDoesNotReadAreKept()
    {
        const QByteArray photo = fileBytes(kPhotoA);
        const QByteArray png = pngBytes(PageBuilder::flat(301, 401, QColor(10, 200, 30)));
        const QString photoEntry = QStringLiteral("photos/%1.jpg").arg(digest(photo));
        const QString pngEntry = QStringLiteral("photos/%1.png").arg(digest(png));
        const QJsonObject guestbook{{QStringLiteral("cover"), QStringLiteral("#fff8e7")},
                                    {QStringLiteral("pages"), QJsonArray{QStringLiteral("Anne & Paul")}}};
        const QJsonObject description{
            {QStringLiteral("format"), 1},
            {QStringLiteral("guestbook"), guestbook},
            {QStringLiteral("print"),
             QJsonObject{{QStringLiteral("dotsPerInch"), 300},
                         {QStringLiteral("quality"), 90},
                         {QStringLiteral("subsampling"), QStringLiteral("4:2:0")},
                         {QStringLiteral("smoothing"), false},
                         {QStringLiteral("minimumDotsPerInch"), 150},
                         {QStringLiteral("paper"), QStringLiteral("A4")}}},
            {QStringLiteral("photos"),
             QJsonArray{QJsonObject{{QStringLiteral("rect"), QJsonArray{0, 0, 300, 400}},
                                    {QStringLiteral("file"), photoEntry},
                                    {QStringLiteral("sha256"), digest(photo)},
                                    {QStringLiteral("source"), QStringLiteral("/photos/IMG_0042.jpg")},
                                    {QStringLiteral("caption"), QStringLiteral("la mariée")},
                                    {QStringLiteral("framing"),
                                     QJsonObject{{QStringLiteral("zoom"), 1.5},
                                                 {QStringLiteral("x"), 0.5},
                                                 {QStringLiteral("y"), 0.5},
                                                 {QStringLiteral("turn"), 90}}}},
                        QJsonObject{{QStringLiteral("rect"), QJsonArray{300, 0, 600, 400}},
                                    {QStringLiteral("file"), pngEntry},
                                    {QStringLiteral("sha256"), digest(png)},
                                    {QStringLiteral("bitmap"), true},
                                    {QStringLiteral("caption"), QStringLiteral("le gâteau")}}}}};
        const QString read = path(QStringLiteral("later.mirale"));
        archiveOf(read,
                  {{QStringLiteral("mimetype"), kProjectMimeType.toUtf8()},
                   {QStringLiteral("template.tm"), templateBytes(PageBuilder(600, 400).vertical(300))},
                   {QStringLiteral("project.json"), QJsonDocument(description).toJson()},
                   {photoEntry, photo},
                   {pngEntry, png}});

        // Opened, the framed photo framed anew, the two swapped, other print settings.
        const Project project = readProject(read);
        TemplateModel page = reopened(project);
        page.images[0] =
            refitPhoto(page.images[0], rectangleOf(page.images[0]), Resampling::Plain, Framing{2.0, 0.25, 0.75});
        std::swap(page.images[0], page.images[1]);
        PrintSettings print = project.print;
        print.jpeg.quality = 55;
        const QString written = path(QStringLiteral("again.mirale"));
        QVERIFY(writeProject(written, page, print, project.extra));

        const QJsonObject again = descriptionOf(written, path(QStringLiteral("scratch")));
        QCOMPARE(valueAt(again, QStringLiteral("guestbook")), QJsonValue(guestbook));
        QCOMPARE(valueAt(again, QStringLiteral("print/paper")), QJsonValue(QStringLiteral("A4")));
        QCOMPARE(valueAt(again, QStringLiteral("print/quality")), QJsonValue(55));
        QCOMPARE(valueAt(again, QStringLiteral("photos/0/caption")), QJsonValue(QStringLiteral("le gâteau")));
        QVERIFY(valueAt(again, QStringLiteral("photos/0/framing")).isUndefined());
        QCOMPARE(valueAt(again, QStringLiteral("photos/1/caption")), QJsonValue(QStringLiteral("la mariée")));
        QCOMPARE(valueAt(again, QStringLiteral("photos/1/framing/turn")), QJsonValue(90));
        QCOMPARE(valueAt(again, QStringLiteral("photos/1/framing/zoom")), QJsonValue(2.0));
        QCOMPARE(valueAt(again, QStringLiteral("photos/1/rect")), QJsonValue(QJsonArray{0, 0, 300, 400}));
        // Read back, the page is the one written.
        QCOMPARE(readProject(written).images[1].framing, (Framing{2.0, 0.25, 0.75}));
    }

    // The decor and the photos' looks reopen as they were saved, the
    // pictures decoded, each picture's bytes kept once; a page with either
    // is format 2, a page without them format 1 as before.
    void decorAndLooksReopenAsSaved_data()
    {
        QTest::addColumn<Decor>("decor");
        QTest::addColumn<bool>("looks");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("pictures");
        Decor colour;
        colour.background.colour = 0x00E7F8FF;
        Decor values;
        values.values = {{QStringLiteral("nom"), QStringLiteral("Anne")}};
        QTest::newRow("neither") << Decor{} << false << 1 << 0;
        QTest::newRow("a background colour of no name") << colour << false << 2 << 0;
        QTest::newRow("a HEIC background covering the page")
            << backgroundOf(QStringLiteral("heic-orientation-5.heic"), BackgroundFit::Cover) << false << 2 << 1;
        QTest::newRow("a JPEG background fitting in the page")
            << backgroundOf(QStringLiteral("../orientation/Landscape_3.jpg"), BackgroundFit::Fit) << false << 2 << 1;
        QTest::newRow("every kind, a picture twice, and looks") << everyDecor() << true << 2 << 2;
        QTest::newRow("the texts' values alone") << values << false << 2 << 0;
        QTest::newRow("looks alone") << Decor{} << true << 2 << 0;
    }

    void decorAndLooksReopenAsSaved()
    {
        QFETCH(Decor, decor);
        QFETCH(bool, looks);
        QFETCH(int, format);
        QFETCH(int, pictures);
        TemplateModel page = filledPage(Resampling::Plain);
        page.decor = decor;
        if (looks) {
            page.images[0].look = {1, true, PhotoTone::Sepia};
            page.images[1].look = {3, false, PhotoTone::Grey};
            page.images[3].look = {2, false, PhotoTone::Colour}; // the package's photo
        }
        const QString project = path(QStringLiteral("decor.mirale"));
        QVERIFY(writeProject(project, page, {}));
        const QJsonObject written = descriptionOf(project, path(QStringLiteral("scratch")));
        QCOMPARE(written.value(QStringLiteral("format")), QJsonValue(format));
        QCOMPARE(written.contains(QStringLiteral("decor")), decor != Decor{});
        const QByteArray archive = fileBytes(project);
        QCOMPARE(decorEntries(archive).size(), pictures);
        for (const QByteArray &bytes : {decor.background.image, fileBytes(kFormats + QStringLiteral("png-alpha.png"))})
            if (pictures > 0 && !bytes.isEmpty())
                QVERIFY(archive.count(bytes) <= 1);

        const Project back = readProject(project);
        QVERIFY(back.decor == decor);
        QCOMPARE(back.images.size(), page.images.size());
        for (std::size_t i = 0; i < page.images.size(); ++i)
            QCOMPARE(back.images[i].look, page.images[i].look);
        const Background &b = back.decor.background;
        QCOMPARE(b.picture.isNull(), b.image.isEmpty());
        if (!b.image.isEmpty())
            QCOMPARE(b.picture, decodeDecorPicture(b.image, b.source));
        const QImage *first = nullptr;
        for (const Layer &layer : back.decor.layers)
            if (const auto *overlay = std::get_if<OverlayLayer>(&layer)) {
                QCOMPARE(overlay->picture, decodeDecorPicture(overlay->image, {}));
                // The same picture is decoded once.
                if (first)
                    QCOMPARE(overlay->picture.constBits(), first->constBits());
                first = &overlay->picture;
            }

        // Saved again as it was read, it writes the same description.
        TemplateModel again = page;
        again.images = back.images;
        again.decor = back.decor;
        const QString twice = path(QStringLiteral("twice.mirale"));
        QVERIFY(writeProject(twice, again, back.print, back.extra));
        QCOMPARE(descriptionOf(twice, path(QStringLiteral("scratch2"))), written);
    }

    // What this version does not read of the decor and of a look is kept
    // where it was: beside the decor, in its background and photos' style,
    // in each layer's record (going with its layer), in a look. A member
    // left out takes its default.
    void decorMembersItDoesNotReadAreKept()
    {
        const QByteArray png = fileBytes(kFormats + QStringLiteral("png-alpha.png"));
        const QString pngEntry = QStringLiteral("decor/%1.png").arg(digest(png));
        const QByteArray photo = fileBytes(kPhotoA);
        const QString photoEntry = QStringLiteral("photos/%1.jpg").arg(digest(photo));
        const QJsonObject image{{QStringLiteral("kind"), QStringLiteral("image")},
                                {QStringLiteral("box"), QJsonArray{0, 0, 600, 400}},
                                {QStringLiteral("file"), pngEntry},
                                {QStringLiteral("sha256"), digest(png)},
                                {QStringLiteral("opacity"), 0.5}};
        const QJsonObject text{{QStringLiteral("kind"), QStringLiteral("text")},
                               {QStringLiteral("box"), QJsonArray{10, 20, 300, 40}},
                               {QStringLiteral("text"), QStringLiteral("{nom}")},
                               {QStringLiteral("outline"), 2}};
        const QJsonObject decor{
            {QStringLiteral("background"),
             QJsonObject{{QStringLiteral("colour"), QStringLiteral("#102030")}, {QStringLiteral("blur"), 3}}},
            {QStringLiteral("photos"), QJsonObject{{QStringLiteral("shadow"), true}}},
            {QStringLiteral("layers"), QJsonArray{image, text}},
            {QStringLiteral("frame"), QStringLiteral("gold")}};
        const QJsonObject description{
            {QStringLiteral("format"), 2},
            {QStringLiteral("decor"), decor},
            {QStringLiteral("print"),
             QJsonObject{{QStringLiteral("dotsPerInch"), 300},
                         {QStringLiteral("quality"), 90},
                         {QStringLiteral("subsampling"), QStringLiteral("4:2:0")},
                         {QStringLiteral("smoothing"), false},
                         {QStringLiteral("minimumDotsPerInch"), 150}}},
            {QStringLiteral("photos"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("rect"), QJsonArray{0, 0, 300, 400}},
                 {QStringLiteral("file"), photoEntry},
                 {QStringLiteral("sha256"), digest(photo)},
                 {QStringLiteral("framing"),
                  QJsonObject{{QStringLiteral("zoom"), 1.0}, {QStringLiteral("x"), 0.5}, {QStringLiteral("y"), 0.5}}},
                 {QStringLiteral("look"),
                  QJsonObject{{QStringLiteral("tone"), QStringLiteral("grey")}, {QStringLiteral("vignette"), 1}}}}}}};
        const QString read = path(QStringLiteral("later-decor.mirale"));
        archiveOf(read,
                  {{QStringLiteral("mimetype"), kProjectMimeType.toUtf8()},
                   {QStringLiteral("template.tm"), templateBytes(PageBuilder(600, 400).vertical(300))},
                   {QStringLiteral("project.json"), QJsonDocument(description).toJson()},
                   {photoEntry, photo},
                   {pngEntry, png}});

        const Project project = readProject(read);
        QCOMPARE(project.decor.background.colour, Colour(0x00302010));
        QCOMPARE(project.decor.photos, PhotoStyle{});
        QCOMPARE(project.images[0].look, (PhotoLook{0, false, PhotoTone::Grey}));
        QCOMPARE(project.decor.layers.size(), std::size_t(2));
        const TextLayer &t = std::get<TextLayer>(project.decor.layers[1]);
        QCOMPARE(t.points, TextLayer{}.points);
        QCOMPARE(t.alignment, TextAlignment::Centre);
        // The layers swapped, the text changed, the photo turned once more.
        TemplateModel page = reopened(project);
        page.decor = project.decor;
        std::swap(page.decor.layers[0], page.decor.layers[1]);
        std::get<TextLayer>(page.decor.layers[0]).text = QStringLiteral("{lieu}");
        page.images[0].look = project.images[0].look;
        page.images[0].unknownMembers = project.images[0].unknownMembers;
        page.images[0].look.quarterTurns = 1;
        const QString written = path(QStringLiteral("later-decor-again.mirale"));
        QVERIFY(writeProject(written, page, project.print, project.extra));

        const QJsonObject again = descriptionOf(written, path(QStringLiteral("scratch")));
        QCOMPARE(valueAt(again, QStringLiteral("decor/frame")), QJsonValue(QStringLiteral("gold")));
        QCOMPARE(valueAt(again, QStringLiteral("decor/background/blur")), QJsonValue(3));
        QCOMPARE(valueAt(again, QStringLiteral("decor/photos/shadow")), QJsonValue(true));
        QCOMPARE(valueAt(again, QStringLiteral("decor/layers/0/outline")), QJsonValue(2));
        QCOMPARE(valueAt(again, QStringLiteral("decor/layers/0/text")), QJsonValue(QStringLiteral("{lieu}")));
        QCOMPARE(valueAt(again, QStringLiteral("decor/layers/1/opacity")), QJsonValue(0.5));
        QCOMPARE(valueAt(again, QStringLiteral("photos/0/look/vignette")), QJsonValue(1));
        QCOMPARE(valueAt(again, QStringLiteral("photos/0/look/quarterTurns")), QJsonValue(1));
        QCOMPARE(readProject(written).decor, page.decor);
    }

    void failedOrStoppedSaveKeepsTheEarlierFile()
    {
        const QString project = path(QStringLiteral("kept.mirale"));
        QVERIFY(writeProject(project, filledPage(Resampling::Plain), {}));
        const QByteArray earlier = fileBytes(project);
        const std::atomic<bool> stop = true;
        QVERIFY(!writeProject(project, PageBuilder(100, 100), {}, {}, {}, &stop));
        QCOMPARE(fileBytes(project), earlier);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.mirale*")}, QDir::Files).size(), 1);
        QVERIFY_THROWS_EXCEPTION(
            Error, writeProject(path(QStringLiteral("no/such/folder/x.mirale")), PageBuilder(100, 100), {}));
    }

    void savesThroughALink()
    {
        const QString target = path(QStringLiteral("real.mirale"));
        const QString link = path(QStringLiteral("link.mirale"));
        QVERIFY(writeProject(target, PageBuilder(100, 100), {}));
        QVERIFY(QFile::link(target, link));
        QVERIFY(writeProject(link, filledPage(Resampling::Plain), {}));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readProject(link).images.size(), std::size_t(4));
    }

    void refusesWhatIsNoSoundProject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");

        const QByteArray tm = templateBytes(PageBuilder(200, 100).vertical(100));
        const QByteArray photo = fileBytes(kPhotoA);
        const QString entry = QStringLiteral("photos/%1.jpg").arg(digest(photo));
        const auto json = [&](QJsonObject root) { return QJsonDocument(root).toJson(); };
        const QJsonObject print{{QStringLiteral("dotsPerInch"), 300},
                                {QStringLiteral("quality"), 90},
                                {QStringLiteral("subsampling"), QStringLiteral("4:2:0")},
                                {QStringLiteral("smoothing"), false},
                                {QStringLiteral("minimumDotsPerInch"), 150}};
        const auto photoEntry = [&](const QString &file, const QString &sha, double zoom) {
            return QJsonObject{
                {QStringLiteral("rect"), QJsonArray{0, 0, 100, 100}},
                {QStringLiteral("file"), file},
                {QStringLiteral("sha256"), sha},
                {QStringLiteral("source"), QStringLiteral("/photos/IMG_0042.jpg")},
                {QStringLiteral("framing"),
                 QJsonObject{{QStringLiteral("zoom"), zoom}, {QStringLiteral("x"), 0.5}, {QStringLiteral("y"), 0.5}}}};
        };
        const auto root = [&](int format, const QJsonArray &photos) {
            return QJsonObject{{QStringLiteral("format"), format},
                               {QStringLiteral("print"), print},
                               {QStringLiteral("photos"), photos}};
        };
        const QByteArray mime = kProjectMimeType.toUtf8();
        const auto make = [&](const char *name, const std::vector<std::pair<QString, QByteArray>> &entries) {
            archiveOf(path(QString::fromLatin1(name)), entries);
            return QString::fromLatin1(name);
        };

        QByteArray changed = photo;
        changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x55);
        const QJsonArray one{photoEntry(entry, digest(photo), 1.0)};
        QTest::newRow("a newer format") << make(
            "newer.mirale", {{"mimetype", mime}, {"template.tm", tm}, {"project.json", json(root(3, {}))}})
                                        << "version plus récente de Mirale (format 3";
        QTest::newRow("photo bytes that do not match their digest")
            << make("changed.mirale",
                    {{"mimetype", mime}, {"template.tm", tm}, {"project.json", json(root(1, one))}, {entry, changed}})
            << "La photo « IMG_0042.jpg » du projet est endommagée";
        QTest::newRow("the type entry not first")
            << make("notfirst.mirale", {{"template.tm", tm}, {"mimetype", mime}, {"project.json", json(root(1, {}))}})
            << "n'est pas un projet Mirale";
        QTest::newRow("another type") << make(
            "othertype.mirale",
            {{"mimetype", "application/zip"}, {"template.tm", tm}, {"project.json", json(root(1, {}))}})
                                      << "n'est pas un projet Mirale";
        QTest::newRow("a photo entry missing")
            << make("missing.mirale", {{"mimetype", mime}, {"template.tm", tm}, {"project.json", json(root(1, one))}})
            << "photo introuvable";
        QTest::newRow("framing beyond the zoom limit")
            << make("zoom.mirale",
                    {{"mimetype", mime},
                     {"template.tm", tm},
                     {"project.json", json(root(1, {photoEntry(entry, digest(photo), 11.0)}))},
                     {entry, photo}})
            << "cadrage";
        QTest::newRow("a broken template") << make(
            "template.mirale", {{"mimetype", mime}, {"template.tm", "200\r\n"}, {"project.json", json(root(1, {}))}})
                                           << "template est incorrect";
        QTest::newRow("a description that is no JSON")
            << make("json.mirale", {{"mimetype", mime}, {"template.tm", tm}, {"project.json", "{\"format\": 1,"}})
            << "description illisible";
        QTest::newRow("no description") << make("nojson.mirale", {{"mimetype", mime}, {"template.tm", tm}})
                                        << "« project.json » manque";
        // The decor and the looks, each value checked.
        const auto decorRow = [&](const char *row, const QJsonObject &decor, const char *reason) {
            QJsonObject r = root(2, {});
            r.insert(QStringLiteral("decor"), decor);
            const QString name = QString::fromLatin1(row).replace(QLatin1Char(' '), QLatin1Char('-')) + ".mirale";
            archiveOf(path(name), {{"mimetype", mime}, {"template.tm", tm}, {"project.json", json(r)}});
            QTest::newRow(row) << name << reason;
        };
        const auto layer = [](QJsonObject fields) {
            fields.insert(QStringLiteral("box"), QJsonArray{0, 0, 10, 10});
            return QJsonObject{{QStringLiteral("layers"), QJsonArray{fields}}};
        };
        const auto text = [&](const char *member, const QJsonValue &value) {
            return layer({{QStringLiteral("kind"), QStringLiteral("text")}, {QLatin1String(member), value}});
        };
        decorRow("a layer of another kind", layer({{QStringLiteral("kind"), QStringLiteral("shape")}}),
                 "calque mal décrit");
        decorRow("a text of 1001 points", text("points", 1001), "valeur incorrecte pour la taille d'un texte");
        decorRow("a text below one point", text("points", 0.5), "valeur incorrecte pour la taille d'un texte");
        decorRow("a text turned four times", text("quarterTurns", 4), "valeur incorrecte pour un texte");
        decorRow("a text of 2001 characters", text("text", QString(2001, QLatin1Char('x'))),
                 "valeur incorrecte pour un texte");
        decorRow("a box of no width",
                 {{QStringLiteral("layers"),
                   QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("text")},
                                          {QStringLiteral("box"), QJsonArray{0, 0, 0, 10}}}}}},
                 "valeur incorrecte pour le cadre d'un calque");
        decorRow("borders of clNone",
                 {{QStringLiteral("photos"), QJsonObject{{QStringLiteral("borderColour"), QStringLiteral("clNone")}}}},
                 "valeur incorrecte pour la couleur des bordures");
        decorRow("a colour of another top byte",
                 {{QStringLiteral("background"), QJsonObject{{QStringLiteral("colour"), QStringLiteral("$01000000")}}}},
                 "valeur incorrecte pour la couleur du fond");
        decorRow("a fit of another name",
                 {{QStringLiteral("background"), QJsonObject{{QStringLiteral("fit"), QStringLiteral("stretch")}}}},
                 "valeur incorrecte pour le fond");
        decorRow("a negative margin", {{QStringLiteral("photos"), QJsonObject{{QStringLiteral("margin"), -1}}}},
                 "valeur incorrecte pour le style des photos");
        QJsonObject many;
        for (int k = 0; k <= 100; ++k)
            many.insert(QStringLiteral("mot%1").arg(k), QStringLiteral("x"));
        decorRow("101 values", {{QStringLiteral("values"), many}}, "valeurs des textes mal décrites");
        decorRow("a word with a blank",
                 {{QStringLiteral("values"), QJsonObject{{QStringLiteral("le nom"), QString()}}}},
                 "valeur incorrecte pour un mot des textes");
        QJsonObject turned = root(2, {photoEntry(entry, digest(photo), 1.0)});
        QJsonArray photos = turned.value(QStringLiteral("photos")).toArray();
        QJsonObject first = photos[0].toObject();
        first.insert(QStringLiteral("look"), QJsonObject{{QStringLiteral("quarterTurns"), 4}});
        photos[0] = first;
        turned.insert(QStringLiteral("photos"), photos);
        QTest::newRow("a photo turned four times") << make(
            "look.mirale", {{"mimetype", mime}, {"template.tm", tm}, {"project.json", json(turned)}, {entry, photo}})
                                                   << "valeur incorrecte pour l'aspect d'une photo";
        QFile notZip(path(QStringLiteral("notzip.mirale")));
        QVERIFY(notZip.open(QIODevice::WriteOnly));
        notZip.write(tm);
        notZip.close();
        QTest::newRow("not an archive") << "notzip.mirale"
                                        << "n'est pas un projet Mirale";
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.mirale"))).constData(), 0600) == 0);
        QTest::newRow("a FIFO") << "fifo.mirale"
                                << "ce n'est pas un fichier ordinaire";
        QTest::newRow("a folder") << "."
                                  << "c'est un dossier";
    }

    void refusesWhatIsNoSoundProject()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        try {
            (void)readProject(path(name));
            QFAIL("read as a sound project");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // The photos that keep their bytes are weighed against the cells of
    // the template before any is read: a page filled in every cell opens,
    // even cells two pixels apart (their shared lines count twice); a photo
    // hidden under a later one of its rectangle is left out; one more that
    // overlaps the others is refused.
    void photosAreWeighedAgainstTheirCells_data()
    {
        QTest::addColumn<TemplateModel>("page");
        QTest::addColumn<QString>("beyond");
        const QString tooMany = QStringLiteral("photos sont plus nombreuses que les cases de son template");
        const QString beyondPage = QStringLiteral("ses photos couvrent plus que sa page");
        QTest::newRow("the page alone") << TemplateModel(PageBuilder(200, 100)) << tooMany;
        PageBuilder grid(200, 100);
        for (int x = 2; x < 200; x += 2)
            grid.vertical(x);
        for (int y = 2; y < 100; y += 2)
            grid.horizontal(y);
        QTest::newRow("cells two pixels apart") << TemplateModel(grid) << tooMany;
        QTest::newRow("cell and sub-cell lines") << TemplateModel(
            PageBuilder(200, 100).vertical(100).cellLine({0, 50}, {100, 50}).subCellLine({50, 0}, {50, 50}))
                                                 << beyondPage;
    }

    void photosAreWeighedAgainstTheirCells()
    {
        QFETCH(TemplateModel, page);
        QFETCH(QString, beyond);
        page.mode = Mode::Fill;
        const std::vector<CellBounds> cells = pageCells(page);
        QVERIFY(!cells.empty());
        const QByteArray bytes("the bytes of a photo, never decoded by the reader");
        const auto photoIn = [&](const CellBounds &cell, const QString &source) {
            return image(PageBuilder::flat(1, 1), TPoint(cell.gauche, cell.haut), TPoint(cell.droite, cell.bas), source,
                         bytes);
        };
        for (const CellBounds &cell : cells)
            page.images.push_back(photoIn(cell, QStringLiteral("under.jpg")));
        // Placed over the first, as mirale-render does.
        page.images.push_back(photoIn(cells[0], QStringLiteral("over.jpg")));
        const QString project = path(QStringLiteral("cells.mirale"));
        QVERIFY(writeProject(project, page, {}));
        const Project back = readProject(project);
        QCOMPARE(back.images.size(), cells.size());
        QCOMPARE(back.images.back().source, QStringLiteral("over.jpg"));

        CellBounds overlapping = cells[0];
        --overlapping.droite;
        page.images.push_back(photoIn(overlapping, QStringLiteral("overlapping.jpg")));
        QVERIFY(writeProject(project, page, {}));
        try {
            (void)readProject(project);
            QFAIL("opened photos beyond the cells of their page");
        } catch (const Error &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Le projet est endommagé : "))
                         && e.message().contains(beyond),
                     qPrintable(e.message()));
        }
    }

    // The bitmaps of all the photos, fitted and from a package, within one
    // running budget, counted before anything is decoded; a package photo
    // named twice is decoded once.
    void photosPixelsAreWeighedTogether_data()
    {
        QTest::addColumn<qint64>("missing");
        QTest::addColumn<bool>("decor");
        QTest::newRow("all of them exactly") << qint64(0) << false;
        QTest::newRow("one pixel short") << qint64(1) << false;
        QTest::newRow("with a decor picture, exactly") << qint64(0) << true;
        QTest::newRow("with a decor picture, one pixel short") << qint64(1) << true;
    }

    void photosPixelsAreWeighedTogether()
    {
        QFETCH(qint64, missing);
        QFETCH(bool, decor);
        TemplateModel page = PageBuilder(600, 400).mode(Mode::Fill).vertical(300).horizontal(200);
        const CellBounds a{0, 300, 0, 200}, b{300, 600, 0, 200};
        page.images.push_back(keptPhotoIntoCell(kPhotoA, a));
        page.images.push_back(keptPhotoIntoCell(kPhotoB, b));
        const QImage pixels = PageBuilder::flat(150, 80, QColor(10, 200, 30));
        page.images.push_back({pixels, TPoint(0, 200), TPoint(300, 400)});
        page.images.push_back({pixels, TPoint(300, 200), TPoint(600, 400)});
        if (decor) // a 48 x 32 picture
            page.decor = backgroundOf(QStringLiteral("png-alpha.png"), BackgroundFit::Tile);
        const QString project = path(QStringLiteral("pixels.mirale"));
        QVERIFY(writeProject(project, page, {}));
        ProjectLimits limits;
        limits.maxPixels = 2 * 301 * 201 + 2 * 150 * 80 + (decor ? 48 * 32 : 0) - missing;
        try {
            const Project back = readProject(project, limits);
            QCOMPARE(missing, qint64(0));
            QCOMPARE(back.images[2].bitmap, pixels);
            QCOMPARE(back.images[2].bitmap.constBits(), back.images[3].bitmap.constBits());
        } catch (const Error &e) {
            QVERIFY2(missing > 0, qPrintable(e.message()));
            QCOMPARE(e.message(),
                     decor ? QStringLiteral("Les images du décor du projet sont trop grandes pour être ouvertes avec "
                                            "ses photos.")
                           : QStringLiteral("Les photos du projet sont trop grandes pour être ouvertes ensemble."));
        }
    }

    void sizesAreCheckedBeforeAnythingIsRead_data()
    {
        QTest::addColumn<qint64>("maxTotalBytes");
        QTest::addColumn<bool>("decor");
        QTest::addColumn<bool>("opens");
        const qint64 photo = QFileInfo(kPhotoA).size() + QFileInfo(kPhotoB).size();
        const qint64 picture = QFileInfo(kFormats + QStringLiteral("webp-exif-8.webp")).size();
        QTest::newRow("the photos' bytes exactly") << photo << false << true;
        QTest::newRow("one byte short") << photo - 1 << false << false;
        QTest::newRow("with a decor picture, exactly") << photo + picture << true << true;
        QTest::newRow("with a decor picture, one byte short") << photo + picture - 1 << true << false;
    }

    void sizesAreCheckedBeforeAnythingIsRead()
    {
        QFETCH(qint64, maxTotalBytes);
        QFETCH(bool, decor);
        QFETCH(bool, opens);
        const QString project = path(QStringLiteral("budget.mirale"));
        TemplateModel page = filledPage(Resampling::Plain);
        page.images.pop_back(); // the package's bitmap: only the photos' own bytes count here
        if (decor) // twice, kept once
            page.decor = backgroundOf(QStringLiteral("webp-exif-8.webp"), BackgroundFit::Cover);
        if (decor)
            page.decor.layers.push_back(OverlayLayer{page.decor.background.image, {}, {}, QRect(0, 0, 9, 9), {}});
        QVERIFY(writeProject(project, page, {}));
        ProjectLimits limits;
        limits.maxTotalBytes = maxTotalBytes;
        try {
            (void)readProject(project, limits);
            QVERIFY(opens);
        } catch (const Error &e) {
            QVERIFY2(!opens, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("trop grand")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_project_file.moc"
