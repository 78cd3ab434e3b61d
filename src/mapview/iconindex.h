// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QSize>

#include <functional>

namespace moravel {

// A uniform grid over the map that finds the icons near a point or inside a
// rectangle without visiting all of them. It stores icon numbers only; the
// caller keeps the rectangles and passes the same one to insert and remove.
// Icons outside the map land in the border cells.
class IconIndex
{
public:
    static constexpr int CellSize = 64;

    // Empties the index and sizes its grid for a map of `mapSize`.
    void reset(QSize mapSize);
    void insert(int id, const QRectF &rect);
    void remove(int id, const QRectF &rect);

    // Calls `visit` for every id whose cells meet `rect`; an id spanning
    // several cells may be visited more than once.
    void query(const QRectF &rect, const std::function<void(int)> &visit) const;
    // The ids of the cell holding `point`.
    const QList<int> &cellAt(QPointF point) const;

private:
    int column(double x) const;
    int row(double y) const;
    QList<int> &cell(int c, int r) { return m_cells[r * m_columns + c]; }
    const QList<int> &cell(int c, int r) const { return m_cells[r * m_columns + c]; }

    int m_columns = 1;
    int m_rows = 1;
    QList<QList<int>> m_cells{QList<int>()};
};

} // namespace moravel
