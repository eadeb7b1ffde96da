// SPDX-License-Identifier: MIT
#include "io/template_file.h"

#include "io/file_read.h"
#include "io/file_write.h"
#include "model/error.h"
#include "model/named_colours.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace mirale {

namespace {

const QString kMarker = QStringLiteral("SL");

QString joinValues(const std::vector<int> &values)
{
    QString text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(values[i]);
    }
    return text;
}

QString segmentText(const ligne &s)
{
    return QStringLiteral("%1,%2,%3,%4").arg(s.debut.x()).arg(s.debut.y()).arg(s.fin.x()).arg(s.fin.y());
}

[[noreturn]] void badTemplate() { throw Error(badTemplateMessage()); }

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Lines end at CR LF, a lone CR or a lone LF; a break after the last line
// does not start an empty one.
std::vector<QStringView> splitLines(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(text.sliced(start));
    return lines;
}

int integerOrFail(QStringView field)
{
    const auto value = parseTemplateInteger(field);
    if (!value)
        badTemplate();
    return *value;
}

// Lines 5 and 6: values between commas; an empty line is an empty list.
std::vector<int> parseValues(QStringView line)
{
    std::vector<int> values;
    if (line.isEmpty())
        return values;
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = line.indexOf(u',', start);
        if (comma < 0) {
            values.push_back(integerOrFail(line.sliced(start)));
            return values;
        }
        values.push_back(integerOrFail(line.sliced(start, comma - start)));
        start = comma + 1;
    }
}

// A cell or sub-cell line: four numbers; fields after the fourth are not read.
ligne parseSegment(QStringView line)
{
    int v[4];
    qsizetype start = 0;
    for (int k = 0; k < 4; ++k) {
        if (start > line.size())
            badTemplate(); // fewer than four fields
        const qsizetype comma = line.indexOf(u',', start);
        const qsizetype end = comma < 0 ? line.size() : comma;
        v[k] = integerOrFail(line.sliced(start, end - start));
        start = end + 1;
    }
    return {TPoint(v[0], v[1]), TPoint(v[2], v[3])};
}

} // namespace

QString colourText(Colour value)
{
    if (const auto name = colourName(value))
        return *name;
    return QStringLiteral("$%1").arg(static_cast<quint32>(value), 8, 16, QLatin1Char('0')).toUpper();
}

QStringList enregistrer(const TemplateModel &model)
{
    QStringList l;
    l.reserve(7 + static_cast<qsizetype>(model.lignes.size() + model.souslignes.size()));
    l << QString::number(model.largeur) << QString::number(model.hauteur) << colourText(model.couleur)
      << QString::number(model.epaisseur);
    l << joinValues(model.lignesVerticales) << joinValues(model.lignesHorizontales);
    for (const ligne &s : model.lignes)
        l << segmentText(s);
    l << kMarker;
    for (const ligne &s : model.souslignes)
        l << segmentText(s);
    return l;
}

QByteArray templateBytes(const TemplateModel &model)
{
    QByteArray bytes;
    for (const QString &line : enregistrer(model)) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

// The base a hex prefix ("$", "x", "X", "0x", "0X") at `i` selects, stepping over it.
int readBase(QStringView text, qsizetype &i)
{
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        ++i;
        return 16;
    }
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        i += 2;
        return 16;
    }
    return 10;
}

// The digits from `i` to the end, in `base`, while they fit in 32 bits.
std::optional<std::uint64_t> readDigits(QStringView text, qsizetype i, int base)
{
    if (i == text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i].unicode());
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return value;
}

} // namespace

QString decodeTemplateText(const QByteArray &bytes)
{
    struct Bom
    {
        QByteArrayView mark;
        QStringDecoder::Encoding encoding;
    };
    static const Bom boms[] = {
        {QByteArrayView("\xEF\xBB\xBF", 3), QStringDecoder::Utf8},
        {QByteArrayView("\xFF\xFE", 2), QStringDecoder::Utf16LE},
        {QByteArrayView("\xFE\xFF", 2), QStringDecoder::Utf16BE},
    };
    for (const Bom &bom : boms) {
        if (bytes.startsWith(bom.mark)) {
            // A second mark right after the first is text, not a mark.
            QStringDecoder decode(bom.encoding, QStringDecoder::Flag::ConvertInitialBom);
            return decode(QByteArrayView(bytes).sliced(bom.mark.size()));
        }
    }
    // Everything a valid template holds is ASCII, so the 8-bit code page
    // only matters for text that is rejected anyway.
    return QString::fromLatin1(bytes);
}

std::optional<std::int32_t> parseTemplateInteger(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const int base = readBase(text, i);
    const std::optional<std::uint64_t> value = readDigits(text, i, base);
    if (!value)
        return std::nullopt;
    if (base == 10) {
        if (*value > (negative ? 0x80000000u : 0x7FFFFFFFu))
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*value)
                                                  : static_cast<std::int64_t>(*value));
    }
    // Hex is the 32-bit pattern; a sign negates it with wrap-around.
    std::uint32_t bits = static_cast<std::uint32_t>(*value);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::optional<Colour> parseTemplateColour(QStringView text)
{
    if (const auto named = colourFromName(text.toString()))
        return named;
    return parseTemplateInteger(text);
}

TemplateData parseTemplate(const QByteArray &bytes)
{
    const QString text = decodeTemplateText(bytes);
    const std::vector<QStringView> lines = splitLines(text);
    if (lines.size() < 6)
        badTemplate();

    // Beyond the first six lines, every line but one "SL" is a line of the template.
    if (lines.size() > 7 + kMaxTemplateLines)
        badTemplate();

    TemplateData data;
    data.largeur = integerOrFail(lines[0]);
    data.hauteur = integerOrFail(lines[1]);
    const auto colour = parseTemplateColour(lines[2]);
    if (!colour)
        badTemplate();
    data.couleur = *colour;
    data.epaisseur = integerOrFail(lines[3]);
    data.lignesVerticales = parseValues(lines[4]);
    data.lignesHorizontales = parseValues(lines[5]);
    const std::size_t fullLines = data.lignesVerticales.size() + data.lignesHorizontales.size();

    // Cell lines up to the first "SL", sub-cell lines after it; a later
    // "SL" is an ordinary line with too few fields.
    std::vector<ligne> *target = &data.lignes;
    for (std::size_t i = 6; i < lines.size(); ++i) {
        if (target == &data.lignes && lines[i] == kMarker) {
            target = &data.souslignes;
            continue;
        }
        target->push_back(parseSegment(lines[i]));
    }
    if (fullLines + data.lignes.size() + data.souslignes.size() > kMaxTemplateLines)
        badTemplate();
    return data;
}

TemplateData readTemplateFile(const QString &path)
{
    // Only a regular file is read, and never past what a template may hold:
    // a pipe would block the window, a device never ends. The reason follows
    // the usual message, on its own line.
    QByteArray bytes;
    try {
        bytes = readRegularFile(
            path, kMaxTemplateFileBytes,
            readErrorMessage(path,
                             QCoreApplication::translate("template_file", "plus de 1 Mo, ce n'est pas un template")));
    } catch (const Error &e) {
        throw Error(badTemplateMessage() + QLatin1Char('\n') + e.message());
    }
    return parseTemplate(bytes);
}

void applyTemplate(TemplateModel &model, const TemplateData &data)
{
    model.largeur = data.largeur;
    model.hauteur = data.hauteur;
    model.couleur = data.couleur;
    model.epaisseur = data.epaisseur;
    model.lignesVerticales = data.lignesVerticales;
    model.lignesHorizontales = data.lignesHorizontales;
    model.lignes = data.lignes;
    model.souslignes = data.souslignes;
}

void writeTemplateFile(const TemplateModel &model, const QString &path) { saveFileChecked(path, templateBytes(model)); }

} // namespace mirale
