// SPDX-License-Identifier: GPL-3.0-or-later
// frmAllRegions: the "Regions" tool window, the regions with a visibility check box each.
#pragma once

#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace moravel {

class CityData;
class MapView;

// The region list tool window "Regions": the titles sorted, each with a
// check box for the region's visibility, and the "Region" and "View" menus.
// Made by the regions subsystem's tool window, destroyed by its close box.
class frmAllRegions : public QWidget
{
    Q_OBJECT
public:
    // `options` opens the properties of a region by number.
    frmAllRegions(CityData &doc, MapView &map, std::function<void(int)> options, QWidget *parent = nullptr);

    // Fills the list from the regions anew; a hidden list only when it is
    // shown or asked for (a file read at start-up fills it for nobody).
    void UpdateList();
    void RegionOptions(int index);

    QListWidget *list();

public slots:
    void editRegion();
    void deleteRegion();
    void showAll();
    void hideAll();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    // The item the user picked; none when nothing is selected.
    QListWidgetItem *selectedItem();
    void List1_Click(QListWidgetItem *item);
    void List1_ItemCheck(QListWidgetItem *item);
    // Visibility from the item's check box; true when it changed.
    bool applyCheck(QListWidgetItem *item);
    void setAll(bool visible);
    // Takes the item's check box and centres the map on its region.
    void centreOnRegion(QListWidgetItem *item);

    CityData &m_doc;
    MapView &m_map;
    std::function<void(int)> m_options;
    QListWidget *m_list;
    bool m_filling = false;
    bool m_stale = false;  // hidden since the regions changed
};

} // namespace moravel
