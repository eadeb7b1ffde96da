// SPDX-License-Identifier: MIT
// "Nouveau à partir d'un modèle…": the gallery's templates, the user's own
// among them, and the one chosen opened as a new, unsaved template.
#include "app/launcher_window.h"
#include "app/page_size_dialog.h"
#include "editing/ready_templates.h"
#include "editor/editor_window.h"
#include "editor/template_gallery.h"
#include "io/print_settings_store.h"
#include "io/template_file.h"
#include "page_builder.h"
#include "pipe_watch.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <sys/stat.h>

using namespace mirale;

namespace {

const QStringList kReadyNames = {"2 × 2 sur A4",
                                 "3 × 3 sur A4",
                                 "2 × 3 sur A4",
                                 "Quatre photos sur 10 × 15 cm",
                                 "Bande de quatre sur 5 × 15 cm",
                                 "Photos d'identité 35 × 45 mm"};

// A user's templates folder under a data folder of the test's own: a good
// template, a damaged one, a pipe and a folder named as templates, a file
// of another kind.
struct UserTemplates
{
    QTemporaryDir data;
    QString folder;
    UserTemplates()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        folder = data.filePath(QStringLiteral("mirale/templates"));
    }
    void fill() const
    {
        QVERIFY(QDir().mkpath(folder));
        QDir dir(folder);
        writeTemplateFile(PageBuilder(1200, 1800).vertical(600).horizontal(900).build(),
                          dir.filePath(QStringLiteral("Mon cadre.tm")));
        QFile bad(dir.filePath(QStringLiteral("abîmé.tm")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("pas un template\r\n");
        bad.close();
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("tube.tm"))).constData(), 0600), 0);
        QVERIFY(dir.mkdir(QStringLiteral("dossier.tm")));
        QFile other(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
    }
};

QStringList names(const std::vector<GalleryEntry> &entries)
{
    QStringList out;
    for (const GalleryEntry &e : entries)
        out << e.nom;
    return out;
}

struct App
{
    TemplateModel model;
    ScriptedPrompts prompts;
    EditorWindow editor{model, prompts};
    PageSizeDialog sizeDialog{model, editor};
    LauncherWindow launcher{model, editor, sizeDialog};
    explicit App(const QString &settings, int dpi)
    {
        auto store = std::make_unique<QSettings>(settings, QSettings::IniFormat);
        store->clear();
        PrintSettings print;
        print.jpeg.dotsPerInch = dpi;
        savePrintSettings(*store, print);
        editor.setPrintStore(std::move(store));
    }
    TemplateGallery &gallery() { return *control<TemplateGallery>(launcher, "galleryDialog"); }
};

// Runs `step` once `ready` holds, on a later turn of the event loop (inside
// a dialog's own loop); gives up after about two seconds, noting `name`.
void when(std::function<bool()> ready, std::function<void()> step, const QString &name, QStringList &late,
          int tries = 400)
{
    QTimer::singleShot(5, [=, &late]() mutable {
        if (ready())
            step();
        else if (tries == 0)
            late << name;
        else
            when(std::move(ready), std::move(step), name, late, tries - 1);
    });
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The ready templates, then the user's by name: the good one with its
    // size, the damaged one and the pipe listed as refused (the pipe read
    // without waiting on it), the folder and the other file left out.
    void entries()
    {
        UserTemplates user;
        user.fill();
        QCOMPARE(userTemplatesFolder(), user.folder);
        PipeWatch watch(QDir(user.folder).filePath(QStringLiteral("tube.tm")), std::chrono::seconds(3));
        const std::vector<GalleryEntry> entries = galleryEntries(300, userTemplatesFolder(), PageUnit::Centimetres);
        QVERIFY2(!watch.stop(), "the gallery waited on the pipe until a writer came");
        QCOMPARE(names(entries), kReadyNames + QStringList({"abîmé", "Mon cadre", "tube"}));
        for (std::size_t i = 0; i < 6; ++i) {
            QVERIFY(entries[i].problem.isEmpty());
            QVERIFY(entries[i].path.isEmpty());
        }
        QCOMPARE(entries[0].taille, QStringLiteral("21 × 29,7 cm"));
        QCOMPARE(entries[3].taille, QStringLiteral("10 × 15 cm"));
        QCOMPARE(entries[4].taille, QStringLiteral("5 × 15 cm"));
        QCOMPARE(entries[5].taille, QStringLiteral("15 × 10 cm"));
        QVERIFY(entries[6].problem.startsWith(badTemplateMessage()));
        QVERIFY(entries[8].problem.startsWith(badTemplateMessage()));
        const GalleryEntry &mine = entries[7];
        QVERIFY(mine.problem.isEmpty());
        QCOMPARE(mine.taille, QStringLiteral("10,16 × 15,24 cm"));
        QCOMPARE(mine.page.lignesVerticales, std::vector<int>{600});
        QCOMPARE(mine.page.largeur, 1200);
        // In millimetres, and at a resolution where A4 is beyond the sides.
        QCOMPARE(galleryEntries(300, user.folder, PageUnit::Millimetres)[0].taille, QStringLiteral("210 × 297 mm"));
        const std::vector<GalleryEntry> dense = galleryEntries(1500, user.folder);
        QCOMPARE(dense[0].problem, pageSideProblem(12402, 17539, 1500));
        QVERIFY(dense[3].problem.isEmpty()); // 10 x 15 cm still fits
    }

    void noUserFolder()
    {
        UserTemplates user; // nothing made
        QCOMPARE(names(galleryEntries(300, userTemplatesFolder())), kReadyNames);
    }

    // The dialog: each template with its preview and its two lines; those
    // refused greyed and not to be chosen, "Ouvrir" only for one that opens.
    void dialog()
    {
        UserTemplates user;
        user.fill();
        TemplateGallery gallery;
        gallery.showEntries(galleryEntries(300, user.folder));
        auto *list = control<QListWidget>(gallery, "galleryList");
        auto *open = control<QPushButton>(gallery, "galleryOpenButton");
        QCOMPARE(gallery.windowTitle(), QStringLiteral("Nouveau à partir d'un modèle"));
        QCOMPARE(open->text(), QStringLiteral("Ouvrir"));
        QCOMPARE(control<QPushButton>(gallery, "galleryCancelButton")->text(), QStringLiteral("Annuler"));
        QCOMPARE(list->count(), 9);
        QCOMPARE(list->item(3)->text(), QStringLiteral("Quatre photos sur 10 × 15 cm\n10 × 15 cm"));
        QCOMPARE(list->item(6)->text(), QStringLiteral("abîmé\n") + badTemplateMessage());
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(open->isEnabled());
        for (int row : {6, 8})
            QVERIFY(!(list->item(row)->flags() & Qt::ItemIsEnabled));
        QVERIFY(list->item(7)->flags() & Qt::ItemIsEnabled);
        // A preview is the page drawn: not blank.
        const QImage icon = list->item(5)->icon().pixmap(150, 150).toImage();
        QVERIFY(icon.pixel(75, 75) != icon.pixel(0, 0));
        list->setCurrentRow(7);
        QCOMPARE(gallery.chosenPage()->lignesHorizontales, std::vector<int>{900});
        // Nothing that opens: Ouvrir waits.
        gallery.showEntries(galleryEntries(2000, QString()));
        list->setCurrentRow(0);
        QVERIFY(!open->isEnabled());
        QVERIFY(!gallery.chosenPage());
    }

    // The launcher's button: the gallery at the print settings' resolution;
    // the one chosen (double click or Ouvrir) opens as a new template,
    // without a file and unsaved: closing asks, saving asks for a file.
    void choosingOpensANewTemplate_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("dpi");
        QTest::newRow("Ouvrir, 300 dpi") << false << 300;
        QTest::newRow("double click, 150 dpi") << true << 150;
    }
    void choosingOpensANewTemplate()
    {
        QFETCH(bool, doubleClick);
        QFETCH(int, dpi);
        UserTemplates user;
        QTemporaryDir dir;
        App app(dir.filePath(QStringLiteral("mirale.conf")), dpi);
        app.model.templatefilename = QStringLiteral("an older one.tm");
        const TemplateModel passport = readyTemplates(dpi)[5].page;
        QStringList late;
        bool unsavedOnOpening = false;
        QString button;
        when([&] { return app.gallery().isVisible(); },
             [&] {
                 auto *list = control<QListWidget>(app.gallery(), "galleryList");
                 list->setCurrentRow(5);
                 if (doubleClick)
                     Q_EMIT list->itemActivated(list->item(5));
                 else
                     control<QPushButton>(app.gallery(), "galleryOpenButton")->click();
             },
             QStringLiteral("the gallery showing"), late);
        when([&] { return app.editor.isVisible() && app.editor.repaintCount() > 0; },
             [&] {
                 unsavedOnOpening = !app.editor.history().isClean();
                 app.prompts.saveAnswers << SaveChoice::Cancel << SaveChoice::Discard;
                 app.editor.close(); // asked, Annuler: it stays
                 button = app.editor.isVisible() ? QStringLiteral("stayed") : QStringLiteral("closed");
                 app.editor.close();
             },
             QStringLiteral("the editor open"), late);
        control<QPushButton>(app.launcher, "galleryButton")->click();
        QVERIFY2(late.isEmpty(), qPrintable(late.join(QStringLiteral(", "))));
        QCOMPARE(button, QStringLiteral("stayed"));
        QVERIFY(!app.editor.isVisible());
        QVERIFY(unsavedOnOpening);
        QCOMPARE(app.prompts.texts(), QStringList(2, QStringLiteral("Enregistrer les modifications du template ?")));
        QCOMPARE(app.model.mode, Mode::Create);
        QVERIFY(app.model.templatefilename.isEmpty());
        QCOMPARE(app.model.largeur, passport.largeur);
        QCOMPARE(app.model.hauteur, passport.hauteur);
        QCOMPARE(app.model.epaisseur, passport.epaisseur);
        QCOMPARE(app.model.lignesVerticales, passport.lignesVerticales);
        QCOMPARE(app.model.lignes, passport.lignes);
    }

    // Saving the template opened from the gallery asks for a file; once
    // written, the template is that file's and closing asks nothing.
    void savingAsksForAFile()
    {
        UserTemplates user;
        QTemporaryDir dir;
        App app(dir.filePath(QStringLiteral("mirale.conf")), 300);
        const QString path = dir.filePath(QStringLiteral("grille.tm"));
        app.prompts.fileAnswers.enqueue(path);
        QStringList late;
        when([&] { return app.gallery().isVisible(); },
             [&] { control<QPushButton>(app.gallery(), "galleryOpenButton")->click(); },
             QStringLiteral("the gallery showing"), late);
        when([&] { return app.editor.isVisible() && app.editor.repaintCount() > 0; },
             [&] {
                 control<QPushButton>(app.editor, "Button1")->click();
                 app.editor.close();
             },
             QStringLiteral("the editor open"), late);
        control<QPushButton>(app.launcher, "galleryButton")->click();
        QVERIFY2(late.isEmpty(), qPrintable(late.join(QStringLiteral(", "))));
        QCOMPARE(app.prompts.dialogs.size(), 1);
        QCOMPARE(app.prompts.dialogs.front().name, QStringLiteral("SaveDialog1"));
        // "Enregistré !", then closed without a question.
        QCOMPARE(app.prompts.texts(), QStringList{QStringLiteral("Enregistré !")});
        QCOMPARE(app.model.templatefilename, path);
        QCOMPARE(readTemplateFile(path).lignesVerticales, readyTemplates(300)[0].page.lignesVerticales);
    }

    // Annuler: no editor.
    void cancelled()
    {
        UserTemplates user;
        QTemporaryDir dir;
        App app(dir.filePath(QStringLiteral("mirale.conf")), 300);
        QStringList late;
        when([&] { return app.gallery().isVisible(); },
             [&] { control<QPushButton>(app.gallery(), "galleryCancelButton")->click(); },
             QStringLiteral("the gallery showing"), late);
        control<QPushButton>(app.launcher, "galleryButton")->click();
        QVERIFY2(late.isEmpty(), qPrintable(late.join(QStringLiteral(", "))));
        QVERIFY(!app.editor.isVisible());
        QCOMPARE(app.model.mode, Mode::None);
        QCOMPARE(app.editor.repaintCount(), 0);
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
