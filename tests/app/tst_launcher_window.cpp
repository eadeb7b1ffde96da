// SPDX-License-Identifier: MIT
// The launcher and the size dialog: the three routes into the editor.
#include "app/launcher_window.h"
#include "app/page_size_dialog.h"
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"
#include "io/package.h"
#include "io/project_file.h"
#include "io/recent_templates.h"
#include "io/template_file.h"
#include "page_builder.h"
#include "pipe_watch.h"
#include "scripted_prompts.h"
#include "window_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <sys/stat.h>

using namespace mirale;

namespace {

struct App
{
    // The order of these members matters: the windows keep using the model, the prompts and each
    // other, so what they refer to is built before them and destroyed after them.
    TemplateModel model;
    ScriptedPrompts prompts;
    EditorWindow editor{model, prompts};
    PageSizeDialog sizeDialog{model, editor};
    LauncherWindow launcher{model, editor, sizeDialog};
    int editorOpenings = 0;
    // Starts as true so that a test expecting false fails when the editor was never seen open.
    bool launcherEnabledWhileEditing = true;

    // Closes the editor as soon as it is open and set up (and `ready`, when
    // given, holds), noting what it saw.
    void closeEditorWhenOpen(std::function<bool()> ready = {})
    {
        // Replaces the condition of an earlier call; the default empty function clears it.
        m_ready = std::move(ready);
        // The timer cannot fire before an event loop runs, which is after the caller has gone on
        // to its click. With the editor as context, the call is dropped if the editor is destroyed
        // first.
        QTimer::singleShot(0, &editor, [this] { waitAndClose(); });
    }

    // The settings in a file of the test's own, the recent list read from it.
    void useSettings(const QString &file)
    {
        // Cleared before use, so no entries from an earlier run of the file can show up in the
        // list.
        auto store = std::make_unique<QSettings>(file, QSettings::IniFormat);
        store->clear();
        // Ownership passes to the editor; the tests reach the store afterwards through
        // editor.settingsStore().
        editor.setPrintStore(std::move(store));
        launcher.showRecentTemplates();
    }

    QStringList recentRows() const
    {
        QStringList rows;
        for (int i = 0; i < control<QTreeWidget>(launcher, "recentList")->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = control<QTreeWidget>(launcher, "recentList")->topLevelItem(i);
            rows << QStringLiteral("%1 | %2 | %3").arg(item->text(0), item->text(1), item->text(2));
        }
        return rows;
    }

private:
    std::function<bool()> m_ready;

    void waitAndClose()
    {
        // Looks again every 5 ms until the editor is visible, painted at least once and ready.
        // m_ready is tested for being set before it is called, since calling an empty
        // std::function throws.
        if (!editor.isVisible() || editor.repaintCount() == 0 || (m_ready && !m_ready())) {
            QTimer::singleShot(5, &editor, [this] { waitAndClose(); });
            return;
        }
        ++editorOpenings;
        // Has to be read before reject(), while the editor is still open. A modal window blocks
        // the launcher without changing isEnabled(), hence the second half of the test.
        launcherEnabledWhileEditing = launcher.isEnabled() && !QApplication::activeModalWidget();
        // Ends the editor's event loop, which lets the blocked click in the test return.
        editor.reject();
    }
};

// Sets the text of the inner line edit directly. setText() does not apply a validator, so values
// out of range and even "abc" get into the field.
void typeInto(SpinEdit *spin, const QString &text) { spin->findChild<QLineEdit *>()->setText(text); }

// A two-cell template in `dir`.
QString writeTemplate(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    // A page of 400 x 300 with one vertical line at 200, which gives two cells of 200 x 300.
    writeTemplateFile(PageBuilder(400, 300).vertical(200).build(), path);
    return path;
}

// Looks for the whole text among those shown so far, whatever came before or after it.
bool shownText(const ScriptedPrompts &prompts, const QString &text) { return prompts.texts().contains(text); }

// The texts of `window` on show that are still the designer's captions
// ("Label4", "Button1"...): a control's own name, or a designer name, shown
// to the user.
QStringList designerCaptions(const QWidget &window)
{
    static const QRegularExpression designer(
        QStringLiteral("^(Form|Panel|Label|Button|Edit|SpinEdit|TrackBar|RadioGroup|ColorBox|ComboBox|CheckBox|"
                       "GroupBox|ScrollBox|PaintBox|Memo|ListBox)[0-9]+$"));
    QStringList found;
    const auto check = [&](const QWidget *w, const QString &text) {
        if (!text.isEmpty() && w->isVisible() && (text == w->objectName() || designer.match(text).hasMatch()))
            found << QStringLiteral("%1: \"%2\"").arg(w->objectName(), text);
    };
    check(&window, window.windowTitle());
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(w))
            check(w, label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            check(w, button->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(w))
            check(w, group->title());
        else if (const auto *line = qobject_cast<const QLineEdit *>(w))
            check(w, line->text());
    }
    return found;
}

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every caption the user reads in the three windows, exactly, as shown
    // by the control of that designer name (none: the window's title).
    void captions_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        const auto row = [](const char *window, const char *control, const char *caption) {
            QTest::addRow("%s %s", window, control)
                << QString::fromLatin1(window) << QString::fromLatin1(control) << QString::fromUtf8(caption);
        };
        row("Form1", "", "Mirale");
        row("Form1", "Button1", "Créer un template");
        row("Form1", "Button2", "Editer un template");
        row("Form1", "Button3", "Insérer des images dans un template");
        row("Form1", "openProjectButton", "Ouvrir un projet");
        row("Form1", "galleryButton", "Nouveau à partir d'un modèle…");
        row("Form1", "recentLabel", "Fichiers récents :");
        row("Form2", "", "Mirale");
        row("Form2", "Label1", "Couleur des traits : ");
        row("Form2", "Label2", "Epaisseur : ");
        row("Form2", "Label3", "Zoom :");
        row("Form2", "Label4", "");
        row("Form2", "Button1", "Enregistrer le template");
        row("Form2", "Button2", "Enregistrer sous le template");
        row("Form2", "gridButton", "Grille…");
        row("Form2", "Button3", "Enregistrer l'image résultante");
        row("Form2", "Button4", "Exporter un fichier  modifiable");
        row("Form2", "Button5", "Importer un fichier modifiable");
        row("Form2", "smoothingCheckBox", "Lissage des photos (qualité d'impression)");
        row("Form2", "printSettingsButton", "Réglages d'impression…");
        row("Form2", "printButton", "Imprimer…");
        row("Form2", "undoButton", "Annuler");
        row("Form2", "redoButton", "Rétablir");
        row("Form2", "projectSaveButton", "Enregistrer le projet");
        row("Form2", "projectSaveAsButton", "Enregistrer le projet sous…");
        row("Form2", "zoomLabel", "50 %");
        row("Form2", "fitButton", "Ajuster à la fenêtre");
        row("Form2", "realThicknessCheckBox", "Épaisseur réelle");
        row("Form2", "RadioGroup1", "Action");
        row("Form2", "RadioGroup1Item0", "Ajouter une ligne verticale");
        row("Form2", "RadioGroup1Item1", "Ajouter une ligne horizontale");
        row("Form2", "RadioGroup1Item2", "Ajouter une ligne verticale dans la case");
        row("Form2", "RadioGroup1Item3", "Ajouter une ligne horizontale dans la case");
        row("Form2", "RadioGroup1Item4", "Ajouter une ligne verticale dans la sous-case");
        row("Form2", "RadioGroup1Item5", "Ajouter une ligne horizontale dans la sous-case");
        row("Form2", "RadioGroup1Item6", "Supprimer la ligne");
        row("Form2", "RadioGroup1Item7", "Type de ligne");
        row("Form2", "decorGroup", "Décor");
        row("Form2", "decorAddImageButton", "Ajouter une image…");
        row("Form2", "decorAddTextButton", "Ajouter un texte");
        row("Form2", "decorRemoveButton", "Supprimer");
        row("Form2", "decorRaiseButton", "Monter");
        row("Form2", "decorLowerButton", "Descendre");
        row("Form2", "backgroundColourButtonLabel", "Couleur du fond :");
        row("Form2", "backgroundImageButton", "Choisir une image…");
        row("Form2", "backgroundRemoveImageButton", "Retirer l'image");
        row("Form2", "photoMarginEditLabel", "Marge des photos :");
        row("Form2", "borderWidthEditLabel", "Bordure :");
        row("Form2", "cornerRadiusEditLabel", "Coins arrondis :");
        row("Form2", "textEditLabel", "Texte :");
        row("Form2", "textFieldsLabel", "Champs : {date}, {heure}, {nom}, {mot}");
        row("Form2", "textFontBoxLabel", "Police :");
        row("Form2", "textPointsEditLabel", "Taille :");
        row("Form2", "textBoldBox", "Gras");
        row("Form2", "textItalicBox", "Italique");
        row("Form2", "textAlignmentBoxLabel", "Alignement :");
        row("Form2", "textRotationBoxLabel", "Rotation :");
        row("Form2", "valuesTableLabel", "Valeurs du projet :");
        row("Form3", "", "Définition de la taille du template");
        row("Form3", "Label1", "Définition de la taille du template :");
        row("Form3", "Label2", "Largeur :");
        row("Form3", "Label3", "Hauteur :");
        row("Form3", "PresetLabel", "Format :");
        row("Form3", "WidthPixels", "pixels");
        row("Form3", "HeightPixels", "pixels");
        row("Form3", "UnitLabel", "Unité :");
        row("Form3", "DpiLabel", "Résolution :");
        row("Form3", "DpiUnit", "dpi");
        row("Form3", "Button1", "OK");
        row("Form3", "Button2", "Annuler");
    }
    void captions()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        App app;
        const QWidget *shown = window == QLatin1String("Form1") ? static_cast<QWidget *>(&app.launcher)
            : window == QLatin1String("Form2")                  ? static_cast<QWidget *>(&app.editor)
                                                                : static_cast<QWidget *>(&app.sizeDialog);
        QCOMPARE(shown->objectName(), window);
        if (!control.isEmpty())
            shown = ::control(*shown, qPrintable(control));
        QCOMPARE(captionOf(*shown), caption);
    }

    void sizeDialogStarts()
    {
        App app;
        QCOMPARE(control<SpinEdit>(app.sizeDialog, "SpinEdit1")->spinValue(), 1000);
        QCOMPARE(control<SpinEdit>(app.sizeDialog, "SpinEdit2")->spinValue(), 1500);
        QVERIFY(!(app.sizeDialog.windowFlags() & Qt::WindowCloseButtonHint));
    }

    // No window ever shows a designer caption, in any mode.
    void noDesignerCaptionShows()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tm = writeTemplate(QDir(dir.path()), QStringLiteral("cadre.tm"));
        App app;
        app.useSettings(dir.filePath(QStringLiteral("mirale.conf")));
        app.launcher.show();
        QCOMPARE(designerCaptions(app.launcher), QStringList());
        QStringList seen;
        app.sizeDialog.show();
        seen << designerCaptions(app.sizeDialog);
        app.sizeDialog.hide();
        app.editor.show();
        seen << designerCaptions(app.editor); // before any opening
        app.editor.hide();
        for (const Mode mode : {Mode::Edit, Mode::Fill}) {
            app.closeEditorWhenOpen([&] {
                seen << designerCaptions(app.editor);
                return true;
            });
            app.launcher.openFile(mode, tm);
        }
        QCOMPARE(app.editorOpenings, 2);
        QCOMPARE(seen, QStringList());
    }

    void okTakesClampedSize_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::newRow("values as typed") << "800"
                                         << "600" << 800 << 600;
        QTest::newRow("50 is raised to 100") << "50"
                                             << "1500" << 100 << 1500;
        QTest::newRow("20000 is lowered to 10000") << "20000"
                                                   << "1500" << 10000 << 1500;
        QTest::newRow("not a number is the minimum") << "abc"
                                                     << "" << 100 << 100;
    }
    void okTakesClampedSize()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        App app;
        app.model.templatefilename = QStringLiteral("old.tm");
        app.model.lignesVerticales = {1, 2};
        app.model.epaisseur = 9;
        app.sizeDialog.show();
        typeInto(control<SpinEdit>(app.sizeDialog, "SpinEdit1"), width);
        typeInto(control<SpinEdit>(app.sizeDialog, "SpinEdit2"), height);
        app.closeEditorWhenOpen();
        QTest::mouseClick(control<QPushButton>(app.sizeDialog, "Button1"), Qt::LeftButton);
        QCOMPARE(app.editorOpenings, 1);
        QCOMPARE(app.model.mode, Mode::Create);
        QCOMPARE(app.model.largeur, largeur);
        QCOMPARE(app.model.hauteur, hauteur);
        QCOMPARE(app.model.epaisseur, 5);
        QCOMPARE(app.model.couleur, kRed);
        QVERIFY(app.model.templatefilename.isEmpty());
        QVERIFY(app.model.lignesVerticales.empty());
        QVERIFY(!app.sizeDialog.isVisible()); // closes after the editor
        QCOMPARE(app.sizeDialog.result(), int(QDialog::Accepted));
        // The fields show the clamped values, and keep them for the next time.
        QCOMPARE(control<SpinEdit>(app.sizeDialog, "SpinEdit1")->spinValue(), largeur);
        QCOMPARE(control<SpinEdit>(app.sizeDialog, "SpinEdit2")->spinValue(), hauteur);
    }

    void annulerChangesNothing()
    {
        App app;
        app.model.mode = Mode::Fill;
        app.model.largeur = 640;
        app.model.lignesHorizontales = {7};
        app.sizeDialog.show();
        typeInto(control<SpinEdit>(app.sizeDialog, "SpinEdit1"), QStringLiteral("2000"));
        QTest::mouseClick(control<QPushButton>(app.sizeDialog, "Button2"), Qt::LeftButton);
        QVERIFY(!app.sizeDialog.isVisible());
        QCOMPARE(app.model.mode, Mode::Fill);
        QCOMPARE(app.model.largeur, 640);
        QCOMPARE(app.model.lignesHorizontales, std::vector<int>{7});
        QCOMPARE(app.editor.repaintCount(), 0); // the editor never opened
    }

    void launcherRoutesSetTheMode_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("mode");
        QTest::newRow("Editer un template") << 2 << 2;
        QTest::newRow("Insérer des images dans un template") << 3 << 3;
    }
    void launcherRoutesSetTheMode()
    {
        QFETCH(int, button);
        QFETCH(int, mode);
        App app;
        app.launcher.show();
        app.closeEditorWhenOpen(); // the open dialog is cancelled by the script
        QTest::mouseClick(button == 2 ? control<QPushButton>(app.launcher, "Button2")
                                      : control<QPushButton>(app.launcher, "Button3"),
                          Qt::LeftButton);
        QCOMPARE(app.editorOpenings, 1);
        QCOMPARE(int(app.model.mode), mode);
        QCOMPARE(app.prompts.dialogs.size(), 1);
        QVERIFY(!app.launcherEnabledWhileEditing);
        // Right after start, a cancelled open shows an empty 0 x 0 page.
        QCOMPARE(app.model.largeur, 0);
        QCOMPARE(control<Canvas>(app.editor, "PaintBox1")->size(), QSize(0, 0));
    }

    void createThenEditKeepsTheLines()
    {
        App app;
        app.launcher.show();
        // Create: the size dialog's OK opens the editor, where a line is added.
        QTimer::singleShot(0, &app.sizeDialog, [&] {
            QTRY_VERIFY(app.sizeDialog.isVisible());
            typeInto(control<SpinEdit>(app.sizeDialog, "SpinEdit1"), QStringLiteral("700"));
            QTimer::singleShot(0, &app.editor, [&] {
                QTRY_VERIFY(app.editor.isVisible() && app.editor.repaintCount() > 0);
                app.editor.onCanvasPressed(50, 50);
                app.editor.reject();
            });
            QTest::mouseClick(control<QPushButton>(app.sizeDialog, "Button1"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(app.launcher, "Button1"), Qt::LeftButton);
        QCOMPARE(app.model.lignesVerticales, std::vector<int>{100});

        // Edit with the open dialog cancelled: same lines, size, colour and thickness.
        app.closeEditorWhenOpen();
        QTest::mouseClick(control<QPushButton>(app.launcher, "Button2"), Qt::LeftButton);
        QCOMPARE(app.model.lignesVerticales, std::vector<int>{100});
        QCOMPARE(app.model.largeur, 700);
        QCOMPARE(app.model.epaisseur, 5);

        // Creating again shows the sizes entered the first time.
        QTimer::singleShot(0, &app.sizeDialog, [&] {
            QTRY_VERIFY(app.sizeDialog.isVisible());
            QCOMPARE(control<SpinEdit>(app.sizeDialog, "SpinEdit1")->spinValue(), 700);
            QCOMPARE(control<SpinEdit>(app.sizeDialog, "SpinEdit2")->spinValue(), 1500);
            app.sizeDialog.reject();
        });
        QTest::mouseClick(control<QPushButton>(app.launcher, "Button1"), Qt::LeftButton);
    }

    // Ending the program with a drawing not saved asks first; Annuler keeps
    // both windows, Ne pas enregistrer lets both close.
    void closingTheLauncherAsksTheEditor()
    {
        App app;
        app.model.mode = Mode::Create;
        app.model.largeur = 800;
        app.model.hauteur = 600;
        app.launcher.show();
        // Shown directly and not through the launcher, so the call returns at once and the test
        // can go on to close the launcher.
        app.editor.show();
        QTRY_VERIFY(app.editor.repaintCount() > 0);
        app.editor.onCanvasPressed(100, 100); // a full vertical line
        // close() gives false when the window refuses to go. No answer is queued yet, and the
        // script's reply then counts as Annuler.
        QVERIFY(!app.launcher.close());
        QVERIFY(app.launcher.isVisible() && app.editor.isVisible());
        QCOMPARE(app.prompts.texts(), QStringList{QStringLiteral("Enregistrer les modifications du template ?")});
        // The refused closing leaves the drawing untouched.
        QCOMPARE(app.model.lignesVerticales.size(), std::size_t(1));

        // Queued before the second attempt, since the question is answered while close() runs.
        app.prompts.saveAnswers.enqueue(SaveChoice::Discard);
        QVERIFY(app.launcher.close());
        QVERIFY(!app.launcher.isVisible() && !app.editor.isVisible());
    }

    // `mirale FILE.tm` edits that template without asking for one;
    // `mirale FILE.me` asks for the template to fill, then imports the package.
    void openingAFileGiven_data()
    {
        QTest::addColumn<bool>("package");
        QTest::newRow("template: Editer") << false;
        QTest::newRow("package: the template asked, then imported") << true;
    }
    void openingAFileGiven()
    {
        QFETCH(bool, package);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tm = writeTemplate(QDir(dir.path()), QStringLiteral("mariage.tm"));
        const QString me = dir.filePath(QStringLiteral("photos.me"));
        // The package holds one image of 200 x 300 at the origin, the size of the template's left
        // cell.
        exportPackage({image(PageBuilder::flat(200, 300, Qt::darkCyan), {0, 0}, {200, 300})},
                      dir.filePath(QStringLiteral("work")), me);
        App app;
        // Set before the file is opened, so that the recent entry it adds goes to the test's own
        // file.
        app.useSettings(dir.filePath(QStringLiteral("mirale.conf")));
        app.launcher.show();
        // Only the package route gets an answer. A template given by name must open without the
        // file dialog, which the count of dialogs confirms below.
        if (package)
            app.prompts.fileAnswers.enqueue(tm); // the template to fill
        // For a package the first painting is not enough: closing then could come before the
        // import has reported its end.
        app.closeEditorWhenOpen([&] { return !package || shownText(app.prompts, QStringLiteral("Importé !")); });
        // One of the two paths is empty in each row: the template's for a package, the package's
        // for a template.
        app.launcher.openFile(package ? Mode::Fill : Mode::Edit, package ? QString() : tm, package ? me : QString());

        QCOMPARE(app.editorOpenings, 1);
        QCOMPARE(app.model.mode, package ? Mode::Fill : Mode::Edit);
        QCOMPARE(app.model.templatefilename, tm);
        // The size and the line come from the file written above, which shows that it was read and
        // not just named.
        QCOMPARE(app.model.largeur, 400);
        QCOMPARE(app.model.lignesVerticales, std::vector<int>{200});
        // Only the template of a package is asked for, by the template dialog.
        QCOMPARE(app.prompts.dialogs.size(), package ? 1 : 0);
        if (package) {
            QCOMPARE(app.prompts.dialogs[0].name, QStringLiteral("OpenDialog1"));
            QCOMPARE(app.prompts.dialogs[0].folder, QFileInfo(me).absolutePath()); // beside the package
            QCOMPARE(app.prompts.texts(), QStringList{QStringLiteral("Importé !")});
        } else {
            // Opening a template that is in order shows no message at all.
            QVERIFY(app.prompts.shown.isEmpty());
        }
        // The template joined the recent list, in its mode.
        QCOMPARE(app.recentRows(),
                 QStringList{QStringLiteral("mariage.tm | %1 | %2")
                                 .arg(QDir::toNativeSeparators(dir.path()),
                                      package ? QStringLiteral("Insérer des images") : QStringLiteral("Editer"))});
    }

    // A missing or bad file given says what the open dialog's choice would
    // have said, naming the file and why, and the launcher stays. Behind the
    // message, no designer caption shows.
    void aBadFileGiven_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("kind"); // "file" with `bytes`, "missing", "folder", "pipe", "device"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // %1: the file given
        const QString unreadable =
            QStringLiteral("Erreur ! Fichier incorrect !\nImpossible de lire le fichier « %1 » : ");
        QTest::newRow("missing template")
            << false << "missing" << QByteArray() << unreadable + QStringLiteral("dossier ou fichier introuvable.");
        QTest::newRow("a folder named as a template")
            << false << "folder" << QByteArray() << unreadable + QStringLiteral("c'est un dossier.");
        QTest::newRow("a pipe named as a template")
            << false << "pipe" << QByteArray()
            << unreadable + QStringLiteral("ce n'est pas un fichier ordinaire (périphérique, tube...).");
        QTest::newRow("a device named as a template")
            << false << "device" << QByteArray()
            << unreadable + QStringLiteral("ce n'est pas un fichier ordinaire (périphérique, tube...).");
        QTest::newRow("bad template")
            << false << "file" << QByteArray("800\r\nsix cents\r\n")
            << "Erreur ! Fichier incorrect !\nLe fichier « %1 » n'est pas un template valide.";
        QTest::newRow("missing package") << true << "missing" << QByteArray() << "Erreur à l'import !\n";
        QTest::newRow("bad package") << true << "file" << QByteArray("PK pas une archive") << "Erreur à l'import !\n";
    }
    void aBadFileGiven()
    {
        QFETCH(bool, package);
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString given = dir.filePath(package ? QStringLiteral("abime.me") : QStringLiteral("abime.tm"));
        if (kind == QLatin1String("file")) {
            QFile f(given);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QFileInfo(given).fileName()));
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(mkfifo(QFile::encodeName(given).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            given = QStringLiteral("/dev/zero");
        }
        message = message.arg(QDir::toNativeSeparators(given));
        // An open that waits on the pipe is freed and fails, never hangs.
        PipeWatch watch(given, std::chrono::seconds(5));
        const char *const stuck = "the open waited on the pipe until a writer came";
        App app;
        app.useSettings(dir.filePath(QStringLiteral("mirale.conf")));
        app.launcher.show();
        if (package) {
            app.prompts.fileAnswers.enqueue(writeTemplate(QDir(dir.path()), QStringLiteral("bon.tm")));
            app.closeEditorWhenOpen([&] { return !app.prompts.shown.isEmpty(); });
            app.launcher.openFile(Mode::Fill, {}, given);
            QVERIFY2(!watch.stop(), stuck);
            QCOMPARE(app.editorOpenings, 1);
            QCOMPARE(app.prompts.shown.size(), 1);
            QCOMPARE(app.prompts.shown[0].kind, QStringLiteral("error"));
            QVERIFY2(app.prompts.shown[0].text.startsWith(message), qPrintable(app.prompts.shown[0].text));
            QVERIFY(app.model.images.empty());
        } else {
            QStringList behind;
            app.prompts.onShown = [&](const ScriptedPrompts::Shown &) {
                behind << designerCaptions(app.editor) << designerCaptions(app.launcher);
            };
            app.launcher.openFile(Mode::Edit, given);
            QVERIFY2(!watch.stop(), stuck);
            // The editor closes by itself once it has said so.
            QCOMPARE(app.prompts.texts(), QStringList{message});
            QCOMPARE(behind, QStringList());
            QCOMPARE(app.prompts.shown[0].kind, QStringLiteral("message"));
            QVERIFY(!app.editor.isVisible());
            QVERIFY(loadRecentTemplates(app.editor.settingsStore()).empty()
                    || loadRecentTemplates(app.editor.settingsStore())[0].path != given);
        }
        QVERIFY(app.launcher.isVisible());
    }

    // The list shows the latest first with its folder; a click opens the
    // template in the mode it was last used in; a file gone since is grey,
    // and a click takes it off the list with a message.
    void recentList()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir folder(dir.path());
        QVERIFY(folder.mkdir(QStringLiteral("mariages")));
        const QString kept = writeTemplate(QDir(folder.filePath(QStringLiteral("mariages"))), QStringLiteral("a.tm"));
        const QString gone = writeTemplate(folder, QStringLiteral("b.tm"));
        App app;
        QTreeWidget *list = control<QTreeWidget>(app.launcher, "recentList");
        app.useSettings(dir.filePath(QStringLiteral("mirale.conf")));
        QVERIFY(list->isHidden()); // nothing yet
        noteRecentTemplate(app.editor.settingsStore(), kept, Mode::Fill);
        noteRecentTemplate(app.editor.settingsStore(), gone, Mode::Edit);
        QVERIFY(QFile::remove(gone));
        app.launcher.show();
        app.launcher.showRecentTemplates();
        QVERIFY(list->isVisible());
        const QString native = QDir::toNativeSeparators(dir.path());
        QCOMPARE(app.recentRows(),
                 (QStringList{QStringLiteral("b.tm | %1 | Editer").arg(native),
                              QStringLiteral("a.tm | %1 | Insérer des images")
                                  .arg(QDir::toNativeSeparators(folder.filePath("mariages")))}));
        const QPalette::ColorGroup greyed = QPalette::Disabled;
        QCOMPARE(list->topLevelItem(0)->foreground(0).color(), app.launcher.palette().color(greyed, QPalette::Text));
        QVERIFY(list->topLevelItem(1)->foreground(0).color() != app.launcher.palette().color(greyed, QPalette::Text));

        // The missing one: off the list, with a message; no editor.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_COMPARE(
            app.prompts.texts(),
            QStringList{QStringLiteral("Le fichier « %1 » est introuvable : il est retiré des fichiers récents.")
                            .arg(QDir::toNativeSeparators(gone))});
        QCOMPARE(app.editorOpenings, 0);
        QCOMPARE(list->topLevelItemCount(), 1);

        // The one still there opens to be filled, as it was last used; Enter
        // on the row does the same.
        app.closeEditorWhenOpen();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_COMPARE(app.editorOpenings, 1);
        QCOMPARE(app.model.mode, Mode::Fill);
        QCOMPARE(app.model.templatefilename, kept);
        app.model.mode = Mode::Edit;
        app.closeEditorWhenOpen();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(app.editorOpenings, 2);
        QCOMPARE(app.model.mode, Mode::Fill);
        QCOMPARE(app.prompts.dialogs.size(), 0);
        // One click where the desktop also activates on it: one opening.
        app.closeEditorWhenOpen();
        QTreeWidgetItem *row = list->topLevelItem(0);
        Q_EMIT list->itemClicked(row, 0);
        Q_EMIT list->itemActivated(row, 0);
        QTRY_COMPARE(app.editorOpenings, 3);
        app.closeEditorWhenOpen(); // a second opening would be closed and counted
        QTest::qWait(50);
        QCOMPARE(app.editorOpenings, 3);
    }

    // "Ouvrir un projet" asks for one; a project of the recent list opens
    // without asking, its photos in, the work saved.
    void projects()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString project = dir.filePath(QStringLiteral("job.mirale"));
        QVERIFY(writeProject(project,
                             PageBuilder(400, 300)
                                 .mode(Mode::Fill)
                                 .vertical(200)
                                 .photo({0, 0}, {200, 300}, PageBuilder::flat(201, 301, Qt::red))
                                 .build(),
                             {}));
        App app;
        app.useSettings(dir.filePath(QStringLiteral("mirale.conf")));
        app.launcher.show();
        app.prompts.fileAnswers.enqueue(project);
        app.closeEditorWhenOpen([&app] { return app.model.images.size() == 1 && !app.editor.isWorking(); });
        control<QPushButton>(app.launcher, "openProjectButton")->click();
        QTRY_COMPARE(app.editorOpenings, 1);
        QCOMPARE(app.prompts.dialogs.size(), 1);
        QCOMPARE(app.prompts.dialogs[0].name, QStringLiteral("OpenDialog3"));
        QCOMPARE(app.model.mode, Mode::Fill);
        QVERIFY(app.editor.history().isClean());
        app.launcher.showRecentTemplates();
        QCOMPARE(app.recentRows(),
                 QStringList{QStringLiteral("job.mirale | %1 | Projet").arg(QDir::toNativeSeparators(dir.path()))});

        QTreeWidget *list = control<QTreeWidget>(app.launcher, "recentList");
        app.closeEditorWhenOpen([&app] { return app.model.images.size() == 1 && !app.editor.isWorking(); });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTRY_COMPARE(app.editorOpenings, 2);
        QCOMPARE(app.prompts.dialogs.size(), 1);
        QCOMPARE(app.editor.projectPath(), project);
    }
};

// Real widgets are shown, so this needs a full QApplication.
QTEST_MAIN(TestLauncher)
#include "tst_launcher_window.moc"
