// SPDX-License-Identifier: GPL-3.0-or-later
#include "taborder.h"

#include <QGridLayout>
#include <QLayout>
#include <QList>
#include <QWidget>

#include <algorithm>

namespace moravel {

namespace {

void collectLayout(QLayout *layout, QList<QWidget *> &out);

void collectWidget(QWidget *widget, QList<QWidget *> &out)
{
    if (widget->isWindow())
        return;
    // A control that takes the focus itself (a combo box, a spin box, a
    // list) looks after its own parts.
    if (widget->focusPolicy() & Qt::TabFocus) {
        out.append(widget);
        return;
    }
    if (widget->layout()) {
        collectLayout(widget->layout(), out);
        return;
    }
    for (QObject *child : widget->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            collectWidget(w, out);
}

void collectItem(QLayoutItem *item, QList<QWidget *> &out)
{
    if (QWidget *w = item->widget())
        collectWidget(w, out);
    else if (QLayout *inner = item->layout())
        collectLayout(inner, out);
}

void collectLayout(QLayout *layout, QList<QWidget *> &out)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        struct Cell
        {
            int row, column, rowSpan, columnSpan;
            QLayoutItem *item;
        };
        QList<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.append({row, column, rowSpan, columnSpan, grid->itemAt(i)});
        }
        // A tall cell (a list over several rows) beside a column of boxes
        // splits the grid into side-by-side bands, each walked on its own:
        // the boxes down their column, then the list, rather than the list
        // between two of them. The split runs where no cell crosses.
        QList<int> splits;
        for (const Cell &tall : std::as_const(cells)) {
            if (tall.rowSpan < 2)
                continue;
            for (int at : {tall.column, tall.column + tall.columnSpan}) {
                if (at <= 0 || at >= grid->columnCount() || splits.contains(at))
                    continue;
                const bool crossed = std::any_of(cells.cbegin(), cells.cend(), [at](const Cell &c) {
                    return c.column < at && c.column + c.columnSpan > at;
                });
                if (!crossed)
                    splits.append(at);
            }
        }
        const auto band = [&splits](int column) {
            return int(std::count_if(splits.cbegin(), splits.cend(), [column](int at) { return at <= column; }));
        };
        std::stable_sort(cells.begin(), cells.end(), [&band](const Cell &a, const Cell &b) {
            if (band(a.column) != band(b.column))
                return band(a.column) < band(b.column);
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Cell &cell : std::as_const(cells))
            collectItem(cell.item, out);
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        collectItem(layout->itemAt(i), out);
}

} // namespace

void orderTabsByLayout(QWidget &window)
{
    QList<QWidget *> order;
    if (window.layout())
        collectLayout(window.layout(), order);
    else
        for (QObject *child : window.children())
            if (auto *w = qobject_cast<QWidget *>(child))
                collectWidget(w, order);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace moravel
