// SPDX-License-Identifier: MIT
#include "editor/photo_preview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>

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

void PhotoPreview::showFile(const QString &path)
{
    clear();
    if (!QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0)
        reader.setScaledSize(size.scaled(kSide, kSide, Qt::KeepAspectRatio));
    const QImage thumb = reader.read();
    if (!thumb.isNull())
        setPixmap(QPixmap::fromImage(thumb));
}

} // namespace mirale
