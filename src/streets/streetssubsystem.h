#pragma once

#include "platform/subsystem.h"

#include <QObject>

namespace moravel {

class CityData;
class MapView;
class Platform;

// The street network as the program composes it: the node matrix, streets
// and their titles, the distance between two points and the street
// photographs, and the signals between them.
class StreetsSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    StreetsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~StreetsSubsystem() override;

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;
    void beforeWrite() override;

private:
    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
};

} // namespace moravel
