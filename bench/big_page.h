// SPDX-License-Identifier: MIT
#pragma once
// The page the view and result benchmarks share: 10000 x 10000, a 4 x 3 grid
// of full lines, a photo bitmap in each cell (one pixel larger than the cell,
// as placed photos are) and 50 cell lines.
#include "model/template_model.h"

#include <QColor>
#include <QImage>

namespace bench {

// `textured` fills the photos with a pattern that gives an encoder real work;
// otherwise each is one flat colour.
inline mirale::TemplateModel bigPage(bool textured)
{
    mirale::TemplateModel m;
    m.mode = mirale::Mode::Fill;
    m.largeur = m.hauteur = 10000;
    m.epaisseur = 5;
    m.couleur = mirale::kRed;
    for (int i = 1; i < 4; ++i)
        m.lignesVerticales.push_back(i * 2500);
    for (int j = 1; j < 3; ++j)
        m.lignesHorizontales.push_back(j * 3333);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const QPoint tl(i * 2500, j * 3333);
            const QPoint br(i == 3 ? 10000 : (i + 1) * 2500, j == 2 ? 10000 : (j + 1) * 3333);
            QImage bitmap(br.x() - tl.x() + 1, br.y() - tl.y() + 1, QImage::Format_RGB32);
            const int tint = (i + 4 * j) * 20;
            if (!textured) {
                bitmap.fill(QColor::fromHsv(tint * 3 / 2 % 360, 160, 220));
            } else {
                for (int y = 0; y < bitmap.height(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
                    for (int x = 0; x < bitmap.width(); ++x)
                        line[x] =
                            qRgb((x / 9 + tint) & 255, (y / 13 + (x * y) % 37) & 255, (tint + (x ^ y) % 61) & 255);
                }
            }
            m.images.push_back({bitmap, tl, br});
        }
    for (int k = 0; k < 50; ++k)
        m.lignes.push_back({{100 + k * 190, 3333}, {100 + k * 190, 0}});
    return m;
}

// A 10000 x 10000 page cut by `count` cell lines spread evenly over it: a
// square grid of spots, each holding a short vertical or horizontal line
// one grid step long, in turn. No two lines coincide on the page; at low
// zooms many of them meet on the same surface pixels.
inline mirale::TemplateModel manyLines(int count, bool withPhotos = false)
{
    mirale::TemplateModel m = withPhotos ? bigPage(true) : mirale::TemplateModel{};
    m.mode = mirale::Mode::Fill;
    m.largeur = m.hauteur = 10000;
    m.epaisseur = 5;
    m.couleur = mirale::kRed;
    m.lignes.clear();
    int n = 1;
    while (n * n < count)
        ++n;
    const double step = 10000.0 / n;
    m.lignes.reserve(size_t(count));
    for (int k = 0; k < count; ++k) {
        const int i = k % n;
        const int j = k / n;
        const int x0 = int(i * step);
        const int y0 = int(j * step);
        const int x1 = int((i + 1) * step);
        const int y1 = int((j + 1) * step);
        if (k % 2 == 0)
            m.lignes.push_back({{(x0 + x1) / 2, y0}, {(x0 + x1) / 2, y1}});
        else
            m.lignes.push_back({{x0, (y0 + y1) / 2}, {x1, (y0 + y1) / 2}});
    }
    return m;
}

} // namespace bench
