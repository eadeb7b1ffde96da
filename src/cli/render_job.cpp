// SPDX-License-Identifier: MIT
#include "cli/render_job.h"

#include "cli/sheet_writer.h"

#include "editing/cells.h"
#include "editing/package_fit.h"
#include "formats/photo_format.h"
#include "io/background_jobs.h"
#include "io/file_read.h"
#include "io/file_write.h"
#include "io/package.h"
#include "io/photo_file.h"
#include "io/project_file.h"
#include "io/result_export.h"
#include "io/template_file.h"
#include "io/working_place.h"
#include "model/error.h"
#include "photos/framing.h"
#include "photos/page_memory.h"
#include "photos/photo_placement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace mirale {

namespace {

// The package steps get a private working place in the temporary folder: several
// runs at once (a batch over many pages) never share or delete each other's
// files, and the editor's own working places are left alone. A run killed
// meanwhile leaves it behind; the next run removes it.
const QString kPlacePrefix = QStringLiteral("mirale-render");

WorkingPlace &privatePlace(std::unique_ptr<WorkingPlace> &place)
{
    if (!place)
        place = std::make_unique<WorkingPlace>(QDir::tempPath(), kPlacePrefix);
    return *place;
}

// The package is built in the private place, so a run killed while writing
// it leaves nothing beside the target; the finished archive then takes the
// target's place by a rename, or across file systems through copyPackage
// (a temporary file and a rename). A link there is written through, as the
// other outputs are.
void putInPlace(const QString &built, const QString &output)
{
    refuseNoFileToWrite(output);
    const QString dest = writeTarget(output);
    const QFileInfo existing(dest);
    if (existing.isFile() && !existing.isSymLink())
        QFile::setPermissions(built, existing.permissions());
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(built).toStdString()),
                            std::filesystem::path(QFile::encodeName(dest).toStdString()), error);
    if (error)
        copyPackage(built, dest);
}

// A photo that prints below the minimum resolution is named on stderr, and
// placed all the same.
void warnOfLowResolution(const image &placed, const CellBounds &area, const QString &name, const PrintSettings &print)
{
    const int printed = printResolution(placed, area, print.jpeg.dotsPerInch);
    if (printed < print.minimumDotsPerInch) {
        // One write per line: the photos are placed on several threads.
        const QByteArray line =
            QStringLiteral("%1 : %2\n").arg(name, lowResolutionWarning(printed, print.jpeg.dotsPerInch)).toLocal8Bit();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    }
}

// One placement on `page`, fitted to the area its photo style leaves of the
// cell; its failure names the photo. With `keep`, the record keeps the
// file's bytes (read once), for a project.
image placeRequest(const TemplateModel &page, const Placement &request, const PrintSettings &print, bool keep)
{
    const PhotoTarget target = photoTarget(page, request.cell);
    image placed;
    try {
        placed = keep ? keptPhotoIntoCell(request.path, target, print.resampling)
                      : photoIntoCell(request.path, target, print.resampling);
    } catch (...) {
        throw Error(QStringLiteral("%1 : %2").arg(request.path, reasonOf(std::current_exception())));
    }
    warnOfLowResolution(placed, target.area, request.path, print);
    return placed;
}

// The placements of a page, each a job on Qt's thread pool, started in
// request order; their records are taken in place as soon as each is done,
// while later ones still run. Once a placement fails, those after it that
// have not started are skipped, while those before it run to their end: the
// error thrown is always the first in request order. Destroying the object
// skips the placements not started and waits for those running.
class Placements
{
public:
    Placements(const TemplateModel &page, const std::vector<Placement> &photos, const PrintSettings &print, bool keep)
        : m_slots(photos.size()), m_firstFailed(photos.size())
    {
        m_jobs.reserve(photos.size());
        for (std::size_t i = 0; i < photos.size(); ++i)
            m_jobs.push_back(
                QtConcurrent::run([this, &page, &photos, &print, keep, i] { run(i, page, photos[i], print, keep); }));
    }

    ~Placements()
    {
        m_cancelled = true;
        cancelAndWait(m_jobs);
    }

    Placements(const Placements &) = delete;
    Placements &operator=(const Placements &) = delete;

    // Blocks until placement i has ended; true when it gave a record.
    bool wait(std::size_t i)
    {
        m_jobs[i].waitForFinished();
        return m_slots[i].photo.has_value();
    }

    // Placement i's record, once wait(i) or done(i) said it is there.
    image &result(std::size_t i) { return *m_slots[i].photo; }

    // Whether placement i has given its record (never blocks).
    bool done(std::size_t i) const { return m_slots[i].ended.load(std::memory_order_acquire) && m_slots[i].photo; }

    // Whether a placement has failed so far (never blocks).
    bool failed() const { return m_firstFailed.load() < m_slots.size(); }

    // Waits for every placement and moves the records out, in request
    // order; throws the first error in that order.
    std::vector<image> takeAll()
    {
        for (QFuture<void> &job : m_jobs)
            job.waitForFinished();
        if (failed())
            std::rethrow_exception(m_slots[m_firstFailed].error);
        std::vector<image> out;
        out.reserve(m_slots.size());
        for (Slot &slot : m_slots)
            out.push_back(std::move(*slot.photo));
        return out;
    }

private:
    struct Slot
    {
        std::optional<image> photo;
        std::exception_ptr error;
        std::atomic<bool> ended{false}; // photo or error set: done() reads it without waiting
    };

    void run(std::size_t i, const TemplateModel &page, const Placement &request, const PrintSettings &print, bool keep)
    {
        Slot &slot = m_slots[i];
        if (!m_cancelled && m_firstFailed.load() > i) {
            try {
                slot.photo = placeRequest(page, request, print, keep);
            } catch (...) {
                slot.error = std::current_exception();
                keepLowest(m_firstFailed, i);
            }
        }
        slot.ended.store(true, std::memory_order_release);
    }

    std::vector<Slot> m_slots;
    std::vector<QFuture<void>> m_jobs;
    std::atomic<std::size_t> m_firstFailed;
    std::atomic<bool> m_cancelled{false};
};

// The photos drawn in the band of rows [y0, y1]: the page's own, then the
// placed ones meeting those rows (the others draw nothing there), waited for
// in request order. False when a placement failed.
bool bandPhotos(const std::vector<image> &own, const std::vector<Placement> &cells, Placements &placements, int y0,
                int y1, std::vector<const image *> &out)
{
    out.clear();
    for (const image &photo : own)
        out.push_back(&photo);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].cell.haut > y1 || cells[i].cell.bas < y0)
            continue;
        if (!placements.wait(i))
            return false;
        out.push_back(&placements.result(i));
    }
    return !placements.failed();
}

// Lets go of the bitmaps of the photos placed above row `encoded`, so that
// later photos can reuse their memory.
void dropEncodedBitmaps(const std::vector<Placement> &cells, Placements &placements, int encoded)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].cell.bas < encoded && placements.done(i))
            placements.result(i).bitmap = QImage();
}

// Encodes the page from the top while the photos are placed: a band is
// drawn as soon as every photo meeting its rows is placed. Stops at a failed
// placement, whose error the caller reports.
void encodeWhilePlacing(ResultWriter &writer, const TemplateModel &m, const std::vector<Placement> &cells,
                        Placements &placements, bool dropEncoded)
{
    std::vector<const image *> photos;
    while (!writer.finished()) {
        const int y0 = writer.nextRow();
        if (placements.failed() || !bandPhotos(m.images, cells, placements, y0, y0 + writer.nextBandRows(), photos))
            return;
        writer.writeBand(photos);
        if (dropEncoded)
            dropEncodedBitmaps(cells, placements, writer.nextRow());
    }
}

// The placements, on Qt's thread pool, in request order. With a writer, the calling
// thread meanwhile encodes the result page (see encodeWhilePlacing); an
// encoding error is kept in `writerError` (the writer is then dropped) and
// the placements go on, since their errors come first: the first failing
// request in command-line order is thrown. With `dropEncoded`, a photo's
// bitmap is let go as soon as the encoder is past its cell (the caller needs
// the records' bitmaps no more), so that later photos can reuse its memory.
// With `keep`, the records keep their files' bytes (for a project).
std::vector<image> placeAndEncode(const TemplateModel &m, const std::vector<Placement> &photos,
                                  const PrintSettings &print, bool keep, std::unique_ptr<ResultWriter> *writer,
                                  QString *writerError, bool dropEncoded = false)
{
    const std::vector<Placement> &cells = photos;
    Placements placements(m, photos, print, keep);
    if (writer && *writer) {
        try {
            encodeWhilePlacing(**writer, m, cells, placements, dropEncoded);
        } catch (...) {
            *writerError = reasonOf(std::current_exception());
            writer->reset();
        }
    }
    return placements.takeAll();
}

// Why `path` cannot be read as a file (a device, a pipe, a folder, missing...),
// or empty. Asked before a reader opens it: a pipe without a writer would
// keep a plain open waiting for ever, a device would never end.
QString readProblem(const QString &path)
{
    QFile file;
    return openRegularFile(file, path);
}

// What the run's page was opened from.
struct PageSource
{
    bool project = false;
    // The run's print settings: a project's own, under those the command
    // line gave; the command line's for a template.
    PrintSettings print;
    // What a project holds beyond this version's members, kept as it was in
    // the projects the run writes.
    QJsonObject extra;
    // The layers of the page's decor that are texts of --text, sized to
    // their text (decorOver).
    std::vector<std::size_t> fittedTexts;
};

// A project's photos as they were on its page: each that keeps its bytes
// fitted anew into its rectangle (the area that `page`'s photo style leaves
// of it) with its framing and look, side by side on Qt's thread pool; those
// from a package as they are. Throws Error naming the first photo, in the
// project's order, that cannot be fitted.
std::vector<image> refitProjectPhotos(const TemplateModel &page, const std::vector<image> &stored,
                                      const PrintSettings &print)
{
    const auto nameOf = [](const image &photo) {
        return photo.source.isEmpty() ? QCoreApplication::translate("render_job", "Une photo du projet") : photo.source;
    };
    std::vector<Placed> fitted =
        QtConcurrent::blockingMapped<std::vector<Placed>>(stored, [&page, &print, &nameOf](const image &photo) {
            Placed out;
            if (!photo.canBeFramed()) {
                out.photo = photo;
                return out;
            }
            try {
                const PhotoTarget target = photoTarget(page, rectangleOf(photo));
                out.photo = refitPhoto(photo, target, print.resampling, photo.framing);
                warnOfLowResolution(out.photo, target.area, nameOf(photo), print);
            } catch (...) {
                out.error = QStringLiteral("%1 : %2").arg(nameOf(photo), reasonOf(std::current_exception()));
            }
            return out;
        });
    std::vector<image> out;
    out.reserve(fitted.size());
    for (Placed &p : fitted) {
        if (!p.error.isEmpty())
            throw Error(p.error);
        out.push_back(std::move(p.photo));
    }
    return out;
}

// A ZIP archive is opened as a project (its first entry then tells whether
// it is one); anything else as a template, which is text.
bool startsLikeProject(QFile &file)
{
    char head[4] = {};
    return file.read(head, sizeof head) == qint64(sizeof head) && std::memcmp(head, "PK\x03\x04", 4) == 0;
}

// The page that `o.templatePath` gives, as the editor's filling mode opens
// it: a template, or a project's page as it was saved, its photos framed
// as they were. Told apart by their content; a path that is no file to
// read has none, so its name says which message it gets.
std::optional<RenderOutcome> openPage(const RenderOptions &o, TemplateModel &model, PageSource &source)
{
    const QString &path = o.templatePath;
    model.mode = Mode::Fill;
    model.templatefilename = path;
    source.print = o.print;
    {
        QFile file;
        if (const QString problem = openRegularFile(file, path); !problem.isEmpty()) {
            const QString reason = readErrorMessage(path, problem);
            if (path.endsWith(QLatin1String(".mirale"), Qt::CaseInsensitive))
                return RenderOutcome{1, projectOpenFailure(std::make_exception_ptr(Error(reason)))};
            return RenderOutcome{1, badTemplateMessage() + QLatin1Char('\n') + reason};
        }
        source.project = startsLikeProject(file);
    }
    // The decor's pictures of the command line, read once for every page.
    DecorPictures pictures;
    try {
        pictures = readDecorPictures(o.decor);
    } catch (...) {
        return RenderOutcome{1, reasonOf(std::current_exception())};
    }
    // The decor comes before the photos: its margin shapes their areas.
    const auto decorate = [&](Decor stored) {
        model.decor = decorOver(std::move(stored), o.decor, pictures, QSize(model.largeur, model.hauteur),
                                source.print.jpeg.dotsPerInch, &source.fittedTexts);
    };
    if (source.project) {
        try {
            Project project = readProject(path);
            applyTemplate(model, parseTemplate(project.templateText));
            source.print = printOver(project.print, o);
            source.extra = std::move(project.extra);
            decorate(std::move(project.decor));
            model.images = refitProjectPhotos(model, project.images, source.print);
        } catch (...) {
            return RenderOutcome{1, projectOpenFailure(std::current_exception())};
        }
    } else {
        try {
            applyTemplate(model, readTemplateFile(path));
        } catch (const Error &e) {
            return RenderOutcome{1, e.message()};
        }
        decorate({});
    }
    // As the editor's thickness control does when the template is loaded.
    model.epaisseur = std::clamp(model.epaisseur, kMinThickness, kMaxThickness);
    return std::nullopt;
}

std::optional<RenderOutcome> importPackageStep(const RenderOptions &o, TemplateModel &model,
                                               std::unique_ptr<WorkingPlace> &place)
{
    if (o.packageIn.isEmpty())
        return std::nullopt;
    try {
        if (const QString problem = readProblem(o.packageIn); !problem.isEmpty())
            throw Error(readErrorMessage(o.packageIn, problem));
        std::vector<image> photos = importPackage(o.packageIn, privatePlace(place).workingFolder());
        // A package made for another template would paste its photos as
        // unrelated crops of this one.
        if (const std::size_t off = photosOffCells(model, photos).size(); off > 0 && !o.forcePackage)
            throw Error(
                QCoreApplication::translate("render_job",
                                            "Le fichier modifiable « %1 » n'a pas été fait pour ce template : %2. "
                                            "L'option « --force-package » l'importe quand même.")
                    .arg(o.packageIn, offCellsText(off, photos.size())));
        // Over a project's own photos, as the later ones are drawn.
        std::move(photos.begin(), photos.end(), std::back_inserter(model.images));
    } catch (...) {
        return RenderOutcome{1, importFailure(std::current_exception())};
    }
    return std::nullopt;
}

// The result JPEG being written, or why it could not be opened (reported
// only when its turn comes, after the earlier outputs).
struct ResultOutput
{
    std::unique_ptr<ResultWriter> writer;
    QString error;
};

// The result file is opened before the photos are placed, so that its top
// bands are encoded meanwhile; it replaces its target only after every
// earlier output is written. A sheet is written whole at the end instead.
ResultOutput openResult(const RenderOptions &o, const TemplateModel &model)
{
    ResultOutput result;
    if (o.resultJpeg.isEmpty() || o.sheet.wanted())
        return result;
    try {
        result.writer = std::make_unique<ResultWriter>(o.resultJpeg, model, currentPalette(), o.print.jpeg);
    } catch (...) {
        result.error = reasonOf(std::current_exception());
    }
    return result;
}

// The --photo requests, then the --fill photos in the cells left free;
// `emptyCells` is how many of those the filling leaves empty (0 without
// --fill or --fill-from).
std::optional<RenderOutcome> planPlacements(const RenderOptions &o, const TemplateModel &model,
                                            std::vector<Placement> &out, qsizetype &emptyCells)
{
    emptyCells = 0;
    try {
        out = requestPlacements(model, o.photos);
        const QStringList fill = o.fillFrom.isEmpty() ? o.fill : photosIn(o.fillFrom);
        if (!fill.isEmpty() || !o.fillFrom.isEmpty()) {
            const std::vector<CellBounds> cells = freeCells(model, out);
            std::vector<Placement> filled;
            try {
                filled = fillPlacements(cells, fill);
            } catch (const Error &e) {
                throw Error(e.message()
                            + QCoreApplication::translate("render_job",
                                                          " Rien n'est écrit (--cycle commence une nouvelle page)."));
            }
            emptyCells = qsizetype(cells.size() - filled.size());
            std::move(filled.begin(), filled.end(), std::back_inserter(out));
        }
        if (o.sheet.wanted() && !o.resultJpeg.isEmpty())
            sheetLayout(QSize(model.largeur, model.hauteur), o.sheet.at(o.print.jpeg.dotsPerInch),
                        o.print.jpeg.dotsPerInch);
    } catch (...) {
        return RenderOutcome{1, reasonOf(std::current_exception())};
    }
    return std::nullopt;
}

// The files every run reads, for refusing an output that would replace one.
void addReadFiles(RunInputs &inputs, const RenderOptions &o, bool project)
{
    inputs.add(o.templatePath,
               (project ? QCoreApplication::translate("render_job", "le projet « %1 »")
                        : QCoreApplication::translate("render_job", "le template « %1 »"))
                   .arg(o.templatePath));
    inputs.add(o.packageIn, QCoreApplication::translate("render_job", "le fichier modifiable « %1 »").arg(o.packageIn));
    inputs.add(o.batchFile, QCoreApplication::translate("render_job", "le fichier de travaux « %1 »").arg(o.batchFile));
    for (const QString &picture : o.decor.files())
        inputs.add(picture, QCoreApplication::translate("render_job", "l'image de décor « %1 »").arg(picture));
    for (const PhotoRequest &photo : o.photos)
        inputs.add(photo.path, QCoreApplication::translate("render_job", "la photo « %1 »").arg(photo.path));
}

// No output replaces a file the run reads, or a device or a pipe: checked
// before anything is written.
std::optional<RenderOutcome> refuseOutputsOverInputs(const RenderOptions &o, const std::vector<Placement> &placements,
                                                     bool project)
{
    RunInputs inputs;
    addReadFiles(inputs, o, project);
    for (const Placement &p : placements)
        inputs.add(p.path, QCoreApplication::translate("render_job", "la photo « %1 »").arg(p.path));
    try {
        for (const QString *output : {&o.saveTemplate, &o.exportPackage, &o.saveProject, &o.resultJpeg})
            if (!output->isEmpty())
                refuseOutput(inputs, *output);
    } catch (...) {
        return RenderOutcome{1, reasonOf(std::current_exception())};
    }
    return std::nullopt;
}

// A page's output that is one of the run's inputs or one of the page's own
// photos, or no regular file, is refused.
void refusePageOverInputs(const PageBase &base, const QStringList &photos, const QString &output)
{
    refuseNoFileToWrite(output);
    const QString key = fileKey(output);
    QString what = base.inputs.replacedByKey(key);
    for (const QString &photo : photos)
        if (what.isEmpty() && !photo.isEmpty() && fileKey(photo) == key)
            what = QCoreApplication::translate("render_job", "la photo « %1 »").arg(photo);
    if (!what.isEmpty())
        throw Error(outputIsInputMessage(output, what));
}

std::optional<RenderOutcome> placePhotosStep(const RenderOptions &o, const std::vector<Placement> &placements,
                                             TemplateModel &model, ResultOutput &result)
{
    try {
        // Without a package to write, the placed bitmaps are needed only for
        // the result, and each can go once the encoder is past it.
        const bool dropEncoded = o.exportPackage.isEmpty() && result.writer;
        std::optional<BitmapReuse> reuse;
        if (dropEncoded)
            reuse.emplace();
        // A project keeps each photo's bytes, never its bitmap.
        const bool keep = !o.saveProject.isEmpty();
        std::vector<image> placed =
            placeAndEncode(model, placements, o.print, keep, &result.writer, &result.error, dropEncoded);
        std::move(placed.begin(), placed.end(), std::back_inserter(model.images));
    } catch (...) {
        return RenderOutcome{1, reasonOf(std::current_exception())};
    }
    return std::nullopt;
}

std::optional<RenderOutcome> saveTemplateStep(const RenderOptions &o, const TemplateModel &model)
{
    if (o.saveTemplate.isEmpty())
        return std::nullopt;
    try {
        writeTemplateFile(model, o.saveTemplate);
    } catch (...) {
        return RenderOutcome{1, reasonOf(std::current_exception())};
    }
    return std::nullopt;
}

std::optional<RenderOutcome> exportPackageStep(const RenderOptions &o, const TemplateModel &model,
                                               std::unique_ptr<WorkingPlace> &place)
{
    if (o.exportPackage.isEmpty())
        return std::nullopt;
    try {
        const WorkingPlace &work = privatePlace(place);
        exportPackage(model.images, work.workingFolder(), work.archive());
        putInPlace(work.archive(), o.exportPackage);
    } catch (...) {
        return RenderOutcome{1, exportFailure(std::current_exception())};
    }
    return std::nullopt;
}

std::optional<RenderOutcome> saveProjectStep(const RenderOptions &o, const TemplateModel &model,
                                             const QJsonObject &extra)
{
    if (o.saveProject.isEmpty())
        return std::nullopt;
    try {
        writeProject(o.saveProject, model, o.print, extra);
    } catch (...) {
        return RenderOutcome{1, reasonOf(std::current_exception())};
    }
    return std::nullopt;
}

RenderOutcome commitResult(const RenderOptions &o, const TemplateModel &model, ResultOutput &result)
{
    if (o.resultJpeg.isEmpty())
        return {};
    try {
        if (o.sheet.wanted()) {
            writeSheet(model, o.resultJpeg, o.sheet.at(o.print.jpeg.dotsPerInch), o.print.jpeg, currentPalette());
            return {};
        }
        if (!result.writer)
            return {1, result.error};
        result.writer->commit();
    } catch (...) {
        return {1, reasonOf(std::current_exception())};
    }
    return {};
}

// The name a single run's page goes by in its messages: its first output.
QString pageOutputName(const RenderOptions &o)
{
    for (const QString *output : {&o.resultJpeg, &o.saveProject, &o.exportPackage, &o.saveTemplate})
        if (!output->isEmpty())
            return *output;
    return o.templatePath;
}

} // namespace

void tellMissingFonts(const Decor &decor, const Report &report)
{
    for (const QString &warning : missingFontWarnings(decor))
        report(warning + QLatin1Char('\n'));
}

QString emptyCellsNote(const QString &name, qsizetype empty)
{
    if (empty <= 0)
        return {};
    if (empty == 1)
        return QCoreApplication::translate("render_job", "%1 : 1 case reste vide.\n").arg(name);
    return QCoreApplication::translate("render_job", "%1 : %2 cases restent vides.\n").arg(name).arg(empty);
}

std::vector<Placement> requestPlacements(const TemplateModel &m, const std::vector<PhotoRequest> &photos)
{
    std::vector<Placement> out;
    out.reserve(photos.size());
    for (const PhotoRequest &p : photos)
        out.push_back({p.path, findPhotoCell(m, p.x, p.y)});
    return out;
}

std::vector<CellBounds> freeCells(const TemplateModel &m, const std::vector<Placement> &taken)
{
    // The cells that `taken` will fill count as covered, as they will be.
    TemplateModel covered;
    covered.images = m.images;
    for (const Placement &p : taken)
        covered.images.push_back(image({}, {p.cell.gauche, p.cell.haut}, {p.cell.droite, p.cell.bas}));
    std::vector<CellBounds> out;
    for (const CellBounds &cell : pageCells(m))
        if (isEmptyCell(covered, cell))
            out.push_back(cell);
    return out;
}

std::vector<Placement> fillPlacements(const std::vector<CellBounds> &cells, const QStringList &photos)
{
    std::vector<Placement> out;
    qsizetype given = 0;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (photos[i].isEmpty())
            continue;
        ++given;
        if (std::size_t(i) < cells.size())
            out.push_back({photos[i], cells[std::size_t(i)]});
    }
    if (qsizetype(out.size()) < given)
        throw Error(QCoreApplication::translate("render_job", "Trop de photos : %1 photos pour %2 cases libres.")
                        .arg(given)
                        .arg(cells.size()));
    return out;
}

std::vector<image> placePhotos(const std::vector<Placement> &photos, const PrintSettings &print, bool keep)
{
    return placePhotos(TemplateModel(), photos, print, keep);
}

std::vector<image> placePhotos(const TemplateModel &page, const std::vector<Placement> &photos,
                               const PrintSettings &print, bool keep)
{
    return placeAndEncode(page, photos, print, keep, nullptr, nullptr);
}

std::vector<Placed> placeEach(const std::vector<Placement> &photos, const PrintSettings &print, bool keep)
{
    return placeEach(TemplateModel(), photos, print, keep);
}

std::vector<Placed> placeEach(const TemplateModel &page, const std::vector<Placement> &photos,
                              const PrintSettings &print, bool keep)
{
    return QtConcurrent::blockingMapped<std::vector<Placed>>(photos, [&page, &print, keep](const Placement &request) {
        Placed out;
        try {
            out.photo = placeRequest(page, request, print, keep);
        } catch (...) {
            out.error = reasonOf(std::current_exception());
        }
        return out;
    });
}

QStringList photosIn(const QString &folder)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        throw Error(QCoreApplication::translate("render_job", "Impossible de lire le dossier « %1 ».").arg(folder));
    QStringList out;
    const QStringList names = dir.entryList(photoNamePatterns(), QDir::Files | QDir::System, QDir::Name);
    for (const QString &name : names)
        out << dir.filePath(name);
    return out;
}

RenderOutcome runRender(const RenderOptions &options, const Report &report)
{
    TemplateModel model;
    PageSource source;
    if (const std::optional<RenderOutcome> failure = openPage(options, model, source))
        return *failure;
    tellMissingFonts(model.decor, report);
    RenderOptions o = options;
    o.print = source.print;
    // Leftovers of runs killed earlier go first, whatever this run does.
    WorkingPlace::removeStale(QDir::tempPath(), kPlacePrefix);
    std::unique_ptr<WorkingPlace> place;
    if (const std::optional<RenderOutcome> failure = importPackageStep(o, model, place))
        return *failure;
    std::vector<Placement> placements;
    qsizetype emptyCells = 0;
    if (const std::optional<RenderOutcome> failure = planPlacements(o, model, placements, emptyCells))
        return *failure;
    if (const std::optional<RenderOutcome> failure = refuseOutputsOverInputs(o, placements, source.project))
        return *failure;
    ResultOutput result = openResult(o, model);
    if (const std::optional<RenderOutcome> failure = placePhotosStep(o, placements, model, result))
        return *failure;
    if (const std::optional<RenderOutcome> failure = saveTemplateStep(o, model))
        return *failure;
    if (const std::optional<RenderOutcome> failure = exportPackageStep(o, model, place))
        return *failure;
    if (const std::optional<RenderOutcome> failure = saveProjectStep(o, model, source.extra))
        return *failure;
    RenderOutcome outcome = commitResult(o, model, result);
    if (outcome.exitCode == 0 && emptyCells > 0)
        report(emptyCellsNote(pageOutputName(o), emptyCells));
    return outcome;
}

bool preparePages(const RenderOptions &o, PageBase &base, RenderOutcome &failure)
{
    TemplateModel &model = base.model;
    PageSource source;
    std::optional<RenderOutcome> problem = openPage(o, model, source);
    std::unique_ptr<WorkingPlace> place;
    if (!problem) {
        WorkingPlace::removeStale(QDir::tempPath(), kPlacePrefix);
        problem = importPackageStep(o, model, place);
    }
    if (!problem) {
        try {
            if (o.sheet.wanted())
                sheetLayout(QSize(model.largeur, model.hauteur), o.sheet.at(source.print.jpeg.dotsPerInch),
                            source.print.jpeg.dotsPerInch);
            const std::vector<Placement> requests = requestPlacements(model, o.photos);
            base.cells = freeCells(model, requests);
            std::vector<image> placed = placePhotos(model, requests, source.print, !o.projectsDir.isEmpty());
            std::move(placed.begin(), placed.end(), std::back_inserter(model.images));
        } catch (...) {
            problem = RenderOutcome{1, reasonOf(std::current_exception())};
        }
    }
    if (problem) {
        failure = *problem;
        return false;
    }
    base.print = source.print;
    base.sheet = o.sheet.at(source.print.jpeg.dotsPerInch);
    base.palette = currentPalette();
    base.projects = o.projectsDir;
    base.extra = std::move(source.extra);
    base.fittedTexts = std::move(source.fittedTexts);
    addReadFiles(base.inputs, o, source.project);
    for (const QString &photo : o.fill)
        base.inputs.add(photo, QCoreApplication::translate("render_job", "la photo « %1 »").arg(photo));
    return true;
}

void writePage(const PageBase &base, const std::vector<image> &photos, const QString &output,
               const std::map<QString, QString> &values)
{
    QStringList sources;
    for (const image &photo : photos)
        sources << photo.source;
    refusePageOverInputs(base, sources, output);
    TemplateModel page = pageWithValues(base, values);
    page.images.insert(page.images.end(), photos.begin(), photos.end());
    if (base.sheet.wanted())
        writeSheet(page, output, base.sheet, base.print.jpeg, base.palette);
    else
        exportResult(page, output, {}, base.palette, base.print.jpeg);
}

TemplateModel pageWithValues(const PageBase &base, const std::map<QString, QString> &values)
{
    TemplateModel page = base.model;
    if (values.empty())
        return page;
    for (const auto &[word, value] : values)
        page.decor.values[word] = value;
    for (const std::size_t i : base.fittedTexts)
        fitTextBox(std::get<TextLayer>(page.decor.layers.at(i)), page.decor.values, base.print.jpeg.dotsPerInch);
    return page;
}

std::vector<image> renderPage(const PageBase &base, const QStringList &photos, const QString &output,
                              const std::map<QString, QString> &values)
{
    refusePageOverInputs(base, photos, output);
    const std::vector<Placement> placements = fillPlacements(base.cells, photos);
    const bool keep = base.keepsPhotoBytes();
    if (base.sheet.wanted()) {
        std::vector<image> placed = placePhotos(base.model, placements, base.print, keep);
        writePage(base, placed, output, values);
        return placed;
    }
    const TemplateModel page = pageWithValues(base, values);
    std::unique_ptr<ResultWriter> writer = std::make_unique<ResultWriter>(output, page, base.palette, base.print.jpeg);
    QString writerError;
    const BitmapReuse reuse;
    std::vector<image> placed = placeAndEncode(page, placements, base.print, keep, &writer, &writerError, true);
    if (!writer)
        throw Error(writerError);
    writer->commit();
    return placed;
}

void writePageProject(const PageBase &base, const std::vector<image> &photos, const QString &path,
                      const std::map<QString, QString> &values)
{
    TemplateModel page = pageWithValues(base, values);
    page.images.insert(page.images.end(), photos.begin(), photos.end());
    writeProject(path, page, base.print, base.extra);
}

} // namespace mirale
