// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/subsystem.h"

#include <QObject>

#include <memory>

namespace moravel {

class CityData;
class MapObjectIcons;
class MapView;
class ObjectSearchUi;
class ObjectsUi;
class Platform;

// The objects as the program composes them: the Object menu, the type list
// tool window, the placing and moving modes and the icon pop-up on the map,
// the Find box, the object list and the image viewer, and the object menus
// and list refilled after every load.
class ObjectsSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    ObjectsSubsystem(CityData &doc, Platform &platform, MapView &map);
    ~ObjectsSubsystem() override;

    ObjectsUi &ui() const { return *m_ui; }
    ObjectSearchUi &search() const { return *m_search; }

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;

    // For other subsystems (the events): the object list shows the object
    // titled `title` and moves the map to it, its properties too when
    // `properties`; nothing while the list is not open.
    void moveToObject(const QString &title, bool properties);
    // For the city search: object n centred, made active and blinking as a
    // click on its icon; its unit list opened at unit `unit`; the type list
    // shown at type `type`.
    void goToObject(int n);
    void showUnit(int n, int unit);
    void showType(int type);
    // Objects came in from outside the windows (an import): the lists
    // refill and objectsChanged() is told.
    void objectsAdded();

signals:
    // "Set New Event" on the pop-up of icon n.
    void newEventRequested(int n);
    // Objects were added, renamed, moved or deleted.
    void objectsChanged();

private:
    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    std::unique_ptr<MapObjectIcons> m_icons;
    std::unique_ptr<ObjectsUi> m_ui;
    std::unique_ptr<ObjectSearchUi> m_search;
};

} // namespace moravel
