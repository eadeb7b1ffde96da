// SPDX-License-Identifier: MIT
// mirale-render's decor options: each value read as the page's decor or
// refused with its French message; given over a project's decor, each
// replaces what it names only; a text's box sized to its text, filled with
// the page's values.
#include "cli/decor_options.h"
#include "cli/render_options.h"
#include "io/decor_picture.h"
#include "model/limits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTest>

using namespace mirale;

namespace {

const QString kFrame = QStringLiteral(MIRALE_TESTDATA "/photos/formats/png-alpha.png");

QString colourText(Colour c) { return QString::number(quint32(c), 16); }

// The decor options in a line, to compare with a row's words.
QString describe(const DecorOptions &o)
{
    QStringList out;
    if (o.backgroundColour)
        out << QStringLiteral("fond %1").arg(colourText(*o.backgroundColour));
    if (!o.backgroundImage.isEmpty())
        out << QStringLiteral("fond %1").arg(o.backgroundImage);
    for (const LayerRequest &layer : o.layers)
        out << (layer.text ? QStringLiteral("texte %1,%2,%3=%4")
                                 .arg(layer.text->x)
                                 .arg(layer.text->y)
                                 .arg(layer.text->points)
                                 .arg(layer.text->text)
                           : QStringLiteral("calque %1").arg(layer.overlay));
    for (const auto &[word, value] : o.values)
        out << QStringLiteral("{%1}=%2").arg(word, value);
    if (o.photoMargin)
        out << QStringLiteral("marge %1").arg(*o.photoMargin);
    if (o.borderWidth)
        out << QStringLiteral("bordure %1 %2").arg(*o.borderWidth).arg(colourText(o.borderColour));
    if (o.radius)
        out << QStringLiteral("rayon %1").arg(*o.radius);
    return out.join(QStringLiteral(" ; "));
}

CommandLine parsed(const QStringList &args)
{
    return parseRenderCommandLine(QStringList{QStringLiteral("page.tm")} + args);
}

} // namespace

class TestDecorOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("decor");
        const auto row = [](const char *name, const QStringList &args, const char *decor) {
            QTest::newRow(name) << args << QString::fromUtf8(decor);
        };
        row("a colour of the list", {"--background", "clWhite"}, "fond ffffff");
        row("a system colour, any case", {"--background=CLBTNFACE"}, "fond ff00000f");
        row("#RRGGBB, red in the lowest byte", {"--background", "#FF8000"}, "fond 80ff");
        row("$00BBGGRR", {"--background", "$00E7F8FF"}, "fond e7f8ff");
        row("an image", {"--background", "fond clair.png"}, "fond fond clair.png");
        row("layers in the order given",
            {"--overlay", "a.png", "--text", "10,20,24=Bonjour {nom}", "--overlay", "b.png"},
            "calque a.png ; texte 10,20,24=Bonjour {nom} ; calque b.png");
        row("a text at the page limits, of the least size", {"--text=-65500,65500,1=x"}, "texte -65500,65500,1=x");
        row("a text of the largest size, on two lines", {"--text=0,0,1000=Deux\nlignes"},
            "texte 0,0,1000=Deux\nlignes");
        row("a size in hundredths of a point", {"--text", "5,5,12.25=x"}, "texte 5,5,12.25=x");
        row("values, words of any letters, values holding = and nothing",
            {"--set", "nom=Anne", "--set", "prénom=Zoé", "--set=titre=a=b", "--set", "lieu="},
            "{lieu}= ; {nom}=Anne ; {prénom}=Zoé ; {titre}=a=b");
        row("the photos' style at its bounds",
            {"--photo-margin", "0", "--border", "65500,#000000", "--radius", "65500"},
            "marge 0 ; bordure 65500 0 ; rayon 65500");
        row("a border of a colour of the list", {"--border=3,clRed"}, "bordure 3 ff");
    }

    void accepted()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, decor);
        const CommandLine cl = parsed(args);
        QVERIFY2(cl.request == CommandLine::Request::Render, qPrintable(cl.error));
        QCOMPARE(describe(cl.options.decor), decor);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *name, const QStringList &args, const char *message) {
            QTest::newRow(name) << args << QString::fromUtf8(message);
        };
        const char *notAColour = "l'option « --background » attend une couleur (un nom de la liste comme clRed, "
                                 "#RRGGBB ou $00BBGGRR) ou une image, reçu « %1 »";
        for (const char *colour : {"#12", "#GG0000", "$01000000", "$00FFFFF", "clNone", "cldefault"})
            QTest::addRow("background %s", colour) << QStringList{QStringLiteral("--background"), QLatin1String(colour)}
                                                   << QString::fromUtf8(notAColour).arg(QLatin1String(colour));
        row("background of no value", {"--background"}, "l'option « --background » attend une valeur");
        row("background twice", {"--background", "clRed", "--background", "fond.png"},
            "l'option « --background » est donnée deux fois");
        row("background image named with an escape", {"--background", "a\x1b[2J.png"},
            "le nom de fichier « a\\x1B[2J.png » (option « --background ») contient un caractère de contrôle");
        row("overlay named with a line end", {"--overlay", "a\n.png"},
            "le nom de fichier « a\\x0A.png » (option « --overlay ») contient un caractère de contrôle");
        const char *badText = "texte incorrect : « %1 » (attendu : --text X,Y,TAILLE=TEXTE, X et Y entiers, TAILLE "
                              "en points de 1 à 1000)";
        for (const char *text : {"10,20=x", "10,20,0.5=x", "10,20,1001=x", "65501,0,12=x", "0,-65501,12=x",
                                 "10,20,12=", "a,20,12=x", "10;20;12=x", "10,20,12.125=x"})
            QTest::addRow("text %s", text) << QStringList{QStringLiteral("--text"), QLatin1String(text)}
                                           << QString::fromUtf8(badText).arg(QLatin1String(text));
        QTest::newRow("text of 2001 characters")
            << QStringList{QStringLiteral("--text"), QStringLiteral("1,1,12=") + QString(2001, QLatin1Char('x'))}
            << QStringLiteral("le texte de l'option « --text » dépasse 2000 caractères");
        row("text with an escape", {"--text", "1,1,12=a\x1b[2Jb"},
            "le texte de l'option « --text » contient un caractère de contrôle");
        const char *badValue = "valeur incorrecte : « %1 » (attendu : --set MOT=VALEUR, MOT fait de lettres, de "
                               "chiffres, de « _ » et de « - »)";
        for (const char *value : {"nom", "{nom}=x", "le nom=x", "=x"})
            QTest::addRow("value %s", value) << QStringList{QStringLiteral("--set"), QLatin1String(value)}
                                             << QString::fromUtf8(badValue).arg(QLatin1String(value));
        QTest::newRow("a word of 65 letters")
            << QStringList{QStringLiteral("--set"), QString(65, QLatin1Char('m')) + QStringLiteral("=x")}
            << QString::fromUtf8(badValue).arg(QString(65, QLatin1Char('m')) + QStringLiteral("=x"));
        row("one word twice", {"--set", "nom=Anne", "--set", "nom=Paul"},
            "le mot « nom » est donné deux fois (option « --set »)");
        QTest::newRow("a value with a NUL")
            << QStringList{QStringLiteral("--set"), QStringLiteral("nom=a") + QChar(0) + QStringLiteral("b")}
            << QStringLiteral("la valeur de « nom » (option « --set ») contient un caractère de contrôle");
        row("a value with an escape", {"--set", "nom=a\x1b"},
            "la valeur de « nom » (option « --set ») contient un caractère de contrôle");
        const char *badPixels = "l'option « %1 » attend un nombre entier de pixels, de 0 à 65500, reçu « %2 »";
        for (const char *option : {"--photo-margin", "--radius"})
            for (const char *value : {"-1", "65501", "1e3", "x", "+5"})
                QTest::addRow("%s %s", option, value)
                    << QStringList{QLatin1String(option) + QLatin1Char('=') + QLatin1String(value)}
                    << QString::fromUtf8(badPixels).arg(QLatin1String(option), QLatin1String(value));
        row("margin twice", {"--photo-margin", "1", "--photo-margin", "1"},
            "l'option « --photo-margin » est donnée deux fois");
        const char *badBorder = "l'option « --border » attend LARGEUR,COULEUR (LARGEUR en pixels de 0 à 65500, "
                                "COULEUR un nom de la liste comme clRed, #RRGGBB ou $00BBGGRR), reçu « %1 »";
        for (const char *value : {"3", "3,", ",clRed", "3,clNone", "65501,clRed", "3;clRed", "-3,clRed"})
            QTest::addRow("border %s", value) << QStringList{QStringLiteral("--border=") + QLatin1String(value)}
                                              << QString::fromUtf8(badBorder).arg(QLatin1String(value));
        QStringList layers;
        for (std::size_t i = 0; i <= limits::kMaxDecorLayers; ++i)
            layers << (i % 2 ? QStringLiteral("--overlay=a.png") : QStringLiteral("--text=1,1,9=x"));
        QTest::newRow("101 layers") << layers
                                    << QStringLiteral("plus de 100 calques (options « --overlay » et « --text »)");
        QStringList values;
        for (std::size_t i = 0; i <= limits::kMaxDecorValues; ++i)
            values << QStringLiteral("--set=mot%1=x").arg(i);
        QTest::newRow("101 words") << values << QStringLiteral("plus de 100 mots (option « --set »)");
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const CommandLine cl = parsed(args);
        QCOMPARE(cl.request, CommandLine::Request::UsageError);
        QCOMPARE(cl.error, message);
    }

    // Over a project's decor, each option replaces what it names and no more:
    // --overlay and --text its layers, --set its word's value.
    void optionsOverAProject_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("changed");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("a background colour drops the stored picture")
            << QStringList{QStringLiteral("--background"), QStringLiteral("clRed")} << QStringLiteral("fond");
        QTest::newRow("a word's value") << QStringList{QStringLiteral("--set"), QStringLiteral("nom=Zoé")}
                                        << QStringLiteral("valeurs");
        QTest::newRow("the margin alone")
            << QStringList{QStringLiteral("--photo-margin"), QStringLiteral("7")} << QStringLiteral("style");
        QTest::newRow("an overlay replaces the layers")
            << QStringList{QStringLiteral("--overlay"), kFrame} << QStringLiteral("calques");
    }

    void optionsOverAProject()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, changed);
        Decor stored;
        stored.background.colour = 0x00E7F8FF;
        stored.background.image = QByteArray("the stored picture");
        stored.photos = {4, 2, 0x00FF0000, 9};
        TextLayer text;
        text.text = QStringLiteral("{nom} à {lieu}");
        text.box = QRect(10, 10, 200, 40);
        stored.layers.push_back(text);
        stored.values = {{QStringLiteral("nom"), QStringLiteral("Anne")},
                         {QStringLiteral("lieu"), QStringLiteral("Caen")}};
        const CommandLine cl = parsed(args);
        QVERIFY2(cl.request == CommandLine::Request::Render, qPrintable(cl.error));
        const Decor d = decorOver(stored, cl.options.decor, readDecorPictures(cl.options.decor), QSize(600, 400), 300);

        QCOMPARE(d.background == stored.background, changed != QLatin1String("fond"));
        if (changed == QLatin1String("fond"))
            QVERIFY(d.background.colour == 0x000000FF && d.background.image.isEmpty());
        QCOMPARE(d.photos == stored.photos, changed != QLatin1String("style"));
        if (changed == QLatin1String("style"))
            QCOMPARE(d.photos, (PhotoStyle{7, 2, 0x00FF0000, 9}));
        QCOMPARE(d.values.at(QStringLiteral("lieu")), QStringLiteral("Caen"));
        QCOMPARE(d.values.at(QStringLiteral("nom")),
                 changed == QLatin1String("valeurs") ? QStringLiteral("Zoé") : QStringLiteral("Anne"));
        QCOMPARE(d.layers == stored.layers, changed != QLatin1String("calques"));
        if (changed == QLatin1String("calques")) {
            QCOMPARE(d.layers.size(), std::size_t(1));
            const auto &overlay = std::get<OverlayLayer>(d.layers[0]);
            QCOMPARE(overlay.box, QRect(0, 0, 600, 400)); // the whole page
            QCOMPARE(overlay.picture, decodeDecorPicture(overlay.image, kFrame));
            QCOMPARE(overlay.source, kFrame);
        }
    }

    // A text's box holds its text as the page's values fill it, centred
    // where it was asked, with room to spare so that it is never wrapped;
    // sized again for other values, it keeps its centre.
    void textBoxesFitTheirFilledText_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("dotsPerInch");
        QTest::newRow("12 points at 300 dpi") << 12.0 << 300;
        QTest::newRow("1 point at 72 dpi") << 1.0 << 72;
        QTest::newRow("100 points at 600 dpi") << 100.0 << 600;
    }

    void textBoxesFitTheirFilledText()
    {
        QFETCH(double, points);
        QFETCH(int, dotsPerInch);
        DecorOptions o;
        QCOMPARE(
            applyDecorOption(QStringLiteral("--text"), QStringLiteral("300,200,%1=Bonjour {nom} !").arg(points), o),
            QString());
        o.values = {{QStringLiteral("nom"), QStringLiteral("Zoé")}};
        std::vector<std::size_t> fitted;
        Decor d = decorOver({}, o, {}, QSize(600, 400), dotsPerInch, &fitted);
        QCOMPARE(fitted, std::vector<std::size_t>{0});
        TextLayer &text = std::get<TextLayer>(d.layers[0]);
        QCOMPARE(text.family, kTextFamily);
        QCOMPARE(text.points, points);

        QFont font(text.family);
        font.setPixelSize(std::max(1, qRound(points * dotsPerInch / 72.0)));
        const QFontMetricsF metrics(font);
        const auto checkFits = [&](const QString &filled) {
            QVERIFY2(text.box.width() > metrics.horizontalAdvance(filled), qPrintable(filled));
            QVERIFY(text.box.height() >= metrics.height());
            QVERIFY2(text.box.x() + text.box.width() / 2 == 300 && text.box.y() + text.box.height() / 2 == 200,
                     qPrintable(QStringLiteral("%1 %2 %3 %4")
                                    .arg(text.box.x())
                                    .arg(text.box.y())
                                    .arg(text.box.width())
                                    .arg(text.box.height())));
        };
        checkFits(QStringLiteral("Bonjour Zoé !"));
        const int narrow = text.box.width();
        fitTextBox(text, {{QStringLiteral("nom"), QStringLiteral("Anne-Charlotte et Marie-Hélène")}}, dotsPerInch);
        checkFits(QStringLiteral("Bonjour Anne-Charlotte et Marie-Hélène !"));
        QVERIFY(text.box.width() > narrow);
    }

    // The largest text there may be stays within the page limits.
    void hugeTextsStayWithinTheLimits()
    {
        DecorOptions o;
        QCOMPARE(applyDecorOption(QStringLiteral("--text"),
                                  QStringLiteral("65500,65500,1000=") + QString(2000, QLatin1Char('W')), o),
                 QString());
        const Decor d = decorOver({}, o, {}, QSize(600, 400), 65535);
        const QRect box = std::get<TextLayer>(d.layers[0]).box;
        QVERIFY(limits::fits(box.width(), box.height(), limits::kMaxPagePixels));
        QVERIFY(std::abs(box.x()) <= limits::kMaxSide && std::abs(box.y()) <= limits::kMaxSide);
    }
};

QTEST_MAIN(TestDecorOptions)
#include "tst_decor_options.moc"
