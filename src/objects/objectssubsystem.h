#pragma once

#include "platform/subsystem.h"

#include <memory>

namespace moravel {

class CityData;
class MapObjectIcons;
class MapView;
class ObjectsUi;
class Platform;

// The objects as the program composes them: the Object menu, the type list
// tool window, the placing and moving modes and the icon pop-up on the map,
// and the object menus refilled after every load.
class ObjectsSubsystem : public Subsystem
{
public:
    ObjectsSubsystem(CityData &doc, Platform &platform, MapView &map);
    ~ObjectsSubsystem() override;

    ObjectsUi &ui() const { return *m_ui; }

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;

private:
    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    std::unique_ptr<MapObjectIcons> m_icons;
    std::unique_ptr<ObjectsUi> m_ui;
};

} // namespace moravel
