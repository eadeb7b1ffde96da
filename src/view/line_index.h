// SPDX-License-Identifier: MIT
#pragma once

#include "model/template_model.h"

#include <QLine>
#include <QRect>

#include <vector>

namespace mirale {

// The template's lines arranged by position, so that a paint finds the few
// lines that reach its exposed rectangle without looking at the others.
//
// Built once from a model's lines (a copy is kept, see matches()); a query
// gives, for one exposed rectangle and zoom, the surface segments that
// drawTemplate would draw there, each distinct segment once. With one opaque
// pen for every line, drawing those gives exactly the pixels of drawing every
// line: a line left out puts no pixel in the rectangle, and a segment drawn
// twice paints the same pixels twice.
class LineIndex
{
public:
    LineIndex() = default;
    explicit LineIndex(const TemplateModel &m);

    // Whether the index was built from the same page size and lines as `m`.
    // A comparison of the kept copy, so a change made anywhere to the model
    // is seen (there is no change counter in the plain model to trust).
    bool matches(const TemplateModel &m) const;

    // The surface segments, as drawLine draws them (start and end kept), of
    // the full, cell and sub-cell lines that can put a pixel into `exposed`
    // (surface pixels) at this ratio with a pen `penWidth` wide.
    std::vector<QLine> segmentsMeeting(const QRect &exposed, double ratio, int penWidth) const;

private:
    struct Reach;
    void appendFullLineSegments(std::vector<QLine> &out, const Reach &reach) const;
    void appendCellLineSegments(std::vector<QLine> &out, const Reach &reach) const;

    struct Box
    {
        int left, top, right, bottom; // template pixels, all included
    };

    int m_largeur = 0;
    int m_hauteur = 0;
    // The model's lists as they were, for matches().
    std::vector<int> m_modelVerticals;
    std::vector<int> m_modelHorizontals;
    std::vector<ligne> m_modelCells;
    std::vector<ligne> m_modelSubCells;

    std::vector<int> m_verticals; // sorted, without repeats
    std::vector<int> m_horizontals; // sorted, without repeats
    // Cell and sub-cell lines without repeats, in Z order of their centres,
    // so that each run of kRun neighbours has a small bounding box.
    std::vector<ligne> m_segments;
    std::vector<Box> m_runs; // bounding box of each run
    static constexpr int kRun = 32;
};

} // namespace mirale
