// SPDX-License-Identifier: MIT
#include "editor/colour_choice.h"

#include "editor/prompts.h"
#include "view/named_colours.h"

#include <QPainter>
#include <QPixmap>

namespace mirale {

Colour colourOf(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return Colour(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

QIcon colourSwatch(const QColor &colour)
{
    QPixmap pm(16, 12);
    pm.fill(colour);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}

std::optional<Colour> askColour(Prompts &prompts, Colour initial, const QPalette &palette, const QString &title)
{
    const std::optional<QColor> chosen = prompts.askColour(toQColor(initial, palette), title);
    if (!chosen || !chosen->isValid())
        return std::nullopt;
    return colourOf(*chosen);
}

} // namespace mirale
