// SPDX-License-Identifier: MIT
#pragma once

#include "model/limits.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mirale {

// What a `.tm` file holds: the page, the line colour and thickness and the
// four line lists. Photos, the file name and the mode are not part of it.
struct TemplateData
{
    int largeur = 0;
    int hauteur = 0;
    Colour couleur = 0;
    int epaisseur = 0;
    std::vector<int> lignesVerticales;
    std::vector<int> lignesHorizontales;
    std::vector<ligne> lignes;
    std::vector<ligne> souslignes;
    friend bool operator==(const TemplateData &, const TemplateData &) = default;
};

// The one message for every template that cannot be read.
inline QString badTemplateMessage()
{
    return QCoreApplication::translate("template_file", "Erreur ! Fichier incorrect !");
}

using limits::kMaxTemplateLines;

// Larger files are refused before they are read: a template that Mirale
// writes with kMaxTemplateLines lines of the longest numbers takes a quarter
// of this.
inline constexpr std::int64_t kMaxTemplateFileBytes = std::int64_t(1) << 20;

// The file's lines, without line ends: width, height, colour, thickness,
// full vertical lines, full horizontal lines, cell lines, "SL", sub-cell lines.
QStringList enregistrer(const TemplateModel &model);
// The file's bytes: ASCII, CR LF after every line including the last.
QByteArray templateBytes(const TemplateModel &model);

// The colour as the file writes it: its name, or "$" and eight uppercase hex digits.
QString colourText(Colour value);

// The text of a template (or of a package's index) without its byte-order
// mark, decoded as the mark says (UTF-8, UTF-16 LE or BE); Latin-1 without one.
QString decodeTemplateText(const QByteArray &bytes);

// A number field: leading spaces, an optional sign, then decimal digits that
// fit in 32 bits, or up to 32 bits of hex after "$", "x", "X", "0x" or "0X"
// (the bit pattern, so $FFFFFFFF is -1). Nothing may follow.
std::optional<std::int32_t> parseTemplateInteger(QStringView text);
// A colour name in any letter case, else a number field.
std::optional<Colour> parseTemplateColour(QStringView text);

// Checks the whole file before anything is returned; throws Error with
// badTemplateMessage() on any fault, more than kMaxTemplateLines lines included. A UTF-8 or UTF-16 byte-order mark
// selects that encoding, anything else is read as Latin-1; lines end at CR LF, CR or LF.
TemplateData parseTemplate(const QByteArray &bytes);
// Reads and parses a file. A file that cannot be read (missing, not a
// regular file, over kMaxTemplateFileBytes) is a bad template too: Error with
// badTemplateMessage(), then the reason on a second line.
TemplateData readTemplateFile(const QString &path);

// Replaces the page, colour, thickness and line lists; nothing else.
void applyTemplate(TemplateModel &model, const TemplateData &data);

// Writes through a temporary file renamed into place, so a failed save never
// damages the previous file. Throws Error with the reason in French.
void writeTemplateFile(const TemplateModel &model, const QString &path);

} // namespace mirale
