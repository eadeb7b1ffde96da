// SPDX-License-Identifier: MIT
// The launcher and the size dialog: the three routes into the editor.
#include "app/launcher_window.h"
#include "app/page_size_dialog.h"
#include "editor/canvas.h"
#include "editor/editor_window.h"
#include "editor/spin_edit.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mirale;

namespace {

struct App
{
    TemplateModel model;
    ScriptedPrompts prompts;
    EditorWindow editor{model, prompts};
    PageSizeDialog sizeDialog{model, editor};
    LauncherWindow launcher{model, editor, sizeDialog};
    int editorOpenings = 0;
    bool launcherEnabledWhileEditing = true;

    // Closes the editor as soon as it is open and set up, noting what it saw.
    void closeEditorWhenOpen()
    {
        QTimer::singleShot(0, &editor, [this] { waitAndClose(); });
    }

private:
    void waitAndClose()
    {
        if (!editor.isVisible() || editor.repaintCount() == 0) {
            QTimer::singleShot(5, &editor, [this] { waitAndClose(); });
            return;
        }
        ++editorOpenings;
        launcherEnabledWhileEditing = launcher.isEnabled() && !QApplication::activeModalWidget();
        editor.reject();
    }
};

void typeInto(SpinEdit *spin, const QString &text) { spin->findChild<QLineEdit *>()->setText(text); }

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windows()
    {
        App app;
        QCOMPARE(app.launcher.windowTitle(), QStringLiteral("Mirale"));
        QCOMPARE(app.launcher.createButton->text(), QStringLiteral("Créer un template"));
        QCOMPARE(app.launcher.editButton->text(), QStringLiteral("Editer un template"));
        QCOMPARE(app.launcher.fillButton->text(), QStringLiteral("Insérer des images dans un template"));
        QCOMPARE(app.sizeDialog.windowTitle(), QStringLiteral("Définition de la taille du template"));
        QCOMPARE(app.sizeDialog.titleLabel->text(), QStringLiteral("Définition de la taille du template :"));
        QCOMPARE(app.sizeDialog.okButton->text(), QStringLiteral("OK"));
        QCOMPARE(app.sizeDialog.cancelButton->text(), QStringLiteral("Annuler"));
        QCOMPARE(app.sizeDialog.widthEdit->spinValue(), 1000);
        QCOMPARE(app.sizeDialog.heightEdit->spinValue(), 1500);
        QVERIFY(!(app.sizeDialog.windowFlags() & Qt::WindowCloseButtonHint));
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
        typeInto(app.sizeDialog.widthEdit, width);
        typeInto(app.sizeDialog.heightEdit, height);
        app.closeEditorWhenOpen();
        QTest::mouseClick(app.sizeDialog.okButton, Qt::LeftButton);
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
        QCOMPARE(app.sizeDialog.widthEdit->spinValue(), largeur);
        QCOMPARE(app.sizeDialog.heightEdit->spinValue(), hauteur);
    }

    void annulerChangesNothing()
    {
        App app;
        app.model.mode = Mode::Fill;
        app.model.largeur = 640;
        app.model.lignesHorizontales = {7};
        app.sizeDialog.show();
        typeInto(app.sizeDialog.widthEdit, QStringLiteral("2000"));
        QTest::mouseClick(app.sizeDialog.cancelButton, Qt::LeftButton);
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
        QTest::mouseClick(button == 2 ? app.launcher.editButton : app.launcher.fillButton, Qt::LeftButton);
        QCOMPARE(app.editorOpenings, 1);
        QCOMPARE(int(app.model.mode), mode);
        QCOMPARE(app.prompts.dialogs.size(), 1);
        QVERIFY(!app.launcherEnabledWhileEditing);
        // Right after start, a cancelled open shows an empty 0 x 0 page.
        QCOMPARE(app.model.largeur, 0);
        QCOMPARE(app.editor.canvas->size(), QSize(0, 0));
    }

    void createThenEditKeepsTheLines()
    {
        App app;
        app.launcher.show();
        // Create: the size dialog's OK opens the editor, where a line is added.
        QTimer::singleShot(0, &app.sizeDialog, [&] {
            QTRY_VERIFY(app.sizeDialog.isVisible());
            typeInto(app.sizeDialog.widthEdit, QStringLiteral("700"));
            QTimer::singleShot(0, &app.editor, [&] {
                QTRY_VERIFY(app.editor.isVisible() && app.editor.repaintCount() > 0);
                app.editor.onCanvasPressed(50, 50);
                app.editor.reject();
            });
            QTest::mouseClick(app.sizeDialog.okButton, Qt::LeftButton);
        });
        QTest::mouseClick(app.launcher.createButton, Qt::LeftButton);
        QCOMPARE(app.model.lignesVerticales, std::vector<int>{100});

        // Edit with the open dialog cancelled: same lines, size, colour and thickness.
        app.closeEditorWhenOpen();
        QTest::mouseClick(app.launcher.editButton, Qt::LeftButton);
        QCOMPARE(app.model.lignesVerticales, std::vector<int>{100});
        QCOMPARE(app.model.largeur, 700);
        QCOMPARE(app.model.epaisseur, 5);

        // Creating again shows the sizes entered the first time.
        QTimer::singleShot(0, &app.sizeDialog, [&] {
            QTRY_VERIFY(app.sizeDialog.isVisible());
            QCOMPARE(app.sizeDialog.widthEdit->spinValue(), 700);
            QCOMPARE(app.sizeDialog.heightEdit->spinValue(), 1500);
            app.sizeDialog.reject();
        });
        QTest::mouseClick(app.launcher.createButton, Qt::LeftButton);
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
        app.editor.show();
        QTRY_VERIFY(app.editor.repaintCount() > 0);
        app.editor.onCanvasPressed(100, 100); // a full vertical line
        QVERIFY(!app.launcher.close());
        QVERIFY(app.launcher.isVisible() && app.editor.isVisible());
        QCOMPARE(app.prompts.texts(), QStringList{QStringLiteral("Enregistrer les modifications du template ?")});
        QCOMPARE(app.model.lignesVerticales.size(), std::size_t(1));

        app.prompts.saveAnswers.enqueue(SaveChoice::Discard);
        QVERIFY(app.launcher.close());
        QVERIFY(!app.launcher.isVisible() && !app.editor.isVisible());
    }
};

QTEST_MAIN(TestLauncher)
#include "tst_launcher_window.moc"
