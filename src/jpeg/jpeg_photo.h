// SPDX-License-Identifier: MIT
#pragma once

#include "model/error.h"
#include "model/orientation.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace mirale {

// One JPEG photo, from the bytes of its file (read by io/photo_file.h),
// which it shares rather than copies: the header and the EXIF orientation
// are known on construction; the pixels are then decoded once, either all of
// them (decodeStored) or row by row over a column range (start / skipRows /
// readRow). Every failure throws mirale::Error with a message of
// photo_errors.h (bytes that are no JPEG: notAPhotoMessage); libjpeg never
// ends the program.
class JpegPhoto
{
public:
    explicit JpegPhoto(const QByteArray &bytes);
    ~JpegPhoto();
    JpegPhoto(const JpegPhoto &) = delete;
    JpegPhoto &operator=(const JpegPhoto &) = delete;

    int storedWidth() const;
    int storedHeight() const;
    // How the stored pixels are turned to stand: the EXIF orientation,
    // unless set otherwise (a photo turned by hand, model/orientation.h's
    // composed) before decoding starts.
    Orientation orientation() const;
    void setOrientation(Orientation o);
    int uprightWidth() const { return swapsSides(orientation()) ? storedHeight() : storedWidth(); }
    int uprightHeight() const { return swapsSides(orientation()) ? storedWidth() : storedHeight(); }

    // Decoding at eighths/8 of the stored size (libjpeg's scaled IDCT), chosen
    // before start(): rows, columns, crops and skips are then in scaled pixels.
    void setScale(int eighths);
    int scaledWidth() const;
    int scaledHeight() const;

    // The whole picture as stored (not turned), Format_RGB32.
    QImage decodeStored();

    // Row-by-row decoding of stored columns [x, x + width): libjpeg may widen
    // the range to its block grid; firstColumn()/rowWidth() give what each row holds.
    void start(int x, int width);
    int firstColumn() const;
    int rowWidth() const;
    int nextRow() const;
    // Rows and columns of one block row / column (an iMCU), once started.
    int rowGroup() const;
    int columnGroup() const;
    void skipRows(int count);
    // Decodes the next row into `pixels` (rowWidth() RGB32 pixels).
    void readRow(uchar *pixels);

    // Warnings the decoder gave so far (damaged or cut-short data, which it
    // decodes as grey).
    int warnings() const;

    // The ICC profile embedded in the file (APP2 markers, joined when split
    // over several), empty when there is none or its markers do not fit together.
    QByteArray iccProfile() const;

private:
    void readHeader();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A decoded picture turned upright by orientation `o`.
QImage uprightOf(const QImage &stored, Orientation o);

// The whole picture of a JPEG's bytes, upright: its EXIF turn applied.
QImage uprightPhoto(const QByteArray &bytes);

} // namespace mirale
