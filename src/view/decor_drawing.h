// SPDX-License-Identifier: MIT
#pragma once

#include "model/decor.h"
#include "model/template_model.h"

#include <QDateTime>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>

class QPainter;

namespace mirale {

// The page's decor (model/decor.h) as drawn: under the photos the background,
// around them their border and corners, over the lines the layers. The
// screen, the result's bands, printing and mirale-render all draw it through
// paintPage (drawing.h), with the same pixels; each picture is laid on
// through picture_scaling.h, so a page drawn in bands has no seam.

// What drawing the decor needs beyond the model: the page's print resolution
// (a text of N points is N * dotsPerInch / 72 template pixels high) and the
// time its {date} and {heure} show, taken once for one drawing of a page so
// that its bands never show two times.
struct DecorContext
{
    int dotsPerInch = 300;
    QDateTime when = QDateTime::currentDateTime();
};

// `text` with its placeholders filled: {date} as a long French date
// ("4 janvier 2027") and {heure} as "19:10" from `when`, any {mot} from
// `values` (a value given for "date" or "heure" wins); a placeholder with no
// value stays as written.
QString filledText(const QString &text, const std::map<QString, QString> &values, const QDateTime &when);

// One warning for each font the decor's texts ask for that this machine
// lacks, naming the font that takes its place: "La police « X » n'est pas
// installée : « DejaVu Sans » la remplace." Each font once, in the layers'
// order; none when every font is there (or when no GUI application runs:
// fonts are known to one only, and texts are drawn by one only).
QStringList missingFontWarnings(const Decor &decor);

// The background inside `exposed` (surface pixels), at `ratio`: the colour
// over the page, then its picture covering, fitting or tiling the page. The
// parts that photos hide whole (`hidden`, surface pixels) are left out.
void drawBackground(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, const QPalette &palette,
                    const QRegion &hidden);

// The edge of one photo drawn onto `target` (surface pixels) at `ratio`
// with the page's photo style: its rounded corners cut out and its border
// drawn inside its edge. `part` holds the photo's pixels at `at` (surface
// pixels, opaque, premultiplied ARGB32); they are made see-through where
// the corners are cut, so that what lies under them shows, and take the
// border's colour where it lies. Every pixel follows from its place alone.
void shapePhotoEdge(QImage &part, QPoint at, const QRect &target, const PhotoStyle &style, double ratio,
                    const QPalette &palette);
// How a photo's edge is laid out on a target of `size` (surface pixels):
// its border's width (the band along each side in the border's colour) and
// the side of the squares at its corners that shapePhotoEdge must shape.
// Beyond those the photo's pixels are drawn as without style. Both 0
// without corners or border; the corners as wide as the border at least.
struct PhotoEdge
{
    int border = 0;
    int corner = 0;
};
PhotoEdge photoEdge(const PhotoStyle &style, double ratio, QSize size);
// The border's colour, opaque.
QColor photoBorderColour(const PhotoStyle &style, const QPalette &palette);

// The layers in order inside `exposed`: each overlay's picture stretched
// into its box, each text with its placeholders filled, in its font, at its
// size for the print resolution, aligned and wrapped in its box and turned
// about its centre.
void drawLayers(QPainter &p, const TemplateModel &m, double ratio, const QRect &exposed, const QPalette &palette,
                const DecorContext &context);

// The picture of one text as it lies on the page at ratio 1, with where it
// goes (template pixels): only the part of its box its lines may ink, turned.
// Null when the text inks nothing.
struct TextPicture
{
    QImage picture;
    QRect at;
};
TextPicture textPicture(const TextLayer &text, const std::map<QString, QString> &values, const QPalette &palette,
                        const DecorContext &context);

} // namespace mirale
