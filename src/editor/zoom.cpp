// SPDX-License-Identifier: MIT
#include "editor/zoom.h"

#include "model/rounding.h"

#include <algorithm>
#include <iterator>

namespace mirale {

int steppedZoom(int percent, int steps)
{
    if (steps > 0) {
        if (percent < kSliderMaxZoom)
            return std::min(percent + kSliderStep, kSliderMaxZoom);
        const int *next = std::upper_bound(std::begin(kZoomLevels), std::end(kZoomLevels), percent);
        return next == std::end(kZoomLevels) ? kMaxZoom : *next;
    }
    if (steps < 0) {
        if (percent > kSliderMaxZoom) {
            const int *below = std::lower_bound(std::begin(kZoomLevels), std::end(kZoomLevels), percent);
            return below == std::begin(kZoomLevels) ? kSliderMaxZoom : *std::prev(below);
        }
        return std::max(std::min(percent, kSliderMinZoom), percent - kSliderStep);
    }
    return percent;
}

namespace {

bool fits(QSize page, QSize view, int percent)
{
    const double ratio = percent / 100.0;
    return roundHalfEven(page.width() * ratio) <= view.width() && roundHalfEven(page.height() * ratio) <= view.height();
}

} // namespace

int fittingZoom(QSize page, QSize view)
{
    if (page.width() <= 0 || page.height() <= 0)
        return kSliderMaxZoom;
    const double across = 100.0 * std::max(0, view.width()) / page.width();
    const double down = 100.0 * std::max(0, view.height()) / page.height();
    // The estimate, then made exact against the canvas's own rounding.
    int percent = std::clamp(int(std::min(across, down)), kMinZoom, kMaxZoom);
    while (percent < kMaxZoom && fits(page, view, percent + 1))
        ++percent;
    while (percent > kMinZoom && !fits(page, view, percent))
        --percent;
    return percent;
}

QString zoomText(int percent) { return QStringLiteral("%1 %").arg(percent); }

} // namespace mirale
