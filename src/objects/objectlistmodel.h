// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objectlistrules.h"

#include <QAbstractListModel>

namespace moravel {

// The rows of the object list window: titles, each with its object number
// (Qt::UserRole). Replaced as a whole, so a refill of tens of thousands of
// rows is one reset.
class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<ObjectListEntry> entries);
    const QList<ObjectListEntry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ObjectListEntry> m_entries;
};

} // namespace moravel
