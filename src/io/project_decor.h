// SPDX-License-Identifier: MIT
#pragma once

#include "model/decor.h"
#include "model/template_model.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <vector>

// The page's decor and the photos' looks in a project's description
// (project.json, docs/formats.md), for io/project_file.cpp: written from the
// model, read back with every value checked, the decor's pictures named by
// their entries (decor/<sha256>.<ext>) and decoded by the reader afterwards.
namespace mirale::projectjson {

// The bytes of the decor's pictures in the order the description names
// them: the background's image (when it has one), then each image layer's.
std::vector<QByteArray> decorPictureBytes(const Decor &decor);

// Where a decor picture is kept: its entry and the SHA-256 of its bytes.
struct PictureEntry
{
    QString entry;
    QString digest;
};

// The "decor" member, each picture named by `entries` (in the order of
// decorPictureBytes), over the members this version did not read
// (unknownMembers of the layers; the rest is merged by the caller).
QJsonObject decorJson(const Decor &decor, const std::vector<PictureEntry> &entries);

// A photo's "look" member.
QJsonObject lookJson(const PhotoLook &look);

// A decor picture the description names, to be read from its entry.
struct PictureRecord
{
    QString entry;
    QString digest;
    QString source;
};

// The decor as the description gives it, its pictures still to be decoded.
struct DecorRecord
{
    Decor decor;
    // In the order of decorPictureBytes: what fills each picture.
    std::vector<PictureRecord> pictures;
    bool backgroundHasPicture = false; // the first of `pictures` is the background's
    // What "decor", its "background" and its "photos" held that this
    // version does not read, or empty.
    QJsonObject unknownMembers;
};

// The "decor" member; a member left out takes its default, one given must
// be sound: colours of the list or "$00BBGGRR" (model/colour_text.h), sizes
// within the page limits, at most limits::kMaxDecorLayers layers, texts and
// values of limits::kMaxDecorTextChars characters at most, and each picture
// named decor/<its sha256>.<ext>, an entry `hasEntry` knows. Throws Error
// (damaged) otherwise.
DecorRecord decorFromJson(const QJsonValue &value, const std::function<bool(const QString &)> &hasEntry);

// A photo's "look"; a member left out takes its default. Throws Error.
PhotoLook lookFromJson(const QJsonValue &value);

inline const std::initializer_list<const char *> kLookMembers = {"quarterTurns", "mirrored", "tone"};

} // namespace mirale::projectjson
