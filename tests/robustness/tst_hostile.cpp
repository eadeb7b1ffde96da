// SPDX-License-Identifier: MIT
// Every hostile file in the test data, through the command a user would run
// on it: each gets its message, leaves the model as it was and writes nothing
// outside the working folder.
#include "background.h"
#include "editor/editor_window.h"
#include "editor/template_commands.h"
#include "io/package.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "io/working_place.h"
#include "io/zip_archive.h"
#include "model/error.h"
#include "page_builder.h"
#include "pipe_watch.h"
#include "scripted_prompts.h"
#include "writers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace mirale;

namespace {

// Takes each row of kCases through outcome(), which picks a path by kind: a template opened in the
// editor or exported, a photo placed by a click, an archive imported. A bitmap is first wrapped in
// a package and then follows the archive path. Prompts are scripted: the file to choose is queued
// beforehand, and the boxes shown are recorded for checking. ModelState, taken before and after,
// shows whether a refused command changed the model, and everyHostileFileHasARow() keeps the table
// in step with the test data folders.
const QString kData = QStringLiteral(MIRALE_TESTDATA "/");

enum class Kind { Template, Photo, Bitmap, Archive };

// One row of the table. An empty reason suits only the kinds that go through importArchive():
// placePhoto() demands an error box whatever the reason, and openTemplate() an export that throws.
struct Case
{
    Kind kind;
    const char *file; // under the test data folder, unless absolute; {tmp} is the test's own folder
    const char *row;
    const char *reason; // part of the message shown; empty: read leniently, as Qt does
};

// Templates: everything that is not a template gets the one message; a page
// too large to export opens and is refused at export, before any allocation.
const Case kCases[] = {
    {Kind::Template, "hostile/templates/binary-garbage.tm", "template: random bytes", "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/empty.tm", "template: empty file", "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/nul-inside-width.tm", "template: NUL byte inside a number",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/width-beyond-32-bits.tm", "template: width beyond 32 bits",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/hex-beyond-32-bits.tm", "template: hex colour beyond 32 bits",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/unknown-colour-name.tm", "template: unknown colour name",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/empty-field-between-commas.tm", "template: empty field between commas",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/segment-with-three-fields.tm", "template: line of three fields",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/second-sl-marker.tm", "template: second SL marker",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/utf8-bom-then-invalid-utf8.tm", "template: invalid UTF-8 after its mark",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/fullwidth-digits.tm", "template: full-width digits are no number",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/trailing-text-after-number.tm", "template: text after a number",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/one-long-line-of-commas.tm", "template: 200000 values ending in a comma",
     "Erreur ! Fichier incorrect !"},
    {Kind::Template, "hostile/templates/huge-page.tm", "template: page beyond the limit opens, export refused",
     "trop grande"},
    {Kind::Template, "hostile/templates/negative-page.tm", "template: negative page opens, export refused",
     "la page mesure -800 x -600"},

    {Kind::Photo, "photos/orientation/LICENSE", "photo: text file", "Ce fichier n'est pas une photo reconnue."},
    {Kind::Photo, "photos/tricky/empty.jpg", "photo: empty file", "Le fichier est vide"},
    {Kind::Photo, "photos/tricky/missing-frame-image-1410.jpg", "photo: start and end markers only",
     "JPEG datastream contains no image"},
    {Kind::Photo, "photos/tricky/missing-sof.jpg", "photo: no frame header", "La photo est tronquée."},
    {Kind::Photo, "photos/tricky/max_size.jpg", "photo: 65535 pixels a side refused before allocating",
     "Photo trop grande : 65535 x 65535 pixels."},
    {Kind::Photo, "photos/tricky/null_height.jpg", "photo: zero height",
     "La photo est endommagée.\nDétail : Empty JPEG image"},
    {Kind::Photo, "photos/tricky/monkey12.jpg", "photo: 12-bit samples",
     "Format de photo non pris en charge (JPEG 12 bits)."},
    {Kind::Photo, "photos/tricky/jpeg_lossless_sel1.jpg", "photo: lossless coding",
     "Format de photo non pris en charge (JPEG sans perte)."},
    // Not files at all: refused before a byte is read (or waited for).
    {Kind::Photo, "/dev/zero", "photo: endless device", "Ce n'est pas un fichier ordinaire"},
    {Kind::Photo, "{tmp}/pipe", "photo: pipe without a writer", "Ce n'est pas un fichier ordinaire"},
    {Kind::Photo, "photos", "photo: folder", "C'est un dossier, pas une photo."},
    {Kind::Photo, "hostile/photos/progressive-444-claims-16384x16384.jpg",
     "photo: progressive 16384 x 16384 refused before its coefficients", "Photo trop grande : 16384 x 16384 pixels."},
    {Kind::Photo, "hostile/photos/cut-heic-orientation-6.heic", "photo: HEIC cut short", "La photo est tronquée."},
    {Kind::Photo, "hostile/photos/cut-png-exif-6.png", "photo: PNG cut short", "La photo est tronquée."},
    {Kind::Photo, "hostile/photos/cut-webp-exif-8.webp", "photo: WebP cut short", "La photo est tronquée."},
    {Kind::Photo, "hostile/photos/cut-tiff-orientation-7.tif", "photo: TIFF cut short", "La photo est endommagée."},
    {Kind::Photo, "hostile/photos/heif-identity-of-an-unknown-item.heic",
     "photo: HEIF whose picture is made of an item of an unknown kind (libheif would abort)",
     "La photo est endommagée."},
    {Kind::Photo, "hostile/photos/heic-claims-70000x70000.heic", "photo: HEIC 70000 x 70000 refused before decoding",
     "Photo trop grande : 70000 x 70000 pixels."},
    {Kind::Photo, "hostile/photos/png-claims-70000x70000.png", "photo: PNG 70000 x 70000 refused before decoding",
     "Photo trop grande : 70000 x 70000 pixels."},
    {Kind::Photo, "hostile/photos/webp-claims-60000x60000.webp",
     "photo: animated WebP of a 60000 x 60000 canvas refused before decoding",
     "Photo trop grande : 60000 x 60000 pixels."},
    {Kind::Photo, "hostile/photos/tiff-claims-100000x100000.tif", "photo: TIFF 100000 x 100000 refused before decoding",
     "Photo trop grande : 100000 x 100000 pixels."},
    // Within the pixel limit, beyond the decode budget: refused before a
    // byte of the picture is allocated.
    {Kind::Photo, "hostile/photos/png-16bit-16384x16384.png", "photo: 16-bit PNG of 16384 x 16384 beyond the budget",
     "Photo trop grande : 16384 x 16384 pixels."},
    {Kind::Photo, "hostile/photos/tiff-16bit-16384x16384.tif",
     "photo: 16-bit TIFF of 16384 x 16384 in 8 KB beyond the budget", "Photo trop grande : 16384 x 16384 pixels."},
    {Kind::Photo, "hostile/photos/webp-animation-16384x16384.webp",
     "photo: animated WebP of a 16384 x 16384 canvas in 94 bytes beyond the budget",
     "Photo trop grande : 16384 x 16384 pixels."},

    {Kind::Bitmap, "hostile/bmp/b-badbitcount.bmp", "bitmap: bit count of 1000", "n'est pas un fichier BMP lisible"},
    {Kind::Bitmap, "hostile/bmp/b-badheadersize.bmp", "bitmap: header of an unknown size",
     "n'est pas un fichier BMP lisible"},
    {Kind::Bitmap, "hostile/bmp/b-badrle.bmp", "bitmap: RLE running off the image is read as far as it goes", ""},
    {Kind::Bitmap, "hostile/bmp/b-badwidth.bmp", "bitmap: negative width", "n'est pas un fichier BMP lisible"},
    {Kind::Bitmap, "hostile/bmp/b-pal8badindex.bmp", "bitmap: palette index beyond the palette is still read", ""},
    {Kind::Bitmap, "hostile/bmp/b-reallybig.bmp", "bitmap: 3000000 x 2000000 refused by its header",
     "n'est pas un fichier BMP lisible"},
    {Kind::Bitmap, "hostile/bmp/claims-70000x1.bmp", "bitmap: 70000 pixels wide refused before allocating",
     "est trop grande (70000 x 1)"},
    {Kind::Bitmap, "hostile/bmp/b-shortfile.bmp", "bitmap: cut short is read as far as it goes", ""},
    {Kind::Bitmap, "hostile/bmp/claims-16384x16384-one-row.bmp",
     "bitmap: 16384 x 16384 with one row refused before allocating", "annonce 16384 x 16384 pixels"},
    {Kind::Bitmap, "hostile/bmp/rle8-claims-16384x16384.bmp",
     "bitmap: RLE 16384 x 16384 in eight bytes refused before allocating", "annonce 16384 x 16384 pixels"},

    {Kind::Archive, "packages/aes_archive.zip", "archive: AES encryption", "chiffré"},
    {Kind::Archive, "packages/bigzero-zip.zip", "archive: nested zip of zeros", "ne contient pas images.txt"},
    {Kind::Archive, "packages/duplicate.zip", "archive: one name twice", "n'est pas une archive ZIP lisible"},
    {Kind::Archive, "packages/dot-segment-duplicate.zip", "archive: one name twice through ./",
     "deux fois « images.txt »"},
    {Kind::Archive, "packages/encrypt.zip", "archive: ZipCrypto", "chiffré"},
    {Kind::Archive, "packages/go-dupdir.zip", "archive: file and folder of one name",
     "à la fois comme fichier et comme dossier"},
    {Kind::Archive, "packages/go-readme.notzip", "archive: not a ZIP", "n'est pas une archive ZIP lisible"},
    {Kind::Archive, "packages/go-symlink.zip", "archive: symbolic link, Go writer", "lien symbolique"},
    {Kind::Archive, "packages/ignore_encryption_flag.zip", "archive: encryption flag on plain data", "chiffré"},
    {Kind::Archive, "packages/incons-data.zip",
     "archive: data not matching its CRC, never read as images.txt lists none", "ne contient pas images.txt"},
    {Kind::Archive, "packages/incons-filename-nul-byte.zip", "archive: NUL byte in a name cuts the name",
     "ne contient pas images.txt"},
    {Kind::Archive, "packages/invalid_cde_number_of_files_allocation_greater_offset.zip", "archive: huge entry count",
     "n'est pas une archive ZIP lisible"},
    {Kind::Archive, "packages/invalid_offset2.zip", "archive: offsets beyond the file",
     "n'est pas une archive ZIP lisible"},
    {Kind::Archive, "packages/six-lying-bitmaps-listed.zip", "archive: six bitmaps of 16384 x 16384 with one row each",
     "annonce 16384 x 16384 pixels"},
    {Kind::Archive, "packages/six-lying-bitmaps-unlisted.zip",
     "archive: six lying bitmaps images.txt does not list are never decoded", ""},
    {Kind::Archive, "packages/symlink.zip", "archive: symbolic link", "lien symbolique"},
    {Kind::Archive, "packages/testfile-truncated.zip", "archive: no end of directory",
     "n'est pas une archive ZIP lisible"},
    {Kind::Archive, "packages/zip-malicious-traversal-backslashes.zip", "archive: backslash climbing out", "dangereux"},
    {Kind::Archive, "packages/zip-malicious-traversal-root.zip", "archive: dot-dot behind a prefix", "dangereux"},
};

// Folders whose every file is hostile and so needs a row above.
const char *const kHostileFolders[] = {"hostile/templates", "hostile/bmp", "hostile/photos"};

// Gives empty bytes for an unreadable file; outcome() has checked by then that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every path under `dir` with its size, `skip` and what lies below it left out.
QStringList snapshot(const QString &dir, const QString &skip)
{
    QStringList out;
    // Hidden and System bring in dot files, broken links and special files such as pipes, which an
    // archive might leave behind and a plain listing would omit.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The slash matters: with `skip` ending in "work", "work/x" is left out but a sibling
        // "work2" is still listed.
        if (path == skip || path.startsWith(skip + QLatin1Char('/')))
            continue;
        // Folders end in a slash and files carry their size, so a file replaced by a folder, or by
        // one of another length, changes the list.
        out << (it.fileInfo().isDir() ? path + QLatin1Char('/')
                                      : path + QLatin1Char(' ') + QString::number(it.fileInfo().size()));
    }
    // The iterator promises no order, and the lists are compared element by element.
    out.sort();
    return out;
}

// The state that no failed command may change.
struct ModelState
{
    // The template as it would be saved, which stands for the page and its lines in the
    // comparison.
    QByteArray templ;
    // Two points per photo, in list order, so a photo added, removed, moved or reordered shows.
    // The pixels are not compared.
    std::vector<QPoint> corners;
    QString fileName;
    Mode mode;
    explicit ModelState(const TemplateModel &m) : templ(templateBytes(m)), fileName(m.templatefilename), mode(m.mode)
    {
        for (const image &im : m.images)
            corners.insert(corners.end(), {im.hautGauche, im.basdroit});
    }
    // Compares member by member, so a field added to this struct is compared without further code,
    // provided the constructor fills it.
    bool operator==(const ModelState &) const = default;
};

void fillModel(TemplateModel &m, Mode mode)
{
    // Starts with a file name and a photo already there, so that a failed command which cleared or
    // replaced either would be noticed. The photo covers (0, 0) to (400, 300), which includes the
    // point placePhoto() presses.
    m = PageBuilder(800, 600)
            .mode(mode)
            .colour(0x00008000)
            .horizontal(300)
            .cellLine({400, 300}, {400, 0})
            .file(QStringLiteral("previous.tm"))
            .photo({0, 0}, {400, 300});
}

enum class Reader { Template, RenderTemplate, Package, Photo };

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyHostileFileHasARow();
    void outcome_data();
    void outcome();
    void hostileJobsFiles_data();
    void hostileJobsFiles();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void onlyRegularFilesAreWritten_data();
    void onlyRegularFilesAreWritten();
    void hostileProjects_data();
    void hostileProjects();

private:
    void openTemplate(const QString &path, const QString &reason);
    void placePhoto(const QString &path, const QString &reason);
    void importArchive(const QString &archive, const QString &reason);
    // Shared by all rows: it holds the pipe, and bitmap.me and result.jpg under fixed names, so a
    // row deletes what an earlier one left before using them.
    QTemporaryDir m_tmp;
};

void TestHostile::initTestCase()
{
    // The working folder of package imports goes to a test location.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    QCOMPARE(mkfifo(QFile::encodeName(m_tmp.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);

    // What the readers are given in onlyRegularFilesAreRead: good files
    // behind links, and what is no file at all.
    const QString dir = m_tmp.filePath(QStringLiteral("kinds"));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/folder")));
    const auto at = [&](const char *name) { return dir + QLatin1Char('/') + QLatin1String(name); };
    QFile templ(at("page.tm"));
    QVERIFY(templ.open(QIODevice::WriteOnly));
    QVERIFY(templ.write("800\r\n600\r\nclBlack\r\n2\r\n\r\n300\r\nSL\r\n") > 0);
    templ.close();
    exportPackage({{PageBuilder::flat(8, 6), TPoint(0, 0), TPoint(30, 40)}}, at("export"), at("photos.me"));
    QVERIFY(QFile::copy(kData + QStringLiteral("photos/orientation/Landscape_1.jpg"), at("photo.jpg")));
    for (const char *name : {"page.tm", "photos.me", "photo.jpg"})
        QVERIFY(QFile::link(at(name), at("link-") + QLatin1String(name)));
    QVERIFY(QFile::link(m_tmp.filePath(QStringLiteral("pipe")), at("link-to-pipe")));
    QFile huge(at("huge"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(qint64(8) << 30)); // sparse: costs no disk
    huge.close();
    QFile gone(at("gone"));
    QVERIFY(gone.open(QIODevice::WriteOnly));
    gone.close();
    QVERIFY(QFile::link(at("gone"), at("dangling")));
    QVERIFY(QFile::remove(at("gone"))); // chosen, then removed before it is read
}

void TestHostile::everyHostileFileHasARow()
{
    for (const char *folder : kHostileFolders) {
        const QStringList names = QDir(kData + QLatin1String(folder)).entryList(QDir::Files);
        // A missing or misnamed folder gives an empty list, and the loop below would then pass
        // without checking anything.
        QVERIFY(!names.isEmpty());
        for (const QString &name : names) {
            const QString file = QLatin1String(folder) + QLatin1Char('/') + name;
            // Compares the path relative to the test data folder, spelled as in the table:
            // "hostile/bmp/" followed by the file name.
            const bool listed = std::any_of(std::begin(kCases), std::end(kCases),
                                            [&](const Case &c) { return file == QLatin1String(c.file); });
            QVERIFY2(listed, qPrintable(file + QStringLiteral(" has no row")));
        }
    }
    // This folder is filtered by extension, so other files in it need no row.
    for (const QString &name : QDir(kData + QStringLiteral("packages")).entryList({"*.zip", "*.notzip"}, QDir::Files)) {
        const QString file = QStringLiteral("packages/") + name;
        const bool listed = std::any_of(std::begin(kCases), std::end(kCases),
                                        [&](const Case &c) { return file == QLatin1String(c.file); });
        QVERIFY2(listed, qPrintable(file + QStringLiteral(" has no row")));
    }
}

void TestHostile::outcome_data()
{
    // Passed as an int, which QtTest can store without the enum being declared as a metatype;
    // outcome() casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    for (const Case &c : kCases) {
        // The temporary folder's name is known only at run time. After the replacement
        // "{tmp}/pipe" begins with a slash, so like "/dev/zero" it does not get the test data
        // prefix.
        QString file = QString::fromUtf8(c.file).replace(QLatin1String("{tmp}"), m_tmp.path());
        if (!file.startsWith(QLatin1Char('/')))
            file.prepend(kData);
        // The reasons hold accents and guillemets, so they are decoded as UTF-8 before being
        // compared with the messages.
        QTest::newRow(c.row) << int(c.kind) << file << QString::fromUtf8(c.reason);
    }
}

void TestHostile::outcome()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // Without this, a mistyped path in the table would test how a missing file is reported
    // instead.
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));

    switch (Kind(kind)) {
    case Kind::Template:
        openTemplate(file, reason);
        break;
    case Kind::Photo:
        placePhoto(file, reason);
        break;
    case Kind::Bitmap: {
        // A package whose one bitmap is the hostile file.
        const QString archive = m_tmp.filePath(QStringLiteral("bitmap.me"));
        QFile::remove(archive);
        ZipWriter zip(archive);
        // One line in images.txt for one bitmap, so that the import has to read the hostile file:
        // bitmaps that are not listed are not decoded.
        zip.addBytes(QStringLiteral("images.txt"), "0|0|9|9\r\n", 6);
        zip.addBytes(QStringLiteral("images/0.bmp"), fileBytes(file), 6);
        // A ZIP's directory comes at its end, so the archive must be closed before the import
        // reads it.
        zip.close();
        importArchive(archive, reason);
        break;
    }
    case Kind::Archive:
        importArchive(file, reason);
        break;
    }
}

// Every reader of the program's files (the template, as the editor and
// mirale-render open it; the package; the photo) given what is not a regular
// file, or a regular file behind a link: the link is followed, anything else
// is refused at once with its reason in French, never waited on.
void TestHostile::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QString>("file"); // in the test's "kinds" folder unless absolute; "pipe" is the test's own
    QTest::addColumn<QString>("reason"); // part of the message; empty: read
    const QString notRegular = QStringLiteral("ce n'est pas un fichier ordinaire (périphérique, tube...)");
    const QString missing = QStringLiteral("dossier ou fichier introuvable");
    const struct
    {
        Reader reader;
        const char *name;
        const char *good; // the good file of this reader, behind a link
        QString tooLarge;
        QString notFile;
        QString folder;
        QString gone;
    } readers[] = {
        {Reader::Template, "template", "link-page.tm", QStringLiteral("plus de 1 Mo, ce n'est pas un template"),
         notRegular, QStringLiteral("c'est un dossier"), missing},
        {Reader::RenderTemplate, "mirale-render template", "link-page.tm",
         QStringLiteral("plus de 1 Mo, ce n'est pas un template"), notRegular, QStringLiteral("c'est un dossier"),
         missing},
        {Reader::Package, "package", "link-photos.me", QStringLiteral("n'est pas une archive ZIP lisible"), notRegular,
         QStringLiteral("c'est un dossier"), missing},
        {Reader::Photo, "photo", "link-photo.jpg", QStringLiteral("Photo trop grande."),
         QStringLiteral("Ce n'est pas un fichier ordinaire (périphérique, tube...)."),
         QStringLiteral("C'est un dossier, pas une photo."), missing},
    };
    for (const auto &r : readers) {
        const auto row = [&](const char *what, const QString &file, const QString &reason) {
            QTest::addRow("%s: %s", r.name, what) << int(r.reader) << file << reason;
        };
        row("link to a regular file", QLatin1String(r.good), QString());
        row("pipe without a writer", QStringLiteral("pipe"), r.notFile);
        row("link to a pipe", QStringLiteral("link-to-pipe"), r.notFile);
        row("endless device", QStringLiteral("/dev/zero"), r.notFile);
        row("folder", QStringLiteral("folder"), r.folder);
        row("sparse file of 8 GiB", QStringLiteral("huge"), r.tooLarge);
        row("removed once chosen", QStringLiteral("gone"), r.gone);
        row("link whose file was removed", QStringLiteral("dangling"), r.gone);
    }
}

void TestHostile::onlyRegularFilesAreRead()
{
    QFETCH(int, reader);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QString pipe = m_tmp.filePath(QStringLiteral("pipe"));
    const QString path = file.startsWith(QLatin1Char('/')) ? file
        : file == QLatin1String("pipe")                    ? pipe
                                                           : m_tmp.filePath(QStringLiteral("kinds/") + file);

    TemplateModel model;
    fillModel(model, Mode::Fill);
    const ModelState before(model);
    ScriptedPrompts prompts;
    QString shown; // the message the user reads
    bool done = false; // read and used
    PipeWatch watch(pipe, std::chrono::seconds(5));
    switch (Reader(reader)) {
    case Reader::Template: {
        QSettings store(m_tmp.filePath(QStringLiteral("kinds/mirale.conf")), QSettings::IniFormat);
        done = commands::openTemplate(model, prompts, store, path) == commands::Opening::Opened;
        shown = prompts.texts().join(QLatin1Char('\n'));
        break;
    }
    case Reader::RenderTemplate: {
        QProcess render;
        render.start(qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"),
                     {path, QStringLiteral("-o"), m_tmp.filePath(QStringLiteral("kinds/out.jpg"))});
        QVERIFY2(render.waitForFinished(20000), "mirale-render did not end");
        done = render.exitCode() == 0;
        shown = QString::fromUtf8(render.readAllStandardError());
        break;
    }
    case Reader::Package: {
        EditorWindow editor(model, prompts);
        prompts.fileAnswers << path;
        // Its rectangle is no cell of this page: asked first, and taken.
        prompts.confirmAnswers << true;
        editor.importPackage();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
        if (!prompts.shown.isEmpty() && prompts.shown[0].kind == QLatin1String("confirm"))
            prompts.shown.removeFirst();
        done = prompts.shown.size() == 1 && prompts.shown[0].text == QStringLiteral("Importé !");
        shown = prompts.texts().join(QLatin1Char('\n'));
        break;
    }
    case Reader::Photo: {
        EditorWindow editor(model, prompts);
        prompts.fileAnswers << path;
        editor.onCanvasPressed(600, 450); // the empty cell at the bottom
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
        done = prompts.shown.isEmpty() && model.images.size() == 2;
        shown = prompts.texts().join(QLatin1Char('\n'));
        break;
    }
    }
    QVERIFY2(!watch.stop(), "the reader waited on the pipe until a writer came");
    if (reason.isEmpty()) {
        QVERIFY2(done, qPrintable(shown));
        return;
    }
    QVERIFY2(!done, "read what is no regular file");
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    if (Reader(reader) == Reader::Template || Reader(reader) == Reader::RenderTemplate)
        QVERIFY2(shown.startsWith(QStringLiteral("Erreur ! Fichier incorrect !\n")), qPrintable(shown));
    if (Reader(reader) == Reader::Package)
        QVERIFY2(shown.startsWith(QStringLiteral("Erreur à l'import !\n")), qPrintable(shown));
    if (Reader(reader) != Reader::RenderTemplate)
        QVERIFY(ModelState(model) == before);
}

// Every writer the user names a file for, onto what is no regular file:
// each refuses with the reason and leaves it as it was, with nothing beside
// it. The temporary file and rename every write goes through would
// otherwise put a plain file in place of a pipe or a device (/dev/null, as
// root). A link to nothing is written through, as a link to a file is.
void TestHostile::onlyRegularFilesAreWritten_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<QString>("target"); // "pipe", "link to a pipe", "device", "folder", "link to nothing"
    QTest::addColumn<QString>("reason"); // empty: written through
    const QString notRegular = QStringLiteral("ce n'est pas un fichier ordinaire (périphérique, tube...)");
    for (const NamedWriter &w : kNamedWriters) {
        QTest::addRow("%s onto a pipe", w.name) << int(w.writer) << "pipe" << notRegular;
        QTest::addRow("%s onto a link to a pipe", w.name) << int(w.writer) << "link to a pipe" << notRegular;
        QTest::addRow("%s onto a device", w.name) << int(w.writer) << "device" << notRegular;
        QTest::addRow("%s onto a folder", w.name) << int(w.writer) << "folder"
                                                  << "c'est un dossier";
        QTest::addRow("%s through a link to nothing", w.name) << int(w.writer) << "link to nothing" << QString();
    }
}

namespace {

// What `dir` holds, each entry with its kind, links with where they lead.
QStringList kindsIn(const QString &dir)
{
    QStringList out;
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        struct stat st;
        const QByteArray path = QFile::encodeName(QDir(dir).filePath(name));
        if (::lstat(path.constData(), &st) != 0)
            out << name + QStringLiteral(" gone");
        else if (S_ISLNK(st.st_mode))
            out << name + QStringLiteral(" -> ") + QFileInfo(QString::fromLocal8Bit(path)).symLinkTarget();
        else
            out << name
                    + (S_ISFIFO(st.st_mode)      ? QStringLiteral(" pipe")
                           : S_ISCHR(st.st_mode) ? QStringLiteral(" device")
                           : S_ISDIR(st.st_mode)
                           ? QStringLiteral(" folder of %1")
                                 .arg(QDir(QString::fromLocal8Bit(path))
                                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                          .size())
                           : QStringLiteral(" file"));
    }
    return out;
}

} // namespace

void TestHostile::onlyRegularFilesAreWritten()
{
    QFETCH(int, writer);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString named = out.filePath(QStringLiteral("output"));
    const QString pipe = out.filePath(QStringLiteral("pipe"));
    const QString landing = out.filePath(QStringLiteral("landing")); // where the link to nothing leads
    if (target == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(named).constData(), 0600), 0);
    } else if (target == QLatin1String("link to a pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, named));
    } else if (target == QLatin1String("device")) {
        // As root a device node of our own (/dev/null's numbers), never
        // /dev/null itself: a writer that replaced it would break the
        // machine. Elsewhere a link to it, which no writer can replace.
        if (::geteuid() == 0)
            QCOMPARE(::mknod(QFile::encodeName(named).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), named));
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("output")));
    } else {
        QVERIFY(QFile::link(landing, named));
    }
    const QStringList before = kindsIn(out.path());
    const QString kinds = m_tmp.filePath(QStringLiteral("kinds/"));
    const WriterInputs in{kinds + QStringLiteral("page.tm"), kinds + QStringLiteral("photo.jpg"),
                          kinds + QStringLiteral("photos.me"), out.filePath(QStringLiteral("work"))};
    TemplateModel page;
    fillModel(page, Mode::Fill);

    // A writer that opened the pipe would wait there for a reader.
    PipeWatch watch(target == QLatin1String("pipe") ? named : pipe, std::chrono::seconds(5), PipeWatch::Stuck::Writer);
    const Written w = writeWith(Writer(writer), page, named, in);
    QVERIFY2(!watch.stop(), "the writer waited on the pipe until a reader came");
    QVERIFY2(!w.odd, qPrintable(w.message));
    if (reason.isEmpty()) {
        QVERIFY2(w.done, qPrintable(w.message));
        QVERIFY(QFileInfo(named).isSymLink());
        QVERIFY(QFileInfo(landing).isFile() && QFileInfo(landing).size() > 0);
        QStringList after = before + QStringList{QStringLiteral("landing file")};
        after.sort();
        QCOMPARE(kindsIn(out.path()), after);
        return;
    }
    QVERIFY2(!w.done, "written over what is no regular file");
    QVERIFY2(w.message.contains(reason), qPrintable(w.message));
    QVERIFY2(w.message.contains(named), qPrintable(w.message));
    // Left as it was, and no temporary file beside it.
    QCOMPARE(kindsIn(out.path()), before);
}

void TestHostile::openTemplate(const QString &path, const QString &reason)
{
    TemplateModel model;
    fillModel(model, Mode::Edit);
    model.images.clear(); // the editor empties the list whenever it opens and closes
    ScriptedPrompts prompts;
    prompts.fileAnswers.enqueue(path);
    if (reason == badTemplateMessage()) {
        const ModelState before(model);
        EditorWindow form(model, prompts);
        form.show();
        QTRY_COMPARE(prompts.shown.size(), 1);
        QVERIFY2(prompts.shown[0].text.startsWith(badTemplateMessage()), qPrintable(prompts.shown[0].text));
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(ModelState(model) == before);
        return;
    }
    // It is a template: it opens, and the export says why it cannot be done
    // before allocating the page.
    applyTemplate(model, readTemplateFile(path));
    const QString out = m_tmp.filePath(QStringLiteral("result.jpg"));
    QFile::remove(out);
    try {
        exportResult(model, out);
        QFAIL("exported");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(out));
}

void TestHostile::placePhoto(const QString &path, const QString &reason)
{
    TemplateModel model;
    fillModel(model, Mode::Fill);
    const ModelState before(model);
    ScriptedPrompts prompts;
    EditorWindow editor(model, prompts);
    prompts.fileAnswers << path;
    editor.onCanvasPressed(50, 50);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
    QVERIFY2(!prompts.shown[0].text.isEmpty() && prompts.shown[0].text.contains(reason),
             qPrintable(prompts.shown[0].text));
    QVERIFY(ModelState(model) == before);
}

void TestHostile::importArchive(const QString &archive, const QString &reason)
{
    TemplateModel model;
    fillModel(model, Mode::Fill);
    const ModelState before(model);
    ScriptedPrompts prompts;
    EditorWindow editor(model, prompts);
    const QString data = packageDataFolder();
    const QString work = editor.workingPlace().path();
    const QStringList outside = snapshot(data, work);

    prompts.fileAnswers << archive;
    // These packages' rectangles are no cells of the page: asked first, and taken.
    prompts.confirmAnswers << true;
    editor.importPackage();
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
    if (!prompts.shown.isEmpty() && prompts.shown[0].kind == QLatin1String("confirm"))
        prompts.shown.removeFirst();
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(snapshot(data, work), outside);
    if (reason.isEmpty()) {
        // Damaged pixels Qt still decodes: the photo comes in at its declared size.
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("message"));
        QCOMPARE(model.images.size(), std::size_t(1));
        QCOMPARE(model.images[0].bitmap.size(), QSize(127, 64));
        return;
    }
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
    const QString text = prompts.shown[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("Erreur à l'import !\n")) && text.size() > 20 && text.contains(reason),
             qPrintable(text));
    QVERIFY(ModelState(model) == before);

    // The same import two levels inside a private folder: a name climbing
    // out of the working folder would land beside it.
    QTemporaryDir nest;
    QVERIFY(nest.isValid());
    const QString nestedWork = nest.filePath(QStringLiteral("a/b/work"));
    QVERIFY(QDir().mkpath(nestedWork));
    QVERIFY_THROWS_EXCEPTION(Error, importPackage(archive, nestedWork));
    QCOMPARE(snapshot(nest.path(), nestedWork),
             QStringList({nest.filePath(QStringLiteral("a/")), nest.filePath(QStringLiteral("a/b/"))}));
}

namespace {

// Jobs files of mirale-render --batch: each line that cannot be a page is
// named with its reason, no name is cut at a NUL or shown raw, and nothing is
// written; run from a copy beside a template of three cells.
struct JobsCase
{
    const char *file; // under hostile/jobs
    const char *row;
    int status;
    const char *messages; // each on stderr, separated by "|"
};

const JobsCase kJobsCases[] = {
    {"field-count-10000.csv", "jobs: lines of 10000 fields", 1,
     "ligne 2 : Trop de photos : 10000 photos pour 3 cases libres.|"
     "ligne 3 : Trop de photos : 10000 photos pour 3 cases libres."},
    {"nul-in-names.csv", "jobs: NUL bytes in names", 1,
     "ligne 2 : nom de fichier avec un caractère de contrôle : « out\\x00/../../escape.jpg »|"
     "ligne 3 : nom de fichier avec un caractère de contrôle : « p\\x00.jpg »"},
    {"control-characters.csv", "jobs: terminal escapes, tab and a line end in names", 1,
     "ligne 2 : nom de fichier avec un caractère de contrôle : « out\\x1B]0;owned\\x07.jpg »|"
     "ligne 3 : nom de fichier avec un caractère de contrôle : « p\\x09.jpg »|"
     "ligne 4 : nom de fichier avec un caractère de contrôle : « out\\x0D\\x0A.jpg »"},
    {"unterminated-quote.csv", "jobs: quote never closed", 1, "ligne 2 : guillemets non fermés"},
    {"quote-inside-field.csv", "jobs: quotes out of place", 1,
     "ligne 2 : guillemet au milieu d'un champ sans guillemets|"
     "ligne 3 : texte après les guillemets fermants d'un champ"},
    {"not-utf8.csv", "jobs: bytes that are no UTF-8", 1, "ligne 2 : texte qui n'est pas en UTF-8"},
    {"outputs-over-inputs.csv", "jobs: outputs naming the jobs file and the template", 1,
     "ligne 2 : La sortie « {jobs}/outputs-over-inputs.csv » est aussi le fichier de travaux|"
     "ligne 3 : La sortie « {jobs}/page.tm » est aussi le template|"
     "ligne 4 : La sortie « {jobs}/page.tm » est aussi le template"},
    {"mac-line-ends.csv", "jobs: lone CR line ends make one header line, no page", 0, ""},
    {"empty.csv", "jobs: empty file, no page", 0, ""},
};

} // namespace

void TestHostile::hostileJobsFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("messages");
    const QString folder = kData + QStringLiteral("hostile/jobs/");
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        const bool listed = std::any_of(std::begin(kJobsCases), std::end(kJobsCases),
                                        [&](const JobsCase &c) { return name == QLatin1String(c.file); });
        QVERIFY2(listed, qPrintable(name + QStringLiteral(" has no row")));
    }
    for (const JobsCase &c : kJobsCases)
        QTest::newRow(c.row) << folder + QLatin1String(c.file) << c.status << QString::fromUtf8(c.messages);
}

void TestHostile::hostileJobsFiles()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, messages);
    QTemporaryDir jobs;
    QVERIFY(jobs.isValid());
    const QString copy = jobs.filePath(QFileInfo(file).fileName());
    QVERIFY(QFile::copy(file, copy));
    QFile page(jobs.filePath(QStringLiteral("page.tm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("600\r\n400\r\nclBlue\r\n10\r\n300\r\n\r\n0,200,300,200\r\nSL\r\n");
    page.close();
    const QString nothingSkipped = jobs.filePath(QStringLiteral("none"));
    const QStringList before = snapshot(jobs.path(), nothingSkipped);

    QProcess render;
    render.start(qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"),
                 {page.fileName(), QStringLiteral("--batch"), copy});
    QVERIFY2(render.waitForFinished(60000), "mirale-render did not finish within 60 s");
    QCOMPARE(render.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(render.readAllStandardError());
    QVERIFY2(render.exitCode() == status, qPrintable(err));
    for (QString message : messages.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        message.replace(QLatin1String("{jobs}"), jobs.path());
        QVERIFY2(err.contains(message), qPrintable(message + QStringLiteral("\nnot in\n") + err));
    }
    // No control character reaches the terminal.
    for (const QChar c : err)
        QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control, qPrintable(err));
    QCOMPARE(snapshot(jobs.path(), nothingSkipped), before);
}

namespace {

// Projects given to mirale-render in place of a template: each is refused
// with "Erreur à l'ouverture du projet !" and its reason, status 1, before
// anything is written, and never waited on.
struct ProjectCase
{
    const char *file; // under hostile/projects, or made by the test
    const char *row;
    const char *reason;
};

const ProjectCase kProjectCases[] = {
    {"newer-format.mirale", "project: a newer format",
     "Ce projet a été enregistré par une version plus récente de Mirale (format 3, celle-ci lit le format 2) : "
     "mettez Mirale à jour pour l'ouvrir."},
    // The page's decor: its pictures are named decor/<sha256>.<ext> and
    // weighed by their headers before any is decoded; its layers, texts,
    // colours, boxes and words are bounded.
    {"decor-picture-missing.mirale", "project: a decor picture of no entry",
     "Le projet est endommagé : image du décor introuvable « "
     "decor/2dc529d034e3a1142005ab39d6f33a8f49d5b346bab86f1d4f31612e23b59e0d.png »."},
    {"decor-picture-climbing-out.mirale", "project: a decor picture named decor/../photos/x.png",
     "Le projet est endommagé : image du décor introuvable « decor/../photos/x.png »."},
    {"decor-picture-not-matching-its-digest.mirale", "project: decor picture bytes not matching their SHA-256",
     "L'image de décor « cadre.png » du projet est endommagée : ses octets ne correspondent pas à leur empreinte "
     "SHA-256."},
    {"decor-picture-claiming-65500x65500.mirale",
     "project: a decor PNG claiming 65500 x 65500, refused before decoding",
     "Image de décor « cadre.png » : Photo trop grande : 65500 x 65500 pixels."},
    {"decor-pictures-beyond-the-budget.mirale",
     "project: three decor PNGs claiming 16384 x 16384 each, beyond the project's pixels together",
     "Les images du décor du projet sont trop grandes pour être ouvertes avec ses photos."},
    {"decor-of-101-layers.mirale", "project: 101 layers",
     "Le projet est endommagé : 101 calques, plus que les 100 qu'une page peut avoir."},
    {"decor-text-of-a-million-characters.mirale", "project: a text of a million characters",
     "Le projet est endommagé : valeur incorrecte pour un texte."},
    {"decor-bad-colour.mirale", "project: a background colour #ff00zz",
     "Le projet est endommagé : valeur incorrecte pour la couleur du fond."},
    {"decor-box-of-absurd-size.mirale", "project: an overlay's box of 10^9 x 10^9",
     "Le projet est endommagé : valeur incorrecte pour le cadre d'un calque."},
    {"decor-value-of-a-brace.mirale", "project: a placeholder's word holding braces",
     "Le projet est endommagé : valeur incorrecte pour un mot des textes."},
    {"photo-not-matching-its-digest.mirale", "project: photo bytes not matching their SHA-256, the photo named",
     "La photo « IMG_0042.jpg » du projet est endommagée : ses octets ne correspondent pas à leur empreinte "
     "SHA-256."},
    {"stored-entry-claims-4-gib.mirale", "project: a stored entry claiming 4 GiB, the entry named",
     "Le projet est endommagé : « photos/05405fa8300708bc92fc04c5f82889cb7756d939f78985904a99ccd3eddaf00b.png » "
     "annonce 4294967296 octets, le fichier n'en a que 1174."},
    {"deflated-entry-claims-4-gib.mirale", "project: a deflated entry claiming 4 GiB",
     "Le projet est endommagé : « photos/05405fa8300708bc92fc04c5f82889cb7756d939f78985904a99ccd3eddaf00b.png » "
     "se décompresse trop loin."},
    {"mimetype-not-first.mirale", "project: its type not the first entry", "Ce fichier n'est pas un projet Mirale."},
    // What the photos would take is weighed before any of them is read:
    // a page holds no more photos than its template has cells, and they
    // cover no more than the page.
    {"forty-photos-of-one-entry.mirale", "project: forty photos of one entry on a page of three cells",
     "Le projet est endommagé : ses 40 photos sont plus nombreuses que les cases de son template."},
    {"photos-beyond-the-page.mirale", "project: three photos each of nearly the whole page",
     "Le projet est endommagé : ses photos couvrent plus que sa page."},
    {"package-photos-claiming-16384x16384.mirale",
     "project: three package photos of one PNG claiming 16384 x 16384, refused before decoding",
     "Les photos du projet sont trop grandes pour être ouvertes ensemble."},
    {"description-of-17-mib.mirale", "project: a description beyond 16 MiB, refused before inflating",
     "Le projet est endommagé : « project.json » est trop grand."},
    // Names no project gives its entries are never looked up.
    {"entry-name-climbing-out.mirale", "project: a photo entry named ../x",
     "Le projet est endommagé : photo introuvable « ../x »."},
    {"entry-name-absolute.mirale", "project: a photo entry of an absolute name",
     "Le projet est endommagé : photo introuvable « /mariage/x.png »."},
    {"entry-name-with-backslash.mirale", "project: a photo entry named with a backslash",
     "Le projet est endommagé : photo introuvable « "
     "photos\\05405fa8300708bc92fc04c5f82889cb7756d939f78985904a99ccd3eddaf00b.png »."},
    {"encrypted-entry.mirale", "project: an encrypted photo entry",
     "Le projet est endommagé : élément chiffré « "
     "photos/05405fa8300708bc92fc04c5f82889cb7756d939f78985904a99ccd3eddaf00b.png »."},
    {"unknown-compression.mirale", "project: a photo entry of an unknown compression",
     "Le projet est endommagé : compression inconnue pour « "
     "photos/05405fa8300708bc92fc04c5f82889cb7756d939f78985904a99ccd3eddaf00b.png »."},
    {"{tmp}/pipe.mirale", "project: a FIFO without a writer",
     "Impossible de lire le fichier « {tmp}/pipe.mirale » : ce n'est pas un fichier ordinaire (périphérique, "
     "tube...)."},
    {"{tmp}/folder.mirale", "project: a folder",
     "Impossible de lire le fichier « {tmp}/folder.mirale » : c'est un dossier."},
};

} // namespace

void TestHostile::hostileProjects_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    const QString folder = kData + QStringLiteral("hostile/projects/");
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.mirale")}, QDir::Files)) {
        const bool listed = std::any_of(std::begin(kProjectCases), std::end(kProjectCases),
                                        [&](const ProjectCase &c) { return name == QLatin1String(c.file); });
        QVERIFY2(listed, qPrintable(name + QStringLiteral(" has no row")));
    }
    QVERIFY(QFileInfo::exists(m_tmp.filePath(QStringLiteral("folder.mirale")))
            || QDir().mkpath(m_tmp.filePath(QStringLiteral("folder.mirale"))));
    if (!QFileInfo::exists(m_tmp.filePath(QStringLiteral("pipe.mirale"))))
        QCOMPARE(::mkfifo(QFile::encodeName(m_tmp.filePath(QStringLiteral("pipe.mirale"))).constData(), 0600), 0);
    for (const ProjectCase &c : kProjectCases) {
        QString file = QString::fromUtf8(c.file).replace(QLatin1String("{tmp}"), m_tmp.path());
        if (!file.startsWith(QLatin1Char('/')))
            file.prepend(folder);
        QTest::newRow(c.row) << file << QString::fromUtf8(c.reason).replace(QLatin1String("{tmp}"), m_tmp.path());
    }
}

void TestHostile::hostileProjects()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    PipeWatch watch(m_tmp.filePath(QStringLiteral("pipe.mirale")), std::chrono::seconds(5));
    QProcess render;
    render.start(qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"),
                 {file, QStringLiteral("--fill"), kData + QStringLiteral("photos/formats/png-exif-6.png"),
                  QStringLiteral("--save-project"), out.filePath(QStringLiteral("again.mirale")), QStringLiteral("-o"),
                  out.filePath(QStringLiteral("page.jpg"))});
    QVERIFY2(render.waitForFinished(20000), "mirale-render did not end");
    QVERIFY2(!watch.stop(), "mirale-render waited on the pipe until a writer came");
    const QString err = QString::fromUtf8(render.readAllStandardError());
    QVERIFY2(render.exitStatus() == QProcess::NormalExit && render.exitCode() == 1, qPrintable(err));
    QCOMPARE(err, QStringLiteral("Erreur à l'ouverture du projet !\n") + reason + QLatin1Char('\n'));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The editor windows need an application object with a GUI, which the guiless variant of this
// macro does not create.
QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
