// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconindex.h"

#include <QtGlobal>

#include <cmath>

namespace moravel {

// Keeps icon numbers in a row-major grid of square cells and lists each number in every cell its
// rectangle meets. Removal walks the cells again from the rectangle, so a different one would
// leave stale entries behind. Resetting drops all numbers, and the caller has to insert them
// again.
void IconIndex::reset(QSize mapSize)
{
    // Rounds up, so a width of 551 gives 614 / 64 = 9 columns.
    m_columns = qMax(1, (mapSize.width() + CellSize - 1) / CellSize);
    m_rows = qMax(1, (mapSize.height() + CellSize - 1) / CellSize);
    m_cells = QList<QList<int>>(qsizetype(m_columns) * m_rows);
}

int IconIndex::column(double x) const
{
    if (!(x > 0))  // NaN lands at the edge too
        return 0;
    // Limited while still a double, so a huge coordinate cannot overflow the int.
    return int(qMin(double(m_columns - 1), std::floor(x / CellSize)));
}

int IconIndex::row(double y) const
{
    if (!(y > 0))
        return 0;
    return int(qMin(double(m_rows - 1), std::floor(y / CellSize)));
}

void IconIndex::insert(int id, const QRectF &rect)
{
    // The right edge counts: left 0 and width 64 also reach column 1.
    const int c1 = column(rect.right()), r1 = row(rect.bottom());
    for (int r = row(rect.top()); r <= r1; ++r)
        for (int c = column(rect.left()); c <= c1; ++c)
            cell(c, r).append(id);
}

void IconIndex::remove(int id, const QRectF &rect)
{
    const int c1 = column(rect.right()), r1 = row(rect.bottom());
    for (int r = row(rect.top()); r <= r1; ++r)
        for (int c = column(rect.left()); c <= c1; ++c)
            cell(c, r).removeOne(id);
}

void IconIndex::query(const QRectF &rect, const std::function<void(int)> &visit) const
{
    const int c1 = column(rect.right()), r1 = row(rect.bottom());
    for (int r = row(rect.top()); r <= r1; ++r)
        for (int c = column(rect.left()); c <= c1; ++c)
            for (int id : cell(c, r))
                visit(id);
}

const QList<int> &IconIndex::cellAt(QPointF point) const
{
    return cell(column(point.x()), row(point.y()));
}

} // namespace moravel
