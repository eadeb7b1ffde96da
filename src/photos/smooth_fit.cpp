// SPDX-License-Identifier: MIT
#include "photos/smooth_fit.h"

#include "jpeg/jpeg_photo.h"
#include "model/error.h"

namespace mirale {

QImage fitSmooth(JpegPhoto &photo, int cellWidth, int cellHeight)
{
    (void)photo;
    (void)cellWidth;
    (void)cellHeight;
    throw Error(QStringLiteral("Lissage pas encore disponible."));
}

} // namespace mirale
