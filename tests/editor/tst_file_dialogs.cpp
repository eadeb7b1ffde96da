// SPDX-License-Identifier: MIT
// Where the file dialogs open and what they propose: each kind of file its
// own folder, kept between runs in the settings, a folder gone since falling
// back; the result and the packages named after the template; and the
// question before a result whose photos print below the minimum resolution.
#include "background.h"
#include "editor/background_work.h"
#include "editor/decor_commands.h"
#include "editor/editor_window.h"
#include "editor/package_commands.h"
#include "editor/photo_commands.h"
#include "editor/project_commands.h"
#include "editor/template_commands.h"
#include "io/dialog_folders.h"
#include "io/working_place.h"
#include "page_builder.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace mirale;

namespace {

// One run of the program as the commands see it: its prompts, remembering
// the folders in the settings file `storeFile`, read anew.
struct Run
{
    explicit Run(const QString &storeFile) : store(storeFile, QSettings::IniFormat)
    {
        prompts.rememberFoldersIn(&store);
    }
    ScriptedPrompts prompts;
    QSettings store;
    QUndoStack history;
    BackgroundWork work{prompts};
    commands::PlaceHolder place;
};

// A page of two cells, its template in `folder`.
TemplateModel page(const QString &templateFile)
{
    return PageBuilder(400, 200).mode(Mode::Fill).vertical(200).file(templateFile);
}

// Opens the dialog of `kind` through a command that asks for it, answered
// `answer` (empty: cancelled), and waits for the command to end. `saving`
// picks the command that writes that kind, when there are two.
FileDialogSpec ask(Run &run, TemplateModel &model, FileKind kind, const QString &answer, bool saving = false)
{
    run.prompts.fileAnswers.enqueue(answer);
    const qsizetype before = run.prompts.dialogs.size();
    std::optional<bool> ended;
    switch (kind) {
    case FileKind::Templates:
        ended = saving ? commands::saveTemplateAs(model, run.prompts, run.store)
                       : commands::openTemplate(model, run.prompts, run.store) != commands::Opening::Failed;
        break;
    case FileKind::Photos:
        ended = outcomeOf([&](auto then) {
            commands::placePhotoAt(model, run.prompts, run.history, run.work, 300, 100, Resampling::Plain, {}, then);
        });
        break;
    case FileKind::Results:
        ended = outcomeOf([&](auto then) { commands::saveResultImage(model, run.prompts, run.work, {}, then); });
        break;
    case FileKind::Packages:
        ended = outcomeOf([&](auto then) {
            if (saving)
                commands::exportPackage(model, run.prompts, run.work, run.place, then);
            else
                commands::importPackage(model, run.prompts, run.history, run.work, run.place, {}, {}, then);
        });
        break;
    case FileKind::Projects:
        ended = outcomeOf([&](auto then) {
            commands::openProject(run.prompts, run.work, {},
                                  [then](const std::optional<commands::OpenedProject> &) { then(true); });
        });
        break;
    case FileKind::DecorPictures:
        ended =
            outcomeOf([&](auto then) { commands::addOverlayImage(model, run.prompts, run.history, run.work, then); });
        break;
    case FileKind::None:
        break;
    }
    if (!ended)
        qWarning("the command asking for a file of kind %d did not end", int(kind));
    if (run.prompts.dialogs.size() != before + 1) {
        qWarning("no file dialog for kind %d", int(kind));
        return {};
    }
    return run.prompts.dialogs.last();
}

const QList<std::pair<FileKind, QString>> kKinds = {
    {FileKind::Templates, QStringLiteral("templates")}, {FileKind::Photos, QStringLiteral("photos")},
    {FileKind::Results, QStringLiteral("results")},     {FileKind::Packages, QStringLiteral("packages")},
    {FileKind::Projects, QStringLiteral("projects")},   {FileKind::DecorPictures, QStringLiteral("decor")},
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool makeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void eachKindKeepsItsOwnFolder_data();
    void eachKindKeepsItsOwnFolder();
    void aNewWindowOpensWhereTheLastOneChose();
    void aFolderGoneFallsBack_data();
    void aFolderGoneFallsBack();
    void namesProposedAfterTheTemplate_data();
    void namesProposedAfterTheTemplate();
    void lowResolutionAskedFirst_data();
    void lowResolutionAskedFirst();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString at(const QString &name) const { return m_root->filePath(name); }
    QString folder(const QString &name) const
    {
        QDir().mkpath(at(name));
        return at(name);
    }
};

void TestFileDialogs::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The user's own folders stay out of it: Pictures and Documents are
    // looked for here, and the packages' working places made here.
    qputenv("HOME", m_root->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", at(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", at(QStringLiteral("data")).toLocal8Bit());
}

void TestFileDialogs::eachKindKeepsItsOwnFolder_data()
{
    QTest::addColumn<int>("kind");
    for (const auto &[kind, name] : kKinds)
        QTest::newRow(qPrintable(name)) << int(kind);
}

// A folder chosen for one kind, in one run: the next run (its settings read
// anew) opens that kind's dialogs there, opening and saving alike, and every
// other kind's where it would have opened anyway.
void TestFileDialogs::eachKindKeepsItsOwnFolder()
{
    QFETCH(int, kind);
    const auto chosenKind = FileKind(kind);
    const QString templates = folder(QStringLiteral("template"));
    TemplateModel model = page(templates + QStringLiteral("/mariage.tm"));
    const QString settings = at(QStringLiteral("mirale.conf"));
    const QString chosen = folder(QStringLiteral("chosen"));
    {
        Run first(settings);
        const FileDialogSpec shown = ask(first, model, chosenKind, chosen + QStringLiteral("/file"), true);
        if (chosenKind != FileKind::Projects) // a project is opened with no template
            QCOMPARE(shown.folder, templates); // nothing remembered yet: the template's folder
        model.templatefilename = templates + QStringLiteral("/mariage.tm"); // a template saved stays where it was
    }
    Run next(settings);
    for (const auto &[other, name] : kKinds) {
        const FileDialogSpec shown = ask(next, model, other, {});
        QVERIFY2(!shown.name.isEmpty(), qPrintable(name));
        if (other == chosenKind)
            QCOMPARE(shown.folder, chosen);
        else if (other != FileKind::Projects) // a project is opened with no template
            QCOMPARE(shown.folder, templates);
        else
            QVERIFY2(shown.folder != chosen, qPrintable(shown.folder));
    }
    if (chosenKind == FileKind::Packages || chosenKind == FileKind::Templates) {
        // Opening and saving share the kind's folder.
        model.images = {image(PageBuilder::flat(8, 6), {0, 0}, {199, 199})};
        QCOMPARE(ask(next, model, chosenKind, {}, true).folder, chosen);
    }
}

// The editor keeps the folders in its settings: a window opened on the same
// settings (as the next run does) opens where the last one chose, the
// template's folder until then.
void TestFileDialogs::aNewWindowOpensWhereTheLastOneChose()
{
    const QString settings = at(QStringLiteral("mirale.conf"));
    const QString templates = folder(QStringLiteral("template"));
    const QString results = folder(QStringLiteral("results"));
    {
        TemplateModel model = page(templates + QStringLiteral("/mariage.tm"));
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(std::make_unique<QSettings>(settings, QSettings::IniFormat));
        prompts.fileAnswers.enqueue(results + QStringLiteral("/mariage.jpg"));
        control<QPushButton>(form, "Button3")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Enregistré !")});
        QCOMPARE(prompts.dialogs.size(), 1);
        QCOMPARE(prompts.dialogs[0].folder, templates);
    }
    TemplateModel model = page(templates + QStringLiteral("/voyage.tm"));
    ScriptedPrompts prompts;
    EditorWindow form(model, prompts);
    form.setPrintStore(std::make_unique<QSettings>(settings, QSettings::IniFormat));
    control<QPushButton>(form, "Button3")->click(); // cancelled
    QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
    QCOMPARE(prompts.dialogs.size(), 1);
    QCOMPARE(prompts.dialogs[0].folder, results);
    QCOMPARE(prompts.dialogs[0].initialName, QStringLiteral("voyage.jpg"));
}

void TestFileDialogs::aFolderGoneFallsBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("rememberedIsAFile"); // else a folder removed since
    QTest::addColumn<bool>("templateFolderThere");
    QTest::addColumn<QString>("standardFolder"); // made under the home folder, or none
    QTest::addColumn<QString>("expected"); // "template", "standard" or "home"
    const int results = int(FileKind::Results), packages = int(FileKind::Packages);
    QTest::newRow("results: folder removed, the template's") << results << false << true << QString() << "template";
    QTest::newRow("packages: a file now, the template's") << packages << true << true << QString() << "template";
    QTest::newRow("results: both gone, Pictures") << results << false << false << "Pictures"
                                                  << "standard";
    QTest::newRow("packages: both gone, Documents") << packages << false << false << "Documents"
                                                    << "standard";
    QTest::newRow("packages: Pictures are not for them") << packages << false << false << "Pictures"
                                                         << "home";
    QTest::newRow("results: no Pictures, the home folder") << results << true << false << QString() << "home";
}

void TestFileDialogs::aFolderGoneFallsBack()
{
    QFETCH(int, kind);
    QFETCH(bool, rememberedIsAFile);
    QFETCH(bool, templateFolderThere);
    QFETCH(QString, standardFolder);
    QFETCH(QString, expected);
    const QString settings = at(QStringLiteral("mirale.conf"));
    const QString remembered = folder(QStringLiteral("remembered"));
    {
        QSettings store(settings, QSettings::IniFormat);
        storeDialogFolder(store, FileKind(kind), remembered);
    }
    QVERIFY(QDir(remembered).removeRecursively());
    if (rememberedIsAFile)
        QVERIFY(makeFile(remembered, "not a folder"));
    const QString templates = templateFolderThere ? folder(QStringLiteral("template")) : at(QStringLiteral("gone"));
    if (!standardFolder.isEmpty())
        folder(standardFolder);
    TemplateModel model = page(templates + QStringLiteral("/mariage.tm"));
    Run run(settings);

    const FileDialogSpec shown = ask(run, model, FileKind(kind), {});

    const QString want = expected == QLatin1String("template") ? templates
        : expected == QLatin1String("standard")                ? at(standardFolder)
                                                               : m_root->path();
    QCOMPARE(shown.folder, want);
}

void TestFileDialogs::namesProposedAfterTheTemplate_data()
{
    QTest::addColumn<QString>("templateName"); // in the template's folder; empty: not saved yet
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("package");
    QTest::newRow("not saved yet") << QString() << "resultat.jpg"
                                   << "export.me";
    QTest::newRow("mariage.tm") << "mariage.tm"
                                << "mariage.jpg"
                                << "mariage.me";
    QTest::newRow("dots in the name") << "mariage.v2.tm"
                                      << "mariage.v2.jpg"
                                      << "mariage.v2.me";
    QTest::newRow("no suffix") << "mariage"
                               << "mariage.jpg"
                               << "mariage.me";
    QTest::newRow("spaces and accents") << "Mariage de Léa.tm"
                                        << "Mariage de Léa.jpg"
                                        << "Mariage de Léa.me";
}

// The result and both package dialogs propose the template's name, in its
// folder, the packages alone shown; the name stays the template's after
// another was chosen, while the folder chosen since is the kind's.
void TestFileDialogs::namesProposedAfterTheTemplate()
{
    QFETCH(QString, templateName);
    QFETCH(QString, result);
    QFETCH(QString, package);
    const QString templates = folder(QStringLiteral("template"));
    TemplateModel model = page(templateName.isEmpty() ? QString() : templates + QLatin1Char('/') + templateName);
    model.images = {image(PageBuilder::flat(400, 400), {0, 0}, {199, 199})}; // fine in print: nothing asked
    Run run(at(QStringLiteral("mirale.conf")));
    const QString packageFilter = QStringLiteral("Fichier modifiable Mirale|*.me");

    const FileDialogSpec saved = ask(run, model, FileKind::Results, {});
    const FileDialogSpec exported = ask(run, model, FileKind::Packages, {}, true);
    const FileDialogSpec imported = ask(run, model, FileKind::Packages, {});
    QCOMPARE(saved.name, QStringLiteral("SavePictureDialog1"));
    QCOMPARE(saved.initialName, result);
    QCOMPARE(exported.name, QStringLiteral("SaveDialog2"));
    QCOMPARE(exported.initialName, package);
    QCOMPARE(exported.filter, packageFilter);
    QCOMPARE(imported.name, QStringLiteral("OpenDialog2"));
    QCOMPARE(imported.initialName, package);
    QCOMPARE(imported.filter, packageFilter);
    if (!templateName.isEmpty())
        for (const FileDialogSpec &spec : {saved, exported, imported})
            QCOMPARE(spec.folder, templates);

    const QString elsewhere = folder(QStringLiteral("elsewhere"));
    QVERIFY(makeFile(elsewhere + QStringLiteral("/autre.me"), "PK")); // any file: the import fails, the folder counts
    ask(run, model, FileKind::Results, elsewhere + QStringLiteral("/autre.jpg"));
    ask(run, model, FileKind::Packages, elsewhere + QStringLiteral("/autre.me"));
    QVERIFY(QFile::exists(elsewhere + QStringLiteral("/autre.jpg")));
    const FileDialogSpec savedAgain = ask(run, model, FileKind::Results, {});
    const FileDialogSpec importedAgain = ask(run, model, FileKind::Packages, {});
    QCOMPARE(savedAgain.initialName, result);
    QCOMPARE(importedAgain.initialName, package);
    QCOMPARE(savedAgain.folder, elsewhere);
    QCOMPARE(importedAgain.folder, elsewhere);
}

void TestFileDialogs::lowResolutionAskedFirst_data()
{
    // Three photos in cells of 200 x 200 template pixels, printed at 300 dpi:
    // a bitmap of 100 pixels prints at 150 dpi, one of 99 at 148.
    QTest::addColumn<QList<int>>("sides");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: none
    const QString one = QStringLiteral("1 photo sera imprimée sous 150 dpi. Enregistrer quand même ?");
    const QString two = QStringLiteral("2 photos seront imprimées sous 150 dpi. Enregistrer quand même ?");
    QTest::newRow("none below (one just at the minimum)") << QList<int>{400, 100, 200} << 150 << false << QString();
    QTest::newRow("one below, saved") << QList<int>{99, 200, 400} << 150 << true << one;
    QTest::newRow("one below, not saved") << QList<int>{99, 200, 400} << 150 << false << one;
    QTest::newRow("two below, saved") << QList<int>{99, 200, 20} << 150 << true << two;
    QTest::newRow("two below, not saved") << QList<int>{99, 200, 20} << 150 << false << two;
    QTest::newRow("the minimum chosen in the settings")
        << QList<int>{200, 199, 150} << 300 << true
        << QStringLiteral("2 photos seront imprimées sous 300 dpi. Enregistrer quand même ?");
}

// Asked once the file is chosen, before anything is written: "Non" writes
// nothing and leaves the earlier file as it was.
void TestFileDialogs::lowResolutionAskedFirst()
{
    QFETCH(QList<int>, sides);
    QFETCH(int, minimum);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    PageBuilder builder = PageBuilder(600, 200).mode(Mode::Fill).vertical(200).vertical(400);
    for (int i = 0; i < 3; ++i)
        builder.photo({200 * i, 0}, {200 * i + 199, 199}, PageBuilder::flat(sides[i], sides[i]));
    const TemplateModel model = builder;
    PrintSettings print;
    print.minimumDotsPerInch = minimum;
    const QString path = at(QStringLiteral("page.jpg"));
    QVERIFY(makeFile(path, "the earlier file"));
    ScriptedPrompts prompts;
    BackgroundWork work(prompts);
    prompts.fileAnswers.enqueue(path);
    prompts.confirmAnswers.enqueue(yes);

    const std::optional<bool> written =
        outcomeOf([&](auto then) { commands::saveResultImage(model, prompts, work, print, then); });

    QVERIFY2(written.has_value(), "the save did not end");
    const bool asked = !question.isEmpty();
    QCOMPARE(*written, !asked || yes);
    QStringList shown;
    if (asked)
        shown << question;
    if (*written)
        shown << QStringLiteral("Enregistré !");
    QCOMPARE(prompts.texts(), shown);
    if (asked)
        QCOMPARE(prompts.shown.first().kind, QStringLiteral("confirm"));
    if (*written)
        QCOMPARE(QImageReader(path).size(), QSize(600, 200));
    else
        QCOMPARE(contents(path), QByteArray("the earlier file"));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
