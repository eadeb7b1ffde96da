// SPDX-License-Identifier: MIT
#include "io/recent_templates.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace mirale {

namespace {

// Keeps the recent templates as a QSettings array, latest first, with each path once. A change
// loads the whole list, edits it in memory and writes all of it back, so entries that loading
// skips vanish from the settings at the next write. Paths are made absolute before they are
// compared with stored ones.
const QString kGroup = QStringLiteral("recents");
const QString kPath = QStringLiteral("chemin");
const QString kMode = QStringLiteral("mode");

void store(QSettings &settings, const std::vector<RecentTemplate> &list)
{
    // Without this, a list shrinking from three entries to two would leave the third one's keys
    // behind in the settings.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, int(list.size()));
    for (int i = 0; i < int(list.size()); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kPath, list[std::size_t(i)].path);
        settings.setValue(kMode, int(list[std::size_t(i)].mode));
    }
    settings.endArray();
}

// The same file whatever way it was named.
QString canonical(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

std::vector<RecentTemplate> loadRecentTemplates(const QSettings &settings)
{
    // QSettings reads arrays only through its non-const interface; a copy
    // of the few keys is cheaper than making callers hold a mutable store.
    auto &store = const_cast<QSettings &>(settings);
    std::vector<RecentTemplate> list;
    // The size is the file's word: only as many entries as the list ever
    // holds are looked at, whatever it claims.
    const int size = std::clamp(store.beginReadArray(kGroup), 0, kMaxRecentTemplates);
    for (int i = 0; i < size; ++i) {
        store.setArrayIndex(i);
        const QString path = store.value(kPath).toString();
        bool ok = false;
        // Through the text: QVariant's own conversion wraps numbers beyond int around.
        const int mode = store.value(kMode).toString().toInt(&ok);
        if (path.isEmpty() || path.size() > kMaxRecentPathLength || !QDir::isAbsolutePath(path) || !ok
            || (mode != int(Mode::Edit) && mode != int(Mode::Fill)))
            continue;
        const bool seen =
            std::any_of(list.begin(), list.end(), [&](const RecentTemplate &r) { return r.path == path; });
        if (!seen)
            list.push_back({path, Mode(mode)});
    }
    store.endArray();
    return list;
}

void noteRecentTemplate(QSettings &settings, const QString &path, Mode mode)
{
    if (path.isEmpty())
        return;
    const QString absolute = canonical(path);
    std::vector<RecentTemplate> list = loadRecentTemplates(settings);
    // Dropping the old entry first makes this a move: noting C in A, B, C gives C, A, B.
    std::erase_if(list, [&](const RecentTemplate &r) { return r.path == absolute; });
    // Any mode but Fill is stored as Edit, since loading accepts only these two.
    list.insert(list.begin(), {absolute, mode == Mode::Fill ? Mode::Fill : Mode::Edit});
    if (int(list.size()) > kMaxRecentTemplates)
        list.resize(kMaxRecentTemplates);
    store(settings, list);
}

void forgetRecentTemplate(QSettings &settings, const QString &path)
{
    std::vector<RecentTemplate> list = loadRecentTemplates(settings);
    const QString absolute = canonical(path);
    // An unknown path writes nothing. The template need not exist on disk, as only path texts are
    // compared.
    if (std::erase_if(list, [&](const RecentTemplate &r) { return r.path == absolute; }) > 0)
        store(settings, list);
}

} // namespace mirale
