// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citysearch.h"

#include <QFrame>
#include <QList>

class QListWidget;
class QListWidgetItem;

namespace moravel {

// The list under (or over) the search field: the best matches grouped by
// kind, a header with the count for each group, each row with its kind's
// icon, its title and what matched. It never takes the focus, so typing
// goes on in the field while Up and Down move the chosen row. A frameless
// window owned by the main window, placed inside it over the map. Owned by
// the search subsystem.
class SearchPopup : public QFrame
{
    Q_OBJECT
public:
    explicit SearchPopup(QWidget *parent);

    // Fills the list and places it at `field`; hidden when there is nothing
    // to show.
    void showResults(const SearchResults &results, QWidget *field);
    // The chosen row moves by `step` over the rows that can be chosen.
    void moveChoice(int step);
    // The chosen row's record; false when no row is chosen.
    bool chosen(SearchHit *hit) const;
    QList<SearchHit> hits() const { return m_hits; }
    QListWidget *list() const { return m_list; }
    // Each row's text as shown, headers included.
    QStringList rowTexts() const;

    static QIcon kindIcon(SearchKind kind);

signals:
    void hitActivated(const SearchHit &hit);

private:
    void place(QWidget *field);
    void clicked(QListWidgetItem *item);

    QListWidget *m_list;
    QList<SearchHit> m_hits;
};

} // namespace moravel
