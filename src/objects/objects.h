// SPDX-License-Identifier: GPL-3.0-or-later
// Objects: the "Objects" tool window, the objects listed by type and text filter.
#pragma once

#include "objectlistrules.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;

namespace moravel {

class CityData;
class ObjectEditor;
class ObjectListModel;
class SearchView;

// The object list tool window "Objects": a type box, the titles sorted
// without regard to case, a text filter and an information label. Picking
// an entry moves the map to its object; a double-click also opens its
// properties. An entry picked by a click, the arrow keys or Enter (the
// double-click) becomes the active object, as a click on its icon makes it.
// Made by the objects' tool window (the close box destroys it);
// the event list moves the map through moveToObject too.
class Objects : public QWidget
{
    Q_OBJECT
public:
    Objects(CityData &doc, SearchView &view, ObjectEditor &editor, QWidget *parent = nullptr);
    ~Objects() override;

    // Refills with the current type choice and no text filter, keeping the
    // type choice and the current row.
    void UpdateList();
    // Shows the object titled `oName` (ObjectByTitle) on the map: centres
    // on it, says in the information label what it is (or where the filter
    // text was found in it) and blinks the arrow over it; with `Prop` it
    // becomes the active object and its properties open. An unknown title
    // leaves the map and the label alone.
    void moveToObject(const QString &oName, bool Prop);
    // The same for object number `n`.
    void moveToObject(int n, bool Prop);

    QComboBox *typeBox() const { return m_typeBox; }
    QListView *list() const { return m_list; }
    QLineEdit *filterBox() const { return m_filter; }
    QLabel *infoLabel() const { return m_info; }
    const QList<ObjectListEntry> &entries() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Combo1_Click();
    void Text1_Change();
    void List1_Click(const QModelIndex &index);
    void List1_DblClick(const QModelIndex &index);
    // moveToObject, the object also becoming the active one when `choose`.
    void showObject(int n, bool Prop, bool choose);
    void typeFilter();
    void refill(const QString &filter);
    int numberAt(const QModelIndex &index) const;

    CityData &m_doc;
    SearchView &m_view;
    ObjectEditor &m_editor;
    QComboBox *m_typeBox;
    QListView *m_list;
    ObjectListModel *m_model;
    QLineEdit *m_filter;
    QLabel *m_info;
    bool m_filling = false;
    bool m_keyDown = false;
};

} // namespace moravel
