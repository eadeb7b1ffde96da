// SPDX-License-Identifier: MIT
#include "io/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mirale {

namespace {

const QString kSource = QStringLiteral("fr");

// "en_GB.UTF-8@euro" -> "en"; "C", "POSIX" and "" have no language.
QString languageOf(const QByteArray &locale)
{
    QString name = QString::fromLatin1(locale).section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name = name.section(QLatin1Char('_'), 0, 0).toLower();
    return name == QLatin1String("c") || name == QLatin1String("posix") ? QString() : name;
}

bool spoken(const QString &language) { return language == kSource || language == QLatin1String("en"); }

} // namespace

QString chosenLanguage(const EnvironmentLookup &variable)
{
    for (const QByteArray &entry : variable("LANGUAGE").split(':')) {
        QString language = languageOf(entry);
        if (spoken(language))
            return language;
    }
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray locale = variable(name);
        if (locale.isEmpty())
            continue;
        const QString language = languageOf(locale);
        return spoken(language) ? language : kSource;
    }
    return kSource;
}

QString chosenLanguage()
{
    return chosenLanguage([](const char *name) { return qgetenv(name); });
}

QString installTranslations(QCoreApplication &app)
{
    QString language = chosenLanguage();
    // Qt's own words (the file dialogs, the message boxes' buttons) from its
    // Debian translations, in French too.
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Ours are built into the program (see src/CMakeLists.txt).
    if (language != kSource) {
        auto *own = new QTranslator(&app);
        if (own->load(QStringLiteral(":/i18n/mirale_") + language))
            QCoreApplication::installTranslator(own);
    }
    return language;
}

} // namespace mirale
