// SPDX-License-Identifier: MIT
#include "editor/photo_preview.h"

#include "io/photo_file.h"
#include "model/error.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPixmap>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <new>

namespace mirale {

namespace {

constexpr int kSide = 200;

// Shown by the program's own decoders, so that every photo it places (HEIC
// included, which Qt does not read) previews upright and in sRGB. Stopped
// between its steps once cancelled (each decoder runs to its end).
void decodeThumbnail(QPromise<QImage> &promise, const QString &path)
{
    if (promise.isCanceled() || !QFileInfo(path).isFile())
        return;
    try {
        const QImage photo = photoPreview(path, QSize(kSide, kSide));
        if (promise.isCanceled())
            return;
        promise.addResult(photo.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } catch (const Error &) {
        // Not a photo this program reads: no preview, as for any other file.
    } catch (const std::bad_alloc &) { }
}

} // namespace

PhotoPreview::PhotoPreview(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PhotoPreview"));
    setFixedSize(kSide, kSide);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    connect(&m_decoding, &QFutureWatcher<QImage>::finished, this, &PhotoPreview::decoded);
}

PhotoPreview::~PhotoPreview() { m_decoding.cancel(); }

PhotoPreview *PhotoPreview::attach(QFileDialog &dialog)
{
    auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
    if (!layout)
        return nullptr;
    auto *preview = new PhotoPreview(&dialog);
    layout->addWidget(preview, 1, layout->columnCount(), Qt::AlignTop);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PhotoPreview::showFile);
    return preview;
}

void PhotoPreview::showFile(const QString &path)
{
    clear();
    m_decoding.cancel();
    m_path = path;
    m_decoding.setFuture(QtConcurrent::run(decodeThumbnail, path));
}

void PhotoPreview::decoded()
{
    const QFuture<QImage> future = m_decoding.future();
    if (!future.isFinished())
        return; // the end of a decode since replaced
    if (!future.isCanceled() && future.resultCount() > 0)
        setPixmap(QPixmap::fromImage(future.result()));
    Q_EMIT settled(m_path);
}

} // namespace mirale
