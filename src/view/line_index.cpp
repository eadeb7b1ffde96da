// SPDX-License-Identifier: MIT
#include "view/line_index.h"

#include "view/drawing.h"

#include <algorithm>
#include <cstdint>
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

std::vector<QLine> LineIndex::segmentsMeeting(const QRect &exposed, double ratio, int penWidth) const
{
    std::vector<QLine> out;
    if (exposed.isEmpty())
        return out;
    // A pixel of a stroke lies within half the pen's width of its segment,
    // plus rounding: a segment farther than that from the rectangle cannot
    // reach it. Widths of 0 or below draw one pixel wide.
    const std::int64_t margin = std::min<std::int64_t>(std::abs(std::int64_t(penWidth)), 1 << 28) / 2 + 2;
    const std::int64_t left = exposed.left() - margin;
    const std::int64_t right = exposed.right() + margin;
    const std::int64_t top = exposed.top() - margin;
    const std::int64_t bottom = exposed.bottom() + margin;
    // toSurface never decreases, so a span of template values maps onto the
    // span between its ends' surface values.
    const auto meets = [&](int x0, int y0, int x1, int y1) {
        return toSurface(x1, ratio) >= left && toSurface(x0, ratio) <= right && toSurface(y1, ratio) >= top
            && toSurface(y0, ratio) <= bottom;
    };
    const auto surfaceLine = [ratio](TPoint a, TPoint b) {
        return QLine(toSurface(a.x(), ratio), toSurface(a.y(), ratio), toSurface(b.x(), ratio),
                     toSurface(b.y(), ratio));
    };

    // Full lines: a contiguous span of the sorted values; values that land
    // on one surface column (or row) make one segment.
    const auto fullLines = [&](const std::vector<int> &values, std::int64_t low, std::int64_t high, bool vertical) {
        auto it = std::partition_point(values.begin(), values.end(), [&](int v) { return toSurface(v, ratio) < low; });
        int last = 0;
        bool any = false;
        for (; it != values.end(); ++it) {
            const int s = toSurface(*it, ratio);
            if (s > high)
                break;
            if (any && s == last)
                continue;
            any = true;
            last = s;
            out.push_back(vertical ? surfaceLine({*it, 0}, {*it, m_hauteur}) : surfaceLine({0, *it}, {m_largeur, *it}));
        }
    };
    // Full vertical lines run from row 0 to the page's height, horizontal
    // ones from column 0 to its width.
    const int pageTop = toSurface(std::min(0, m_hauteur), ratio);
    const int pageBottom = toSurface(std::max(0, m_hauteur), ratio);
    if (pageBottom >= top && pageTop <= bottom)
        fullLines(m_verticals, left, right, true);
    const int pageLeft = toSurface(std::min(0, m_largeur), ratio);
    const int pageRight = toSurface(std::max(0, m_largeur), ratio);
    if (pageRight >= left && pageLeft <= right)
        fullLines(m_horizontals, top, bottom, false);

    const size_t fullCount = out.size();
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const Box &b = m_runs[r];
        if (!meets(b.left, b.top, b.right, b.bottom))
            continue;
        const size_t end = std::min(m_segments.size(), (r + 1) * kRun);
        for (size_t i = r * kRun; i < end; ++i) {
            const ligne &l = m_segments[i];
            if (meets(std::min(l.debut.x(), l.fin.x()), std::min(l.debut.y(), l.fin.y()),
                      std::max(l.debut.x(), l.fin.x()), std::max(l.debut.y(), l.fin.y())))
                out.push_back(surfaceLine(l.debut, l.fin));
        }
    }
    // Below ratio 1 distinct lines can land on the same surface segment.
    if (ratio < 1.0) {
        const auto less = [](const QLine &a, const QLine &b) { return key(a) < key(b); };
        std::sort(out.begin() + std::ptrdiff_t(fullCount), out.end(), less);
        out.erase(std::unique(out.begin() + std::ptrdiff_t(fullCount), out.end()), out.end());
    }
    return out;
}

} // namespace mirale
