// SPDX-License-Identifier: MIT
#include "io/project_decor.h"

#include "io/project_json.h"
#include "model/colour_text.h"
#include "model/error.h"
#include "model/limits.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace mirale::projectjson {

namespace {

// The words a description uses for the model's choices, in the enums' order.
const std::array<const char *, 3> kFits = {"cover", "fit", "tile"};
const std::array<const char *, 3> kAlignments = {"left", "centre", "right"};
const std::array<const char *, 3> kTones = {"colour", "grey", "sepia"};

const std::initializer_list<const char *> kDecorMembers = {"background", "photos", "layers", "values"};
const std::initializer_list<const char *> kBackgroundMembers = {"colour", "fit", "file", "sha256", "source"};
const std::initializer_list<const char *> kPhotoStyleMembers = {"margin", "borderWidth", "borderColour", "radius"};
const std::initializer_list<const char *> kImageLayerMembers = {"kind", "box", "file", "sha256", "source"};
const std::initializer_list<const char *> kTextLayerMembers = {"kind",   "box",  "text",   "family",    "points",
                                                               "colour", "bold", "italic", "alignment", "quarterTurns"};

// The longest font family name a project may give: far beyond any font's.
constexpr int kMaxFamilyChars = 200;

template<std::size_t N>
QString wordOf(const std::array<const char *, N> &words, int value)
{
    return QLatin1String(words[std::size_t(value)]);
}

// `v`'s place among `words`, `fallback` when it is left out.
template<std::size_t N>
int wordIn(const QJsonValue &v, const std::array<const char *, N> &words, int fallback, const QString &what)
{
    if (v.isUndefined())
        return fallback;
    for (std::size_t i = 0; i < N; ++i)
        if (v.toString() == QLatin1String(words[i]))
            return int(i);
    throw Error(damaged(QCoreApplication::translate("project_decor", "valeur incorrecte pour %1").arg(what)));
}

// The value of `o[name]`, or `fallback` when it is left out.
int intOr(const QJsonObject &o, const char *name, int low, int high, int fallback, const QString &what)
{
    const QJsonValue v = o.value(QLatin1String(name));
    return v.isUndefined() ? fallback : intIn(v, low, high, what);
}

bool boolOr(const QJsonObject &o, const char *name, bool fallback, const QString &what)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        throw Error(damaged(QCoreApplication::translate("project_decor", "valeur incorrecte pour %1").arg(what)));
    return v.toBool();
}

QString textOr(const QJsonObject &o, const char *name, int most, const QString &what)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        return {};
    if (!v.isString() || v.toString().size() > most)
        throw Error(damaged(QCoreApplication::translate("project_decor", "valeur incorrecte pour %1").arg(what)));
    return v.toString();
}

Colour colourOr(const QJsonObject &o, const char *name, Colour fallback, const QString &what)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        return fallback;
    const std::optional<Colour> colour = colourFromText(v.toString());
    if (!v.isString() || !colour)
        throw Error(damaged(QCoreApplication::translate("project_decor", "valeur incorrecte pour %1").arg(what)));
    return *colour;
}

QJsonArray boxJson(const QRect &box) { return {box.x(), box.y(), box.width(), box.height()}; }

// [x, y, width, height] in template pixels: a box within the page limits
// (its sides and area those of a page at most), placed within a page's
// reach of the page's corner.
QRect boxFrom(const QJsonValue &v)
{
    const QString what = QCoreApplication::translate("project_decor", "le cadre d'un calque");
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        throw Error(damaged(QCoreApplication::translate("project_decor", "valeur incorrecte pour %1").arg(what)));
    const int x = intIn(a[0], -limits::kMaxSide, limits::kMaxSide, what);
    const int y = intIn(a[1], -limits::kMaxSide, limits::kMaxSide, what);
    const int w = intIn(a[2], 1, limits::kMaxSide, what);
    const int h = intIn(a[3], 1, limits::kMaxSide, what);
    if (!limits::fits(w, h, limits::kMaxPagePixels))
        throw Error(damaged(QCoreApplication::translate("project_decor", "valeur incorrecte pour %1").arg(what)));
    return {x, y, w, h};
}

// A picture's entry, which must be decor/<its sha256>.<ext> and be there.
PictureRecord pictureFrom(const QJsonObject &o, const std::function<bool(const QString &)> &hasEntry)
{
    static const QRegularExpression entryName(QStringLiteral("^decor/([0-9a-f]{64})\\.[a-z]{1,4}$"));
    PictureRecord r;
    r.entry = o.value(QStringLiteral("file")).toString();
    r.digest = o.value(QStringLiteral("sha256")).toString();
    r.source = o.value(QStringLiteral("source")).toString();
    const QRegularExpressionMatch m = entryName.match(r.entry);
    if (!m.hasMatch() || m.captured(1) != r.digest || !hasEntry(r.entry))
        throw Error(
            damaged(QCoreApplication::translate("project_decor", "image du décor introuvable « %1 »").arg(r.entry)));
    return r;
}

QJsonObject pictureJson(const PictureEntry &entry, const QString &source)
{
    QJsonObject out{{QStringLiteral("file"), entry.entry}, {QStringLiteral("sha256"), entry.digest}};
    if (!source.isEmpty())
        out.insert(QStringLiteral("source"), source);
    return out;
}

QJsonObject backgroundJson(const Background &b, const PictureEntry *picture)
{
    QJsonObject out{{QStringLiteral("colour"), colourAsText(b.colour)},
                    {QStringLiteral("fit"), wordOf(kFits, int(b.fit))}};
    if (picture)
        out = over(out, pictureJson(*picture, b.source));
    return out;
}

QJsonObject photoStyleJson(const PhotoStyle &s)
{
    return {{QStringLiteral("margin"), s.margin},
            {QStringLiteral("borderWidth"), s.borderWidth},
            {QStringLiteral("borderColour"), colourAsText(s.borderColour)},
            {QStringLiteral("radius"), s.radius}};
}

QJsonObject textJson(const TextLayer &t)
{
    return {{QStringLiteral("kind"), QStringLiteral("text")},
            {QStringLiteral("box"), boxJson(t.box)},
            {QStringLiteral("text"), t.text},
            {QStringLiteral("family"), t.family},
            {QStringLiteral("points"), t.points},
            {QStringLiteral("colour"), colourAsText(t.colour)},
            {QStringLiteral("bold"), t.bold},
            {QStringLiteral("italic"), t.italic},
            {QStringLiteral("alignment"), wordOf(kAlignments, int(t.alignment))},
            {QStringLiteral("quarterTurns"), t.quarterTurns}};
}

Background backgroundFrom(const QJsonObject &o, const std::function<bool(const QString &)> &hasEntry,
                          DecorRecord &record)
{
    Background b;
    b.colour = colourOr(o, "colour", b.colour, QCoreApplication::translate("project_decor", "la couleur du fond"));
    b.fit = BackgroundFit(wordIn(o.value(QStringLiteral("fit")), kFits, int(b.fit),
                                 QCoreApplication::translate("project_decor", "le fond")));
    if (o.contains(QStringLiteral("file"))) {
        record.pictures.push_back(pictureFrom(o, hasEntry));
        record.backgroundHasPicture = true;
        b.source = record.pictures.back().source;
    }
    return b;
}

PhotoStyle photoStyleFrom(const QJsonObject &o)
{
    const QString what = QCoreApplication::translate("project_decor", "le style des photos");
    PhotoStyle s;
    s.margin = intOr(o, "margin", 0, limits::kMaxSide, s.margin, what);
    s.borderWidth = intOr(o, "borderWidth", 0, limits::kMaxSide, s.borderWidth, what);
    s.borderColour = colourOr(o, "borderColour", s.borderColour,
                              QCoreApplication::translate("project_decor", "la couleur des bordures"));
    s.radius = intOr(o, "radius", 0, limits::kMaxSide, s.radius, what);
    return s;
}

TextLayer textFrom(const QJsonObject &o)
{
    const QString what = QCoreApplication::translate("project_decor", "un texte");
    TextLayer t;
    t.box = boxFrom(o.value(QStringLiteral("box")));
    t.text = textOr(o, "text", limits::kMaxDecorTextChars, what);
    t.family = textOr(o, "family", kMaxFamilyChars, what);
    if (const QJsonValue points = o.value(QStringLiteral("points")); !points.isUndefined())
        t.points = realIn(points, limits::kMinTextPoints, limits::kMaxTextPoints,
                          QCoreApplication::translate("project_decor", "la taille d'un texte"));
    t.colour = colourOr(o, "colour", t.colour, QCoreApplication::translate("project_decor", "la couleur d'un texte"));
    t.bold = boolOr(o, "bold", t.bold, what);
    t.italic = boolOr(o, "italic", t.italic, what);
    t.alignment = TextAlignment(wordIn(o.value(QStringLiteral("alignment")), kAlignments, int(t.alignment), what));
    t.quarterTurns = intOr(o, "quarterTurns", 0, 3, t.quarterTurns, what);
    t.unknownMembers = unknownOf(o, kTextLayerMembers);
    return t;
}

Layer layerFrom(const QJsonValue &value, const std::function<bool(const QString &)> &hasEntry,
                std::vector<PictureRecord> &pictures)
{
    const QJsonObject o = value.toObject();
    const QString kind = o.value(QStringLiteral("kind")).toString();
    if (value.isObject() && kind == QLatin1String("text"))
        return textFrom(o);
    if (!value.isObject() || kind != QLatin1String("image"))
        throw Error(damaged(QCoreApplication::translate("project_decor", "calque mal décrit")));
    OverlayLayer layer;
    layer.box = boxFrom(o.value(QStringLiteral("box")));
    pictures.push_back(pictureFrom(o, hasEntry));
    layer.source = pictures.back().source;
    layer.unknownMembers = unknownOf(o, kImageLayerMembers);
    return layer;
}

std::vector<Layer> layersFrom(const QJsonValue &value, const std::function<bool(const QString &)> &hasEntry,
                              std::vector<PictureRecord> &pictures)
{
    if (value.isUndefined())
        return {};
    const QJsonArray a = value.toArray();
    if (!value.isArray())
        throw Error(damaged(QCoreApplication::translate("project_decor", "calques mal décrits")));
    if (std::size_t(a.size()) > limits::kMaxDecorLayers)
        throw Error(
            damaged(QCoreApplication::translate("project_decor", "%1 calques, plus que les %2 qu'une page peut avoir")
                        .arg(a.size())
                        .arg(limits::kMaxDecorLayers)));
    std::vector<Layer> out;
    out.reserve(std::size_t(a.size()));
    for (const auto &layer : a)
        out.push_back(layerFrom(layer, hasEntry, pictures));
    return out;
}

// A placeholder's word: letters, digits and the like, never a brace, a
// blank or a control character, so that {word} names it alone.
bool soundWord(const QString &word)
{
    static const QRegularExpression form(QStringLiteral("^[\\w-]+$"), QRegularExpression::UseUnicodePropertiesOption);
    return !word.isEmpty() && word.size() <= limits::kMaxDecorWordChars && form.match(word).hasMatch();
}

std::map<QString, QString> valuesFrom(const QJsonValue &value)
{
    if (value.isUndefined())
        return {};
    const QJsonObject o = value.toObject();
    if (!value.isObject() || std::size_t(o.size()) > limits::kMaxDecorValues)
        throw Error(damaged(QCoreApplication::translate("project_decor", "valeurs des textes mal décrites")));
    std::map<QString, QString> out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue v = it.value();
        if (!soundWord(it.key()) || !v.isString() || v.toString().size() > limits::kMaxDecorTextChars)
            throw Error(
                damaged(QCoreApplication::translate("project_decor", "valeur incorrecte pour un mot des textes")));
        out.emplace(it.key(), v.toString());
    }
    return out;
}

QJsonObject objectOrFail(const QJsonValue &v, const QString &what)
{
    if (!v.isUndefined() && !v.isObject())
        throw Error(damaged(QCoreApplication::translate("project_decor", "%1 mal décrit").arg(what)));
    return v.toObject();
}

} // namespace

std::vector<QByteArray> decorPictureBytes(const Decor &decor)
{
    std::vector<QByteArray> out;
    if (!decor.background.image.isEmpty())
        out.push_back(decor.background.image);
    for (const Layer &layer : decor.layers)
        if (const auto *overlay = std::get_if<OverlayLayer>(&layer))
            out.push_back(overlay->image);
    return out;
}

QJsonObject decorJson(const Decor &decor, const std::vector<PictureEntry> &entries)
{
    std::size_t next = 0;
    const PictureEntry *backgroundPicture = decor.background.image.isEmpty() ? nullptr : &entries.at(next++);
    QJsonArray layers;
    for (const Layer &layer : decor.layers) {
        if (const auto *text = std::get_if<TextLayer>(&layer)) {
            layers.append(over(text->unknownMembers, textJson(*text)));
            continue;
        }
        const auto &overlay = std::get<OverlayLayer>(layer);
        const QJsonObject known =
            over({{QStringLiteral("kind"), QStringLiteral("image")}, {QStringLiteral("box"), boxJson(overlay.box)}},
                 pictureJson(entries.at(next++), overlay.source));
        layers.append(over(overlay.unknownMembers, known));
    }
    QJsonObject values;
    for (const auto &[word, value] : decor.values)
        values.insert(word, value);
    return {{QStringLiteral("background"), backgroundJson(decor.background, backgroundPicture)},
            {QStringLiteral("photos"), photoStyleJson(decor.photos)},
            {QStringLiteral("layers"), layers},
            {QStringLiteral("values"), values}};
}

QJsonObject lookJson(const PhotoLook &look)
{
    return {{QStringLiteral("quarterTurns"), look.quarterTurns},
            {QStringLiteral("mirrored"), look.mirrored},
            {QStringLiteral("tone"), wordOf(kTones, int(look.tone))}};
}

DecorRecord decorFromJson(const QJsonValue &value, const std::function<bool(const QString &)> &hasEntry)
{
    const QJsonObject o = objectOrFail(value, QCoreApplication::translate("project_decor", "décor"));
    DecorRecord out;
    out.decor.background =
        backgroundFrom(objectOrFail(o.value(QStringLiteral("background")), QStringLiteral("fond")), hasEntry, out);
    out.decor.photos = photoStyleFrom(objectOrFail(o.value(QStringLiteral("photos")),
                                                   QCoreApplication::translate("project_decor", "style des photos")));
    out.decor.layers = layersFrom(o.value(QStringLiteral("layers")), hasEntry, out.pictures);
    out.decor.values = valuesFrom(o.value(QStringLiteral("values")));
    out.unknownMembers = unknownOf(o, kDecorMembers);
    keepUnknown(out.unknownMembers, o, "background", kBackgroundMembers);
    keepUnknown(out.unknownMembers, o, "photos", kPhotoStyleMembers);
    return out;
}

PhotoLook lookFromJson(const QJsonValue &value)
{
    const QJsonObject o = objectOrFail(value, QCoreApplication::translate("project_decor", "aspect d'une photo"));
    const QString what = QCoreApplication::translate("project_decor", "l'aspect d'une photo");
    PhotoLook look;
    look.quarterTurns = intOr(o, "quarterTurns", 0, 3, look.quarterTurns, what);
    look.mirrored = boolOr(o, "mirrored", look.mirrored, what);
    look.tone = PhotoTone(wordIn(o.value(QStringLiteral("tone")), kTones, int(look.tone), what));
    return look;
}

} // namespace mirale::projectjson
