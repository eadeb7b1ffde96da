// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>

// What the project's reader and writer (io/project_file.cpp, the decor's
// part in io/project_decor.cpp) share to read and write project.json.
namespace mirale::projectjson {

// "Le projet est endommagé : WHY."
QString damaged(const QString &why);

// `known` written over `kept`: what this version writes, beside what it kept
// of an object it read; an object in both is merged the same way.
QJsonObject over(QJsonObject kept, const QJsonObject &known);

// The members of `o` beside `known`, those this version reads.
QJsonObject unknownOf(QJsonObject o, std::initializer_list<const char *> known);

// What is kept of `o[name]` (unknownOf it), in `kept`, when anything is.
void keepUnknown(QJsonObject &kept, const QJsonObject &o, const char *name, std::initializer_list<const char *> known);

// A whole number or a number within [low, high]; anything else is damage,
// named by `what`.
int intIn(const QJsonValue &v, int low, int high, const QString &what);
double realIn(const QJsonValue &v, double low, double high, const QString &what);

// The usual extension of the format of `bytes` ("jpg", "heic", "avif",
// "png", "webp", "tif"), "bin" for none this program knows.
QString extensionOf(const QByteArray &bytes);

} // namespace mirale::projectjson
