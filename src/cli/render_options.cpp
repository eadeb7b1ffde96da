// SPDX-License-Identifier: MIT
#include "cli/render_options.h"

#include "io/file_identity.h"
#include "model/limits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <limits>
#include <optional>
#include <set>

namespace mirale {

namespace {

// Turns the program's arguments into a CommandLine: options for a render, a help or version
// request, or a French usage error. parseCommandLine walks the arguments once, with readOption
// splitting off a name and its value and applyOption storing them in cl.options. Checks that
// depend on several options wait for takeTemplate, which runs after the loop so that the order of
// the options does not matter. The helpers share one convention: they return false after filling
// cl.error, and the request keeps its initial UsageError until takeTemplate has passed its last
// check.
constexpr int kMaxCopies = 1000;

QString quoted(const QString &s) { return QCoreApplication::translate("render_options", "« %1 »").arg(s); }

// A file name holding a control character would show as something else in
// every message, and one with a NUL byte would reach the system cut short.
bool nameAccepted(const QString &option, const QString &name, CommandLine &cl)
{
    if (!hasControlCharacter(name))
        return true;
    cl.error = option.isEmpty()
        ? QCoreApplication::translate("render_options", "le nom du template %1 contient un caractère de contrôle")
              .arg(quoted(printableName(name)))
        : QCoreApplication::translate("render_options",
                                      "le nom de fichier %1 (option %2) contient un caractère de contrôle")
              .arg(quoted(printableName(name)), quoted(option));
    return false;
}

// Stores a single-valued option; giving it twice is an error rather than a
// silent choice of one of the two files.
bool setOnce(QString &slot, const QString &option, const QString &value, CommandLine &cl)
{
    if (!slot.isEmpty()) {
        cl.error =
            QCoreApplication::translate("render_options", "l'option %1 est donnée deux fois").arg(quoted(option));
        return false;
    }
    if (value.isEmpty()) {
        cl.error =
            QCoreApplication::translate("render_options", "l'option %1 attend un nom de fichier").arg(quoted(option));
        return false;
    }
    if (!nameAccepted(option, value, cl))
        return false;
    slot = value;
    return true;
}

// Two outputs naming one file would leave only the last one written.
bool outputsDistinct(const RenderOptions &o, CommandLine &cl)
{
    const std::pair<const char *, const QString *> outputs[] = {{"--save-template", &o.saveTemplate},
                                                                {"--export-package", &o.exportPackage},
                                                                {"--save-project", &o.saveProject},
                                                                {"-o", &o.resultJpeg}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
            const QString &a = *outputs[i].second;
            const QString &b = *outputs[j].second;
            if (a.isEmpty() || b.isEmpty() || fileKey(a) != fileKey(b))
                continue;
            cl.error =
                QCoreApplication::translate("render_options", "les options %1 et %2 désignent le même fichier %3")
                    .arg(quoted(QLatin1String(outputs[i].first)), quoted(QLatin1String(outputs[j].first)), quoted(b));
            return false;
        }
    }
    return true;
}

// --help and --version answer at once, whatever else is given.
std::optional<CommandLine::Request> informationRequest(const QString &arg)
{
    // parseCommandLine asks this before readOption, which does not know these names and would
    // report them as unknown options.
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
        return CommandLine::Request::Help;
    if (arg == QLatin1String("--version"))
        return CommandLine::Request::Version;
    return std::nullopt;
}

// One option as readOption split it: `name` has no "=" part, and `value` is empty for a flag.
struct OptionValue
{
    QString name;
    // Can also be empty for an option that takes a value, as in --quality=, so the code that
    // applies the option has to check the text itself.
    QString value;
};

// Options that take no value.
bool isFlag(const QString &name)
{
    return name == QLatin1String("--smooth") || name == QLatin1String("--cycle") || name == QLatin1String("--cut-marks")
        || name == QLatin1String("--force-package");
}

// Whether args[i] can be an option's value: an option in its place means the
// value was forgotten; a file name starting with "-" can still be given as
// --opt=VALUE or as ./-name.
bool isValue(const QStringList &args, qsizetype i)
{
    // The bound is tested first, so callers may pass i + 1 at the end of the list. With a separate
    // argument, --quality -5 is a missing value, while --quality=-5 gets as far as the range
    // check. A lone "-" counts as a value.
    return i < args.size() && (!args[i].startsWith(QLatin1Char('-')) || args[i] == QLatin1String("-"));
}

// The option at args[i] and its value, after "=" or as the next argument
// (then `i` moves past it). False, with cl.error, for an unknown option or
// a missing value. --fill takes every following argument up to the next
// option, each one a value of its own in `extra`.
bool readOption(const QStringList &args, qsizetype &i, OptionValue &out, QStringList &extra, CommandLine &cl)
{
    const QString &arg = args[i];
    QString name = arg;
    QString value;
    bool hasValue = false;
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    if (arg.startsWith(QLatin1String("--")) && eq > 0) {
        name = arg.left(eq);
        value = arg.mid(eq + 1);
        hasValue = true;
    }
    static const QStringList withValue = {QStringLiteral("--package"),
                                          QStringLiteral("--photo"),
                                          QStringLiteral("--save-template"),
                                          QStringLiteral("--export-package"),
                                          QStringLiteral("-o"),
                                          QStringLiteral("--quality"),
                                          QStringLiteral("--subsampling"),
                                          QStringLiteral("--dpi"),
                                          QStringLiteral("--min-dpi"),
                                          QStringLiteral("--fill"),
                                          QStringLiteral("--fill-from"),
                                          QStringLiteral("--batch"),
                                          QStringLiteral("--watch"),
                                          QStringLiteral("--out-dir"),
                                          QStringLiteral("--sheet"),
                                          QStringLiteral("--copies"),
                                          QStringLiteral("--save-project"),
                                          QStringLiteral("--projects")};
    if (isFlag(name)) {
        if (hasValue) {
            cl.error =
                QCoreApplication::translate("render_options", "l'option %1 ne prend pas de valeur").arg(quoted(name));
            return false;
        }
        out = {name, {}};
        return true;
    }
    if (!withValue.contains(name) && !isDecorOption(name) && name != QLatin1String("--gap")) {
        cl.error =
            QCoreApplication::translate("render_options", "option inconnue : %1").arg(quoted(printableName(arg)));
        return false;
    }
    if (!hasValue) {
        if (!isValue(args, i + 1)) {
            cl.error = name == QLatin1String("--fill")
                ? QCoreApplication::translate("render_options", "l'option %1 attend au moins une photo")
                      .arg(quoted(name))
                : QCoreApplication::translate("render_options", "l'option %1 attend une valeur").arg(quoted(name));
            return false;
        }
        value = args[++i];
        if (name == QLatin1String("--fill"))
            while (isValue(args, i + 1))
                extra << args[++i];
    }
    out = {name, value};
    return true;
}

// A whole number in plain decimal; anything beyond int's range is taken as
// the largest or smallest int, which every range check refuses.
std::optional<int> wholeNumber(const QString &text)
{
    // The form is checked before converting so that a failed conversion can only mean an overflow,
    // not a malformed text.
    static const QRegularExpression form(QStringLiteral("^[-+]?[0-9]+$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        return value;
    // 99999999999 becomes the largest int, so the user gets the message about the allowed range
    // instead of one saying that the text is not a number.
    return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

// --quality and --dpi: a whole number within the setting's range.
bool setNumber(int &slot, const OptionValue &option, QString (*problem)(int), CommandLine &cl)
{
    const std::optional<int> value = wholeNumber(option.value);
    if (!value) {
        cl.error = QCoreApplication::translate("render_options", "l'option %1 attend un nombre entier, reçu %2")
                       .arg(quoted(option.name), quoted(option.value));
        return false;
    }
    cl.error = problem(*value);
    if (!cl.error.isEmpty())
        return false;
    slot = *value;
    return true;
}

// The print options; false, with cl.error, for a value malformed or out of
// range. Only called for those options.
bool applyPrintOption(const OptionValue &option, CommandLine &cl)
{
    PrintSettings &print = cl.options.print;
    PrintOptionsGiven &given = cl.options.printGiven;
    if (option.name == QLatin1String("--smooth")) {
        print.resampling = Resampling::Smooth;
        given.smooth = true;
        return true;
    }
    if (option.name == QLatin1String("--quality"))
        return given.quality = setNumber(print.jpeg.quality, option, qualityProblem, cl);
    if (option.name == QLatin1String("--dpi"))
        return given.dotsPerInch = setNumber(print.jpeg.dotsPerInch, option, dotsPerInchProblem, cl);
    if (option.name == QLatin1String("--min-dpi"))
        return given.minimumDotsPerInch = setNumber(print.minimumDotsPerInch, option, dotsPerInchProblem, cl);
    if (option.value == QLatin1String("420") || option.value == QLatin1String("444")) {
        given.subsampling = true;
        print.jpeg.subsampling =
            option.value == QLatin1String("444") ? ChromaSubsampling::Yuv444 : ChromaSubsampling::Yuv420;
        return true;
    }
    cl.error = QCoreApplication::translate("render_options", "l'option %1 attend 420 ou 444, reçu %2")
                   .arg(quoted(option.name), quoted(option.value));
    return false;
}

QString copiesProblem(int copies)
{
    if (copies < 1 || copies > kMaxCopies)
        return QCoreApplication::translate("render_options", "Le nombre de copies doit être compris entre 1 et %1.")
            .arg(kMaxCopies);
    return {};
}

// --sheet, --copies, --gap, --cut-marks and --cycle; false, with cl.error, for a
// malformed value.
bool applySheetOption(const OptionValue &option, CommandLine &cl)
{
    RenderOptions &o = cl.options;
    if (option.name == QLatin1String("--cycle")) {
        o.cycle = true;
        return true;
    }
    if (option.name == QLatin1String("--cut-marks")) {
        o.sheet.cutMarks = true;
        return true;
    }
    if (option.name == QLatin1String("--copies"))
        return setNumber(o.sheet.copies, option, copiesProblem, cl);
    cl.error = option.name == QLatin1String("--gap") ? readSheetGap(option.value, o.sheet)
                                                     : readSheetSize(option.value, o.sheet);
    return cl.error.isEmpty();
}

// Where an option naming one file or folder keeps it.
QString &fileSlot(RenderOptions &o, const QString &name)
{
    const std::pair<const char *, QString RenderOptions::*> slots[] = {
        {"--package", &RenderOptions::packageIn},
        {"--save-template", &RenderOptions::saveTemplate},
        {"--export-package", &RenderOptions::exportPackage},
        {"--save-project", &RenderOptions::saveProject},
        {"--projects", &RenderOptions::projectsDir},
        {"--fill-from", &RenderOptions::fillFrom},
        {"--batch", &RenderOptions::batchFile},
        {"--watch", &RenderOptions::watchDir},
        {"--out-dir", &RenderOptions::outDir}};
    for (const auto &[option, slot] : slots)
        if (name == QLatin1String(option))
            return o.*slot;
    return o.resultJpeg;
}

// Puts one option's value into the options. False, with cl.error, for a
// malformed photo or print value, or an option other than --photo given twice.
bool applyOption(const OptionValue &option, CommandLine &cl, std::set<QString> &given)
{
    const QString &name = option.name;
    const QString &value = option.value;
    RenderOptions &o = cl.options;
    static const QStringList printOptions = {QStringLiteral("--smooth"), QStringLiteral("--quality"),
                                             QStringLiteral("--subsampling"), QStringLiteral("--dpi"),
                                             QStringLiteral("--min-dpi")};
    static const QStringList sheetOptions = {QStringLiteral("--sheet"), QStringLiteral("--copies"),
                                             QStringLiteral("--gap"), QStringLiteral("--cut-marks"),
                                             QStringLiteral("--cycle")};
    if (printOptions.contains(name) || sheetOptions.contains(name)) {
        if (!given.insert(name).second) {
            cl.error =
                QCoreApplication::translate("render_options", "l'option %1 est donnée deux fois").arg(quoted(name));
            return false;
        }
        return printOptions.contains(name) ? applyPrintOption(option, cl) : applySheetOption(option, cl);
    }
    if (isDecorOption(name)) {
        cl.error = applyDecorOption(name, value, o.decor);
        return cl.error.isEmpty();
    }
    if (name == QLatin1String("--force-package")) {
        if (o.forcePackage) {
            cl.error =
                QCoreApplication::translate("render_options", "l'option %1 est donnée deux fois").arg(quoted(name));
            return false;
        }
        o.forcePackage = true;
        return true;
    }
    if (name == QLatin1String("--fill")) {
        if (!nameAccepted(name, value, cl))
            return false;
        o.fill << value;
        return true;
    }
    if (name == QLatin1String("--photo")) {
        PhotoRequest photo;
        if (!parsePhotoRequest(value, photo)) {
            cl.error = QCoreApplication::translate(
                           "render_options", "photo incorrecte : %1 (attendu : --photo X,Y=PHOTO.jpg, X et Y entiers)")
                           .arg(quoted(value));
            return false;
        }
        if (!nameAccepted(name, photo.path, cl))
            return false;
        o.photos.push_back(photo);
        return true;
    }
    return setOnce(fileSlot(o, name), name, value, cl);
}

// The first option of `names` that was given, or empty.
QString firstGiven(const RenderOptions &o, std::initializer_list<const char *> names)
{
    const std::pair<const char *, bool> given[] = {{"--fill", !o.fill.isEmpty()},
                                                   {"--fill-from", !o.fillFrom.isEmpty()},
                                                   {"--cycle", o.cycle},
                                                   {"--batch", !o.batchFile.isEmpty()},
                                                   {"--watch", !o.watchDir.isEmpty()},
                                                   {"--out-dir", !o.outDir.isEmpty()},
                                                   {"-o", !o.resultJpeg.isEmpty()},
                                                   {"--save-template", !o.saveTemplate.isEmpty()},
                                                   {"--export-package", !o.exportPackage.isEmpty()},
                                                   {"--save-project", !o.saveProject.isEmpty()},
                                                   {"--projects", !o.projectsDir.isEmpty()}};
    for (const char *name : names)
        for (const auto &[option, isGiven] : given)
            if (isGiven && std::strcmp(option, name) == 0)
                return QLatin1String(name);
    return {};
}

// The pages written into the watched folder would come back as photos.
bool foldersDistinct(const RenderOptions &o, CommandLine &cl)
{
    const QFileInfo watched(o.watchDir);
    if (o.watchDir.isEmpty() || o.outDir.isEmpty() || !watched.exists()
        || watched.canonicalFilePath() != QFileInfo(o.outDir).canonicalFilePath())
        return true;
    cl.error = QCoreApplication::translate("render_options",
                                           "les options « --watch » et « --out-dir » désignent le même dossier");
    return false;
}

// --copies, --gap and --cut-marks are about a sheet, measured at the
// resolution the command line gives (a project's own is checked again when
// the page is made).
bool sheetGiven(const RenderOptions &o, CommandLine &cl)
{
    if (o.sheet.wanted()) {
        cl.error = sheetProblem(o.sheet, o.print.jpeg.dotsPerInch);
        return cl.error.isEmpty();
    }
    if (o.sheet.copies == 1 && !o.sheet.cutMarks && o.sheet.gapText.isEmpty())
        return true;
    const QString option = o.sheet.cutMarks ? QStringLiteral("--cut-marks")
        : o.sheet.gapText.isEmpty()         ? QStringLiteral("--copies")
                                            : QStringLiteral("--gap");
    cl.error =
        QCoreApplication::translate("render_options", "l'option %1 demande l'option « --sheet »").arg(quoted(option));
    return false;
}

// The options of several pages in one run go together only in these ways:
// --batch, --watch or --cycle write their pages into files of their own, so
// the one-page outputs make no sense with them.
bool modesAgree(const RenderOptions &o, CommandLine &cl)
{
    const auto refuse = [&cl](const QString &a, const QString &b) {
        cl.error = QCoreApplication::translate("render_options", "les options %1 et %2 ne vont pas ensemble")
                       .arg(quoted(a), quoted(b));
        return false;
    };
    const auto need = [&cl](const QString &a, const QString &b) {
        cl.error =
            QCoreApplication::translate("render_options", "l'option %1 demande l'option %2").arg(quoted(a), quoted(b));
        return false;
    };
    const QString pages = firstGiven(o, {"--batch", "--watch", "--cycle"});
    if (const QString other = firstGiven(o, {"--watch", "--cycle"});
        pages == QLatin1String("--batch") && !other.isEmpty())
        return refuse(pages, other);
    if (pages == QLatin1String("--watch") && o.cycle)
        return refuse(pages, QStringLiteral("--cycle"));
    if (!o.fill.isEmpty() && !o.fillFrom.isEmpty())
        return refuse(QStringLiteral("--fill"), QStringLiteral("--fill-from"));
    const QString fill = firstGiven(o, {"--fill", "--fill-from"});
    if (!fill.isEmpty() && (pages == QLatin1String("--batch") || pages == QLatin1String("--watch")))
        return refuse(pages, fill);
    if (o.cycle && fill.isEmpty())
        return need(QStringLiteral("--cycle"), QStringLiteral("--fill"));
    if (!pages.isEmpty()) {
        if (pages != QLatin1String("--batch") && o.outDir.isEmpty())
            return need(pages, QStringLiteral("--out-dir"));
        if (const QString single = firstGiven(o, {"-o", "--save-template", "--export-package", "--save-project"});
            !single.isEmpty())
            return refuse(pages, single);
    }
    if (!o.projectsDir.isEmpty() && pages.isEmpty()) {
        cl.error = QCoreApplication::translate(
            "render_options", "l'option « --projects » demande l'option « --watch », « --cycle » ou « --batch »");
        return false;
    }
    if (o.forcePackage && o.packageIn.isEmpty())
        return need(QStringLiteral("--force-package"), QStringLiteral("--package"));
    if (!o.outDir.isEmpty() && (pages.isEmpty() || pages == QLatin1String("--batch"))) {
        cl.error = QCoreApplication::translate("render_options",
                                               "l'option « --out-dir » demande l'option « --watch » ou « --cycle »");
        return false;
    }
    return true;
}

// Once every option is read: exactly one template, distinct outputs; the
// request is then a render.
void takeTemplate(const QStringList &positional, CommandLine &cl)
{
    if (positional.isEmpty()) {
        cl.error = QCoreApplication::translate("render_options", "fichier template manquant");
        return;
    }
    if (positional.size() > 1) {
        cl.error = QCoreApplication::translate("render_options", "un seul fichier template est attendu, reçu aussi %1")
                       .arg(quoted(printableName(positional[1])));
        return;
    }
    if (!nameAccepted({}, positional.first(), cl))
        return;
    cl.options.templatePath = positional.first();
    if (!outputsDistinct(cl.options, cl) || !foldersDistinct(cl.options, cl) || !modesAgree(cl.options, cl)
        || !sheetGiven(cl.options, cl))
        return;
    cl.request = CommandLine::Request::Render;
}

} // namespace

PrintSettings printOver(const PrintSettings &stored, const RenderOptions &o)
{
    PrintSettings out = stored;
    const PrintOptionsGiven &given = o.printGiven;
    if (given.smooth)
        out.resampling = o.print.resampling;
    if (given.quality)
        out.jpeg.quality = o.print.jpeg.quality;
    if (given.subsampling)
        out.jpeg.subsampling = o.print.jpeg.subsampling;
    if (given.dotsPerInch)
        out.jpeg.dotsPerInch = o.print.jpeg.dotsPerInch;
    if (given.minimumDotsPerInch)
        out.minimumDotsPerInch = o.print.minimumDotsPerInch;
    return out;
}

// `out` is written only on success. The path is everything after the "=" that follows Y, so it may
// itself contain "=" or commas: 10,-4=a=b.jpg gives x = 10, y = -4 and the path a=b.jpg.
bool parsePhotoRequest(const QString &text, PhotoRequest &out)
{
    // Plain decimal positions: a sign is allowed, blanks and other bases are not.
    static const QRegularExpression form(QStringLiteral("^(-?[0-9]+),(-?[0-9]+)=(.+)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // The form admits any number of digits, so the conversions can still overflow. Here that
    // refuses the request, unlike wholeNumber, because no range check follows that would catch a
    // clamped position.
    bool okX = false;
    bool okY = false;
    const int x = m.captured(1).toInt(&okX, 10);
    const int y = m.captured(2).toInt(&okY, 10);
    if (!okX || !okY)
        return false;
    out = {x, y, m.captured(3)};
    return true;
}

CommandLine parseRenderCommandLine(const QStringList &args)
{
    CommandLine cl;
    QStringList positional;
    std::set<QString> printOptionsGiven;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (const std::optional<CommandLine::Request> request = informationRequest(arg)) {
            cl.request = *request;
            return cl;
        }
        OptionValue option;
        QStringList morePhotos;
        if (!readOption(args, i, option, morePhotos, cl) || !applyOption(option, cl, printOptionsGiven))
            return cl;
        for (const QString &photo : std::as_const(morePhotos))
            if (!nameAccepted(option.name, photo, cl))
                return cl;
        cl.options.fill << morePhotos;
    }
    takeTemplate(positional, cl);
    return cl;
}

QString usageText()
{
    return QCoreApplication::translate(
        "render_options",
        "Usage : mirale-render TEMPLATE.tm [--package IN.me [--force-package]]\n"
        "                      [--photo X,Y=PHOTO.jpg]...\n"
        "                      [--fill PHOTO.jpg... | --fill-from DOSSIER]\n"
        "                      [--save-template OUT.tm] [--export-package OUT.me]\n"
        "                      [--save-project OUT.mirale] [-o OUT.jpg]\n"
        "                      [--smooth] [--quality N] [--subsampling 420|444] [--dpi N]\n"
        "                      [--min-dpi N]\n"
        "                      [--sheet TAILLE [--copies N] [--gap ESPACE] [--cut-marks]]\n"
        "                      [--background COULEUR|IMAGE] [--overlay IMAGE.png]...\n"
        "                      [--text X,Y,TAILLE=TEXTE]... [--set MOT=VALEUR]...\n"
        "                      [--photo-margin N] [--border N,COULEUR] [--radius N]\n"
        "       mirale-render TEMPLATE.tm --fill... --cycle --out-dir DOSSIER [options]\n"
        "       mirale-render TEMPLATE.tm --batch TRAVAUX.csv [options]\n"
        "       mirale-render TEMPLATE.tm --watch DOSSIER --out-dir DOSSIER [options]\n"
        "       mirale-render PROJET.mirale [-o OUT.jpg] [options]\n"
        "\n"
        "Remplit un template Mirale avec des photos et enregistre le résultat, sans fenêtre.\n"
        "Partout où un template est attendu, un projet Mirale (reconnu par son contenu)\n"
        "donne sa page telle qu'elle a été enregistrée : le template, chaque photo avec son\n"
        "cadrage et ses réglages d'impression, sauf ceux donnés sur la ligne de commande.\n"
        "Photos : JPEG, HEIC et HEIF, AVIF, PNG, WebP et TIFF, reconnues par leur contenu\n"
        "(--fill-from et --watch prennent les noms en .jpg, .jpeg, .heic...).\n"
        "Les étapes suivent toujours cet ordre, quel que soit celui des options :\n"
        "  TEMPLATE.tm                ouvre le template (ou le projet) ;\n"
        "  --package IN.me            importe un fichier modifiable ; refusé s'il a été fait\n"
        "                             pour un autre template (photos hors des cases), sauf avec :\n"
        "  --force-package            l'importe quand même ;\n"
        "  --photo X,Y=PHOTO.jpg      place la photo dans la case autour de la position\n"
        "                             (X, Y) du template, en pixels du template ;\n"
        "                             option répétable, photos placées dans l'ordre donné ;\n"
        "  --fill PHOTO.jpg...        place les photos, dans l'ordre donné, dans les cases\n"
        "                             encore vides, dans l'ordre de lecture (de haut en bas,\n"
        "                             puis de gauche à droite), après celles de --photo ;\n"
        "                             prend tous les arguments jusqu'à l'option suivante ;\n"
        "                             les cases en trop restent telles quelles, et leur\n"
        "                             nombre est signalé ;\n"
        "  --fill-from DOSSIER        de même avec les photos du dossier, triées par nom ;\n"
        "  --save-template OUT.tm     enregistre le template sous ce nom ;\n"
        "  --export-package OUT.me    exporte un fichier modifiable ;\n"
        "  --save-project OUT.mirale  enregistre la page en projet : le template, chaque\n"
        "                             photo telle que lue et son cadrage, les réglages\n"
        "                             d'impression, pour la rouvrir telle quelle ;\n"
        "  -o OUT.jpg                 enregistre l'image résultante (JPEG).\n"
        "Plus de photos que de cases vides est une erreur, sauf avec :\n"
        "  --cycle                    commence une nouvelle page à chaque fois que les cases\n"
        "                             sont pleines ; les pages vont dans --out-dir.\n"
        "Plusieurs pages en une fois (le template, --package et --photo valent pour chacune) :\n"
        "  --batch TRAVAUX.csv        une page par ligne du fichier CSV (UTF-8, une ligne\n"
        "                             d'en-tête) : l'image à écrire, puis les photos dans\n"
        "                             l'ordre de lecture des cases ; un champ vide laisse sa\n"
        "                             case telle quelle ; les cases restées vides sont\n"
        "                             signalées ; chemins relatifs au dossier du\n"
        "                             fichier ; une ligne en erreur n'arrête pas les autres ;\n"
        "                             une colonne dont l'en-tête est {mot} donne la valeur de\n"
        "                             {mot} dans les textes pour sa ligne (vide : celle de\n"
        "                             --set ou du projet) ;\n"
        "  --watch DOSSIER            attend les nouvelles photos du dossier (chacune une fois\n"
        "                             entièrement écrite) et écrit une page dès que ses cases\n"
        "                             sont toutes remplies ; les photos utilisées vont dans\n"
        "                             DOSSIER/done, les illisibles dans DOSSIER/refused ; au\n"
        "                             redémarrage, les photos restées dans le dossier passent\n"
        "                             en premier ; Ctrl+C arrête après la page en cours ;\n"
        "  --out-dir DOSSIER          dossier des pages de --watch et --cycle, numérotées\n"
        "                             page-0001.jpg, page-0002.jpg... à la suite des pages\n"
        "                             déjà présentes ;\n"
        "  --projects DOSSIER         enregistre aussi chaque page en projet dans ce dossier,\n"
        "                             pour la recadrer et l'imprimer à nouveau plus tard :\n"
        "                             page-0001.mirale pour page-0001.jpg..., ou avec --batch\n"
        "                             le nom de l'image suivi de .mirale ; un projet qui ne\n"
        "                             peut être écrit est signalé, sa page reste écrite.\n"
        "Planche (pour chaque image écrite) :\n"
        "  --sheet TAILLE             écrit la page sur une planche de cette taille : LxH en\n"
        "                             pixels, ou suivi de son unité (10x15cm, 4x6in,\n"
        "                             100x150mm, 8.5x11in ou 8,5x11in), ou un format (A4, A5,\n"
        "                             A3, 13x18cm, A4 paysage...), mesuré à la résolution\n"
        "                             d'impression (--dpi, ou celle du projet) ;\n"
        "  --copies N                 nombre de copies de la page sur la planche [1], côte à\n"
        "                             côte, centrées ;\n"
        "  --gap ESPACE               espace laissé entre deux copies pour la coupe, en mm,\n"
        "                             cm, in ou px (3mm ; un nombre seul est en pixels) [0] ;\n"
        "  --cut-marks                trace de fines marques de coupe dans les marges, au\n"
        "                             bord de chaque copie.\n"
        "Décor de la page (chaque option remplace ce qu'un projet en garde) :\n"
        "  --background COULEUR|IMAGE fond de la page, sous les photos et les traits : une\n"
        "                             couleur, ou une image (JPEG, PNG, HEIC...) qui couvre\n"
        "                             la page [blanc] ;\n"
        "  --overlay IMAGE.png        image posée sur toute la page, par-dessus les photos et\n"
        "                             les traits, sa transparence laissant voir dessous ;\n"
        "                             option répétable, images posées dans l'ordre donné ;\n"
        "  --text X,Y,TAILLE=TEXTE    texte de TAILLE points à l'impression, centré sur la\n"
        "                             position (X, Y) du template, en pixels du template ;\n"
        "                             {date}, {heure} et chaque {mot} y sont remplacés ;\n"
        "                             option répétable ; --overlay et --text, dans l'ordre\n"
        "                             donné, remplacent les calques d'un projet ;\n"
        "  --set MOT=VALEUR           valeur de {mot} dans les textes ; option répétable ;\n"
        "  --photo-margin N           marge de N pixels entre les traits d'une case et sa\n"
        "                             photo, où le fond se voit [0] ;\n"
        "  --border N,COULEUR         bordure de N pixels autour de chaque photo [0] ;\n"
        "  --radius N                 coins des photos arrondis, de N pixels de rayon [0].\n"
        "  COULEUR : un nom de la liste (clRed, clWhite, clBtnFace...), #RRGGBB ou $00BBGGRR.\n"
        "  Les polices absentes de la machine sont remplacées, et signalées sur la sortie\n"
        "  d'erreur.\n"
        "Réglages d'impression (ceux par défaut sont entre crochets) :\n"
        "  --smooth                   lissage des photos (qualité d'impression) plutôt que\n"
        "                             le pixel le plus proche ;\n"
        "  --quality N                qualité JPEG, de 1 à 100 [90] ;\n"
        "  --subsampling 420|444      sous-échantillonnage des couleurs : 420 pour les photos,\n"
        "                             444 pour les traits fins colorés [420] ;\n"
        "  --dpi N                    résolution d'impression inscrite dans le fichier, de 1\n"
        "                             à 65535 points par pouce [300] ;\n"
        "  --min-dpi N                résolution en dessous de laquelle une photo est signalée\n"
        "                             sur la sortie d'erreur (« Résolution faible »), sans\n"
        "                             changer le code de retour [150].\n"
        "Autres options :\n"
        "  -h, --help                 affiche cette aide ;\n"
        "  --version                  affiche la version.\n"
        "Les fichiers de sortie doivent être distincts, et aucune sortie ne peut être un\n"
        "fichier lu (template, projet, fichier modifiable, photo, fichier de travaux,\n"
        "image du décor).\n"
        "\n"
        "Code de retour : 0 en cas de succès, 1 si un fichier ne peut être lu ou écrit\n"
        "(rien n'est écrit après la première erreur ; avec --batch, les autres lignes sont\n"
        "quand même rendues), 2 si la ligne de commande est incorrecte.\n");
}

} // namespace mirale
