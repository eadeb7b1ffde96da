// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QPoint>

class QAction;
class QWidget;

namespace mirale {

// What was chosen in a photo's menu (the right button on a photo, filling mode).
enum class PhotoChoice { Nothing, Remove, Recentre, TurnLeft, TurnRight, Mirror, Colour, Grey, Sepia };

// The photo's menu at `globalPos`: "Retirer la photo", "Recentrer" (for a
// photo moved or zoomed in its cell; a photo from a package says it cannot
// be framed), "Tourner à gauche", "Tourner à droite", "Miroir", its tone
// ("Couleur", "Noir et blanc", "Sépia", the one it has checked; all of them
// for a photo that keeps its bytes), then `undo` and `redo`, which run
// themselves when chosen.
PhotoChoice askPhotoMenu(QWidget &parent, QPoint globalPos, const image &photo, QAction &undo, QAction &redo);

// What was chosen in the cell's menu (the right button, editing modes).
enum class CellChoice { Nothing, Split, Grid };

// The cell's menu of the editing modes at `globalPos`: "Diviser en parts
// égales…", "Grille…" (the whole page), then `undo` and `redo`, which run
// themselves when chosen.
CellChoice askCellMenu(QWidget &parent, QPoint globalPos, QAction &undo, QAction &redo);

} // namespace mirale
