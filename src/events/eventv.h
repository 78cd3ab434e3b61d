// SPDX-License-Identifier: GPL-3.0-or-later
// EventV: the "Events" tool window, the events by day with add, edit and delete.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

namespace moravel {

class CityData;
class EventDialogs;
class Platform;

// The event list "Events": a day filter, the titles it passes (in list
// order, not sorted), "Delete", "Edit", "Add" and the chosen event's
// details. A fixed tool window made hidden at start-up; the close box
// destroys it and the next "Events" command makes a new one reading
// "All Events". Each entry keeps its event's position, so Delete removes
// that event even when another one differs from it only in case.
class EventV : public QWidget
{
    Q_OBJECT
public:
    using MoveToObject = std::function<void(const QString &oName, bool Prop)>;

    EventV(CityData &doc, Platform &platform, EventDialogs &dialogs, MoveToObject moveToObject,
           QWidget *parent = nullptr);

    QComboBox *filterBox() const { return m_filter; }
    QListView *list() const { return m_list; }
    QLabel *info() const { return m_info; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *addButton() const { return m_add; }

    // The entries and the events they stand for.
    QStringList titles() const;
    const QList<int> &positions() const { return m_positions; }
    // The current entry's row, -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);

    // Empties the list and fills it with the titles the filter box's
    // filter passes. The current entry stays when its event still does.
    void Refill();
    // The same with every event, whatever the filter box reads: what the
    // list shows after Add, Edit and Delete and when it becomes active.
    void RefillAll();
    // The five lines shown for event n.
    static QString infoText(const CityData &doc, int n);

    // The handlers, public so that tests drive them.
    void Combo1_Click();
    void List1_Click();
    void List1_DblClick();
    void cmdDelete_Click();
    void cmdEdit_Click();
    void cmdAdd_Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The event the current entry stands for; 0 when none or gone.
    int currentEvent() const;
    void fill(const QList<int> &positions);
    // The list anew under the filter box's day filter, with no entry current.
    void applyDayFilter();
    // The current event's details below the list; the map moves to its place.
    void showCurrentEvent();

    CityData &m_doc;
    Platform &m_platform;
    EventDialogs &m_dialogs;
    MoveToObject m_moveToObject;
    QComboBox *m_filter;
    QListView *m_list;
    QStringListModel *m_model;
    QList<int> m_positions;
    bool m_keyDown = false;
    QPushButton *m_delete;
    QPushButton *m_edit;
    QPushButton *m_add;
    QLabel *m_info;
};

} // namespace moravel
