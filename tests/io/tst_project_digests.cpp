// SPDX-License-Identifier: MIT
// A placed photo keeps the SHA-256 of its bytes, worked out once, so that a
// project is saved without reading every photo through again; and a digest
// kept for some bytes is never written for others: a project always opens
// again.
#include "io/photo_file.h"
#include "io/project_file.h"
#include "model/template_model.h"
#include "page_builder.h"
#include "photos/photo_placement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mirale;

namespace {

const QString kPhotoA = QStringLiteral(MIRALE_TESTDATA "/photos/orientation/Landscape_6.jpg");
const QString kPhotoB = QStringLiteral(MIRALE_TESTDATA "/photos/formats/png-exif-6.png");
const CellBounds kCell{0, 300, 0, 200};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestProjectDigests : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void placedPhotoKeepsItsDigest()
    {
        const image placed = keptPhotoIntoCell(kPhotoA, kCell);
        QCOMPARE(placed.knownDigest(), sha256(fileBytes(kPhotoA)));
        // Framed again, it is still those bytes.
        QCOMPARE(refitPhoto(placed, kCell, Resampling::Plain, Framing{2.0, 0.1, 0.9}).knownDigest(),
                 placed.knownDigest());
        // A photo from a package has no bytes, and no digest.
        const image bitmap{PageBuilder::flat(30, 20, Qt::red), TPoint(0, 0), TPoint(29, 19)};
        QVERIFY(bitmap.knownDigest().isEmpty());

        // Read from a project, a photo comes with the digest it was checked against.
        TemplateModel page = PageBuilder(600, 400).mode(Mode::Fill).vertical(300);
        page.images.push_back(placed);
        const QString project = m_dir.filePath(QStringLiteral("kept.mirale"));
        QVERIFY(writeProject(project, page, {}));
        const Project back = readProject(project);
        QCOMPARE(back.images.at(0).knownDigest(), placed.knownDigest());
    }

    // The bytes of a placed photo changed after its digest was worked out:
    // the digest of the bytes saved is written, and the project opens.
    void digestOfOtherBytesIsNeverWritten_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("bytes of another photo") << 0;
        QTest::newRow("bytes changed in place") << 1;
        QTest::newRow("bytes cut short") << 2;
        QTest::newRow("digest of another photo") << 3;
    }

    void digestOfOtherBytesIsNeverWritten()
    {
        QFETCH(int, change);
        image placed = keptPhotoIntoCell(kPhotoA, kCell);
        switch (change) {
        case 0:
            placed.photo = fileBytes(kPhotoB);
            break;
        case 1:
            placed.photo.data()[placed.photo.size() / 2] ^= 0x55;
            break;
        case 2:
            placed.photo.chop(1);
            break;
        case 3:
            placed.digest = keptPhotoIntoCell(kPhotoB, kCell).digest;
            break;
        }
        QVERIFY(placed.knownDigest().isEmpty());
        TemplateModel page = PageBuilder(600, 400).mode(Mode::Fill).vertical(300);
        page.images.push_back(placed);
        const QString project = m_dir.filePath(QStringLiteral("changed.mirale"));
        QVERIFY(writeProject(project, page, {}));
        const QByteArray saved = fileBytes(project);
        QVERIFY(saved.contains(QStringLiteral("photos/%1.").arg(sha256(placed.photo)).toLatin1()));
        const Project back = readProject(project);
        QCOMPARE(back.images.at(0).photo, placed.photo);
    }

    // The archive is written in large blocks, and libzip goes back to fill
    // in each entry's header once its data is written: photos that end just
    // before, at and just after a block's end, and one over several blocks,
    // come back whole.
    void photosAcrossTheWriterBlocksComeBackWhole()
    {
        // Five cells, a photo in each.
        TemplateModel page =
            PageBuilder(500, 400).mode(Mode::Fill).vertical(100).vertical(200).vertical(300).vertical(400);
        const qsizetype kBlock = qsizetype(1) << 20;
        std::vector<QByteArray> photos;
        for (const qsizetype size : {kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 7, qsizetype(5)}) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (qsizetype i = 0; i < size; ++i)
                bytes[i] = char((i * 131 + size) >> 3);
            image placed;
            placed.photo = bytes;
            placed.source = QStringLiteral("IMG_%1.jpg").arg(size);
            const int left = 100 * int(page.images.size());
            placed.hautGauche = TPoint(left, 0);
            placed.basdroit = TPoint(left + 100, 400);
            page.images.push_back(placed);
            photos.push_back(bytes);
        }
        const QString project = m_dir.filePath(QStringLiteral("blocks.mirale"));
        QVERIFY(writeProject(project, page, {}));
        const Project back = readProject(project);
        QCOMPARE(back.images.size(), photos.size());
        for (std::size_t i = 0; i < photos.size(); ++i)
            QVERIFY2(back.images[i].photo == photos[i], qPrintable(back.images[i].source));
    }
};

QTEST_GUILESS_MAIN(TestProjectDigests)
#include "tst_project_digests.moc"
