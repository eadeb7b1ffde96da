// SPDX-License-Identifier: MIT
// Projects in the editor: "Enregistrer le projet" and its reopening to the
// same result bytes, a failed save that keeps the earlier file, the recovery
// copy kept while work is unsaved, and the offer of copies left by a crash.
#include "background.h"
#include "editor/editor_window.h"
#include "editor/history.h"
#include "editor/project_commands.h"
#include "editor/recovery_keeper.h"
#include "io/photo_file.h"
#include "io/print_settings_store.h"
#include "io/project_file.h"
#include "io/recent_templates.h"
#include "io/recovery.h"
#include "io/result_export.h"
#include "page_builder.h"
#include "photos/photo_placement.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <unistd.h>

using namespace mirale;

namespace {

const QString kPhotoA = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_6.jpg");
const QString kPhotoB = QStringLiteral(MIRALE_TESTDATA "/photos/formats/png-exif-6.png");

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three cells: photo A framed off-centre, photo B, and a bitmap from a package.
TemplateModel filledPage(Resampling resampling)
{
    TemplateModel m = PageBuilder(600, 400).mode(Mode::Fill).vertical(300).horizontal(200).colour(0x00336699);
    const CellBounds a{0, 300, 0, 200}, b{300, 600, 0, 200};
    m.images.push_back(refitPhoto(keptPhotoIntoCell(kPhotoA, a, resampling), a, resampling, Framing{2.5, 0.2, 0.9}));
    m.images.push_back(keptPhotoIntoCell(kPhotoB, b, resampling));
    m.images.push_back({PageBuilder::flat(301, 201, QColor(10, 200, 30)), TPoint(0, 200), TPoint(300, 400)});
    return m;
}

int run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestProjectFlow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Each editor reads and writes print settings of its own.
    std::unique_ptr<QSettings> store(const QString &name, const PrintSettings &print = {}) const
    {
        auto s = std::make_unique<QSettings>(path(name + QStringLiteral(".ini")), QSettings::IniFormat);
        savePrintSettings(*s, print);
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Copies a second after a change, not thirty.
        qputenv("MIRALE_RECOVERY_SECONDS", "1");
        QVERIFY(m_dir.isValid());
        // The test's own recovery folder, without what an earlier run left.
        QVERIFY(QDir(recoveryFolder()).removeRecursively());
    }

    void reopensToTheSameResultBytes_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("plain") << false;
        QTest::newRow("smooth") << true;
    }

    void reopensToTheSameResultBytes()
    {
        QFETCH(bool, smooth);
        PrintSettings print;
        print.resampling = smooth ? Resampling::Smooth : Resampling::Plain;
        print.jpeg = {81, ChromaSubsampling::Yuv444, 300};
        TemplateModel model = filledPage(print.resampling);
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("saving"), print));
        history::removePhoto(form.history(), model, 2); // a change, then the package's photo again
        history::placePhoto(form.history(), model,
                            {PageBuilder::flat(301, 201, QColor(10, 200, 30)), TPoint(0, 200), TPoint(300, 400)});
        const QString before = path(QStringLiteral("before.jpg"));
        QVERIFY(exportResult(model, before, {}, currentPalette(), print.jpeg));

        const QString project = path(smooth ? QStringLiteral("smooth.mirale") : QStringLiteral("plain.mirale"));
        prompts.fileAnswers.enqueue(project);
        control<QPushButton>(form, "projectSaveButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Projet enregistré !")});
        QCOMPARE(prompts.dialogs.size(), 1);
        QCOMPARE(prompts.dialogs[0].name, QStringLiteral("SaveDialog3"));
        QCOMPARE(prompts.dialogs[0].filter, QStringLiteral("Projet Mirale|*.mirale"));
        QVERIFY(form.history().isClean());
        QCOMPARE(form.projectPath(), project);
        // Saved again, to the same file without asking.
        history::removePhoto(form.history(), model, 1);
        form.history().undo();
        control<QPushButton>(form, "projectSaveButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        QCOMPARE(prompts.dialogs.size(), 1);
        QCOMPARE(loadRecentTemplates(form.settingsStore()).front().path, project);

        // Another editor opens it: the page, the photos as framed, the print settings.
        TemplateModel back;
        back.mode = Mode::Fill;
        ScriptedPrompts otherPrompts;
        EditorWindow other(back, otherPrompts);
        other.setPrintStore(store(QStringLiteral("opening")));
        other.openProject(project);
        other.show();
        QTRY_VERIFY_WITH_TIMEOUT(back.images.size() == model.images.size() && !other.isWorking(), kWorkTimeout);
        QVERIFY2(otherPrompts.shown.isEmpty(), qPrintable(otherPrompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(other.printSettings(), print);
        // The project's settings are its own: the user's stay as they were.
        QCOMPARE(loadPrintSettings(other.settingsStore()), PrintSettings{});
        QVERIFY(other.history().isClean());
        QCOMPARE(other.history().count(), 0);
        QCOMPARE(other.projectPath(), project);
        QVERIFY(control<QPushButton>(other, "projectSaveButton")->isVisible());
        const QString after = path(QStringLiteral("after.jpg"));
        QVERIFY(exportResult(back, after, {}, currentPalette(), other.printSettings().jpeg));
        QCOMPARE(fileBytes(after), fileBytes(before));
        other.hide();
    }

    // What a project holds that this version does not read (a later
    // version's guest book, print settings and photo members) goes into the
    // recovery copy and the saved project, with the photo it belongs to.
    void membersItDoesNotReadAreSavedAgain()
    {
        TemplateModel page = filledPage(Resampling::Plain);
        page.images[1].unknownMembers = {{QStringLiteral("caption"), QStringLiteral("le gâteau")}};
        const QJsonObject guestbook{{QStringLiteral("cover"), QStringLiteral("#fff8e7")}};
        const QJsonObject later{
            {QStringLiteral("guestbook"), guestbook},
            {QStringLiteral("print"), QJsonObject{{QStringLiteral("paper"), QStringLiteral("A4")}}}};
        const QString project = path(QStringLiteral("later.mirale"));
        QVERIFY(writeProject(project, page, {}, later));
        const auto check = [&](const QString &file) {
            const Project kept = readProject(file);
            QCOMPARE(kept.extra.value(QStringLiteral("guestbook")), QJsonValue(guestbook));
            QCOMPARE(kept.extra.value(QStringLiteral("print")), later.value(QStringLiteral("print")));
            QCOMPARE(kept.images.size(), std::size_t(2));
            QCOMPARE(kept.images[0].source, kPhotoB);
            QCOMPARE(kept.images[0].unknownMembers.value(QStringLiteral("caption")).toString(),
                     QStringLiteral("le gâteau"));
        };

        TemplateModel model;
        model.mode = Mode::Fill;
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("later")));
        form.openProject(project);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(model.images.size() == 3 && !form.isWorking(), kWorkTimeout);
        history::removePhoto(form.history(), model, 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(form.recovery().copyPath()) && !form.recovery().isWriting(), 10000);
        check(form.recovery().copyPath());
        if (QTest::currentTestFailed())
            return;
        control<QPushButton>(form, "projectSaveButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking() && form.history().isClean(), kWorkTimeout);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Projet enregistré !")});
        check(project);
        form.hide();
    }

    // In the filling mode Ctrl+S and Ctrl+Maj+S are the project's saves, not
    // the template's: the first writes to the project opened, the second asks.
    // A project from a machine with other fonts: its text is drawn in this
    // one's, and opening says which.
    void missingFontIsToldOnOpening()
    {
        const QString opened = path(QStringLiteral("fonts.mirale"));
        TemplateModel page = filledPage(Resampling::Plain);
        TextLayer text;
        text.text = QStringLiteral("{nom}");
        text.family = QStringLiteral("Police Mirale Absente");
        text.box = QRect(10, 10, 300, 80);
        page.decor.layers.emplace_back(text);
        QVERIFY(writeProject(opened, page, {}));
        TemplateModel model;
        model.mode = Mode::Fill;
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("fonts")));
        form.openProject(opened);
        form.show();
        QTRY_VERIFY2_WITH_TIMEOUT(model.images.size() == 3 && !form.isWorking(), qPrintable(prompts.texts().join(u'|')),
                                  kWorkTimeout);
        QCOMPARE(model.decor.layers.size(), std::size_t(1));
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(
            prompts.texts()[0].startsWith(QStringLiteral("La police « Police Mirale Absente » n'est pas installée")),
            qPrintable(prompts.texts()[0]));
    }

    void keysSaveTheProject_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("asks");
        QTest::newRow("Ctrl+S") << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Maj+S") << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    }

    void keysSaveTheProject()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, asks);
        const QString opened = path(QStringLiteral("keys.mirale"));
        const QString other = path(QStringLiteral("keys-other.mirale"));
        QFile::remove(other);
        QVERIFY(writeProject(opened, filledPage(Resampling::Plain), {}));
        TemplateModel model;
        model.mode = Mode::Fill;
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("keys")));
        form.openProject(opened);
        form.show();
        QApplication::setActiveWindow(&form);
        QTRY_VERIFY_WITH_TIMEOUT(model.images.size() == 3 && !form.isWorking(), kWorkTimeout);
        history::removePhoto(form.history(), model, 0);

        prompts.fileAnswers.enqueue(other);
        QTest::keyClick(&form, Qt::Key_S, Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY2_WITH_TIMEOUT(!form.isWorking() && form.history().isClean(), "the project was not saved",
                                  kWorkTimeout);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Projet enregistré !")});
        QCOMPARE(prompts.dialogs.size(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(prompts.dialogs[0].name, QStringLiteral("SaveDialog3"));
        const QString saved = asks ? other : opened;
        QCOMPARE(form.projectPath(), saved);
        QCOMPARE(readProject(saved).images.size(), std::size_t(2));
        QCOMPARE(readProject(opened).images.size(), asks ? std::size_t(3) : std::size_t(2));
        form.hide();
    }

    // A file that is no project (or a damaged one) is refused with the
    // reader's reason, and the editor closes on nothing.
    void unreadableProjectIsRefused()
    {
        const QString bad = path(QStringLiteral("bad.mirale"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("PK\x03\x04 not quite") > 0);
        }
        TemplateModel model;
        model.mode = Mode::Fill;
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("refusing")));
        form.openProject(bad);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWorkTimeout);
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY2(prompts.shown[0].text.startsWith(QStringLiteral("Erreur à l'ouverture du projet !\n")),
                 qPrintable(prompts.shown[0].text));
        QVERIFY(model.images.empty());
        QVERIFY(form.history().isClean());
        QVERIFY(form.projectPath().isEmpty());
    }

    // The photos are fitted side by side; the one told is still the first,
    // in the project's order, that cannot be fitted, in its own words.
    void theFirstPhotoThatCannotBeFittedIsTold_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString notPhoto = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/LICENSE");
        const QString twelveBits = QStringLiteral(MIRALE_TESTDATA "/photos/tricky/monkey12.jpg");
        const QString tooLarge = QStringLiteral(MIRALE_TESTDATA "/photos/tricky/max_size.jpg");
        QTest::newRow("no photo, then 12 bits") << notPhoto << twelveBits;
        QTest::newRow("12 bits, then no photo") << twelveBits << notPhoto;
        QTest::newRow("too large, then no photo") << tooLarge << notPhoto;
    }

    void theFirstPhotoThatCannotBeFittedIsTold()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Four cells: a sound photo, the first that fails, a sound one, the second.
        TemplateModel page = PageBuilder(600, 400).mode(Mode::Fill).vertical(300).horizontal(200);
        const CellBounds cells[] = {{0, 300, 0, 200}, {300, 600, 0, 200}, {0, 300, 200, 400}, {300, 600, 200, 400}};
        const QString files[] = {kPhotoA, first, kPhotoB, second};
        for (std::size_t i = 0; i < 4; ++i)
            page.images.push_back({PageBuilder::flat(301, 201, Qt::gray), TPoint(cells[i].gauche, cells[i].haut),
                                   TPoint(cells[i].droite, cells[i].bas), files[i], fileBytes(files[i])});
        const QString project = path(QStringLiteral("failing-photos.mirale"));
        QVERIFY(writeProject(project, page, {}));
        QString expected;
        try {
            (void)refitPhoto(page.images[1], cells[1], Resampling::Plain);
            QFAIL("the first failing photo fits");
        } catch (...) {
            expected = projectOpenFailure(std::current_exception());
        }

        TemplateModel model;
        model.mode = Mode::Fill;
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("failing-photos")));
        form.openProject(project);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWorkTimeout);
        QCOMPARE(prompts.texts(), QStringList{expected});
        QVERIFY(model.images.empty());
    }

    // A save that fails says why, and the earlier project stays whole.
    void failedSaveKeepsTheEarlierFile()
    {
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const bool root = geteuid() == 0;
        if (root)
            QVERIFY(run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=4m"),
                         QStringLiteral("tmpfs"), place.path()})
                    == 0);
        const QString project = place.filePath(QStringLiteral("job.mirale"));
        TemplateModel model = filledPage(Resampling::Plain);
        QVERIFY(writeProject(project, model, {}));
        const QByteArray earlier = fileBytes(project);
        // Nothing may be written there any more.
        if (root)
            QVERIFY(run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), place.path()})
                    == 0);
        else
            QVERIFY(QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::ExeOwner));

        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("failing")));
        history::removePhoto(form.history(), model, 0);
        prompts.fileAnswers.enqueue(project);
        control<QPushButton>(form, "projectSaveAsButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        const QByteArray now = fileBytes(project);
        if (root)
            QCOMPARE(run(QStringLiteral("umount"), {place.path()}), 0);
        else
            QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("error"));
        QVERIFY2(prompts.shown[0].text.startsWith(QStringLiteral("Erreur à l'enregistrement du projet !\n")),
                 qPrintable(prompts.shown[0].text));
        QVERIFY(prompts.shown[0].text.size() > 40); // the reason follows
        QCOMPARE(now, earlier);
        QVERIFY(!form.history().isClean());
        QVERIFY(form.projectPath().isEmpty());
    }

    // While changes are unsaved a copy is kept; once saved or given up it goes.
    void recoveryCopyFollowsUnsavedWork_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("saved") << QStringLiteral("saved");
        QTest::newRow("given up") << QStringLiteral("given up");
        QTest::newRow("undone") << QStringLiteral("undone");
    }

    void recoveryCopyFollowsUnsavedWork()
    {
        QFETCH(QString, end);
        TemplateModel model = filledPage(Resampling::Plain);
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("recovering")));
        const QString copy = form.recovery().copyPath();
        QVERIFY(!copy.isEmpty());
        QVERIFY(!QFile::exists(copy));
        history::removePhoto(form.history(), model, 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy) && !form.recovery().isWriting(), 10000);
        const Project kept = readProject(copy);
        QCOMPARE(kept.images.size(), std::size_t(2));
        QCOMPARE(kept.extra.value(QStringLiteral("editor")).toObject().value(QStringLiteral("mode")).toString(),
                 QStringLiteral("fill"));
        // A copy left by this editor, alive, is not offered.
        QVERIFY(leftRecoveryCopies(QFileInfo(copy).absolutePath()).empty());

        if (end == QLatin1String("saved")) {
            prompts.fileAnswers.enqueue(path(QStringLiteral("saved.mirale")));
            control<QPushButton>(form, "projectSaveButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!form.isWorking(), kWorkTimeout);
        } else if (end == QLatin1String("given up")) {
            form.reject(); // closed, its changes refused
        } else {
            form.history().undo();
        }
        QVERIFY(form.history().isClean());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copy), 10000);
    }

    // A copy due during a gesture waits for its end; the copies after it
    // still come no more often than the interval (a second here), however
    // long the gesture held the first one back.
    void copiesKeepTheirIntervalAfterAGesture_data()
    {
        QTest::addColumn<int>("deferrals");
        QTest::newRow("held back once") << 1;
        QTest::newRow("held back three times") << 3;
    }

    void copiesKeepTheirIntervalAfterAGesture()
    {
        QFETCH(int, deferrals);
        QUndoStack history;
        const TemplateModel page = PageBuilder(200, 100).mode(Mode::Fill).vertical(100);
        RecoveryKeeper keeper(history, [&page] { return RecoveryKeeper::Snapshot{page, {}, {}}; });
        QElapsedTimer clock;
        std::vector<qint64> writtenAt;
        bool writtenDuringGesture = false;
        int asked = 0;
        keeper.setBusyTest([&] { return ++asked <= deferrals; });
        connect(&keeper, &RecoveryKeeper::copyWritten, this, [&](bool written) {
            writtenDuringGesture = writtenDuringGesture || asked <= deferrals;
            if (written)
                writtenAt.push_back(clock.elapsed());
        });
        // The user keeps editing: a change every tenth of a second.
        QTimer editing;
        connect(&editing, &QTimer::timeout, this, [&history] { history.push(new QUndoCommand(QStringLiteral("x"))); });
        clock.start();
        history.push(new QUndoCommand(QStringLiteral("x")));
        editing.start(100);
        QTRY_VERIFY2_WITH_TIMEOUT(writtenAt.size() >= 4, "fewer than four copies within 20 s", 20000);
        editing.stop();
        QVERIFY(!writtenDuringGesture);
        // The first copy waited half a second for each check that found the gesture going on.
        QVERIFY2(writtenAt[0] >= 950 + 475 * deferrals, qPrintable(QString::number(writtenAt[0])));
        QVERIFY(QFile::exists(keeper.copyPath()));
        // Qt's timers may fire up to 5 % early; never half the interval.
        for (std::size_t i = 1; i < writtenAt.size(); ++i)
            QVERIFY2(writtenAt[i] - writtenAt[i - 1] >= 900,
                     qPrintable(QStringLiteral("copy %1 came %2 ms after the one before")
                                    .arg(i + 1)
                                    .arg(writtenAt[i] - writtenAt[i - 1])));
        history.setClean();
        QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(keeper.copyPath()) && !keeper.isWriting(),
                                  "the copy stayed once the work was saved", 10000);
    }

    // The offer at start: one question per copy left, and each answer.
    void startOffer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("recovered");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Récupérer") << int(RecoveryChoice::Recover) << true << true;
        QTest::newRow("Supprimer") << int(RecoveryChoice::Discard) << false << false;
        QTest::newRow("Plus tard") << int(RecoveryChoice::Later) << false << true;
    }

    void startOffer()
    {
        QFETCH(int, answer);
        QFETCH(bool, recovered);
        QFETCH(bool, kept);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Left by an editor that is gone: no live lock.
        const QString left = folder.filePath(QStringLiteral("editor-999999-1.mirale"));
        TemplateModel page = filledPage(Resampling::Plain);
        QVERIFY(writeProject(left, page, {}, {{QStringLiteral("editor"), commands::editorPart(page, {})}}));
        {
            QFile file(left);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 7), QTime(14, 5)), QFileDevice::FileModificationTime));
        }

        ScriptedPrompts prompts;
        prompts.recoveryAnswers.enqueue(RecoveryChoice(answer));
        QStringList handed;
        commands::offerRecoveryCopies(prompts, folder.path(), [&](const QString &copy) { handed << copy; });
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("recovery question"));
        QCOMPARE(prompts.shown[0].text,
                 QStringLiteral("Des modifications non enregistrées ont été retrouvées "
                                "(samedi 7 mars 2026 à 14:05). Les récupérer ?"));
        QCOMPARE(handed, recovered ? QStringList{left} : QStringList{});
        QCOMPARE(QFile::exists(left), kept);
        if (!recovered)
            return;

        // Récupérer: the editor opens it unsaved, and the copy becomes its own.
        TemplateModel model;
        model.mode = Mode::Fill;
        ScriptedPrompts editorPrompts;
        EditorWindow form(model, editorPrompts);
        form.setPrintStore(store(QStringLiteral("recovered")));
        form.openProject(left, true);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(model.images.size() == page.images.size() && !form.isWorking(), kWorkTimeout);
        QVERIFY(!form.history().isClean());
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(form.recovery().copyPath()));
        QVERIFY(loadRecentTemplates(form.settingsStore()).empty());
        // Closed without saving, the copy goes for good.
        editorPrompts.closeAnswers.enqueue(true);
        QVERIFY(form.close());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(form.recovery().copyPath()), 10000);
    }

    // A template being edited is kept too, and comes back in the editing mode.
    void editedTemplateComesBackForEditing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TemplateModel page = PageBuilder(500, 300).mode(Mode::Edit).vertical(120).file(path(QStringLiteral("a.tm")));
        const QString left = folder.filePath(QStringLiteral("editor-999998-1.mirale"));
        QVERIFY(writeProject(left, page, {}, {{QStringLiteral("editor"), commands::editorPart(page, {})}}));

        TemplateModel model;
        model.mode = Mode::Fill;
        ScriptedPrompts prompts;
        EditorWindow form(model, prompts);
        form.setPrintStore(store(QStringLiteral("edited")));
        form.openProject(left, true);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(model.mode == Mode::Edit && !form.isWorking(), kWorkTimeout);
        QCOMPARE(model.lignesVerticales, std::vector<int>{120});
        QCOMPARE(model.templatefilename, path(QStringLiteral("a.tm")));
        QVERIFY(!form.history().isClean());
        QVERIFY(control<QPushButton>(form, "Button1")->isVisible());
        QVERIFY(!control<QPushButton>(form, "projectSaveButton")->isVisible());
        prompts.saveAnswers.enqueue(SaveChoice::Discard);
        QVERIFY(form.close());
    }
};

QTEST_MAIN(TestProjectFlow)
#include "tst_project_flow.moc"
