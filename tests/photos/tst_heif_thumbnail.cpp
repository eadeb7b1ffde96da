// SPDX-License-Identifier: MIT
// A HEIF's preview from its embedded thumbnail when it is large enough and
// shows the whole photo; from the photo itself otherwise.
#include "photos/photo_source.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

#include <libheif/heif.h>

Q_DECLARE_METATYPE(mirale::PhotoLook)

using namespace mirale;

namespace {

struct ContextFree
{
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct ImageFree
{
    void operator()(heif_image *i) const { heif_image_release(i); }
};

// A flat picture of `colour` for libheif, interleaved 8-bit RGB.
std::unique_ptr<heif_image, ImageFree> flatPicture(QSize size, QColor colour)
{
    heif_image *raw = nullptr;
    if (heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw).code
        != heif_error_Ok)
        return nullptr;
    std::unique_ptr<heif_image, ImageFree> picture(raw);
    heif_image_add_plane(raw, heif_channel_interleaved, size.width(), size.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            uint8_t *p = plane + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 3;
            p[0] = uint8_t(colour.red());
            p[1] = uint8_t(colour.green());
            p[2] = uint8_t(colour.blue());
        }
    return picture;
}

heif_error writeTo(heif_context *, const void *data, size_t size, void *out)
{
    static_cast<QByteArray *>(out)->append(static_cast<const char *>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

// A red HEIC of `photo` whose thumbnail, of `thumbnail`, is green: the
// colour tells which one a preview came from. Empty when libheif has no
// HEVC encoder.
QByteArray heicWithThumbnail(QSize photo, QSize thumbnail)
{
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    heif_encoder *encoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok)
        return {};
    heif_encoder_set_lossy_quality(encoder, 90);
    // The thumbnail scaled down by libheif from a green picture of twice its size.
    const auto main = flatPicture(photo, Qt::red), thumb = flatPicture(thumbnail * 2, Qt::green);
    heif_image_handle *mainHandle = nullptr, *thumbHandle = nullptr;
    QByteArray bytes;
    const bool written =
        heif_context_encode_image(context.get(), main.get(), encoder, nullptr, &mainHandle).code == heif_error_Ok
        && heif_context_encode_thumbnail(context.get(), thumb.get(), mainHandle, encoder, nullptr,
                                         std::max(thumbnail.width(), thumbnail.height()), &thumbHandle)
                .code
            == heif_error_Ok
        && thumbHandle;
    heif_encoder_release(encoder);
    heif_writer writer{1, writeTo};
    if (written)
        heif_context_write(context.get(), &writer, &bytes);
    heif_image_handle_release(mainHandle);
    heif_image_handle_release(thumbHandle);
    return written ? bytes : QByteArray();
}

} // namespace

class TestHeifThumbnail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void previewFromTheThumbnailWhenLargeEnough_data()
    {
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QSize>("atLeast");
        QTest::addColumn<PhotoLook>("look");
        QTest::addColumn<bool>("fromThumbnail");
        const PhotoLook upright, turned{1, false, {}};
        QTest::newRow("smaller than the thumbnail") << QSize(320, 240) << QSize(200, 100) << upright << true;
        QTest::newRow("the thumbnail's size") << QSize(320, 240) << QSize(320, 240) << upright << true;
        QTest::newRow("a pixel wider") << QSize(320, 240) << QSize(321, 240) << upright << false;
        QTest::newRow("a pixel taller") << QSize(320, 240) << QSize(320, 241) << upright << false;
        QTest::newRow("turned by the look: its sides swap") << QSize(320, 240) << QSize(240, 320) << turned << true;
        QTest::newRow("turned, too wide once turned") << QSize(320, 240) << QSize(320, 240) << turned << false;
        QTest::newRow("a thumbnail of another shape") << QSize(320, 320) << QSize(100, 100) << upright << false;
    }
    void previewFromTheThumbnailWhenLargeEnough()
    {
        QFETCH(QSize, thumbnail);
        QFETCH(QSize, atLeast);
        QFETCH(PhotoLook, look);
        QFETCH(bool, fromThumbnail);
        const QSize photo(640, 480);
        const QByteArray bytes = heicWithThumbnail(photo, thumbnail);
        if (bytes.isEmpty())
            QSKIP("libheif has no HEVC encoder here to write the test photo");

        const QImage preview = quickPreview(bytes, atLeast, look);
        QVERIFY(!preview.isNull());
        QVERIFY2(preview.width() >= atLeast.width() && preview.height() >= atLeast.height(), "as large as asked");
        const QColor seen = preview.pixelColor(preview.width() / 2, preview.height() / 2);
        QVERIFY2(fromThumbnail ? seen.green() > 200 && seen.red() < 60 : seen.red() > 200 && seen.green() < 60,
                 qPrintable(seen.name()));
        const QSize standing = look.quarterTurns % 2 ? photo.transposed() : photo;
        // Shaped as the photo stands, whichever it came from.
        QVERIFY(qAbs(preview.width() * standing.height() - preview.height() * standing.width()) <= standing.width());
    }
};

QTEST_GUILESS_MAIN(TestHeifThumbnail)
#include "tst_heif_thumbnail.moc"
