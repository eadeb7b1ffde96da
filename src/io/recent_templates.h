// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QString>

#include <vector>

class QSettings;

namespace mirale {

// A template opened or saved lately, and the mode it was last used in
// (Edit or Fill): the launcher opens it in that mode again.
struct RecentTemplate
{
    QString path; // absolute
    Mode mode = Mode::Edit;
    friend bool operator==(const RecentTemplate &, const RecentTemplate &) = default;
};

inline constexpr int kMaxRecentTemplates = 10;
// A longer path is no file name of this system (PATH_MAX).
inline constexpr int kMaxRecentPathLength = 4096;

// The recent templates stored in `store`, the latest first, at most
// kMaxRecentTemplates. Only the first kMaxRecentTemplates entries are read,
// whatever size the file claims; entries a hand-edited file spoils (no
// absolute path, a path beyond kMaxRecentPathLength, an unknown mode) are
// skipped.
std::vector<RecentTemplate> loadRecentTemplates(const QSettings &store);
// `path` goes to the top with `mode` (a page being created counts as edited),
// once only; the oldest go beyond the limit.
void noteRecentTemplate(QSettings &store, const QString &path, Mode mode);
// `path` leaves the list.
void forgetRecentTemplate(QSettings &store, const QString &path);

} // namespace mirale
