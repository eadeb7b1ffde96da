// SPDX-License-Identifier: MIT
#pragma once

#include "model/colour.h"
#include "model/decor.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace mirale {

// The template's own words, kept as field names:
//   largeur, hauteur     width, height of the page (template pixels)
//   epaisseur, couleur   thickness, colour of every line
//   ligne, debut, fin    line segment, its start and end
//   lignesVerticales     full vertical lines (x of each)
//   lignesHorizontales   full horizontal lines (y of each)
//   lignes               cell lines: segments inside one cell
//   souslignes           sub-cell lines: segments inside part of a cell
//   image, bitmap        a placed photo and its pixels
//   hautGauche, basdroit top-left, bottom-right corner of its rectangle
//   templatefilename     the .tm file the page came from or was saved to
//   haut, bas, gauche, droite   top, bottom, left, right (of a cell)

// Template pixels: origin at the page's top-left corner, x to the right,
// y downwards; the page spans 0..largeur and 0..hauteur.
using TPoint = QPoint;

// One segment. Which end is `debut` depends on the action that made it;
// readers use the smaller and larger coordinates.
struct ligne
{
    TPoint debut;
    TPoint fin;
    friend bool operator==(const ligne &, const ligne &) = default;
};

// Where a photo sits in its cell. `zoom` scales the cover fit (1 covers the
// cell with the least overflow, larger shows less of the photo); `x` and `y`
// say where the cell lies within the overflow on each side, from 0 (its left
// or top edge) to 1 (its right or bottom edge). The default is the centre
// crop of the cover fit.
struct Framing
{
    double zoom = 1.0;
    double x = 0.5;
    double y = 0.5;
    bool isCentred() const { return zoom == 1.0 && x == 0.5 && y == 0.5; }
    friend bool operator==(const Framing &, const Framing &) = default;
};

enum class PhotoTone : int { Colour = 0, Grey = 1, Sepia = 2 };

// What was done to a photo by hand beside its framing: turned clockwise by
// quarter turns after its own orientation, then mirrored left to right, and
// its tone. The framing applies to the photo as it then stands.
struct PhotoLook
{
    int quarterTurns = 0; // 0 to 3
    bool mirrored = false;
    PhotoTone tone = PhotoTone::Colour;
    bool isPlain() const { return quarterTurns == 0 && !mirrored && tone == PhotoTone::Colour; }
    friend bool operator==(const PhotoLook &, const PhotoLook &) = default;
};

// The SHA-256 of a photo's bytes, worked out once when they are read (to
// place the photo, or from a project that names it) and kept beside them, so
// that saving a project need not read every photo through again. It holds
// the bytes it was worked out from, shared and not copied: it stands only
// while a photo's bytes are still those very bytes, and bytes changed in
// place leave them (a shared QByteArray is copied before it changes).
struct PhotoDigest
{
    QByteArray of;
    QString sha256; // 64 lowercase hexadecimal digits
    bool isOf(const QByteArray &bytes) const
    {
        return !bytes.isEmpty() && bytes.constData() == of.constData() && bytes.size() == of.size();
    }
};

// One placed photo: its pixels and the rectangle (both bounding lines
// included) that it fills. The entry owns its bitmap.
struct image
{
    image() = default;
    image(QImage bitmap, TPoint hautGauche, TPoint basdroit, QString source = {}, QByteArray photo = {},
          Framing framing = {})
        : bitmap(std::move(bitmap)),
          hautGauche(hautGauche),
          basdroit(basdroit),
          source(std::move(source)),
          photo(std::move(photo)),
          framing(framing)
    { }

    QImage bitmap;
    TPoint hautGauche;
    TPoint basdroit;
    // The photo file the bitmap was made from (its name, for messages);
    // empty when the bitmap came from a package.
    QString source;
    // The file's bytes as they were read, kept for the editor opening so
    // that the photo can be fitted again (moved, framed, smoothed) even once
    // the file has changed or gone; empty for a photo from a package, which
    // keeps its pixels as they are.
    QByteArray photo;
    Framing framing;
    PhotoLook look;
    // The photo's size as it stands: upright, then turned by its look (the
    // size its framing works on); empty for a photo from a package.
    QSize photoSize;
    // The SHA-256 of `photo` when it is known (see PhotoDigest).
    PhotoDigest digest;
    // What the photo's record in a project held that this version does not
    // read (io/project_file.h), written back as it was when the project is
    // saved again; it stays with the photo when the photo is fitted anew.
    QJsonObject unknownMembers;
    bool canBeFramed() const { return !photo.isEmpty(); }
    QString knownDigest() const { return digest.isOf(photo) ? digest.sha256 : QString(); }
};

enum class Mode : int { None = 0, Create = 1, Edit = 2, Fill = 3 };

inline constexpr int kDefaultThickness = 5;
// The editor's thickness control holds 1 to 200; a template loaded with
// another value is brought within these limits.
inline constexpr int kMinThickness = 1;
inline constexpr int kMaxThickness = 200;

// The whole in-memory state of the editor. The application owns one; the
// windows hold a reference to it.
struct TemplateModel
{
    Mode mode = Mode::None;
    int largeur = 0;
    int hauteur = 0;
    int epaisseur = 0;
    Colour couleur = 0;
    std::vector<int> lignesVerticales;
    std::vector<int> lignesHorizontales;
    std::vector<ligne> lignes;
    std::vector<ligne> souslignes;
    std::vector<image> images;
    QString templatefilename;
    // Around and over the photos; never in the template file.
    Decor decor;

    std::size_t lineCount() const
    {
        return lignesVerticales.size() + lignesHorizontales.size() + lignes.size() + souslignes.size();
    }

    void clearLines()
    {
        lignesVerticales.clear();
        lignesHorizontales.clear();
        lignes.clear();
        souslignes.clear();
    }
};

// The part of `cell` that a photo fills on page `m`: photoArea (decor.h)
// with the page's photo style, size and thickness. A photo's bitmap is
// fitted to it; its record keeps the cell.
inline CellBounds photoArea(const TemplateModel &m, const CellBounds &cell)
{
    return photoArea(cell, m.decor.photos, m.largeur, m.hauteur, m.epaisseur);
}

} // namespace mirale
