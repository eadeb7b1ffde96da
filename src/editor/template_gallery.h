// SPDX-License-Identifier: MIT
#pragma once

#include "model/print_units.h"
#include "model/template_model.h"

#include <QDialog>

#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace mirale {

// One template the gallery offers: a ready one (editing/ready_templates.h)
// or one of the user's own.
struct GalleryEntry
{
    QString nom; // the ready template's name, or the file's without ".tm"
    QString taille; // its size on paper at the resolution: "21 × 29,7 cm"
    TemplateModel page; // its page and lines (nothing when it could not be read)
    QString path; // the user's file; empty for a ready template
    QString problem; // why it cannot be opened, for the user; empty when it can
};

// Where the user keeps templates of their own for the gallery: the
// desktop's data folder, then "mirale/templates".
QString userTemplatesFolder();

// `largeur` x `hauteur` pixels at `dpi`, in `unit` (centimetres for
// pixels), each side rounded to the unit's decimals, trailing zeros
// dropped, in French: "21 × 29,7 cm".
QString paperSize(int largeur, int hauteur, int dpi, PageUnit unit);

// The ready templates at `dpi`, then each "*.tm" of `userFolder` (none when
// it is missing), by name, read with the template reader: a file it refuses
// (damaged, not a regular file, too large) is listed with the reason as its
// problem. A page beyond the accepted sides at `dpi` has that as its problem.
std::vector<GalleryEntry> galleryEntries(int dpi, const QString &userFolder, PageUnit unit = PageUnit::Centimetres);

// "Nouveau à partir d'un modèle": the templates to start a new one from,
// each drawn small as the editor draws a page, its name and size below.
// A double click or "Ouvrir" takes the one chosen.
//
// designer name       | member         | what it does
// galleryDialog       | (the dialog)   | "Nouveau à partir d'un modèle"
// galleryList         | m_list         | the templates; those that cannot be opened greyed, with why
// galleryOpenButton   | m_openButton   | "Ouvrir": the template chosen, as a new one
// galleryCancelButton | (button)       | "Annuler"
class TemplateGallery : public QDialog
{
    Q_OBJECT
public:
    explicit TemplateGallery(QWidget *parent = nullptr);

    // Lists `entries`, the first that can be opened chosen.
    void showEntries(std::vector<GalleryEntry> entries);
    const std::vector<GalleryEntry> &entries() const { return m_entries; }
    // The page of the template chosen, once the dialog is accepted.
    std::optional<TemplateModel> chosenPage() const;

private:
    void followChoice();

    QListWidget *m_list;
    QPushButton *m_openButton;
    std::vector<GalleryEntry> m_entries;
};

} // namespace mirale
