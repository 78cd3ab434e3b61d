// SPDX-License-Identifier: GPL-3.0-or-later
#include "dotindex.h"

#include <algorithm>
#include <cmath>

namespace moravel {

namespace {

// Beyond this no canvas reaches (maps are at most 32,767 pixels a side).
constexpr float kFar = 1e7f;
// The buckets cover the map's own range; dots beyond it share the edge
// buckets, which keeps the grid small whatever a file holds.
constexpr int kNear = 1 << 10;
// With kNear this bounds the grid. The widest span, -1024 to 40000, is 41024 pixels, which makes
// 1283 cells of 32 pixels a side and so stays under kMaxCells.
constexpr int kMapLimit = 40000;
constexpr int kMaxCells = 2048;  // per side

} // namespace

// NaN and the infinities fail here, and the kFar bound keeps the later conversion to int in range.
// build() and MatrixPainter ask this before they call centrePixel.
bool DotIndex::placeable(float dx, float dy)
{
    return std::isfinite(dx) && std::isfinite(dy) && std::fabs(dx) < kFar && std::fabs(dy) < kFar;
}

// Rounds down, not towards zero: -0.5 belongs to pixel -1. A plain cast would put it on pixel 0
// together with 0.5.
QPoint DotIndex::centrePixel(float dx, float dy)
{
    return QPoint(int(std::floor(dx)), int(std::floor(dy)));
}

QRect DotIndex::markerRect(int n) const
{
    const QPoint c = m_centres.at(n);
    return QRect(c.x() - Half, c.y() - Half, Side, Side);
}

void DotIndex::clear()
{
    m_centres.clear();
    m_placed.clear();
    m_cellStart.clear();
    m_cellDots.clear();
    m_columns = m_rows = 0;
}

// Coordinates outside the grid land in the edge cells. build() files dots and forCells looks them
// up through the same clamp, so outlying dots are still found. Needs m_columns of at least 1, or
// the clamp bounds would be reversed.
int DotIndex::cellX(int x) const
{
    return std::clamp((x - m_originX) >> CellShift, 0, m_columns - 1);
}

int DotIndex::cellY(int y) const
{
    return std::clamp((y - m_originY) >> CellShift, 0, m_rows - 1);
}

// Makes three passes over the dots: the extent of the placeable ones, the count per cell, then the
// filing. Entries are kept for dots that cannot be placed too, so list positions stay equal to dot
// numbers.
void DotIndex::build(const OneBased<MatrixDot> &matrix)
{
    clear();
    const int n = std::max(0, matrix.upper());
    m_centres.resize(n + 1);
    m_placed.resize(n + 1);
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (int i = 1; i <= n; ++i) {
        const MatrixDot &d = matrix[i];
        if (!placeable(d.dx, d.dy))
            continue;
        const QPoint c = centrePixel(d.dx, d.dy);
        m_centres[i] = c;
        m_placed[i] = true;
        if (!any) {
            minX = maxX = c.x();
            minY = maxY = c.y();
            any = true;
        } else {
            minX = std::min(minX, c.x());
            maxX = std::max(maxX, c.x());
            minY = std::min(minY, c.y());
            maxY = std::max(maxY, c.y());
        }
    }
    // Without a placeable dot m_columns stays 0, which forCells and dotsIn test before they touch
    // the cell lists.
    if (!any)
        return;
    m_originX = std::max(minX, -kNear);
    m_originY = std::max(minY, -kNear);
    m_columns = std::clamp(((std::min(maxX, kMapLimit) - m_originX) >> CellShift) + 1, 1, kMaxCells);
    m_rows = std::clamp(((std::min(maxY, kMapLimit) - m_originY) >> CellShift) + 1, 1, kMaxCells);

    // Counting sort into the buckets: increasing dot numbers stay in order.
    const int cells = m_columns * m_rows;
    m_cellStart.fill(0, cells + 1);
    QList<int> cellOf(n + 1, -1);
    for (int i = 1; i <= n; ++i) {
        if (!m_placed[i])
            continue;
        const int c = cellY(m_centres[i].y()) * m_columns + cellX(m_centres[i].x());
        cellOf[i] = c;
        // Counted one entry to the right, so that the running sum below leaves each cell's start
        // in its own entry. Counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become the starts 0,
        // 2, 2, 5.
        ++m_cellStart[c + 1];
    }
    for (int c = 0; c < cells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellDots.resize(m_cellStart[cells]);
    // A copy of the starts serves as write positions, because m_cellStart itself must stay
    // unchanged for the lookups.
    QList<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (int i = 1; i <= n; ++i)
        if (cellOf[i] >= 0)
            m_cellDots[fill[cellOf[i]]++] = i;
}

// Visits whole cells, both corner cells included, so `each` also gets dots outside the rectangle
// and must test them itself. Numbers increase within a cell but not from one cell to the next.
template <typename F>
void DotIndex::forCells(int x0, int y0, int x1, int y1, F each) const
{
    if (m_columns == 0)
        return;
    const int c0 = cellX(x0), c1 = cellX(x1), r0 = cellY(y0), r1 = cellY(y1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int cell = r * m_columns + c;
            for (int k = m_cellStart[cell], end = m_cellStart[cell + 1]; k < end; ++k)
                each(m_cellDots[k]);
        }
}

int DotIndex::dotAt(QPointF map) const
{
    if (!std::isfinite(map.x()) || !std::isfinite(map.y()) || std::fabs(map.x()) >= kFar
        || std::fabs(map.y()) >= kFar)
        return 0;
    const int x = int(std::floor(map.x())), y = int(std::floor(map.y()));
    int best = 0;
    // A dot is filed under its centre's cell alone, yet its marker reaches Half pixels further.
    // With the origin at 0, centre 31 lies in cell 0 but covers pixel 33 of cell 1; searching from
    // 33 - 2 = 31 still finds it.
    forCells(x - Half, y - Half, x + Half, y + Half, [&](int i) {
        const QPoint c = m_centres[i];
        if (i > best && std::abs(c.x() - x) <= Half && std::abs(c.y() - y) <= Half)
            best = i;
    });
    return best;
}

QList<int> DotIndex::dotsIn(const QRectF &mapRect) const
{
    QList<int> found;
    if (mapRect.isEmpty() || m_columns == 0)
        return found;
    const double far = kFar;
    const int x0 = int(std::floor(std::clamp(mapRect.left(), -far, far)));
    const int y0 = int(std::floor(std::clamp(mapRect.top(), -far, far)));
    // The far edges round up because they are exclusive: a right edge of 20.3 gives 21, so pixel
    // 20 still counts.
    const int x1 = int(std::ceil(std::clamp(mapRect.right(), -far, far)));
    const int y1 = int(std::ceil(std::clamp(mapRect.bottom(), -far, far)));
    forCells(x0 - Half, y0 - Half, x1 + Half, y1 + Half, [&](int i) {
        const QPoint c = m_centres[i];
        // The marker's pixels are c - Half .. c + Half; the rect covers [x0, x1).
        if (c.x() + Half >= x0 && c.x() - Half < x1 && c.y() + Half >= y0 && c.y() - Half < y1)
            found.append(i);
    });
    // Markers of neighbouring buckets may overlap: paint by number.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace moravel
