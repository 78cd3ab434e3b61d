// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/onebased.h"
#include "document/records.h"

#include <QList>
#include <QtGlobal>

#include <vector>

namespace moravel {

// The pixels a region's polygon covers, row by row, under the even-odd rule.
// A pixel belongs to the polygon when its centre lies inside; a centre on an
// edge belongs to the span right of that edge, so a rectangle from (0, 0) to
// (10, 10) covers columns and rows 0..9. The fill and the hit test of the
// map both ask this, so a pointer is over a region exactly where its solid
// fill shows. Corners may be any 32-bit values: the arithmetic is exact.
class RegionScan
{
public:
    explicit RegionScan(const OneBased<MapPoint> &corners);

    // No edge crosses a pixel row (no corners, a point, a flat line).
    bool isEmpty() const { return m_edges.isEmpty(); }
    // Rows that may hold covered pixels: firstRow() .. lastRow().
    qint64 firstRow() const { return m_firstRow; }
    qint64 lastRow() const { return m_lastRow; }
    qint64 leftmost() const { return m_left; }
    qint64 rightmost() const { return m_right; }

    bool contains(qint64 x, qint64 y) const;

    // Half-open column ranges [from, to) of row y, left to right.
    struct Span
    {
        qint64 from;
        qint64 to;
    };
    // Calls `each(y, spans)` for every row from `top` to `bottom` (both
    // included, clipped to the polygon's rows) that holds covered pixels.
    template <typename F>
    void forEachRow(qint64 top, qint64 bottom, F each) const;

private:
    struct Edge
    {
        qint64 x0, y0;  // upper end (y0 < y1)
        qint64 x1, y1;
    };
    // An edge walked down the rows: q is its threshold on the current row,
    // kept exactly as q = ceil(N / d) with the remainder r = q d - N, so the
    // next row adds a constant instead of dividing again.
    struct Walk
    {
        qint64 q, r;
        qint64 stepQ, stepR;  // the row step of N, 2 dx, as stepQ d + stepR
        qint64 d;
        qint64 y1;
        const Edge *edge;  // far corners: divided anew on every row
    };
    // First column whose centre lies at or right of the edge on row y.
    qint64 threshold(const Edge &e, qint64 y) const;
    Walk start(const Edge &e, qint64 y) const;
    void step(Walk &w, qint64 y) const;
    static void sortSmall(qint64 *v, int n);

    QList<Edge> m_edges;  // by upper end
    qint64 m_firstRow = 0;
    qint64 m_lastRow = -1;
    qint64 m_left = 0;
    qint64 m_right = -1;
    bool m_wide = false;  // corners too far out for 64-bit products
};

template <typename F>
void RegionScan::forEachRow(qint64 top, qint64 bottom, F each) const
{
    top = qMax(top, m_firstRow);
    bottom = qMin(bottom, m_lastRow);
    if (top > bottom)
        return;
    std::vector<Walk> active;
    std::vector<qint64> cuts;
    std::vector<Span> spans;
    qsizetype next = 0;
    for (qint64 y = top; y <= bottom; ++y) {
        while (next < m_edges.size() && m_edges.at(next).y0 <= y)
            active.push_back(start(m_edges.at(next++), y));
        std::erase_if(active, [y](const Walk &w) { return w.y1 <= y; });
        if (active.empty()) {
            if (next >= m_edges.size())
                break;
            // Nothing until the next edge begins.
            y = qMax(y, m_edges.at(next).y0 - 1);
            continue;
        }
        cuts.resize(active.size());
        for (size_t k = 0; k < active.size(); ++k)
            cuts[k] = active[k].q;
        sortSmall(cuts.data(), int(cuts.size()));
        spans.clear();
        for (size_t k = 0; k + 1 < cuts.size(); k += 2)
            if (cuts[k] < cuts[k + 1])
                spans.push_back(Span{cuts[k], cuts[k + 1]});
        if (!spans.empty())
            each(y, spans);
        for (Walk &w : active)
            step(w, y + 1);
    }
}

} // namespace moravel
