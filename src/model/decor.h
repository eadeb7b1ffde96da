// SPDX-License-Identifier: MIT
#pragma once

#include "model/cell_bounds.h"
#include "model/colour.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include <map>
#include <variant>
#include <vector>

namespace mirale {

// What a page carries around and over its photos, beside the template's
// lines: a background under everything, a margin, border and rounded
// corners for every photo, and layers (images with transparency, texts)
// over the photos and lines. It is kept in the project, never in the
// template, whose format has no room for it. Every length is in template
// pixels; a colour is a Colour (0x00BBGGRR), as the lines' is.
//
// Glossary of the words the decor uses:
//   fond      background
//   calque    layer (an image or a text over the page)
//   marge     margin between a cell's lines and its photo
//   bordure   border drawn around a photo
//   valeurs   the project's values that fill a text's {mot} placeholders

// How a background image meets the page.
enum class BackgroundFit : int {
    Cover = 0, // scaled to cover the page, centred, the overflow cut
    Fit = 1, // scaled to fit inside the page, centred, the colour around it
    Tile = 2, // at one image pixel per template pixel, repeated from the top left
};

struct Background
{
    Colour colour = 0x00FFFFFF; // the page under everything: white, as a page without decor
    // An image over the colour: the bytes of its file (any photo format),
    // empty for none, and the file's name, for messages.
    QByteArray image;
    QString source;
    // The image decoded and upright (io's decodeDecorPicture), shared by
    // every drawing; it follows from `image`, so equality leaves it out.
    QImage picture;
    BackgroundFit fit = BackgroundFit::Cover;
    friend bool operator==(const Background &a, const Background &b)
    {
        return a.colour == b.colour && a.image == b.image && a.source == b.source && a.fit == b.fit;
    }
};

// How every photo sits in its cell.
struct PhotoStyle
{
    // Between the inner edge of the cell's lines (or of the page's frame)
    // and the photo, on every side; 0 fills the cell up to the middle of its
    // lines, as a page without decor does.
    int margin = 0;
    // A border drawn inside the photo's edge; 0 for none.
    int borderWidth = 0;
    Colour borderColour = 0x00000000;
    // Rounded corners of the photo (and its border); 0 for square ones.
    int radius = 0;
    friend bool operator==(const PhotoStyle &, const PhotoStyle &) = default;
};

// An image laid over the photos and lines (a booth's frame, a logo),
// stretched into its box; its transparency shows what lies under it.
struct OverlayLayer
{
    QByteArray image; // the bytes of its file (PNG, or any photo format)
    QString source;
    QImage picture; // decoded and upright, as the background's
    QRect box;
    // What the layer's record in a project held that this version does not
    // read (io/project_file.h), written back with the layer.
    QJsonObject unknownMembers;
    friend bool operator==(const OverlayLayer &a, const OverlayLayer &b)
    {
        return a.image == b.image && a.source == b.source && a.box == b.box && a.unknownMembers == b.unknownMembers;
    }
};

enum class TextAlignment : int { Left = 0, Centre = 1, Right = 2 };

// A text in its box, with placeholders: {date}, {heure}, {nom} and any
// {mot} are filled from the project's values when the page is drawn.
struct TextLayer
{
    QString text;
    QString family; // a font of the system; another takes its place, with a warning, where it is missing
    double points = 24; // its size on paper, at the page's print resolution
    Colour colour = 0x00000000;
    bool bold = false;
    bool italic = false;
    TextAlignment alignment = TextAlignment::Centre;
    int quarterTurns = 0; // 0 to 3, clockwise, about the box's centre
    QRect box;
    QJsonObject unknownMembers; // as an overlay's
    friend bool operator==(const TextLayer &, const TextLayer &) = default;
};

using Layer = std::variant<OverlayLayer, TextLayer>;

struct Decor
{
    Background background;
    PhotoStyle photos;
    std::vector<Layer> layers; // drawn in this order, the last on top
    // The values of the texts' placeholders, by word ("nom" for {nom}).
    std::map<QString, QString> values;

    // A page drawn with this decor shows the same pixels as without any.
    bool isPlain() const { return background == Background{} && photos == PhotoStyle{} && layers.empty(); }
    friend bool operator==(const Decor &, const Decor &) = default;
};

// The part of a cell that its photo fills with this style: the cell itself
// (both bounding lines included, as a page without decor has it) when the
// margin is 0; otherwise the cell without the ink of its lines, or of the
// page's frame on a side at the page's edge, less the margin on every side.
// A cell too small for its margin keeps at least one pixel each way, at its
// middle. `largeur`, `hauteur` and `epaisseur` are the page's.
CellBounds photoArea(const CellBounds &cell, const PhotoStyle &style, int largeur, int hauteur, int epaisseur);

} // namespace mirale
