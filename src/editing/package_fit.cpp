// SPDX-License-Identifier: MIT
#include "editing/package_fit.h"

#include "editing/cells.h"

#include <cstdint>

#include <QCoreApplication>

namespace mirale {

namespace {

bool onACell(const TemplateModel &model, const image &photo)
{
    const CellBounds r{photo.hautGauche.x(), photo.basdroit.x(), photo.hautGauche.y(), photo.basdroit.y()};
    if (r.gauche < 0 || r.haut < 0 || r.droite > model.largeur || r.bas > model.hauteur)
        return false;
    // A cell has an inside to press in; every press inside a cell finds that
    // same cell, so one press tells.
    if (std::int64_t(r.droite) - r.gauche < 2 || std::int64_t(r.bas) - r.haut < 2)
        return false;
    return findPhotoCell(model, r.gauche + 1, r.haut + 1) == r;
}

} // namespace

std::vector<std::size_t> photosOffCells(const TemplateModel &model, const std::vector<image> &photos)
{
    std::vector<std::size_t> off;
    for (std::size_t i = 0; i < photos.size(); ++i)
        if (!onACell(model, photos[i]))
            off.push_back(i);
    return off;
}

QString offCellsText(std::size_t off, std::size_t total)
{
    const QString where = QCoreApplication::translate("package_fit", "(hors de la page, ou sans case à cet endroit)");
    if (off == 1 && total == 1)
        return QCoreApplication::translate("package_fit", "sa photo ne correspond à aucune case de ce template %1")
            .arg(where);
    if (off == 1)
        return QCoreApplication::translate("package_fit",
                                           "1 photo sur %1 ne correspond à aucune case de ce template %2")
            .arg(total)
            .arg(where);
    return QCoreApplication::translate("package_fit",
                                       "%1 photos sur %2 ne correspondent à aucune case de ce template %3")
        .arg(off)
        .arg(total)
        .arg(where);
}

} // namespace mirale
