// SPDX-License-Identifier: MIT
#include "editor/canvas_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <tuple>
#include <utility>
#include <vector>

namespace mirale {

namespace {

// The look's entries, each with its choice; the tone's checked as the photo has it.
void addLookEntries(QMenu &menu, const image &photo, std::vector<std::pair<const QAction *, PhotoChoice>> &choices)
{
    menu.addSeparator();
    const std::pair<const char *, PhotoChoice> turns[] = {
        {QT_TRANSLATE_NOOP("canvas_menus", "Tourner à gauche"), PhotoChoice::TurnLeft},
        {QT_TRANSLATE_NOOP("canvas_menus", "Tourner à droite"), PhotoChoice::TurnRight},
        {QT_TRANSLATE_NOOP("canvas_menus", "Miroir"), PhotoChoice::Mirror},
    };
    for (const auto &[caption, choice] : turns) {
        QAction *entry = menu.addAction(QCoreApplication::translate("canvas_menus", caption));
        entry->setEnabled(photo.canBeFramed());
        choices.emplace_back(entry, choice);
    }
    menu.addSeparator();
    auto *tones = new QActionGroup(&menu);
    const std::tuple<const char *, PhotoChoice, PhotoTone> toneEntries[] = {
        {QT_TRANSLATE_NOOP("canvas_menus", "Couleur"), PhotoChoice::Colour, PhotoTone::Colour},
        {QT_TRANSLATE_NOOP("canvas_menus", "Noir et blanc"), PhotoChoice::Grey, PhotoTone::Grey},
        {QT_TRANSLATE_NOOP("canvas_menus", "Sépia"), PhotoChoice::Sepia, PhotoTone::Sepia},
    };
    for (const auto &[caption, choice, tone] : toneEntries) {
        QAction *entry = menu.addAction(QCoreApplication::translate("canvas_menus", caption));
        entry->setCheckable(true);
        entry->setChecked(photo.look.tone == tone);
        entry->setEnabled(photo.canBeFramed());
        tones->addAction(entry);
        choices.emplace_back(entry, choice);
    }
}

} // namespace

PhotoChoice askPhotoMenu(QWidget &parent, QPoint globalPos, const image &photo, QAction &undo, QAction &redo)
{
    QMenu menu(&parent);
    std::vector<std::pair<const QAction *, PhotoChoice>> choices;
    choices.emplace_back(menu.addAction(QCoreApplication::translate("canvas_menus", "Retirer la photo")),
                         PhotoChoice::Remove);
    QAction *recentre = menu.addAction(QCoreApplication::translate("canvas_menus", "Recentrer"));
    recentre->setEnabled(photo.canBeFramed() && !photo.framing.isCentred());
    choices.emplace_back(recentre, PhotoChoice::Recentre);
    if (!photo.canBeFramed())
        menu.addAction(QCoreApplication::translate("canvas_menus", "Photo d'un fichier modifiable : pas de recadrage"))
            ->setEnabled(false);
    addLookEntries(menu, photo, choices);
    menu.addSeparator();
    menu.addAction(&undo);
    menu.addAction(&redo);
    const QAction *chosen = menu.exec(globalPos);
    for (const auto &[entry, choice] : choices)
        if (chosen && entry == chosen)
            return choice;
    return PhotoChoice::Nothing;
}

CellChoice askCellMenu(QWidget &parent, QPoint globalPos, QAction &undo, QAction &redo)
{
    QMenu menu(&parent);
    const QAction *split = menu.addAction(QCoreApplication::translate("canvas_menus", "Diviser en parts égales…"));
    const QAction *grid = menu.addAction(QCoreApplication::translate("canvas_menus", "Grille…"));
    menu.addSeparator();
    menu.addAction(&undo);
    menu.addAction(&redo);
    const QAction *chosen = menu.exec(globalPos);
    if (chosen && chosen == split)
        return CellChoice::Split;
    return chosen && chosen == grid ? CellChoice::Grid : CellChoice::Nothing;
}

} // namespace mirale
