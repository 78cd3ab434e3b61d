// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/subsystem.h"

#include <QObject>

#include <memory>

namespace moravel {

class CityData;
class DistanceUi;
class MapView;
class MatrixUi;
class Platform;
class StreetImagesUi;
class StreetsUi;

// The street network as the program composes it: the node matrix, streets
// and their titles, the distance between two points and the street
// photographs, and the signals between them (a deleted dot renumbers the
// streets the list shows and the dot a photograph hangs on).
class StreetsSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    StreetsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~StreetsSubsystem() override;

    MatrixUi &matrix() const { return *m_matrix; }
    StreetsUi &streets() const { return *m_streets; }
    DistanceUi &distance() const { return *m_distance; }
    StreetImagesUi &images() const { return *m_images; }

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;
    void beforeWrite() override;

private:
    std::unique_ptr<MatrixUi> m_matrix;
    std::unique_ptr<StreetsUi> m_streets;
    std::unique_ptr<DistanceUi> m_distance;
    std::unique_ptr<StreetImagesUi> m_images;
};

} // namespace moravel
