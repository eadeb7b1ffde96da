// SPDX-License-Identifier: MIT
#include "background.h"
#include "editor/editor_window.h"
#include "editor/photo_commands.h"
#include "io/package.h"
#include "io/working_place.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <tuple>
#include <utility>

using namespace mirale;

namespace {

// Scripted answers, plus a look at the window each time a file dialog opens.
class WatchingPrompts final : public Prompts
{
public:
    ScriptedPrompts script;
    std::function<void()> onDialog;
    void message(const QString &t) override { script.message(t); }
    void error(const QString &t) override { script.error(t); }
    bool confirm(const QString &t) override { return script.confirm(t); }
    SaveChoice askSaveChanges(const QString &t) override { return script.askSaveChanges(t); }
    bool confirmClose(const QString &t) override { return script.confirmClose(t); }
    RecoveryChoice askRecovery(const QString &t) override { return script.askRecovery(t); }
    QStringList fileDialog(const FileDialogSpec &s, FileDialogMode mode) override
    {
        if (onDialog)
            onDialog();
        return script.fileDialog(s, mode);
    }
    std::unique_ptr<ProgressReport> progress(const QString &label, std::function<void()> cancel) override
    {
        return script.progress(label, std::move(cancel));
    }
    std::optional<PrintSettings> askPrintSettings(const PrintSettings &current) override
    {
        return script.askPrintSettings(current);
    }
    std::optional<int> askNumber(const QString &title, const QString &label, int value, int minimum,
                                 int maximum) override
    {
        return script.askNumber(title, label, value, minimum, maximum);
    }
    std::optional<EqualSplit> askEqualSplit() override { return script.askEqualSplit(); }
    std::optional<std::pair<int, int>> askTwoNumbers(const QString &title, const QString &firstLabel, int first,
                                                     const QString &secondLabel, int second, int minimum,
                                                     int maximum) override
    {
        return script.askTwoNumbers(title, firstLabel, first, secondLabel, second, minimum, maximum);
    }
    std::optional<int> askChoice(const QString &text, const QStringList &choices) override
    {
        return script.askChoice(text, choices);
    }
    bool askPrint(QPrinter &printer, bool &fitToPaper) override { return script.askPrint(printer, fitToPaper); }
    std::optional<QColor> askColour(const QColor &initial, const QString &title) override
    {
        return script.askColour(initial, title);
    }
};

// The seed sets both the hue and the place of one marked pixel, so seeds 1 and 2 give hues 40 and
// 80 with marks at (1, 1) and (2, 2). Keep it between 0 and 19, or the mark falls outside the 30 x
// 20 image; seeds nine apart share a hue and differ only by the mark.
image photo(int seed, QPoint tl, QPoint br)
{
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(seed * 40 % 360, 200, 200));
    img.setPixel(seed, seed, qRgb(1, 2, 3));
    return {img, tl, br};
}

} // namespace

class TestPackageFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void exportCancelledLeavesArchiveAndSaysNothing();
    void exportThenImportRestoresPhotos();
    void exportCopyToUnwritablePlaceIsAnError();
    void importFailureChangesNothing_data();
    void importFailureChangesNothing();
    void importCancelledDoesNothing();
    void twoEditorsKeepTheirOwnPackages();
    void linksInThePlaceAreNotFollowed();
    void placeGoesWithTheEditor();
    void unknownHomeIsRefused();
    void packageHoldsOnlyTheVisiblePhotos();
    void packageOfAnotherTemplateAsks_data();
    void packageOfAnotherTemplateAsks();

private:
    // One folder for the whole run: files written by one test are still there for the next, hence
    // the different file names.
    QTemporaryDir m_tmp;
    // The window works on this model and on m_prompts, so both are declared before m_form: members
    // are destroyed in reverse order and the window goes first.
    TemplateModel m_model;
    WatchingPrompts m_prompts;
    // Empty until initTestCase, because the window must not be built before the standard paths are
    // in test mode.
    std::unique_ptr<EditorWindow> m_form;
};

void TestPackageFlow::initTestCase()
{
    // Keep the working folder away from the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    m_form = std::make_unique<EditorWindow>(m_model, m_prompts);
}

void TestPackageFlow::init()
{
    m_prompts.script.clear();
    m_prompts.script.fileAnswers.clear();
    m_prompts.script.confirmAnswers.clear();
    m_prompts.onDialog = nullptr;
    m_model.mode = Mode::Fill;
    m_model.largeur = 800;
    m_model.hauteur = 300;
    m_model.lignesVerticales = {400}; // two cells, one photo in each
    m_model.images.clear();
    m_model.images.push_back(photo(1, {0, 0}, {400, 300}));
    m_model.images.push_back(photo(2, {400, 0}, {800, 300}));
    for (QPushButton *b : {control<QPushButton>(*m_form, "Button3"), control<QPushButton>(*m_form, "Button4"),
                           control<QPushButton>(*m_form, "Button5")})
        b->setEnabled(true);
}

void TestPackageFlow::exportCancelledLeavesArchiveAndSaysNothing()
{
    bool disabledMeanwhile = false;
    m_prompts.onDialog = [&] {
        disabledMeanwhile = !control<QPushButton>(*m_form, "Button4")->isEnabled()
            && !control<QPushButton>(*m_form, "Button5")->isEnabled();
    };
    control<QPushButton>(*m_form, "Button4")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);

    QVERIFY(m_prompts.script.shown.isEmpty());
    QCOMPARE(m_prompts.script.dialogs.size(), 1);
    const FileDialogSpec &spec = m_prompts.script.dialogs[0];
    QCOMPARE(spec.name, QStringLiteral("SaveDialog2"));
    QCOMPARE(spec.filter, QStringLiteral("Fichier modifiable Mirale|*.me"));
    QCOMPARE(spec.defaultSuffix, QStringLiteral("me"));
    QCOMPARE(spec.initialName, QStringLiteral("export.me")); // the template has no name
    QVERIFY(spec.resetName);
    QVERIFY(disabledMeanwhile);
    QVERIFY(control<QPushButton>(*m_form, "Button4")->isEnabled()
            && control<QPushButton>(*m_form, "Button5")->isEnabled());
    QVERIFY(QFile::exists(m_form->workingPlace().archive()));
    QVERIFY(QFile::exists(m_form->workingPlace().workingFolder() + QStringLiteral("/images/1.bmp")));
}

void TestPackageFlow::exportThenImportRestoresPhotos()
{
    const QString dest = m_tmp.filePath(QStringLiteral("filled.me"));
    m_prompts.script.fileAnswers.enqueue(dest);
    control<QPushButton>(*m_form, "Button4")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);
    QCOMPARE(m_prompts.script.texts(), QStringList{QStringLiteral("Exporté !")});
    QVERIFY(QFile::exists(dest));

    const std::vector<image> before = m_model.images;
    m_model.images.clear();
    m_prompts.script.clear();
    m_prompts.script.fileAnswers.enqueue(dest);
    bool disabledMeanwhile = false;
    m_prompts.onDialog = [&] {
        disabledMeanwhile = !control<QPushButton>(*m_form, "Button3")->isEnabled()
            && !control<QPushButton>(*m_form, "Button4")->isEnabled();
    };
    const int repaints = m_form->repaintCount();
    control<QPushButton>(*m_form, "Button5")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);

    QCOMPARE(m_prompts.script.texts(), QStringList{QStringLiteral("Importé !")});
    const FileDialogSpec &spec = m_prompts.script.dialogs[0];
    QCOMPARE(spec.name, QStringLiteral("OpenDialog2"));
    QCOMPARE(spec.filter, QStringLiteral("Fichier modifiable Mirale|*.me"));
    QCOMPARE(spec.defaultSuffix, QStringLiteral(".me"));
    QCOMPARE(spec.initialName, QStringLiteral("export.me"));
    QVERIFY(disabledMeanwhile);
    QVERIFY(m_form->repaintCount() > repaints);
    QCOMPARE(m_model.images.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        QCOMPARE(m_model.images[i].hautGauche, before[i].hautGauche);
        QCOMPARE(m_model.images[i].basdroit, before[i].basdroit);
        QCOMPARE(m_model.images[i].bitmap, before[i].bitmap);
    }
}

void TestPackageFlow::exportCopyToUnwritablePlaceIsAnError()
{
    m_prompts.script.fileAnswers.enqueue(m_tmp.filePath(QStringLiteral("no/such/folder/x.me")));
    control<QPushButton>(*m_form, "Button4")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);
    QCOMPARE(m_prompts.script.shown.size(), 1);
    QCOMPARE(m_prompts.script.shown[0].kind, QStringLiteral("error"));
    QVERIFY2(m_prompts.script.shown[0].text.startsWith(QStringLiteral("Erreur à l'export !\n")),
             qPrintable(m_prompts.script.shown[0].text));
    QVERIFY(m_prompts.script.shown[0].text.size() > QStringLiteral("Erreur à l'export !\n").size());
    QVERIFY(control<QPushButton>(*m_form, "Button4")->isEnabled()
            && control<QPushButton>(*m_form, "Button5")->isEnabled());
}

void TestPackageFlow::importFailureChangesNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not a ZIP file") << QByteArray("hello");
    // Empty contents stand for no file at all: the test then writes nothing at the path.
    QTest::newRow("missing file") << QByteArray();
}

void TestPackageFlow::importFailureChangesNothing()
{
    QFETCH(QByteArray, contents);
    const QString path = m_tmp.filePath(QStringLiteral("bad.me"));
    QFile::remove(path);
    if (!contents.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    control<QPushButton>(*m_form, "Button5")->setEnabled(false); // the import leaves it as it was
    m_prompts.script.fileAnswers.enqueue(path);
    const int repaints = m_form->repaintCount();
    m_form->importPackage();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);

    QCOMPARE(m_prompts.script.shown.size(), 1);
    QCOMPARE(m_prompts.script.shown[0].kind, QStringLiteral("error"));
    QVERIFY(m_prompts.script.shown[0].text.startsWith(QStringLiteral("Erreur à l'import !\n")));
    QCOMPARE(m_model.images.size(), std::size_t(2));
    QCOMPARE(m_model.images[1].hautGauche, QPoint(400, 0));
    QCOMPARE(m_form->repaintCount(), repaints);
    QVERIFY(control<QPushButton>(*m_form, "Button3")->isEnabled()
            && control<QPushButton>(*m_form, "Button4")->isEnabled());
    QVERIFY(!control<QPushButton>(*m_form, "Button5")->isEnabled());
}

void TestPackageFlow::importCancelledDoesNothing()
{
    control<QPushButton>(*m_form, "Button5")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);
    QVERIFY(m_prompts.script.shown.isEmpty());
    QCOMPARE(m_model.images.size(), std::size_t(2));
    QVERIFY(control<QPushButton>(*m_form, "Button3")->isEnabled()
            && control<QPushButton>(*m_form, "Button4")->isEnabled());
}

// Editor A exports and, while its save dialog is open, editor B (sharing the
// data folder) exports other photos: A still writes its own.
void TestPackageFlow::twoEditorsKeepTheirOwnPackages()
{
    TemplateModel otherModel = m_model;
    otherModel.images = {photo(5, {0, 0}, {800, 150}), photo(6, {0, 150}, {800, 300}), photo(7, {0, 0}, {10, 10})};
    WatchingPrompts otherPrompts;
    EditorWindow other(otherModel, otherPrompts);
    const QString mine = m_tmp.filePath(QStringLiteral("mine.me"));
    const QString theirs = m_tmp.filePath(QStringLiteral("theirs.me"));
    otherPrompts.script.fileAnswers.enqueue(theirs);
    bool otherExported = false;
    m_prompts.onDialog = [&] {
        if (!std::exchange(otherExported, true))
            control<QPushButton>(other, "Button4")->click();
    };
    m_prompts.script.fileAnswers.enqueue(mine);
    control<QPushButton>(*m_form, "Button4")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking() && !other.isWorking(), kWorkTimeout);
    QCOMPARE(m_prompts.script.texts(), QStringList{QStringLiteral("Exporté !")});
    QCOMPARE(otherPrompts.script.texts(), QStringList{QStringLiteral("Exporté !")});
    QVERIFY(m_form->workingPlace().path() != other.workingPlace().path());

    // Each imports the other's file meanwhile, then its own. The other's
    // photos lie across this page's two cells: asked, and taken.
    m_prompts.script.confirmAnswers.enqueue(true);
    const std::vector<image> before = m_model.images;
    for (const auto &[form, prompts, file] :
         {std::tuple{m_form.get(), &m_prompts, theirs}, std::tuple{&other, &otherPrompts, mine}}) {
        prompts->script.fileAnswers.enqueue(file);
        control<QPushButton>(*form, "Button5")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form->isWorking(), kWorkTimeout);
    }
    QCOMPARE(m_model.images.size(), std::size_t(3));
    QCOMPARE(otherModel.images.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        QCOMPARE(otherModel.images[i].hautGauche, before[i].hautGauche);
        QCOMPARE(otherModel.images[i].bitmap, before[i].bitmap);
    }
    QCOMPARE(m_model.images[2].hautGauche, QPoint(0, 0));
    QCOMPARE(m_model.images[2].basdroit, QPoint(10, 10));
    QCOMPARE(m_model.images[2].bitmap.pixel(7, 7), qRgb(1, 2, 3));
}

// Whatever "export" and "export.me" of the working place point to stays as
// it is: the links themselves are replaced.
void TestPackageFlow::linksInThePlaceAreNotFollowed()
{
    const QString victim = m_tmp.filePath(QStringLiteral("victim"));
    QVERIFY(QDir().mkpath(victim));
    QFile keep(victim + QStringLiteral("/keep.me"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("the user's own");
    keep.close();
    const WorkingPlace &place = m_form->workingPlace();
    QDir(place.workingFolder()).removeRecursively();
    QFile::remove(place.archive());
    QVERIFY(QFile::link(victim, place.workingFolder()));
    QVERIFY(QFile::link(victim + QStringLiteral("/keep.me"), place.archive()));

    const QString dest = m_tmp.filePath(QStringLiteral("linked.me"));
    m_prompts.script.fileAnswers.enqueue(dest);
    control<QPushButton>(*m_form, "Button4")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);
    QCOMPARE(m_prompts.script.texts(), QStringList{QStringLiteral("Exporté !")});
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep.me")});
    QFile kept(victim + QStringLiteral("/keep.me"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own"));
    QVERIFY(!QFileInfo(place.workingFolder()).isSymLink() && !QFileInfo(place.archive()).isSymLink());

    QDir(place.workingFolder()).removeRecursively();
    QVERIFY(QFile::link(victim, place.workingFolder()));
    m_prompts.script.clear();
    m_prompts.script.fileAnswers.enqueue(dest);
    control<QPushButton>(*m_form, "Button5")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);
    QCOMPARE(m_prompts.script.texts(), QStringList{QStringLiteral("Importé !")});
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep.me")});
}

void TestPackageFlow::placeGoesWithTheEditor()
{
    QString path;
    {
        EditorWindow editor(m_model, m_prompts);
        control<QPushButton>(editor, "Button4")->click(); // cancelled: the archive stays in the place
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
        path = editor.workingPlace().path();
        QVERIFY(QFileInfo::exists(editor.workingPlace().archive()));
    }
    QVERIFY(!QFileInfo::exists(path));
}

// Without HOME, Qt would put the data folder at the root of the disk.
void TestPackageFlow::unknownHomeIsRefused()
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    const bool rootHadLocal = QFileInfo::exists(QStringLiteral("/.local/share/mirale"));
    const bool rootHadQtTest = QFileInfo::exists(QStringLiteral("/.qttest"));
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    for (const bool testMode : {false, true}) {
        QStandardPaths::setTestModeEnabled(testMode);
        EditorWindow editor(m_model, m_prompts);
        m_prompts.script.clear();
        control<QPushButton>(editor, "Button4")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
        m_prompts.script.fileAnswers.enqueue(m_tmp.filePath(QStringLiteral("any.me")));
        control<QPushButton>(editor, "Button5")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isWorking(), kWorkTimeout);
        QCOMPARE(m_prompts.script.shown.size(), 2);
        const QString reason = QStringLiteral("la variable HOME n'est pas définie");
        QVERIFY2(m_prompts.script.shown[0].text.startsWith(QStringLiteral("Erreur à l'export !\n"))
                     && m_prompts.script.shown[0].text.contains(reason),
                 qPrintable(m_prompts.script.shown[0].text));
        QVERIFY2(m_prompts.script.shown[1].text.startsWith(QStringLiteral("Erreur à l'import !\n"))
                     && m_prompts.script.shown[1].text.contains(reason),
                 qPrintable(m_prompts.script.shown[1].text));
        QCOMPARE(m_model.images.size(), std::size_t(2));
    }
    qputenv("HOME", home);
    if (!xdg.isNull())
        qputenv("XDG_DATA_HOME", xdg);
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(rootHadLocal || !QFileInfo::exists(QStringLiteral("/.local/share/mirale")));
    QVERIFY(rootHadQtTest || !QFileInfo::exists(QStringLiteral("/.qttest")));
}

// A photo placed again into its rectangle replaces the first, a photo taken
// out is gone: the package holds only what the page shows. The import is one
// step, and undoing everything brings the first photos back, pixels shared.
void TestPackageFlow::packageHoldsOnlyTheVisiblePhotos()
{
    QUndoStack &history = m_form->history();
    history.clear();
    const std::vector<image> first = m_model.images;
    const QString jpeg = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_2.jpg");
    m_prompts.script.fileAnswers.enqueue(jpeg);
    BackgroundWork work(m_prompts);
    QCOMPARE(outcomeOf([&](auto then) {
                 commands::placePhotoAt(m_model, m_prompts, history, work, 100, 100, Resampling::Plain, {}, then);
             }),
             std::optional(true));
    QCOMPARE(m_model.images.size(), std::size_t(2));
    QCOMPARE(m_model.images.back().source, jpeg);
    QCOMPARE(m_model.images.back().hautGauche, TPoint(0, 0));
    QVERIFY(commands::removePhotoAt(m_model, history, 600, 100));
    QCOMPARE(m_model.images.size(), std::size_t(1));

    const QString dest = m_tmp.filePath(QStringLiteral("visible.me"));
    m_prompts.script.fileAnswers.enqueue(dest);
    control<QPushButton>(*m_form, "Button4")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);
    QVERIFY(history.isClean());
    std::vector<image> packed = mirale::importPackage(dest, m_tmp.filePath(QStringLiteral("unpacked")));
    QCOMPARE(packed.size(), std::size_t(1));
    QCOMPARE(packed[0].hautGauche, m_model.images[0].hautGauche);
    QCOMPARE(packed[0].basdroit, m_model.images[0].basdroit);
    QCOMPARE(packed[0].bitmap.convertToFormat(QImage::Format_RGB32),
             m_model.images[0].bitmap.convertToFormat(QImage::Format_RGB32));

    m_model.images = first; // an earlier page, then the package over it
    history.clear();
    m_prompts.script.fileAnswers.enqueue(dest);
    control<QPushButton>(*m_form, "Button5")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);
    QCOMPARE(m_model.images.size(), std::size_t(1));
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoText(), QStringLiteral("l'import du fichier modifiable"));
    history.undo();
    QCOMPARE(m_model.images.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        QCOMPARE(m_model.images[i].bitmap.cacheKey(), first[i].bitmap.cacheKey());
}

// A package whose rectangles are not this template's cells (made for another
// one) is imported only once the user says so; one whose rectangles are cells
// is imported without a word.
void TestPackageFlow::packageOfAnotherTemplateAsks_data()
{
    QTest::addColumn<QList<QRect>>("rectangles"); // left, top, right, bottom as x, y, width, height
    QTest::addColumn<QString>("question"); // empty: none
    QTest::addColumn<bool>("answer");
    const auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QSize(r - l, b - t)); };
    const QString cells = QStringLiteral("Ce fichier modifiable n'a pas été fait pour ce template : %1 (hors de la "
                                         "page, ou sans case à cet endroit).\nImporter quand même ?");
    QTest::newRow("this template's cells: no question")
        << QList<QRect>{box(400, 0, 800, 300), box(0, 0, 400, 300)} << QString() << false;
    QTest::newRow("one photo past the page's side, refused")
        << QList<QRect>{box(0, 0, 400, 300), box(400, 0, 900, 300)}
        << cells.arg(QStringLiteral("1 photo sur 2 ne correspond à aucune case de ce template")) << false;
    QTest::newRow("one photo past the page's side, taken")
        << QList<QRect>{box(0, 0, 400, 300), box(400, 0, 900, 300)}
        << cells.arg(QStringLiteral("1 photo sur 2 ne correspond à aucune case de ce template")) << true;
    QTest::newRow("cells of a page cut the other way, refused")
        << QList<QRect>{box(0, 0, 800, 150), box(0, 150, 800, 300), box(0, 0, 400, 300)}
        << cells.arg(QStringLiteral("2 photos sur 3 ne correspondent à aucune case de ce template")) << false;
    QTest::newRow("its only photo where this page has no cell, taken")
        << QList<QRect>{box(100, 100, 200, 200)}
        << cells.arg(QStringLiteral("sa photo ne correspond à aucune case de ce template")) << true;
}

void TestPackageFlow::packageOfAnotherTemplateAsks()
{
    QFETCH(QList<QRect>, rectangles);
    QFETCH(QString, question);
    QFETCH(bool, answer);
    std::vector<image> packed;
    int seed = 0;
    for (const QRect &r : std::as_const(rectangles))
        packed.push_back(photo(++seed, r.topLeft(), r.topLeft() + QPoint(r.width(), r.height())));
    const QString path = m_tmp.filePath(QStringLiteral("other.me"));
    QFile::remove(path);
    mirale::exportPackage(packed, m_tmp.filePath(QStringLiteral("other")), path);
    const std::vector<image> before = m_model.images;
    QUndoStack &history = m_form->history();
    history.clear();

    m_prompts.script.fileAnswers.enqueue(path);
    m_prompts.script.confirmAnswers.enqueue(answer);
    control<QPushButton>(*m_form, "Button5")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isWorking(), kWorkTimeout);

    const bool imported = question.isEmpty() || answer;
    QStringList shown;
    if (!question.isEmpty())
        shown << question;
    if (imported)
        shown << QStringLiteral("Importé !");
    QCOMPARE(m_prompts.script.texts(), shown);
    if (!question.isEmpty())
        QCOMPARE(m_prompts.script.shown[0].kind, QStringLiteral("confirm"));
    const std::vector<image> &expected = imported ? packed : before;
    QCOMPARE(m_model.images.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(m_model.images[i].hautGauche, expected[i].hautGauche);
        QCOMPARE(m_model.images[i].basdroit, expected[i].basdroit);
    }
    QCOMPARE(history.count(), imported ? 1 : 0);
}

QTEST_MAIN(TestPackageFlow)
#include "tst_package_flow.moc"
