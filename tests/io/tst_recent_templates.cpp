// SPDX-License-Identifier: MIT
// The recent templates as stored: the latest first, ten at most, each once,
// with the mode it was last used in.
#include "io/recent_templates.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace mirale;

namespace {

QStringList paths(const std::vector<RecentTemplate> &list)
{
    QStringList out;
    for (const RecentTemplate &r : list)
        out << r.path;
    return out;
}

} // namespace

class TestRecentTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_store = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("t.conf")), QSettings::IniFormat);
        m_store->clear();
    }

    void latestFirstEachOnceWithItsLastMode()
    {
        noteRecentTemplate(*m_store, QStringLiteral("/albums/a.tm"), Mode::Edit);
        noteRecentTemplate(*m_store, QStringLiteral("/albums/b.tm"), Mode::Fill);
        noteRecentTemplate(*m_store, QStringLiteral("/albums/c.tm"), Mode::Create); // a new page saved
        noteRecentTemplate(*m_store, QStringLiteral("/albums/../albums/a.tm"), Mode::Fill); // a again, filled
        const std::vector<RecentTemplate> list = loadRecentTemplates(*m_store);
        const std::vector<RecentTemplate> expected = {
            {QStringLiteral("/albums/a.tm"), Mode::Fill},
            {QStringLiteral("/albums/c.tm"), Mode::Edit},
            {QStringLiteral("/albums/b.tm"), Mode::Fill},
        };
        QCOMPARE(list, expected);
    }

    void theOldestGoBeyondTen()
    {
        for (int i = 1; i <= 13; ++i)
            noteRecentTemplate(*m_store, QStringLiteral("/t/%1.tm").arg(i), Mode::Edit);
        QStringList expected;
        for (int i = 13; i >= 4; --i)
            expected << QStringLiteral("/t/%1.tm").arg(i);
        QCOMPARE(paths(loadRecentTemplates(*m_store)), expected);
        // Still ten once stored again, and back from the file of a later run.
        m_store->sync();
        QSettings later(m_store->fileName(), QSettings::IniFormat);
        QCOMPARE(paths(loadRecentTemplates(later)), expected);
    }

    void forgetting()
    {
        noteRecentTemplate(*m_store, QStringLiteral("/t/a.tm"), Mode::Edit);
        noteRecentTemplate(*m_store, QStringLiteral("/t/b.tm"), Mode::Edit);
        forgetRecentTemplate(*m_store, QStringLiteral("/t/a.tm"));
        forgetRecentTemplate(*m_store, QStringLiteral("/t/never.tm"));
        QCOMPARE(paths(loadRecentTemplates(*m_store)), QStringList{QStringLiteral("/t/b.tm")});
    }

    // A hand-edited file: what cannot be used is skipped, never shown.
    void spoiledEntriesAreSkipped()
    {
        m_store->beginWriteArray(QStringLiteral("recents"), 4);
        const QList<QPair<QString, QVariant>> rows = {{QStringLiteral("/t/ok.tm"), 3},
                                                      {QString(), 2},
                                                      {QStringLiteral("/t/mode.tm"), 7},
                                                      {QStringLiteral("/t/text.tm"), QStringLiteral("deux")}};
        for (int i = 0; i < rows.size(); ++i) {
            m_store->setArrayIndex(i);
            m_store->setValue(QStringLiteral("chemin"), rows[i].first);
            m_store->setValue(QStringLiteral("mode"), rows[i].second);
        }
        m_store->endArray();
        const std::vector<RecentTemplate> expected = {{QStringLiteral("/t/ok.tm"), Mode::Fill}};
        QCOMPARE(loadRecentTemplates(*m_store), expected);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_store;
};

QTEST_GUILESS_MAIN(TestRecentTemplates)
#include "tst_recent_templates.moc"
