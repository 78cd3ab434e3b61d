// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/onebased.h"
#include "document/records.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

namespace moravel {

// Where the dot markers lie, in buckets of the map, so that a paint visits
// only the markers in the painted part and the pointer finds the marker
// under it without walking all 32,767. Each marker is a square of Side
// pixels centred on the whole pixel of its dot; a later dot's marker lies
// above an earlier one's. Owned by the marker overlay; rebuilt from the
// matrix whenever dots are added or removed.
class DotIndex
{
public:
    static constexpr int Side = 5;
    static constexpr int Half = Side / 2;

    // The whole pixel a dot's marker is centred on (left = centre - Half).
    static QPoint centrePixel(float dx, float dy);
    // False for coordinates no marker can show (not finite, or far beyond
    // any map the format allows).
    static bool placeable(float dx, float dy);

    void build(const OneBased<MatrixDot> &matrix);
    void clear();
    int size() const { return int(m_centres.size()) - 1; }  // dots indexed, placeable or not

    // The marker centre of dot n (1..size()).
    QPoint centre(int n) const { return m_centres.at(n); }
    bool placed(int n) const { return n >= 1 && n <= size() && m_placed.at(n); }
    QRect markerRect(int n) const;

    // The topmost marker under the map point; 0 when none.
    int dotAt(QPointF map) const;
    // The dots whose markers meet `mapRect`, in increasing number (painting
    // order).
    QList<int> dotsIn(const QRectF &mapRect) const;

private:
    int cellX(int x) const;
    int cellY(int y) const;
    template <typename F>
    void forCells(int x0, int y0, int x1, int y1, F each) const;

    static constexpr int CellShift = 5;  // 32-pixel cells

    QList<QPoint> m_centres;  // by dot number, [0] unused
    QList<bool> m_placed;
    int m_originX = 0;  // pixel of the first cell's left and top
    int m_originY = 0;
    int m_columns = 0;
    int m_rows = 0;
    QList<int> m_cellStart;  // m_columns * m_rows + 1 offsets into m_cellDots
    QList<int> m_cellDots;   // dot numbers, increasing within a cell
};

} // namespace moravel
