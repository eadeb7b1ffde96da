// SPDX-License-Identifier: MIT
#include "cli/decor_options.h"

#include "io/decor_picture.h"
#include "io/file_identity.h"
#include "model/colour_text.h"
#include "model/error.h"
#include "model/limits.h"
#include "model/named_colours.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace mirale {

namespace {

QString quoted(const QString &s) { return QCoreApplication::translate("decor_options", "« %1 »").arg(s); }

QString colourForms()
{
    return QCoreApplication::translate("decor_options", "un nom de la liste comme clRed, #RRGGBB ou $00BBGGRR");
}

QString givenTwice(const QString &name)
{
    return QCoreApplication::translate("decor_options", "l'option %1 est donnée deux fois").arg(quoted(name));
}

QString controlInName(const QString &name, const QString &value)
{
    return QCoreApplication::translate("decor_options",
                                       "le nom de fichier %1 (option %2) contient un caractère de contrôle")
        .arg(quoted(printableName(value)), quoted(name));
}

// A whole number of pixels, 0 to the largest side.
std::optional<int> pixels(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,5}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    return value <= limits::kMaxSide ? std::optional<int>(value) : std::nullopt;
}

QString setPixels(std::optional<int> &slot, const QString &name, const QString &value)
{
    if (slot)
        return givenTwice(name);
    slot = pixels(value);
    if (!slot)
        return QCoreApplication::translate("decor_options",
                                           "l'option %1 attend un nombre entier de pixels, de 0 à %2, reçu %3")
            .arg(quoted(name))
            .arg(limits::kMaxSide)
            .arg(quoted(value));
    return {};
}

QString setBackground(const QString &name, const QString &value, DecorOptions &o)
{
    if (o.backgroundGiven())
        return givenTwice(name);
    if (const std::optional<Colour> colour = colourFromText(value)) {
        o.backgroundColour = colour;
        return {};
    }
    // A colour's forms that are no colour to paint with (clNone...), rather
    // than a file of that name.
    if (value.isEmpty() || value.startsWith(QLatin1Char('#')) || value.startsWith(QLatin1Char('$'))
        || colourFromName(value))
        return QCoreApplication::translate("decor_options", "l'option %1 attend une couleur (%2) ou une image, reçu %3")
            .arg(quoted(name), colourForms(), quoted(value));
    if (hasControlCharacter(value))
        return controlInName(name, value);
    o.backgroundImage = value;
    return {};
}

QString setBorder(const QString &name, const QString &value, DecorOptions &o)
{
    if (o.borderWidth)
        return givenTwice(name);
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    const std::optional<int> width = pixels(value.left(comma));
    const std::optional<Colour> colour = colourFromText(value.mid(comma + 1));
    if (comma < 0 || !width || !colour)
        return QCoreApplication::translate(
                   "decor_options",
                   "l'option %1 attend LARGEUR,COULEUR (LARGEUR en pixels de 0 à %2, COULEUR %3), reçu %4")
            .arg(quoted(name))
            .arg(limits::kMaxSide)
            .arg(colourForms(), quoted(value));
    o.borderWidth = width;
    o.borderColour = *colour;
    return {};
}

QString addLayer(LayerRequest layer, DecorOptions &o)
{
    if (o.layers.size() >= limits::kMaxDecorLayers)
        return QCoreApplication::translate("decor_options", "plus de %1 calques (options « --overlay » et « --text »)")
            .arg(limits::kMaxDecorLayers);
    o.layers.push_back(std::move(layer));
    return {};
}

QString addText(const QString &name, const QString &value, DecorOptions &o)
{
    static const QRegularExpression form(
        QStringLiteral("^(-?[0-9]{1,5}),(-?[0-9]{1,5}),([0-9]{1,4}(?:\\.[0-9]{1,2})?)=(.+)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(value);
    TextRequest text{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toDouble(), m.captured(4)};
    if (!m.hasMatch() || std::abs(text.x) > limits::kMaxSide || std::abs(text.y) > limits::kMaxSide
        || text.points < limits::kMinTextPoints || text.points > limits::kMaxTextPoints)
        return QCoreApplication::translate(
                   "decor_options",
                   "texte incorrect : %1 (attendu : --text X,Y,TAILLE=TEXTE, X et Y entiers, TAILLE en "
                   "points de %2 à %3)")
            .arg(quoted(value))
            .arg(limits::kMinTextPoints)
            .arg(limits::kMaxTextPoints);
    if (const QString problem = valueProblem(text.text); !problem.isEmpty())
        return QCoreApplication::translate("decor_options", "le texte de l'option %1 %2").arg(quoted(name), problem);
    return addLayer({{}, text}, o);
}

QString setValue(const QString &name, const QString &value, DecorOptions &o)
{
    const qsizetype equals = value.indexOf(QLatin1Char('='));
    const QString word = value.left(equals);
    if (equals < 0 || !isPlaceholderWord(word))
        return QCoreApplication::translate(
                   "decor_options",
                   "valeur incorrecte : %1 (attendu : --set MOT=VALEUR, MOT fait de lettres, de chiffres, "
                   "de « _ » et de « - »)")
            .arg(quoted(printableName(value)));
    if (o.values.count(word) > 0)
        return QCoreApplication::translate("decor_options", "le mot %1 est donné deux fois (option %2)")
            .arg(quoted(word), quoted(name));
    if (o.values.size() >= limits::kMaxDecorValues)
        return QCoreApplication::translate("decor_options", "plus de %1 mots (option %2)")
            .arg(limits::kMaxDecorValues)
            .arg(quoted(name));
    const QString text = value.mid(equals + 1);
    if (const QString problem = valueProblem(text); !problem.isEmpty())
        return QCoreApplication::translate("decor_options", "la valeur de %1 (option %2) %3")
            .arg(quoted(word), quoted(name), problem);
    o.values.emplace(word, text);
    return {};
}

// The text as the drawing will show it, near enough to measure: each {mot}
// of `values` filled, {date} and {heure} as their longest.
QString filledForMeasure(const QString &text, const std::map<QString, QString> &values)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([\\w-]+)\\}"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &m : placeholder.globalMatch(text)) {
        out += text.mid(at, m.capturedStart() - at);
        const QString word = m.captured(1);
        if (const auto it = values.find(word); it != values.end())
            out += it->second;
        else if (word == QLatin1String("date"))
            out += QStringLiteral("30 septembre 2099");
        else if (word == QLatin1String("heure"))
            out += QStringLiteral("23:59");
        else
            out += m.captured();
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

} // namespace

QStringList DecorOptions::files() const
{
    QStringList out;
    if (!backgroundImage.isEmpty())
        out << backgroundImage;
    for (const LayerRequest &layer : layers)
        if (!layer.overlay.isEmpty())
            out << layer.overlay;
    return out;
}

bool isDecorOption(const QString &name)
{
    static const QStringList names = {QStringLiteral("--background"),   QStringLiteral("--overlay"),
                                      QStringLiteral("--text"),         QStringLiteral("--set"),
                                      QStringLiteral("--photo-margin"), QStringLiteral("--border"),
                                      QStringLiteral("--radius")};
    return names.contains(name);
}

QString applyDecorOption(const QString &name, const QString &value, DecorOptions &o)
{
    if (name == QLatin1String("--background"))
        return setBackground(name, value, o);
    if (name == QLatin1String("--overlay"))
        return hasControlCharacter(value) ? controlInName(name, value) : addLayer({value, std::nullopt}, o);
    if (name == QLatin1String("--text"))
        return addText(name, value, o);
    if (name == QLatin1String("--set"))
        return setValue(name, value, o);
    if (name == QLatin1String("--border"))
        return setBorder(name, value, o);
    return setPixels(name == QLatin1String("--radius") ? o.radius : o.photoMargin, name, value);
}

bool isPlaceholderWord(const QString &word)
{
    static const QRegularExpression form(QStringLiteral("^[\\w-]+$"), QRegularExpression::UseUnicodePropertiesOption);
    return !word.isEmpty() && word.size() <= limits::kMaxDecorWordChars && form.match(word).hasMatch();
}

QString valueProblem(const QString &value)
{
    if (value.size() > limits::kMaxDecorTextChars)
        return QCoreApplication::translate("decor_options", "dépasse %1 caractères").arg(limits::kMaxDecorTextChars);
    QString withoutLineEnds = value;
    withoutLineEnds.remove(QLatin1Char('\n'));
    if (hasControlCharacter(withoutLineEnds))
        return QCoreApplication::translate("decor_options", "contient un caractère de contrôle");
    return {};
}

DecorPictures readDecorPictures(const DecorOptions &o)
{
    DecorPictures out;
    if (!o.backgroundImage.isEmpty()) {
        out.backgroundBytes = readDecorPictureFile(o.backgroundImage);
        out.background = decodeDecorPicture(out.backgroundBytes, o.backgroundImage);
    }
    for (const LayerRequest &layer : o.layers) {
        if (layer.overlay.isEmpty() || out.overlays.count(layer.overlay) > 0)
            continue;
        QByteArray bytes = readDecorPictureFile(layer.overlay);
        QImage picture = decodeDecorPicture(bytes, layer.overlay);
        out.overlays.emplace(layer.overlay, std::make_pair(std::move(bytes), std::move(picture)));
    }
    return out;
}

Decor decorOver(Decor stored, const DecorOptions &o, const DecorPictures &pictures, QSize page, int dotsPerInch,
                std::vector<std::size_t> *fitted)
{
    Decor d = std::move(stored);
    if (o.backgroundGiven()) {
        d.background = Background{};
        if (o.backgroundColour)
            d.background.colour = *o.backgroundColour;
        d.background.image = pictures.backgroundBytes;
        d.background.picture = pictures.background;
        d.background.source = o.backgroundImage;
    }
    d.photos.margin = o.photoMargin.value_or(d.photos.margin);
    d.photos.borderWidth = o.borderWidth.value_or(d.photos.borderWidth);
    d.photos.borderColour = o.borderWidth ? o.borderColour : d.photos.borderColour;
    d.photos.radius = o.radius.value_or(d.photos.radius);
    for (const auto &[word, value] : o.values)
        d.values[word] = value;
    if (o.layers.empty())
        return d;
    d.layers.clear();
    for (const LayerRequest &request : o.layers) {
        if (!request.text) {
            const auto &[bytes, picture] = pictures.overlays.at(request.overlay);
            d.layers.push_back(OverlayLayer{bytes, request.overlay, picture, QRect(QPoint(0, 0), page), {}});
            continue;
        }
        TextLayer text;
        text.text = request.text->text;
        text.family = kTextFamily;
        text.points = request.text->points;
        text.box = QRect(request.text->x, request.text->y, 1, 1);
        fitTextBox(text, d.values, dotsPerInch);
        if (fitted)
            fitted->push_back(d.layers.size());
        d.layers.push_back(text);
    }
    return d;
}

void fitTextBox(TextLayer &text, const std::map<QString, QString> &values, int dotsPerInch)
{
    QFont font(text.family);
    font.setPixelSize(std::max(1, int(std::lround(text.points * dotsPerInch / 72.0))));
    font.setBold(text.bold);
    font.setItalic(text.italic);
    const QFontMetricsF metrics(font);
    const QSizeF ink =
        metrics.boundingRect(QRectF(0, 0, 1e7, 1e7), Qt::AlignCenter, filledForMeasure(text.text, values)).size();
    // Half a line of room on each side.
    const auto side = [&](double length) {
        return int(std::clamp(std::ceil(length + metrics.height()), 1.0, double(limits::kMaxSide)));
    };
    int width = side(ink.width());
    const int height = side(ink.height());
    width = int(std::min<std::int64_t>(width, limits::kMaxPagePixels / height));
    const QSize size(width, height);
    // The centre as x + width / 2 (not QRect::center's), so that sizing
    // again keeps it to the pixel.
    const QPoint centre(text.box.x() + text.box.width() / 2, text.box.y() + text.box.height() / 2);
    const auto place = [](int middle, int length) {
        return std::clamp(middle - length / 2, -limits::kMaxSide, limits::kMaxSide);
    };
    text.box = QRect(QPoint(place(centre.x(), size.width()), place(centre.y(), size.height())), size);
}

} // namespace mirale
