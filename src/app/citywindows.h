#pragma once

#include "app/mapsurface.h"

#include <QObject>

#include <memory>

namespace moravel {

class CityData;
class Main;
class MapObjectIcons;
class MapView;
class ObjectsUi;
class Platform;

// Puts the subsystems into the main window: the map view in its central
// area, the objects' menus, modes and windows, and the signals between them.
// Main knows none of them; the program builds one of these before start-up.
class CityWindows : public QObject, public MapSurface
{
    Q_OBJECT
public:
    CityWindows(CityData &doc, Platform &platform, Main &main);
    ~CityWindows() override;

    MapView &mapView() const { return *m_mapView; }
    ObjectsUi &objects() const { return *m_objects; }

    // The main window's map seam: the map view's operations, and after every
    // load the object menus rebuilt with the icons.
    void prepareCanvas() override;
    void setMap(qint32 &mapType) override;
    void reDraw() override;
    void Enlarge(double x, double y) override;
    void applyOptions(const QList<OptionId> &keys) override;
    void collectOptions() override;
    void rebuildIcons() override;
    void resetIconSize() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CityData &m_doc;
    Main &m_main;
    MapView *m_mapView;  // owned by the main window's central area
    std::unique_ptr<MapObjectIcons> m_icons;
    std::unique_ptr<ObjectsUi> m_objects;
};

} // namespace moravel
