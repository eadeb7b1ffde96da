// SPDX-License-Identifier: MIT
// The photo dialog's preview: decoded on a worker, for photos only (never
// waiting on a folder or a pipe), and only the last file chosen shows.
#include "background.h"
#include "editor/photo_preview.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mirale;

class TestPhotoPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QImage picture(1600, 1200, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path("red.jpg"), "JPEG", 90));
        picture.fill(Qt::blue);
        QVERIFY(picture.save(path("blue.png"), "PNG"));
        QFile damaged(path("damaged.jpg"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        QFile red(path("red.jpg"));
        QVERIFY(red.open(QIODevice::ReadOnly));
        damaged.write(red.read(200)); // its header, cut short
        damaged.close();
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600) == 0);
    }

    void previewOfEachKind_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("shown");
        QTest::newRow("JPEG") << path("red.jpg") << true;
        QTest::newRow("HEIC") << QStringLiteral(MIRALE_TESTDATA "/photos/formats/heic-orientation-6.heic") << true;
        QTest::newRow("PNG") << path("blue.png") << true;
        QTest::newRow("damaged") << path("damaged.jpg") << false;
        QTest::newRow("folder") << path("folder") << false;
        QTest::newRow("pipe") << path("pipe") << false;
        QTest::newRow("gone") << path("gone.jpg") << false;
    }
    void previewOfEachKind()
    {
        QFETCH(QString, file);
        QFETCH(bool, shown);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PhotoPreview *preview = PhotoPreview::attach(dialog);
        QVERIFY(preview);
        QSignalSpy settled(preview, &PhotoPreview::settled);
        Q_EMIT dialog.currentChanged(file);
        QVERIFY2(settled.wait(kWorkTimeout), "the preview did not settle");
        QCOMPARE(settled.size(), 1);
        QCOMPARE(settled[0][0].toString(), file);
        const QPixmap shownPixmap = preview->pixmap();
        QCOMPARE(!shownPixmap.isNull(), shown);
        if (shown)
            QVERIFY(shownPixmap.width() <= 200 && shownPixmap.height() <= 200
                    && (shownPixmap.width() == 200 || shownPixmap.height() == 200));
    }

    // A quick run of selections: only the last one's preview shows, the
    // others dropped; the last one being no photo, none shows.
    void onlyTheLastSelectionShows_data()
    {
        QTest::addColumn<QStringList>("run");
        QTest::addColumn<QColor>("last");
        QTest::newRow("photos, ending on the PNG")
            << QStringList{path("red.jpg"), path("blue.png"), path("red.jpg"), path("blue.png")} << QColor(Qt::blue);
        QTest::newRow("ending on the JPEG") << QStringList{path("blue.png"), path("red.jpg")} << QColor(Qt::red);
        QTest::newRow("ending on a pipe") << QStringList{path("red.jpg"), path("blue.png"), path("pipe")} << QColor();
        QTest::newRow("ending on a folder") << QStringList{path("red.jpg"), path("folder")} << QColor();
    }
    void onlyTheLastSelectionShows()
    {
        QFETCH(QStringList, run);
        QFETCH(QColor, last);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PhotoPreview *preview = PhotoPreview::attach(dialog);
        QVERIFY(preview);
        QSignalSpy settled(preview, &PhotoPreview::settled);
        for (const QString &file : run)
            Q_EMIT dialog.currentChanged(file);
        QVERIFY2(settled.wait(kWorkTimeout), "the preview did not settle");
        QVERIFY2(!settled.wait(300), "a dropped preview settled after the last");
        QCOMPARE(settled.size(), 1);
        QCOMPARE(settled[0][0].toString(), run.last());
        const QImage shown = preview->pixmap().toImage();
        QCOMPARE(!shown.isNull(), last.isValid());
        if (last.isValid()) {
            const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
            QVERIFY2(qAbs(centre.red() - last.red()) < 30 && qAbs(centre.blue() - last.blue()) < 30,
                     qPrintable(centre.name()));
        }
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPhotoPreview)
#include "tst_photo_preview.moc"
