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
            int row, column;
            QLayoutItem *item;
        };
        QList<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.append({row, column, grid->itemAt(i)});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Cell &cell : cells)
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
