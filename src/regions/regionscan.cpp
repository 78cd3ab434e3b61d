// SPDX-License-Identifier: GPL-3.0-or-later
#include "regionscan.h"

#include <algorithm>
#include <cstdlib>

namespace moravel {

namespace {

// Beyond this, the products of the crossing formula leave 64 bits.
constexpr qint64 kNarrow = qint64(1) << 29;

__extension__ typedef __int128 Wide;  // the compiler's, for far corners

template <typename I>
I ceilDiv(I n, I d)  // d > 0
{
    const I q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

} // namespace

RegionScan::RegionScan(const OneBased<MapPoint> &corners)
{
    const int n = corners.upper();
    if (n < 1)
        return;
    m_edges.reserve(n);
    qint64 top = 0, bottom = 0;
    bool first = true;
    for (int i = 1; i <= n; ++i) {
        const MapPoint &a = corners[i];
        const MapPoint &b = corners[i == n ? 1 : i + 1];  // closed from the last corner back to the first
        if (std::llabs(a.x) > kNarrow || std::llabs(a.y) > kNarrow)
            m_wide = true;
        if (first || a.x < m_left)
            m_left = a.x;
        if (first || a.x > m_right)
            m_right = a.x;
        first = false;
        if (a.y == b.y)
            continue;  // a flat edge crosses no row centre
        Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y};
        if (m_edges.isEmpty()) {
            top = e.y0;
            bottom = e.y1;
        } else {
            top = qMin(top, e.y0);
            bottom = qMax(bottom, e.y1);
        }
        m_edges.append(e);
    }
    std::stable_sort(m_edges.begin(), m_edges.end(), [](const Edge &a, const Edge &b) { return a.y0 < b.y0; });
    if (!m_edges.isEmpty()) {
        m_firstRow = top;
        m_lastRow = bottom - 1;  // the row centre y + 0.5 must lie below the lowest corner
    }
}

// The edge crosses the row's centre line y + 0.5 at
//   xc = x0 + (y + 0.5 - y0) (x1 - x0) / (y1 - y0);
// column c counts when c + 0.5 >= xc, so the first is ceil(xc - 0.5), which
// is ceil(N / D) in whole numbers.
qint64 RegionScan::threshold(const Edge &e, qint64 y) const
{
    const qint64 dy = e.y1 - e.y0;
    if (!m_wide) {
        const qint64 n = (2 * e.x0 - 1) * dy + (2 * (y - e.y0) + 1) * (e.x1 - e.x0);
        return ceilDiv<qint64>(n, 2 * dy);
    }
    const Wide n = Wide(2 * e.x0 - 1) * dy + Wide(2 * (y - e.y0) + 1) * (e.x1 - e.x0);
    const Wide c = ceilDiv<Wide>(n, Wide(2) * dy);
    // The crossing lies between the edge's ends, well inside 64 bits.
    return qint64(c);
}

RegionScan::Walk RegionScan::start(const Edge &e, qint64 y) const
{
    Walk w{threshold(e, y), 0, 0, 0, 2 * (e.y1 - e.y0), e.y1, &e};
    if (m_wide)
        return w;
    const qint64 n = (2 * e.x0 - 1) * (e.y1 - e.y0) + (2 * (y - e.y0) + 1) * (e.x1 - e.x0);
    w.r = w.q * w.d - n;
    // Floor division of the step, so that 0 <= stepR < d.
    const qint64 s = 2 * (e.x1 - e.x0);
    w.stepQ = s / w.d;
    w.stepR = s - w.stepQ * w.d;
    if (w.stepR < 0) {
        --w.stepQ;
        w.stepR += w.d;
    }
    return w;
}

void RegionScan::step(Walk &w, qint64 y) const
{
    if (m_wide) {
        if (y < w.y1)
            w.q = threshold(*w.edge, y);
        return;
    }
    w.q += w.stepQ;
    w.r -= w.stepR;
    if (w.r < 0) {
        w.r += w.d;
        ++w.q;
    }
}

bool RegionScan::contains(qint64 x, qint64 y) const
{
    if (y < m_firstRow || y > m_lastRow)
        return false;
    bool inside = false;
    for (const Edge &e : m_edges) {
        if (e.y0 > y)
            break;  // sorted by upper end
        if (y < e.y1 && threshold(e, y) <= x)
            inside = !inside;
    }
    return inside;
}

void RegionScan::sortSmall(qint64 *v, int n)
{
    if (n > 16) {
        std::sort(v, v + n);
        return;
    }
    for (int i = 1; i < n; ++i) {
        const qint64 key = v[i];
        int j = i - 1;
        while (j >= 0 && v[j] > key) {
            v[j + 1] = v[j];
            --j;
        }
        v[j + 1] = key;
    }
}

} // namespace moravel
