// SPDX-License-Identifier: MIT
#include "view/line_index.h"

#include "view/drawing.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>

namespace mirale {

namespace {

// The bits of v spread to the even bit positions of the result.
std::uint64_t spreadBits(std::uint32_t v)
{
    std::uint64_t x = v;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    x = (x | x << 8) & 0x00FF00FF00FF00FFull;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | x << 2) & 0x3333333333333333ull;
    x = (x | x << 1) & 0x5555555555555555ull;
    return x;
}

// Position of the segment's centre along the Z curve: nearby centres get
// nearby keys at every scale.
std::uint64_t zKey(const ligne &l)
{
    const auto middle = [](int a, int b) { return std::uint32_t((std::int64_t(a) + b) / 2 + (std::int64_t(1) << 31)); };
    return spreadBits(middle(l.debut.x(), l.fin.x())) | spreadBits(middle(l.debut.y(), l.fin.y())) << 1;
}

auto key(const ligne &l) { return std::make_tuple(l.debut.x(), l.debut.y(), l.fin.x(), l.fin.y()); }
auto key(const QLine &l) { return std::make_tuple(l.x1(), l.y1(), l.x2(), l.y2()); }

std::vector<int> sortedUnique(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

} // namespace

LineIndex::LineIndex(const TemplateModel &m)
    : m_largeur(m.largeur),
      m_hauteur(m.hauteur),
      m_modelVerticals(m.lignesVerticales),
      m_modelHorizontals(m.lignesHorizontales),
      m_modelCells(m.lignes),
      m_modelSubCells(m.souslignes),
      m_verticals(sortedUnique(m.lignesVerticales)),
      m_horizontals(sortedUnique(m.lignesHorizontales))
{
    m_segments.reserve(m.lignes.size() + m.souslignes.size());
    m_segments.insert(m_segments.end(), m.lignes.begin(), m.lignes.end());
    m_segments.insert(m_segments.end(), m.souslignes.begin(), m.souslignes.end());
    std::sort(m_segments.begin(), m_segments.end(), [](const ligne &a, const ligne &b) { return key(a) < key(b); });
    m_segments.erase(std::unique(m_segments.begin(), m_segments.end()), m_segments.end());

    std::vector<std::pair<std::uint64_t, ligne>> ordered;
    ordered.reserve(m_segments.size());
    for (const ligne &l : m_segments)
        ordered.emplace_back(zKey(l), l);
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
        return a.first < b.first || (a.first == b.first && key(a.second) < key(b.second));
    });
    for (size_t i = 0; i < ordered.size(); ++i)
        m_segments[i] = ordered[i].second;

    for (size_t first = 0; first < m_segments.size(); first += kRun) {
        const size_t end = std::min(m_segments.size(), first + kRun);
        Box b{m_segments[first].debut.x(), m_segments[first].debut.y(), m_segments[first].debut.x(),
              m_segments[first].debut.y()};
        for (size_t i = first; i < end; ++i)
            for (const TPoint &pt : {m_segments[i].debut, m_segments[i].fin}) {
                b.left = std::min(b.left, pt.x());
                b.right = std::max(b.right, pt.x());
                b.top = std::min(b.top, pt.y());
                b.bottom = std::max(b.bottom, pt.y());
            }
        m_runs.push_back(b);
    }
}

bool LineIndex::matches(const TemplateModel &m) const
{
    return m.largeur == m_largeur && m.hauteur == m_hauteur && m.lignesVerticales == m_modelVerticals
        && m.lignesHorizontales == m_modelHorizontals && m.lignes == m_modelCells && m.souslignes == m_modelSubCells;
}

namespace {

QLine surfaceLine(TPoint a, TPoint b, double ratio)
{
    return QLine(toSurface(a.x(), ratio), toSurface(a.y(), ratio), toSurface(b.x(), ratio), toSurface(b.y(), ratio));
}

// Full lines whose surface position lies in [low, high]: a contiguous span of
// the sorted values; values that land on one surface column (or row) make one
// segment, from `from` to `to` across the page.
void appendFullLines(std::vector<QLine> &out, const std::vector<int> &values, std::int64_t low, std::int64_t high,
                     double ratio, const std::function<QLine(int)> &across)
{
    auto it = std::partition_point(values.begin(), values.end(), [&](int v) { return toSurface(v, ratio) < low; });
    std::optional<int> last;
    for (; it != values.end(); ++it) {
        const int s = toSurface(*it, ratio);
        if (s > high)
            break;
        if (s != last)
            out.push_back(across(*it));
        last = s;
    }
}

} // namespace

// The surface rectangle a segment must meet to put a pixel into `exposed`: a
// pixel of a stroke lies within half the pen's width of its segment, plus
// rounding. Widths of 0 or below draw one pixel wide.
struct LineIndex::Reach
{
    Reach(const QRect &exposed, double ratio, int penWidth) : ratio(ratio)
    {
        const std::int64_t margin = std::min<std::int64_t>(std::abs(std::int64_t(penWidth)), 1 << 28) / 2 + 2;
        left = exposed.left() - margin;
        right = exposed.right() + margin;
        top = exposed.top() - margin;
        bottom = exposed.bottom() + margin;
    }

    // Whether the template box from (x0, y0) to (x1, y1) meets it: toSurface
    // never decreases, so a span of template values maps onto the span
    // between its ends' surface values.
    bool meets(int x0, int y0, int x1, int y1) const
    {
        return toSurface(x1, ratio) >= left && toSurface(x0, ratio) <= right && toSurface(y1, ratio) >= top
            && toSurface(y0, ratio) <= bottom;
    }
    bool meets(const ligne &l) const
    {
        return meets(std::min(l.debut.x(), l.fin.x()), std::min(l.debut.y(), l.fin.y()),
                     std::max(l.debut.x(), l.fin.x()), std::max(l.debut.y(), l.fin.y()));
    }

    double ratio;
    std::int64_t left, right, top, bottom;
};

std::vector<QLine> LineIndex::segmentsMeeting(const QRect &exposed, double ratio, int penWidth) const
{
    std::vector<QLine> out;
    if (exposed.isEmpty())
        return out;
    const Reach reach(exposed, ratio, penWidth);
    appendFullLineSegments(out, reach);
    const size_t fullCount = out.size();
    appendCellLineSegments(out, reach);
    // Below ratio 1 distinct lines can land on the same surface segment.
    if (ratio < 1.0) {
        const auto less = [](const QLine &a, const QLine &b) { return key(a) < key(b); };
        std::sort(out.begin() + std::ptrdiff_t(fullCount), out.end(), less);
        out.erase(std::unique(out.begin() + std::ptrdiff_t(fullCount), out.end()), out.end());
    }
    return out;
}

// Full vertical lines run from row 0 to the page's height, horizontal ones
// from column 0 to its width.
void LineIndex::appendFullLineSegments(std::vector<QLine> &out, const Reach &reach) const
{
    const double ratio = reach.ratio;
    const int pageTop = toSurface(std::min(0, m_hauteur), ratio);
    const int pageBottom = toSurface(std::max(0, m_hauteur), ratio);
    if (pageBottom >= reach.top && pageTop <= reach.bottom)
        appendFullLines(out, m_verticals, reach.left, reach.right, ratio, [&](int x) {
            return surfaceLine({x, 0}, {x, m_hauteur}, ratio);
        });
    const int pageLeft = toSurface(std::min(0, m_largeur), ratio);
    const int pageRight = toSurface(std::max(0, m_largeur), ratio);
    if (pageRight >= reach.left && pageLeft <= reach.right)
        appendFullLines(out, m_horizontals, reach.top, reach.bottom, ratio, [&](int y) {
            return surfaceLine({0, y}, {m_largeur, y}, ratio);
        });
}

// Cell and sub-cell lines, run by run: a run whose box stays out of reach is
// passed over whole.
void LineIndex::appendCellLineSegments(std::vector<QLine> &out, const Reach &reach) const
{
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const Box &b = m_runs[r];
        if (!reach.meets(b.left, b.top, b.right, b.bottom))
            continue;
        const size_t end = std::min(m_segments.size(), (r + 1) * kRun);
        for (size_t i = r * kRun; i < end; ++i)
            if (reach.meets(m_segments[i]))
                out.push_back(surfaceLine(m_segments[i].debut, m_segments[i].fin, reach.ratio));
    }
}

} // namespace mirale
