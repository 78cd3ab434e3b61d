// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/listrows.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace moravel::test {

namespace {

// Each row's text and what `after` makes of its index.
template <class After>
QStringList rowsOf(const QAbstractItemView *list, After after)
{
    QStringList out;
    // The list must already have a model, which is used unchecked. Only top-level rows and column
    // 0 are read.
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        out << index.data(Qt::DisplayRole).toString() + after(index);
    }
    return out;
}

} // namespace

QStringList rows(const QAbstractItemView *list)
{
    return rowsOf(list, [](const QModelIndex &) { return QString(); });
}

// A row with nothing under `role` still gets the mark, as "text#".
QStringList rows(const QAbstractItemView *list, int role)
{
    return rowsOf(list, [role](const QModelIndex &index) { return QLatin1Char('#') + index.data(role).toString(); });
}

QStringList rowsWithChecks(const QAbstractItemView *list)
{
    return rowsOf(list, [](const QModelIndex &index) {
        // Only Qt::Checked counts as ticked. A partly checked row, or one with no check state,
        // whose data converts to 0, shows " [ ]".
        return QLatin1String(index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? " [x]" : " [ ]");
    });
}

} // namespace moravel::test
