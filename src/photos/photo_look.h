// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QImage>
#include <QSize>

namespace mirale {

// A photo's look (PhotoLook, template_model.h) beside its framing. The turn
// and the mirror are no work of their own: they compose with the photo's
// EXIF orientation (model/orientation.h), so the fit turns the pixels once.

// The fitted bitmap (Format_RGB32, in sRGB) in black and white (Rec. 601
// luma) or sepia; PhotoTone::Colour leaves it as it is.
void applyTone(QImage &bitmap, PhotoTone tone);

// A photo's upright size once turned by `look`.
inline QSize lookedSize(QSize upright, const PhotoLook &look)
{
    return (look.quarterTurns % 2 != 0) ? upright.transposed() : upright;
}

} // namespace mirale
