// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectlistmodel.h"

#include "platform/plaintext.h"

namespace moravel {

// Holds the object list as one flat table that setEntries swaps whole and data reads by row and
// role, giving views the title and callers the object number.
void ObjectListModel::setEntries(QList<ObjectListEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int ObjectListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const ObjectListEntry &e = m_entries.at(index.row());
    if (role == Qt::DisplayRole)
        return e.title;
    if (role == Qt::ToolTipRole)
        return plainToolTip(e.title);
    if (role == Qt::UserRole)
        return e.number;
    return {};
}

} // namespace moravel
