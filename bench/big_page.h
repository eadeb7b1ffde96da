// SPDX-License-Identifier: MIT
#pragma once
// The page the view and result benchmarks share: 10000 x 10000, a 4 x 3 grid
// of full lines, a photo bitmap in each cell (one pixel larger than the cell,
// as placed photos are) and 50 cell lines.
#include "model/template_model.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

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

// The print page of the decor benchmark: 6000 x 9000, a 3 x 4 grid of full
// lines, a textured photo bitmap fitted to each cell's area. With `decor`, a
// margin, rounded corners and a border around the photos, a background
// picture (a quarter of the page's sides, covering it), a full-page overlay
// from a PNG with transparency (a booth's frame: opaque round the photos,
// see-through over them, a half-transparent band at the bottom) and three
// texts; without, the same page as it was before decors. The overlay's
// picture is the page's size divided by `overlayShrink` (stretched onto it).
inline mirale::TemplateModel decorPage(bool decor, int overlayShrink = 1)
{
    mirale::TemplateModel m;
    m.mode = mirale::Mode::Fill;
    m.largeur = 6000;
    m.hauteur = 9000;
    m.epaisseur = 5;
    m.couleur = mirale::kRed;
    m.lignesVerticales = {2000, 4000};
    m.lignesHorizontales = {2250, 4500, 6750};
    if (decor) {
        m.decor.photos = {40, 12, 0x00FFFFFF, 60};
        m.decor.background.colour = 0x00203040;
        QImage background(1500, 2250, QImage::Format_RGB32);
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                background.setPixel(x, y, qRgb(x / 7 % 256, y / 9 % 256, (x ^ y) % 256));
        m.decor.background.picture = background;
        QImage frame(6000, 9000, QImage::Format_ARGB32);
        frame.fill(QColor(250, 240, 220));
        {
            QPainter p(&frame);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 3; ++i)
                    p.fillRect(QRect(i * 2000 + 120, j * 2250 + 120, 1760, 2010), Qt::transparent);
            p.fillRect(QRect(0, 8000, 6000, 1000), QColor(30, 30, 60, 160));
        }
        if (overlayShrink > 1)
            frame = frame.scaled(frame.size() / overlayShrink, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "PNG", 90);
        mirale::OverlayLayer overlay;
        overlay.image = png;
        overlay.picture = QImage::fromData(png);
        overlay.box = QRect(0, 0, 6000, 9000);
        m.decor.layers.push_back(overlay);
        const auto text = [](const QString &words, double points, const QRect &box) {
            mirale::TextLayer t;
            t.text = words;
            t.family = QStringLiteral("DejaVu Sans");
            t.points = points;
            t.colour = 0x00FFFFFF;
            t.box = box;
            return t;
        };
        m.decor.layers.push_back(text(QStringLiteral("Mariage de {nom}"), 48, QRect(200, 8050, 5600, 400)));
        m.decor.layers.push_back(text(QStringLiteral("le {date}"), 24, QRect(200, 8450, 5600, 250)));
        m.decor.layers.push_back(text(QStringLiteral("{heure}"), 18, QRect(200, 8700, 5600, 250)));
        m.decor.values = {{QStringLiteral("nom"), QStringLiteral("Camille et Dominique")}};
    }
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) {
            const mirale::CellBounds cell{i * 2000, (i + 1) * 2000, j * 2250, (j + 1) * 2250};
            const mirale::CellBounds area = mirale::photoArea(m, cell);
            QImage bitmap(int(area.width()), int(area.height()), QImage::Format_RGB32);
            const int tint = (i + 3 * j) * 20;
            for (int y = 0; y < bitmap.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
                for (int x = 0; x < bitmap.width(); ++x)
                    line[x] = qRgb((x / 9 + tint) & 255, (y / 13 + (x * y) % 37) & 255, (tint + (x ^ y) % 61) & 255);
            }
            m.images.push_back({bitmap, {cell.gauche, cell.haut}, {cell.droite, cell.bas}});
        }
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
