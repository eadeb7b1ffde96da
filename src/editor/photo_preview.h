// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

class QFileDialog;

namespace mirale {

// A small upright thumbnail of the file under the cursor, beside the list of
// a picture dialog.
class PhotoPreview : public QLabel
{
    Q_OBJECT
public:
    static PhotoPreview *attach(QFileDialog &dialog);

private:
    explicit PhotoPreview(QWidget *parent);
    void showFile(const QString &path);
};

} // namespace mirale
