// SPDX-License-Identifier: MIT
#include "editor/template_gallery.h"

#include "editing/ready_templates.h"
#include "editor/designer_layout.h"
#include "io/template_file.h"
#include "model/error.h"
#include "model/rounding.h"
#include "view/drawing.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace mirale {

namespace {

constexpr int kPreviewSide = 150;

// The page drawn as the editor draws it, fitted into a square of
// kPreviewSide; its lines as thick as they would be printed that small, one
// pixel at the least.
QPixmap preview(const TemplateModel &page, const QPalette &palette)
{
    QPixmap icon(kPreviewSide, kPreviewSide);
    icon.fill(Qt::transparent);
    if (page.largeur <= 0 || page.hauteur <= 0)
        return icon;
    const double ratio = std::min(double(kPreviewSide - 2) / page.largeur, double(kPreviewSide - 2) / page.hauteur);
    TemplateModel small = page;
    small.epaisseur = std::max(1, roundHalfEven(page.epaisseur * ratio));
    const QSize size = canvasSize(small, ratio);
    QPainter painter(&icon);
    painter.translate(QPoint((kPreviewSide - size.width()) / 2, (kPreviewSide - size.height()) / 2));
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawRect(-1, -1, size.width() + 1, size.height() + 1);
    painter.setClipRect(QRect(QPoint(0, 0), size));
    paintPage(painter, small, ratio, QRect(QPoint(0, 0), size), false, palette);
    return icon;
}

QString shown(double size, PageUnit unit)
{
    return QLocale(QLocale::French)
        .toString(shownSize(size, unit), 'f', unitDecimals(unit))
        .remove(QRegularExpression(QStringLiteral(",?0+$")));
}

GalleryEntry userEntry(const QFileInfo &file, int dpi, PageUnit unit)
{
    GalleryEntry entry;
    entry.nom = file.completeBaseName();
    entry.path = file.absoluteFilePath();
    try {
        applyTemplate(entry.page, readTemplateFile(entry.path));
        entry.page.mode = Mode::Create;
        entry.taille = paperSize(entry.page.largeur, entry.page.hauteur, dpi, unit);
    } catch (const Error &e) {
        entry.page = TemplateModel{};
        entry.problem = e.message();
    }
    return entry;
}

} // namespace

QString userTemplatesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mirale/templates");
}

QString paperSize(int largeur, int hauteur, int dpi, PageUnit unit)
{
    if (unit == PageUnit::Pixels)
        unit = PageUnit::Centimetres;
    return QStringLiteral("%1 × %2 %3")
        .arg(shown(fromPixels(largeur, unit, dpi), unit), shown(fromPixels(hauteur, unit, dpi), unit), unitName(unit));
}

std::vector<GalleryEntry> galleryEntries(int dpi, const QString &userFolder, PageUnit unit)
{
    std::vector<GalleryEntry> entries;
    for (ReadyTemplate &ready : readyTemplates(dpi)) {
        GalleryEntry entry{
            ready.nom, paperSize(ready.page.largeur, ready.page.hauteur, dpi, unit), std::move(ready.page), {}, {}};
        entry.problem = pageSideProblem(entry.page.largeur, entry.page.hauteur, dpi);
        entries.push_back(std::move(entry));
    }
    // Not only regular files: what the reader refuses is listed as refused.
    const QFileInfoList files = QDir(userFolder)
                                    .entryInfoList({QStringLiteral("*.tm")}, QDir::Files | QDir::System | QDir::Hidden,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files)
        entries.push_back(userEntry(file, dpi, unit));
    return entries;
}

TemplateGallery::TemplateGallery(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("galleryDialog"));
    setFont(windowFont());
    setWindowTitle(QCoreApplication::translate("template_gallery", "Nouveau à partir d'un modèle"));
    setModal(true);
    m_list = named(new QListWidget(this), "galleryList");
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kPreviewSide, kPreviewSide));
    m_list->setGridSize(QSize(kPreviewSide + 90, kPreviewSide + 60));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(this);
    m_openButton = named(
        buttons->addButton(QCoreApplication::translate("template_gallery", "Ouvrir"), QDialogButtonBox::AcceptRole),
        "galleryOpenButton");
    named(buttons->addButton(QCoreApplication::translate("template_gallery", "Annuler"), QDialogButtonBox::RejectRole),
          "galleryCancelButton");
    m_openButton->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(4 * (kPreviewSide + 90) + 48, 3 * (kPreviewSide + 60) + 70);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &TemplateGallery::followChoice);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item->flags() & Qt::ItemIsEnabled)
            accept();
    });
}

void TemplateGallery::showEntries(std::vector<GalleryEntry> entries)
{
    m_entries = std::move(entries);
    m_list->clear();
    int first = -1;
    for (const GalleryEntry &entry : m_entries) {
        const bool usable = entry.problem.isEmpty();
        auto *item = new QListWidgetItem(QIcon(preview(entry.page, palette())),
                                         entry.nom + QLatin1Char('\n')
                                             + (usable ? entry.taille : entry.problem.section(QLatin1Char('\n'), 0, 0)),
                                         m_list);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QString tip = entry.path.isEmpty() ? entry.nom : QDir::toNativeSeparators(entry.path);
        if (!usable) {
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            tip += QLatin1Char('\n') + entry.problem;
        } else if (first < 0) {
            first = m_list->count() - 1;
        }
        item->setToolTip(tip);
    }
    m_list->setCurrentRow(first);
    followChoice();
}

void TemplateGallery::followChoice()
{
    const int row = m_list->currentRow();
    m_openButton->setEnabled(row >= 0 && m_entries[std::size_t(row)].problem.isEmpty());
}

std::optional<TemplateModel> TemplateGallery::chosenPage() const
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_entries[std::size_t(row)].problem.isEmpty())
        return std::nullopt;
    return m_entries[std::size_t(row)].page;
}

} // namespace mirale
