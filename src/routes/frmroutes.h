// SPDX-License-Identifier: GPL-3.0-or-later
// frmRoutes: the "Routes" tool window, the routes by type with show, change and delete.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace moravel {

class CityData;
class MapView;
class RouteDialogHost;
class RouteHighlight;

// The route list tool window "Routes": a type filter, the titles, the
// length of the route clicked, "Delete" and "Change". A click shows the
// route on the map and centres the map on its middle corner. Made by the
// Window menu's toggle, destroyed by its close box.
class frmRoutes : public QWidget
{
    Q_OBJECT
public:
    frmRoutes(CityData &doc, MapView &map, RouteHighlight &highlight, RouteDialogHost &dialogs,
              QWidget *parent = nullptr);

    // Refills the list from the routes the filter lets through.
    void UpdateList();

    QComboBox *Combo1() const { return m_combo1; }
    QListWidget *List1() const { return m_list1; }
    QLabel *Label1() const { return m_label1; }
    QPushButton *Command1() const { return m_command1; }
    QPushButton *Command2() const { return m_command2; }

public slots:
    void List1_Click();
    void Command1_Click();  // "Delete"
    void Command2_Click();  // "Change", and a double-click on the list

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString selectedTitle() const;
    // The selected route highlighted, its length shown, the map centred on its
    // middle corner.
    void showSelectedRoute();
    void deleteSelectedRoute();
    // The route dialog on the selected route; its values go back into it.
    void changeSelectedRoute();

    CityData &m_doc;
    MapView &m_map;
    RouteHighlight &m_highlight;
    RouteDialogHost &m_dialogs;
    QComboBox *m_combo1;
    QListWidget *m_list1;
    QLabel *m_label1;
    QPushButton *m_command1;
    QPushButton *m_command2;
    bool m_filling = false;
    // The press under way has made its click already.
    bool m_pressClicked = true;
};

} // namespace moravel
