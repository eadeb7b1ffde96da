// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QCoreApplication;

namespace mirale {

// The program's texts are written in French; English is their one
// translation. The language is the system's, chosen as gettext chooses it:
// LANGUAGE (a colon list, its first language that Mirale speaks wins), then
// the first set of LC_ALL, LC_MESSAGES and LANG. A locale Mirale has no
// translation for (German, "C"...) keeps the French.
using EnvironmentLookup = std::function<QByteArray(const char *name)>;
QString chosenLanguage(const EnvironmentLookup &variable); // "fr" or "en"
QString chosenLanguage(); // from this process's environment

// Installs the translation of the chosen language into the application, with
// Qt's own (its dialogs and buttons), and returns the language. Both programs
// call it once their QCoreApplication exists.
QString installTranslations(QCoreApplication &app);

} // namespace mirale
