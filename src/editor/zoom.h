// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <QString>

namespace mirale {

// The editor's zoom, in whole percent of the page's pixels: the slider
// TrackBar1 covers 10 to 100 % by steps of 10; past it the keys go by
// kZoomLevels up to 400 %, and fitting the page in the window may go down
// to 1 %.
inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 400;
inline constexpr int kSliderMinZoom = 10;
inline constexpr int kSliderMaxZoom = 100;
inline constexpr int kSliderStep = 10;
// The zooms past 100 % that Ctrl+Plus and Ctrl+Minus go through.
inline constexpr int kZoomLevels[] = {125, 150, 200, 300, 400};

// The zoom one key press from `percent`: `steps` is +1 (Ctrl+Plus) or -1
// (Ctrl+Minus). Up to 100 % by steps of 10, as the slider goes, then through
// kZoomLevels; coming down, the same way back. A zoom below the slider's
// (from fitting a large page) goes up by 10 and never lower with Ctrl+Minus.
int steppedZoom(int percent, int steps);

// The largest whole percentage (kMinZoom to kMaxZoom) at which a page of
// `page` pixels, rounded as the canvas is (canvasSize), lies whole in `view`;
// kMinZoom when even that does not fit.
int fittingZoom(QSize page, QSize view);

// The zoom as the label beside the slider shows it: "37 %".
QString zoomText(int percent);

} // namespace mirale
