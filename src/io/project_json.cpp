// SPDX-License-Identifier: MIT
#include "io/project_json.h"

#include "formats/photo_format.h"
#include "model/error.h"

#include <cmath>

#include <QCoreApplication>

namespace mirale::projectjson {

QString damaged(const QString &why)
{
    return QCoreApplication::translate("project_json", "Le projet est endommagé : %1.").arg(why);
}

QJsonObject over(QJsonObject kept, const QJsonObject &known)
{
    for (auto it = known.begin(); it != known.end(); ++it) {
        const QJsonValue earlier = kept.value(it.key());
        const QJsonValue value = it.value();
        kept.insert(it.key(),
                    value.isObject() && earlier.isObject() ? QJsonValue(over(earlier.toObject(), value.toObject()))
                                                           : value);
    }
    return kept;
}

QJsonObject unknownOf(QJsonObject o, std::initializer_list<const char *> known)
{
    for (const char *name : known)
        o.remove(QLatin1String(name));
    return o;
}

void keepUnknown(QJsonObject &kept, const QJsonObject &o, const char *name, std::initializer_list<const char *> known)
{
    const QString key = QLatin1String(name);
    const QJsonObject unknown = unknownOf(o.value(key).toObject(), known);
    if (unknown.isEmpty())
        kept.remove(key);
    else
        kept.insert(key, unknown);
}

int intIn(const QJsonValue &v, int low, int high, const QString &what)
{
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || d != std::floor(d) || d < low || d > high)
        throw Error(damaged(QCoreApplication::translate("project_json", "valeur incorrecte pour %1").arg(what)));
    return int(d);
}

double realIn(const QJsonValue &v, double low, double high, const QString &what)
{
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !(d >= low && d <= high))
        throw Error(damaged(QCoreApplication::translate("project_json", "valeur incorrecte pour %1").arg(what)));
    return d;
}

QString extensionOf(const QByteArray &bytes)
{
    switch (photoFormatOf(bytes)) {
    case PhotoFormat::Jpeg:
        return QStringLiteral("jpg");
    case PhotoFormat::Heif:
        return isAvif(bytes) ? QStringLiteral("avif") : QStringLiteral("heic");
    case PhotoFormat::Png:
        return QStringLiteral("png");
    case PhotoFormat::WebP:
        return QStringLiteral("webp");
    case PhotoFormat::Tiff:
        return QStringLiteral("tif");
    case PhotoFormat::Unknown:
        break;
    }
    return QStringLiteral("bin");
}

} // namespace mirale::projectjson
