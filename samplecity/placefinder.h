// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QList>
#include <QLineF>
#include <QPoint>

#include <optional>

namespace moravel {

class Rng;

// Finds free spots for object icons on the blocks of a city: off the
// streets, the water and the railway, and clear of the icons placed so far.
class PlaceFinder
{
public:
    static constexpr int IconSize = 32;

    explicit PlaceFinder(const CityModel &model);

    struct Spot
    {
        QPoint centre;
        int street = -1; // index of the street it faces
        double along = 0; // arc length along that street
        int side = 0;     // +1 left of the street's direction, -1 right
    };

    // Beside one of `streets` (indexes into model.streets), at random.
    std::optional<Spot> besideStreet(Rng &rng, const QList<int> &streets, int attempts = 400);
    // The free spot nearest to `near`, searching outwards.
    std::optional<Spot> near(const QPointF &near, double reach = 160);

    // Records a spot as taken.
    void take(const QPoint &centre) { m_taken.append(centre); }
    bool isFree(const QPointF &centre) const;

private:
    struct Segment
    {
        QLineF line;
        double half;
        int street;
    };
    int nearestStreet(const QPointF &p, double *along, int *side) const;

    const CityModel &m_model;
    QList<Segment> m_segments;
    QList<QPoint> m_taken;
};

} // namespace moravel
