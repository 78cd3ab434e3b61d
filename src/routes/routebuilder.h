// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QList>

namespace moravel {

class CityData;

// The route under construction: one for the whole program, owned by the
// route drawing. It takes the corners the map's presses give it, snapping
// them to the matrix when asked, and hands the route over when drawing ends.
// It draws nothing; the caller draws what a step reports.
class RouteBuilder
{
public:
    enum class Step {
        Added,    // a corner was appended
        Ignored,  // a snapped press the matrix does not allow
        Full,     // the route holds as many corners as a 16-bit count can
    };
    struct Added
    {
        Step step = Step::Ignored;
        MapPoint corner;
        bool joined = false;  // a line from `from` to the corner belongs to the figure
        MapPoint from;
    };

    explicit RouteBuilder(const CityData &doc) : m_doc(doc) {}

    // Drawing starts with the dialog's route, its corners replaced by one
    // empty corner.
    void start(const Route &route, bool snap);
    // Drawing ends: the route as drawn (corners 1..RoutePointCount).
    Route finish();
    // Drawing ends and the route is dropped (a load replaced the city).
    void abandon();

    // A press at map point (x, y).
    Added AddRoutePoint(double x, double y);
    // Backspace: false when no corner is left (drawing is then to end). The
    // count never goes below 0.
    bool RemoveLastRoutePoint();

    bool bNewRoute = false;
    Route NewRoute;
    int RoutePointCount = 0;
    // The last corner entered; (0, 0) before the first.
    float LastPointX = 0;
    float LastPointY = 0;
    bool RouteSnap = false;
    int SnapDot = 0;
    int PrevSnapDot = 0;

    // The corners entered so far (a view of NewRoute's).
    QList<MapPoint> corners() const;

    // A map coordinate as a stored corner: rounded half to even, kept within
    // 32 bits, and never 0, which the file would take for an empty corner.
    static qint32 cornerValue(double v);

private:
    void append(MapPoint corner, int dot);

    const CityData &m_doc;
    // The dot of every corner (0 when it was not snapped): Backspace returns
    // the snapping to the corner that is last again.
    QList<int> m_dots;
};

} // namespace moravel
