// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pointmarker.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

class QAction;

namespace moravel {

class CityData;
class MapView;
class Platform;
class Shell;

// The distance between two points: "First Point", "Second Point" and
// "Count First-Second" in the map's pop-up menu, the two markers
// (`Image4`, `Image5`) and the measured line drawn into the canvas. The
// points belong to the window, not to the data file: a load keeps them.
class DistanceUi : public QObject
{
    Q_OBJECT
public:
    explicit DistanceUi(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~DistanceUi() override;

    // The three pop-up entries at their places and the markers on the map.
    void attach(Shell &shell);

    QPointF firstPoint() const { return m_first; }
    QPointF secondPoint() const { return m_second; }
    QAction *firstPointAction() const { return m_mnFirstPoint; }
    QAction *secondPointAction() const { return m_mnSecond; }
    QAction *countAction() const { return m_mnCount; }
    const PointMarker &firstMarker() const { return m_image4; }
    const PointMarker &secondMarker() const { return m_image5; }

public slots:
    // The reference point (where the pop-up menu was opened) becomes the
    // point, and its marker shows there.
    void mnFirstPoint_Click();
    void mnSecond_Click();
    // Measures from the first to the second point and draws the result.
    void mnCount_Click();

private:
    MapView &m_map;
    QPointer<MapView> m_mapAlive;
    QPointF m_first;
    QPointF m_second;
    QAction *m_mnFirstPoint;
    QAction *m_mnSecond;
    QAction *m_mnCount;
    PointMarker m_image4;
    PointMarker m_image5;
    bool m_attached = false;
};

} // namespace moravel
