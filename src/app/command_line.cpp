// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <algorithm>

#include <QCoreApplication>

namespace mirale {

namespace {

// Turns the program's arguments into one LaunchRequest and holds the French help and usage texts.
// The list should pass through withoutQtOptions first, because parseCommandLine reports an unknown
// dash option as a usage error, Qt's included. parseCommandLine then looks for help or version,
// separates options from files, and lets the extension of the single file decide what opens.
// Nothing here touches the disk or prints.
bool isHelp(const QString &a) { return a == QLatin1String("--help") || a == QLatin1String("-h"); }
bool isVersion(const QString &a) { return a == QLatin1String("--version") || a == QLatin1String("-v"); }

} // namespace

// Copies to `kept`, in order, whatever is not a Qt option. Both {"-style", "fusion", "a.tm"} and
// {"--style=fusion", "a.tm"} come out as {"a.tm"}.
QStringList withoutQtOptions(const QStringList &arguments)
{
    // QGuiApplication's and QApplication's own, and X11's; each may be given
    // with one dash or two.
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qmljsdebugger"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("title"),
                                          QStringLiteral("name"),
                                          QStringLiteral("font"),
                                          QStringLiteral("fn"),
                                          QStringLiteral("bg"),
                                          QStringLiteral("background"),
                                          QStringLiteral("fg"),
                                          QStringLiteral("foreground"),
                                          QStringLiteral("btn"),
                                          QStringLiteral("button"),
                                          QStringLiteral("visual"),
                                          QStringLiteral("im"),
                                          QStringLiteral("inputstyle")};
    // These take no value, so the argument after one is looked at on its own: "-reverse a.tm"
    // keeps a.tm.
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                      QStringLiteral("sync"),    QStringLiteral("cmap")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--")) {
            // mid(i) keeps the "--" itself as well as what follows, so parseCommandLine still sees
            // where the options end.
            kept << arguments.mid(i);
            break;
        }
        QString name = a;
        // Two dashes become one, so "--platform" and "-platform" meet the same test below. Only
        // the copy changes: an argument that is kept goes on as typed.
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        if (name.startsWith(QLatin1Char('-'))) {
            const QString bare = name.mid(1).section(QLatin1Char('='), 0, 0);
            if (withValue.contains(bare)) {
                // With "=", the value sits in the same argument, and skipping one more would
                // swallow a file name. When the value is missing at the end of the list, the extra
                // step just ends the loop.
                if (!name.contains(QLatin1Char('=')))
                    ++i; // the value follows
                continue;
            }
            if (flags.contains(bare))
                continue;
        }
        kept << a;
    }
    return kept;
}

LaunchRequest parseCommandLine(const QStringList &arguments)
{
    LaunchRequest request;
    for (const QString &a : arguments) {
        if (isHelp(a))
            return {LaunchRequest::Kind::Help, {}, {}};
        if (isVersion(a))
            return {LaunchRequest::Kind::Version, {}, {}};
    }
    // "--" ends the options: a file whose name starts with a dash follows it.
    QStringList files;
    bool optionsEnded = false;
    for (const QString &a : arguments) {
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return {LaunchRequest::Kind::Usage,
                    {},
                    QCoreApplication::translate("command_line", "Option inconnue : « %1 ».").arg(a)};
        } else {
            files << a;
        }
    }
    if (files.isEmpty())
        return request;
    if (files.size() > 1)
        return {
            LaunchRequest::Kind::Usage, {}, QCoreApplication::translate("command_line", "Un seul fichier à la fois.")};
    const QString &file = files.constFirst();
    if (file.endsWith(QLatin1String(".tm"), Qt::CaseInsensitive))
        return {LaunchRequest::Kind::Template, file, {}};
    if (file.endsWith(QLatin1String(".me"), Qt::CaseInsensitive))
        return {LaunchRequest::Kind::Package, file, {}};
    if (file.endsWith(QLatin1String(".mirale"), Qt::CaseInsensitive))
        return {LaunchRequest::Kind::Project, file, {}};
    return {LaunchRequest::Kind::Usage,
            {},
            QCoreApplication::translate(
                "command_line",
                "« %1 » n'est ni un template (.tm), ni un fichier modifiable (.me), ni un projet (.mirale).")
                .arg(file)};
}

QString usageText()
{
    return QCoreApplication::translate("command_line",
                                       "Usage : mirale [FICHIER.tm | FICHIER.me | FICHIER.mirale]\n"
                                       "        mirale --help | --version\n");
}

QString helpText()
{
    return QCoreApplication::translate(
        "command_line",
        "Usage : mirale [FICHIER.tm | FICHIER.me | FICHIER.mirale]\n"
        "\n"
        "Crée des templates de cadres photo et les remplit de photos.\n"
        "\n"
        "Sans fichier, la fenêtre de départ s'ouvre : créer, éditer ou remplir un template.\n"
        "  FICHIER.tm     ouvre l'éditeur sur ce template (« Editer un template »).\n"
        "  FICHIER.me     demande le template à remplir, puis importe ce fichier\n"
        "                 modifiable (« Insérer des images dans un template »).\n"
        "  FICHIER.mirale ouvre ce projet : la page remplie, ses photos et ses réglages.\n"
        "  -h, --help     affiche cette aide.\n"
        "  -v, --version  affiche la version.\n"
        "\n"
        "Les options de Qt (-platform, -style...) sont acceptées aussi.\n"
        "Pour remplir des templates sans fenêtre : mirale-render --help.\n");
}

} // namespace mirale
