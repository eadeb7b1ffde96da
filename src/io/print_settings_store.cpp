// SPDX-License-Identifier: MIT
#include "io/print_settings_store.h"

#include <QRegularExpression>

namespace mirale {

namespace {

const QString kSmooth = QStringLiteral("print/smooth");
const QString kQuality = QStringLiteral("print/jpegQuality");
const QString kSubsampling = QStringLiteral("print/chromaSubsampling");
const QString kDotsPerInch = QStringLiteral("print/dotsPerInch");
const QString kMinimumDotsPerInch = QStringLiteral("print/minimumDpi");
const QString kPageUnit = QStringLiteral("page/unit");
const QString kRealThickness = QStringLiteral("view/realThickness");

// How each unit is written in the file.
QString unitKey(PageUnit unit)
{
    // loadPageUnit looks for these same texts, so changing one makes a file that holds the old
    // text load as pixels.
    switch (unit) {
    case PageUnit::Pixels:
        return QStringLiteral("px");
    case PageUnit::Millimetres:
        return QStringLiteral("mm");
    case PageUnit::Centimetres:
        return QStringLiteral("cm");
    case PageUnit::Inches:
        return QStringLiteral("in");
    }
    return {};
}

// A stored whole number in plain decimal, or `fallback` when it is anything
// else or `problem` finds fault with it.
int storedNumber(const QSettings &store, const QString &key, int fallback, QString (*problem)(int))
{
    // Nine digits at most keep the number within an int (999999999 is below 2147483647), so toInt
    // below cannot overflow. " 90 " passes; "90.5", a ten-digit number and the empty text of a
    // missing key give the fallback.
    static const QRegularExpression decimal(QStringLiteral("^\\s*-?[0-9]{1,9}\\s*$"));
    const QString text = store.value(key).toString();
    if (!decimal.match(text).hasMatch())
        return fallback;
    const int value = text.trimmed().toInt();
    // An empty text from `problem` means the value is accepted. A negative number passes the
    // pattern and is judged here.
    return problem(value).isEmpty() ? value : fallback;
}

} // namespace

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("mirale"),
                                       QStringLiteral("mirale"));
}

PrintSettings loadPrintSettings(const QSettings &store)
{
    const PrintSettings defaults;
    PrintSettings s;
    const QString smooth = store.value(kSmooth).toString();
    // A bool saved by savePrintSettings reads back as exactly "true" or "false"; other spellings,
    // such as "1", keep the default.
    if (smooth == QLatin1String("true"))
        s.resampling = Resampling::Smooth;
    else if (smooth == QLatin1String("false"))
        s.resampling = Resampling::Plain;
    s.jpeg.quality = storedNumber(store, kQuality, defaults.jpeg.quality, qualityProblem);
    s.jpeg.dotsPerInch = storedNumber(store, kDotsPerInch, defaults.jpeg.dotsPerInch, dotsPerInchProblem);
    s.minimumDotsPerInch = storedNumber(store, kMinimumDotsPerInch, defaults.minimumDotsPerInch, dotsPerInchProblem);
    const QString subsampling = store.value(kSubsampling).toString();
    if (subsampling == QLatin1String("444"))
        s.jpeg.subsampling = ChromaSubsampling::Yuv444;
    else if (subsampling == QLatin1String("420"))
        s.jpeg.subsampling = ChromaSubsampling::Yuv420;
    return s;
}

void savePrintSettings(QSettings &store, const PrintSettings &settings)
{
    store.setValue(kSmooth, settings.resampling == Resampling::Smooth);
    store.setValue(kQuality, settings.jpeg.quality);
    store.setValue(kSubsampling,
                   settings.jpeg.subsampling == ChromaSubsampling::Yuv444 ? QStringLiteral("444")
                                                                          : QStringLiteral("420"));
    store.setValue(kDotsPerInch, settings.jpeg.dotsPerInch);
    store.setValue(kMinimumDotsPerInch, settings.minimumDotsPerInch);
}

int newPageDotsPerInch(const QSettings &store) { return loadPrintSettings(store).jpeg.dotsPerInch; }

PageUnit loadPageUnit(const QSettings &store)
{
    // Spaces around the text are dropped but case counts: " mm " gives millimetres, "MM" gives
    // pixels.
    const QString stored = store.value(kPageUnit).toString().trimmed();
    for (PageUnit unit : kPageUnits)
        if (stored == unitKey(unit))
            return unit;
    return PageUnit::Pixels;
}

void savePageUnit(QSettings &store, PageUnit unit) { store.setValue(kPageUnit, unitKey(unit)); }

bool loadRealThickness(const QSettings &store)
{
    return store.value(kRealThickness).toString().trimmed() == QLatin1String("true");
}

void saveRealThickness(QSettings &store, bool real) { store.setValue(kRealThickness, real); }

} // namespace mirale
