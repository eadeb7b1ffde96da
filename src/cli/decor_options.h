// SPDX-License-Identifier: MIT
#pragma once

#include "model/colour.h"
#include "model/decor.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace mirale {

// One --text X,Y,SIZE=TEXT: a text of SIZE points whose box, sized to it,
// is centred on template position (x, y).
struct TextRequest
{
    int x = 0;
    int y = 0;
    double points = 24;
    QString text;
};

// One layer asked for on the command line, in the order given: an --overlay
// picture (its file) or a --text.
struct LayerRequest
{
    QString overlay;
    std::optional<TextRequest> text;
};

// The decor options of mirale-render. Each one given replaces what a
// project given as the page stores of it: --background its background,
// --overlay and --text together its layers, --set the value of its word
// only, --photo-margin, --border and --radius that part of its photos' style.
struct DecorOptions
{
    std::optional<Colour> backgroundColour; // --background COLOUR
    QString backgroundImage; // --background IMAGE
    std::vector<LayerRequest> layers;
    std::map<QString, QString> values; // --set MOT=VALEUR
    std::optional<int> photoMargin;
    std::optional<int> borderWidth; // --border N,COLOUR
    Colour borderColour = 0;
    std::optional<int> radius;

    bool backgroundGiven() const { return backgroundColour || !backgroundImage.isEmpty(); }
    // The files these options read: the background's image, the overlays.
    QStringList files() const;
};

// The font of the texts mirale-render lays (fonts-dejavu-core).
inline const QString kTextFamily = QStringLiteral("DejaVu Sans");

// Whether `name` is a decor option (all of them take a value).
bool isDecorOption(const QString &name);

// Reads one decor option's value into `o`. Returns the French reason a
// value is refused, empty when it is taken.
QString applyDecorOption(const QString &name, const QString &value, DecorOptions &o);

// A word of the texts' placeholders ({mot}): letters, digits, "_" and "-",
// at most limits::kMaxDecorWordChars; the same rule as a project's.
bool isPlaceholderWord(const QString &word);

// Why a placeholder's value cannot be used (more than
// limits::kMaxDecorTextChars characters, a control character other than a
// line end), or empty.
QString valueProblem(const QString &value);

// The pictures the options name, read as every input is (io/file_read.h)
// and decoded (io/decor_picture.h), each once. Throws Error naming the
// first file, in the options' order, that cannot be used.
struct DecorPictures
{
    QByteArray backgroundBytes;
    QImage background;
    std::map<QString, std::pair<QByteArray, QImage>> overlays; // by file
};
DecorPictures readDecorPictures(const DecorOptions &o);

// The decor of a page of `page` pixels printed at `dotsPerInch`: `stored`
// (a project's, or none) with the options over it. The overlays fill the
// page; each text's box is sized to its text, filled with the decor's
// values, and centred where it was asked. `fitted` gets the layers' indexes
// of those texts, for pages of other values (fitTextBox).
Decor decorOver(Decor stored, const DecorOptions &o, const DecorPictures &pictures, QSize page, int dotsPerInch,
                std::vector<std::size_t> *fitted = nullptr);

// Sizes `text`'s box to its text filled with `values`, at its size in
// points for `dotsPerInch`, a little larger than the ink so that the
// drawing never wraps it, keeping the box's centre; within the page limits.
void fitTextBox(TextLayer &text, const std::map<QString, QString> &values, int dotsPerInch);

} // namespace mirale
