// SPDX-License-Identifier: MIT
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QLabel>

class QFileDialog;

namespace mirale {

// A small upright thumbnail of the file under the cursor, beside the list of
// a picture dialog. Decoded on a worker of Qt's pool at the thumbnail's size
// (a JPEG by a reduced decode, a HEIF by its embedded thumbnail when it is
// large enough): the dialog never waits for it, and when the selection moves
// on, the decode under way is told to stop and its picture is dropped.
class PhotoPreview : public QLabel
{
    Q_OBJECT
public:
    static PhotoPreview *attach(QFileDialog &dialog);
    ~PhotoPreview() override;

    // The preview of the file at `path` (none for anything that is no photo
    // this program reads), in place of the one shown or coming.
    void showFile(const QString &path);

Q_SIGNALS:
    // The preview of `path` is on show, or there is none for it.
    void settled(const QString &path);

private:
    explicit PhotoPreview(QWidget *parent);
    void decoded();

    QFutureWatcher<QImage> m_decoding;
    QString m_path; // of the preview coming
};

} // namespace mirale
