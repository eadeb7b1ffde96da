// SPDX-License-Identifier: MIT
// The language both programs speak: chosen from the locale as gettext
// chooses it, English where the user's language is English, French (the
// source) for French and for every language without a translation; and the
// English itself, read back from mirale-render and from the windows.
#include "app/launcher_window.h"
#include "app/page_size_dialog.h"
#include "editor/editor_window.h"
#include "io/language.h"
#include "model/template_model.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTranslator>

using namespace mirale;

using Variables = QMap<QByteArray, QByteArray>;
Q_DECLARE_METATYPE(Variables)

namespace {

QString languageFor(const Variables &set)
{
    return chosenLanguage([&](const char *name) { return set.value(name); });
}

struct Run
{
    int code;
    QString out;
    QString err;
};

// mirale-render with its language from `language` alone, nothing else of
// the test's own (LANGUAGE=fr, C.UTF-8) left to choose it.
Run render(const QByteArray &language, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(language));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("MIRALE_BUILD_DIR") + QStringLiteral("/mirale-render"), args);
    if (!p.waitForFinished(30000))
        qFatal("mirale-render %s did not end within 30 s", qPrintable(args.join(QLatin1Char(' '))));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localeRule_data()
    {
        QTest::addColumn<Variables>("set");
        QTest::addColumn<QString>("language");
        QTest::newRow("nothing set") << Variables{} << "fr";
        QTest::newRow("LANGUAGE en_GB:fr") << Variables{{"LANGUAGE", "en_GB:fr"}} << "en";
        QTest::newRow("LANGUAGE fr:en") << Variables{{"LANGUAGE", "fr:en"}} << "fr";
        QTest::newRow("LANGUAGE de:en_US, first spoken wins") << Variables{{"LANGUAGE", "de:en_US"}} << "en";
        QTest::newRow("LANGUAGE over LC_ALL") << Variables{{"LANGUAGE", "en"}, {"LC_ALL", "fr_FR.UTF-8"}} << "en";
        QTest::newRow("LANGUAGE de alone: the locale")
            << Variables{{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}} << "en";
        QTest::newRow("LANGUAGE de alone") << Variables{{"LANGUAGE", "de"}} << "fr";
        QTest::newRow("LANG de, no translation") << Variables{{"LANG", "de_DE.UTF-8"}} << "fr";
        QTest::newRow("LANG fr_CA") << Variables{{"LANG", "fr_CA.UTF-8"}} << "fr";
        QTest::newRow("LC_MESSAGES en_US")
            << Variables{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "fr_FR.UTF-8"}} << "en";
        QTest::newRow("LC_ALL over LC_MESSAGES") << Variables{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "en_US"}} << "fr";
        QTest::newRow("LC_ALL C") << Variables{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}} << "fr";
        QTest::newRow("LANG C.UTF-8") << Variables{{"LANG", "C.UTF-8"}} << "fr";
        QTest::newRow("modifier and codeset") << Variables{{"LANG", "en_IE.ISO-8859-15@euro"}} << "en";
        QTest::newRow("empty LANGUAGE entries") << Variables{{"LANGUAGE", "::en"}} << "en";
    }

    void localeRule()
    {
        QFETCH(Variables, set);
        QFETCH(QString, language);
        QCOMPARE(languageFor(set), language);
    }

    // The usage, the command line's faults and a file's error, in English;
    // the same run in French stays French.
    void renderSpeaksTheLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("help") << QByteArray("en_US.UTF-8") << QStringList{QStringLiteral("--help")} << 0
                              << "Usage: mirale-render TEMPLATE.tm";
        QTest::newRow("unknown option") << QByteArray("en_GB.UTF-8") << QStringList{QStringLiteral("--bogus")} << 2
                                        << "mirale-render: unknown option: “--bogus”\nTry “mirale-render --help”.\n";
        QTest::newRow("missing template")
            << QByteArray("en_US.UTF-8") << QStringList{QStringLiteral("/nonexistent/page.tm")} << 1
            << "Error! Wrong file!\nCannot read the file “/nonexistent/page.tm”: no such file or folder.";
        QTest::newRow("French still French")
            << QByteArray("fr_FR.UTF-8") << QStringList{QStringLiteral("--bogus")} << 2
            << "mirale-render : option inconnue : « --bogus »\nEssayez « mirale-render --help ».\n";
        QTest::newRow("German falls back to French")
            << QByteArray("de_DE.UTF-8") << QStringList{QStringLiteral("--bogus")} << 2
            << "mirale-render : option inconnue : « --bogus »";
    }

    void renderSpeaksTheLocale()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, said);
        const Run run = render(locale, args);
        QCOMPARE(run.code, code);
        const QString &shown = code == 0 ? run.out : run.err;
        QVERIFY2(shown.contains(said), qPrintable(shown));
    }

    // The windows read English from the translation built into the program.
    void windowsInEnglish()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/i18n/mirale_en")));
        QVERIFY(QCoreApplication::installTranslator(&english));
        TemplateModel model;
        ScriptedPrompts prompts;
        EditorWindow editor(model, prompts);
        PageSizeDialog sizeDialog(model, editor);
        LauncherWindow launcher(model, editor, sizeDialog);
        const std::pair<const QWidget *, const char *> expected[][2] = {
            {{&launcher, "Button1"}, {nullptr, "Create a Template"}},
            {{&launcher, "openProjectButton"}, {nullptr, "Open a Project"}},
            {{&editor, "undoButton"}, {nullptr, "Undo"}},
            {{&editor, "Button3"}, {nullptr, "Save the Finished Image"}},
            {{&editor, "Button1"}, {nullptr, "Save the Template"}},
            {{&editor, "RadioGroup1Item0"}, {nullptr, "Add a vertical line"}},
            {{&editor, "decorAddTextButton"}, {nullptr, "Add a Text"}},
            {{&sizeDialog, "Button2"}, {nullptr, "Cancel"}},
        };
        for (const auto &row : expected)
            QCOMPARE(captionOf(*control(*row[0].first, row[0].second)), QString::fromUtf8(row[1].second));
        const auto *colours = control<QComboBox>(editor, "ColorBox1");
        QCOMPARE(colours->itemText(colours->count() - 1), QStringLiteral("Other Color…"));
        // Each format's landscape twin is named from the format, in English too.
        const auto *formats = control<QComboBox>(sizeDialog, "PresetBox");
        QStringList shown;
        for (int i = 0; i < formats->count(); ++i)
            shown << formats->itemText(i);
        for (const char *name : {"A4 landscape", "10 × 15 cm landscape", "Photo strip 5 × 15 cm landscape"})
            QVERIFY2(shown.contains(QString::fromUtf8(name)), qPrintable(shown.join(QLatin1String(", "))));
        QVERIFY2(shown.filter(QStringLiteral("paysage")).isEmpty(), qPrintable(shown.join(QLatin1String(", "))));
        QCoreApplication::removeTranslator(&english);
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
