// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QListWidget;

namespace moravel {

class CityData;

// The Undo History tool window: the state before the oldest step kept, then
// every step by name; the current one is marked, and choosing a row goes
// back or forth to it.
class UndoHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit UndoHistoryWindow(CityData &doc, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    void refill();

signals:
    void stepChosen(int position);

private:
    CityData &m_doc;
    QListWidget *m_list;
    bool m_filling = false;
};

} // namespace moravel
