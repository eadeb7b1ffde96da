// SPDX-License-Identifier: MIT
// The recent templates as stored: the latest first, ten at most, each once,
// with the mode it was last used in; and every value the editor reads from
// the settings file at start-up, bounded whatever a hand edit left there.
#include "io/print_settings_store.h"
#include "io/recent_templates.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(mirale::PrintSettings)

using namespace mirale;

namespace {

QStringList paths(const std::vector<RecentTemplate> &list)
{
    QStringList out;
    for (const RecentTemplate &r : list)
        out << r.path;
    return out;
}

// What the editor reads from its settings when it starts.
struct StartUpValues
{
    std::vector<RecentTemplate> recents;
    PrintSettings print;
    PageUnit unit = PageUnit::Pixels;
};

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

    // Lines a hand edit (or a damaged disk) may leave in the settings file.
    // Each is read within a bound: a size the file claims never drives a
    // loop, and what cannot be used is the default.
    void hostileSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("recents");
        QTest::addColumn<PrintSettings>("print");

        const QByteArray entry = "1\\chemin=/t/ok.tm\n1\\mode=2\n";
        const QStringList ok{QStringLiteral("/t/ok.tm")};
        const PrintSettings defaults;
        QTest::newRow("a list claiming 2^31 - 1 entries") << "[recents]\nsize=2147483647\n" + entry << ok << defaults;
        QTest::newRow("a list claiming a size beyond int")
            << "[recents]\nsize=99999999999999999999\n" + entry << QStringList() << defaults;
        QTest::newRow("a negative size") << "[recents]\nsize=-5\n" + entry << QStringList() << defaults;
        QTest::newRow("a size in words") << "[recents]\nsize=dix\n" + entry << QStringList() << defaults;
        QTest::newRow("the ten first entries only, whatever the size")
            << "[recents]\nsize=1000\n11\\chemin=/t/eleventh.tm\n11\\mode=2\n" + entry << ok << defaults;
        QTest::newRow("a path of a megabyte")
            << "[recents]\nsize=2\n" + entry + "2\\chemin=/" + QByteArray(1 << 20, 'a') + ".tm\n2\\mode=2\n"
            << ok << defaults;
        QTest::newRow("a relative path") << QByteArray(
            "[recents]\nsize=2\n1\\chemin=../x.tm\n1\\mode=2\n2\\chemin=/t/ok.tm\n2\\mode=2\n")
                                         << ok << defaults;
        QTest::newRow("a mode beyond int")
            << QByteArray("[recents]\nsize=1\n1\\chemin=/t/a.tm\n1\\mode=4294967298\n") << QStringList() << defaults;
        // Qt's own encoding of other values, claiming a list of 2^31 - 1 entries.
        QTest::newRow("a serialised list claiming 2^31 - 1 entries")
            << QByteArray("[recents]\nsize=@Variant(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n"
                          "[print]\njpegQuality=@Variant(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n")
            << QStringList() << defaults;
        QTest::newRow("print values beyond int and in words")
            << QByteArray("[print]\njpegQuality=4294967386\ndotsPerInch=1e300\nminimumDpi=-2147483648\n"
                          "chromaSubsampling=444444444\nsmooth=2147483647\n")
            << QStringList() << defaults;
        QTest::newRow("a unit of a megabyte") << "[page]\nunit=" + QByteArray(1 << 20, 'm') + "\n"
                                              << QStringList() << defaults;
    }
    void hostileSettingsFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, recents);
        QFETCH(PrintSettings, print);
        const QString path = m_dir.filePath(QStringLiteral("hostile.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
        file.close();

        // Read on a thread of its own, so that a read that runs away fails
        // this row at once instead of stalling the whole run; the thread
        // owns all it uses, and is left behind only then.
        auto store = std::make_shared<QSettings>(path, QSettings::IniFormat);
        std::packaged_task<StartUpValues()> read([store] {
            return StartUpValues{loadRecentTemplates(*store), loadPrintSettings(*store), loadPageUnit(*store)};
        });
        std::future<StartUpValues> values = read.get_future();
        std::thread(std::move(read)).detach();
        QVERIFY2(values.wait_for(std::chrono::seconds(20)) == std::future_status::ready,
                 "reading the settings did not end within 20 s");
        const StartUpValues got = values.get();
        QCOMPARE(paths(got.recents), recents);
        QCOMPARE(got.print, print);
        QCOMPARE(got.unit, PageUnit::Pixels);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_store;
};

QTEST_GUILESS_MAIN(TestRecentTemplates)
#include "tst_recent_templates.moc"
