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

// The recent templates stored in `store`, the latest first, at most
// kMaxRecentTemplates. Entries a hand-edited file spoils are skipped.
std::vector<RecentTemplate> loadRecentTemplates(const QSettings &store);
// `path` goes to the top with `mode` (a page being created counts as edited),
// once only; the oldest go beyond the limit.
void noteRecentTemplate(QSettings &store, const QString &path, Mode mode);
// `path` leaves the list.
void forgetRecentTemplate(QSettings &store, const QString &path);

} // namespace mirale
