// SPDX-License-Identifier: MIT
#include "editor/canvas_menus.h"

#include <QAction>
#include <QMenu>

namespace mirale {

PhotoChoice askPhotoMenu(QWidget &parent, QPoint globalPos, const image &photo, QAction &undo, QAction &redo)
{
    QMenu menu(&parent);
    const QAction *remove = menu.addAction(QStringLiteral("Retirer la photo"));
    QAction *recentre = menu.addAction(QStringLiteral("Recentrer"));
    recentre->setEnabled(photo.canBeFramed() && !photo.framing.isCentred());
    if (!photo.canBeFramed())
        menu.addAction(QStringLiteral("Photo d'un fichier modifiable : pas de recadrage"))->setEnabled(false);
    menu.addSeparator();
    menu.addAction(&undo);
    menu.addAction(&redo);
    const QAction *chosen = menu.exec(globalPos);
    if (chosen == remove)
        return PhotoChoice::Remove;
    return chosen == recentre ? PhotoChoice::Recentre : PhotoChoice::Nothing;
}

bool askCellMenu(QWidget &parent, QPoint globalPos, QAction &undo, QAction &redo)
{
    QMenu menu(&parent);
    const QAction *split = menu.addAction(QStringLiteral("Diviser en parts égales…"));
    menu.addSeparator();
    menu.addAction(&undo);
    menu.addAction(&redo);
    return menu.exec(globalPos) == split;
}

} // namespace mirale
