// SPDX-License-Identifier: MIT
#include "app/launcher_window.h"

#include "app/centred.h"
#include "app/page_size_dialog.h"
#include "editor/designer_layout.h"
#include "editor/editor_window.h"

#include "editor/project_commands.h"
#include "editor/prompts.h"
#include "editor/template_gallery.h"
#include "io/print_settings_store.h"
#include "io/recent_templates.h"
#include "io/recovery.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>

namespace mirale {

LauncherWindow::LauncherWindow(TemplateModel &model, EditorWindow &editor, PageSizeDialog &sizeDialog, QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(editor), m_sizeDialog(sizeDialog)
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    setWindowTitle(QStringLiteral("Mirale"));
    m_createButton =
        named(new QPushButton(QCoreApplication::translate("launcher_window", "Créer un template"), this), "Button1");
    m_editButton =
        named(new QPushButton(QCoreApplication::translate("launcher_window", "Editer un template"), this), "Button2");
    m_fillButton = named(
        new QPushButton(QCoreApplication::translate("launcher_window", "Insérer des images dans un template"), this),
        "Button3");
    m_projectButton = named(new QPushButton(QCoreApplication::translate("launcher_window", "Ouvrir un projet"), this),
                            "openProjectButton");
    m_galleryButton =
        named(new QPushButton(QCoreApplication::translate("launcher_window", "Nouveau à partir d'un modèle…"), this),
              "galleryButton");
    m_gallery = new TemplateGallery(this);
    named(new QLabel(QCoreApplication::translate("launcher_window", "Fichiers récents :"), this), "recentLabel");
    m_recentList = named(new QTreeWidget(this), "recentList");
    m_recentList->setColumnCount(3);
    m_recentList->setHeaderLabels({QStringLiteral("Template"),
                                   QCoreApplication::translate("launcher_window", "Dossier"),
                                   QCoreApplication::translate("launcher_window", "Ouvert pour")});
    m_recentList->setRootIsDecorated(false);
    m_recentList->setUniformRowHeights(true);
    m_recentList->setAllColumnsShowFocus(true);
    m_recentList->header()->setStretchLastSection(false);
    m_recentList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    placeControls(*this,
                  {
                      {"Button1", 192, 40, 225, 41},
                      {"Button2", 192, 112, 225, 41},
                      {"Button3", 192, 184, 225, 41},
                      {"openProjectButton", 192, 256, 225, 41},
                      {"galleryButton", 425, 40, 186, 41},
                      {"recentLabel", 24, 328, 587, 13},
                      {"recentList", 24, 346, 587, 206},
                  });
    connect(m_createButton, &QPushButton::clicked, this, &LauncherWindow::createTemplate);
    connect(m_editButton, &QPushButton::clicked, this, &LauncherWindow::editTemplate);
    connect(m_fillButton, &QPushButton::clicked, this, &LauncherWindow::fillTemplate);
    connect(m_projectButton, &QPushButton::clicked, this, [this] { openProject(); });
    connect(m_galleryButton, &QPushButton::clicked, this, [this] { newFromGallery(); });
    // A click, or Enter on the row; where the desktop activates on a single
    // click both come for one click, and the row opens once.
    const auto request = [this](QTreeWidgetItem *item) {
        if (m_recentPending)
            return;
        m_recentPending = true;
        const int row = m_recentList->indexOfTopLevelItem(item);
        QTimer::singleShot(0, this, [this, row] {
            m_recentPending = false;
            openRecent(row);
        });
    };
    connect(m_recentList, &QTreeWidget::itemClicked, this, request);
    connect(m_recentList, &QTreeWidget::itemActivated, this, request);
    showRecentTemplates();
}

void LauncherWindow::createTemplate()
{
    // exec() returns when the dialog is closed, so the list is reread only after that.
    m_sizeDialog.exec();
    showRecentTemplates();
}

void LauncherWindow::newFromGallery(const QString &userFolder)
{
    const QSettings &store = m_editor.settingsStore();
    m_gallery->showEntries(galleryEntries(
        newPageDotsPerInch(store), userFolder.isEmpty() ? userTemplatesFolder() : userFolder, loadPageUnit(store)));
    if (m_gallery->exec() != QDialog::Accepted)
        return;
    const std::optional<TemplateModel> page = m_gallery->chosenPage();
    if (!page)
        return;
    m_editor.openNewPage(*page);
    openEditor(Mode::Create);
}

void LauncherWindow::editTemplate() { openEditor(Mode::Edit); }

void LauncherWindow::fillTemplate() { openEditor(Mode::Fill); }

void LauncherWindow::openEditor(Mode mode)
{
    m_model.mode = mode;
    m_editor.showEditor();
    showRecentTemplates();
}

void LauncherWindow::openFile(Mode mode, const QString &templatePath, const QString &package)
{
    // The editor is told its file before openEditor shows it.
    m_editor.openWith(templatePath, package);
    openEditor(mode);
}

void LauncherWindow::openProject(const QString &path, bool recovered)
{
    m_editor.openProject(path, recovered);
    openEditor(Mode::Fill);
}

void LauncherWindow::offerRecoveredWork(const QString &folder)
{
    QString place = folder;
    if (place.isEmpty()) {
        try {
            place = recoveryFolder();
        } catch (...) {
            return; // no data folder: nothing was kept either
        }
    }
    commands::offerRecoveryCopies(m_editor.prompts(), place, [this](const QString &copy) { openProject(copy, true); });
}

void LauncherWindow::openRecent(int row)
{
    const std::vector<RecentTemplate> recents = loadRecentTemplates(m_editor.settingsStore());
    if (row < 0 || row >= int(recents.size()))
        return;
    const RecentTemplate &recent = recents[std::size_t(row)];
    if (!QFileInfo(recent.path).isFile()) {
        forgetRecentTemplate(m_editor.settingsStore(), recent.path);
        showRecentTemplates();
        m_editor.prompts().message(tr("Le fichier « %1 » est introuvable : il est retiré des fichiers récents.")
                                       .arg(QDir::toNativeSeparators(recent.path)));
        return;
    }
    if (recent.path.endsWith(QLatin1String(".mirale"), Qt::CaseInsensitive))
        openProject(recent.path);
    else
        openFile(recent.mode, recent.path);
}

namespace {

// The folder as file managers show it: the home folder as "~".
QString shownFolder(const QString &folder)
{
    const QString home = QDir::homePath();
    if (folder == home)
        return QStringLiteral("~");
    // The added slash stops a sibling from matching: with home /home/ana, "/home/ana/Photos"
    // becomes "~/Photos" but "/home/anabel" stays whole. A home of "/" is left out, as every
    // absolute path would start with it.
    if (home != QLatin1String("/") && folder.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + QDir::toNativeSeparators(folder.mid(home.size()));
    return QDir::toNativeSeparators(folder);
}

} // namespace

void LauncherWindow::showRecentTemplates()
{
    const std::vector<RecentTemplate> recents = loadRecentTemplates(m_editor.settingsStore());
    m_recentList->clear();
    for (const RecentTemplate &recent : recents) {
        const QFileInfo file(recent.path);
        auto *item = new QTreeWidgetItem(m_recentList);
        item->setText(0, file.fileName());
        item->setText(1, shownFolder(file.absolutePath()));
        item->setText(2, recent.mode == Mode::Fill ? tr("Insérer des images") : tr("Editer"));
        if (recent.path.endsWith(QLatin1String(".mirale"), Qt::CaseInsensitive))
            item->setText(2, tr("Projet"));
        if (!file.isFile()) {
            // Greyed, still there to be clicked away.
            for (int column = 0; column < 3; ++column) {
                item->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
                item->setToolTip(column, tr("Fichier introuvable"));
            }
        } else {
            for (int column = 0; column < 3; ++column)
                item->setToolTip(column, QDir::toNativeSeparators(recent.path));
        }
    }
    m_recentList->resizeColumnToContents(0);
    m_recentList->resizeColumnToContents(2);
    placeControlsForRecents(!recents.empty());
}

void LauncherWindow::placeControlsForRecents(bool shown)
{
    findChild<QLabel *>(QStringLiteral("recentLabel"))->setVisible(shown);
    m_recentList->setVisible(shown);
    // The designer's window, grown by the list when there is one.
    resize(635, shown ? 572 : 371);
}

void LauncherWindow::closeEvent(QCloseEvent *event)
{
    // A hidden editor is not asked. A visible one can refuse to close, and then the launcher stays
    // open as well.
    if (m_editor.isVisible() && !m_editor.close()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void LauncherWindow::showEvent(QShowEvent *event)
{
    // This runs at each show event, so a window that was moved and hidden comes back centred.
    centreOnScreen(*this);
    QWidget::showEvent(event);
}

} // namespace mirale
