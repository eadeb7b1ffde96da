// SPDX-License-Identifier: MIT
#include "editor/photo_preview.h"

#include "io/photo_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPixmap>

namespace mirale {

namespace {
constexpr int kSide = 200;
}

PhotoPreview::PhotoPreview(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PhotoPreview"));
    setFixedSize(kSide, kSide);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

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

// Shown by the program's own decoders, so that every photo it places
// (HEIC included, which Qt does not read) previews upright and in sRGB.
void PhotoPreview::showFile(const QString &path)
{
    clear();
    if (!QFileInfo(path).isFile())
        return;
    try {
        const QImage thumb = photoPreview(path, QSize(kSide, kSide));
        setPixmap(QPixmap::fromImage(thumb.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (...) {
        // Not a photo this program reads: no preview, as for any other file.
    }
}

} // namespace mirale
