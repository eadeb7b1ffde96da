// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace mirale {

// What `mirale` was started with, once Qt's own options are taken out.
struct LaunchRequest
{
    enum class Kind {
        Launcher, // no file: the launcher alone
        Template, // FILE.tm: the editor on that template ("Editer")
        Package, // FILE.me: the template to fill is asked, then the package imported
        Project, // FILE.mirale: the editor on that project ("Insérer des images")
        Help, // --help: helpText() on the standard output
        Version, // --version
        Usage, // anything else: `problem` and usageText() on the error output
    };
    Kind kind = Kind::Launcher;
    QString path; // the file given, as given
    QString problem; // for Usage, in French
};

LaunchRequest parseCommandLine(const QStringList &arguments);

// The arguments without the options Qt takes for itself (-platform NAME,
// -style NAME, -reverse...), so that the command line is understood before
// any window, and a usage message needs no display.
QStringList withoutQtOptions(const QStringList &arguments);

QString helpText();
QString usageText();

} // namespace mirale
