// SPDX-License-Identifier: MIT
#pragma once

// A template model built in one expression, for test fixtures:
//
//   TemplateModel m = PageBuilder(800, 600).mode(Mode::Fill).horizontal(300)
//                         .cellLine({400, 300}, {400, 0}).photo({0, 0}, {400, 300});
//
// A page starts in Mode::Create, with lines 5 pixels thick in red, the way a
// new template starts in the editor, and nothing on it.

#include "model/template_model.h"

#include <QColor>
#include <QImage>
#include <QString>

class PageBuilder
{
public:
    PageBuilder(int width, int height)
    {
        m_.mode = mirale::Mode::Create;
        m_.largeur = width;
        m_.hauteur = height;
        m_.epaisseur = 5;
        m_.couleur = mirale::kRed;
    }

    // A bitmap of one colour.
    static QImage flat(int width, int height, const QColor &colour = Qt::darkCyan)
    {
        QImage bitmap(width, height, QImage::Format_RGB32);
        bitmap.fill(colour);
        return bitmap;
    }

    PageBuilder &mode(mirale::Mode mode)
    {
        m_.mode = mode;
        return *this;
    }
    PageBuilder &colour(mirale::Colour colour)
    {
        m_.couleur = colour;
        return *this;
    }
    PageBuilder &thickness(int thickness)
    {
        m_.epaisseur = thickness;
        return *this;
    }
    // The file name the template was last saved under.
    PageBuilder &file(const QString &name)
    {
        m_.templatefilename = name;
        return *this;
    }

    PageBuilder &vertical(int x)
    {
        m_.lignesVerticales.push_back(x);
        return *this;
    }
    PageBuilder &horizontal(int y)
    {
        m_.lignesHorizontales.push_back(y);
        return *this;
    }
    PageBuilder &cellLine(mirale::TPoint from, mirale::TPoint to)
    {
        m_.lignes.push_back({from, to});
        return *this;
    }
    PageBuilder &subCellLine(mirale::TPoint from, mirale::TPoint to)
    {
        m_.souslignes.push_back({from, to});
        return *this;
    }

    // A placed photo from `topLeft` to `bottomRight`: by default a small flat
    // bitmap, as most tests need only a record to carry along.
    PageBuilder &photo(mirale::TPoint topLeft, mirale::TPoint bottomRight, const QImage &bitmap = flat(8, 6))
    {
        m_.images.push_back({bitmap, topLeft, bottomRight});
        return *this;
    }

    mirale::TemplateModel build() const { return m_; }
    operator mirale::TemplateModel() const { return m_; }

private:
    mirale::TemplateModel m_;
};
