// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QString>

namespace moravel {

// The sample city's ground plan: the river and its embankments, the
// railway with its station, the ring road, the street grid of the centre
// with its square, the suburbs, parks, woods and the buildings of the
// blocks. Everything the map pictures draw comes from here.
class SampleCityLayout
{
public:
    static constexpr int Width = 2400;
    static constexpr int Height = 1800;

    // Fills the geometry and the street network of `model`; returns an
    // empty string or what went wrong while building the network.
    static QString build(CityModel &model);

    // Course of the river and the railway, by map x.
    static double riverY(double x);
    static double riverHalfWidth(double x);
    static double railY(double x);

    // Where two streets meet (their first shared node), or (0, 0) / 0.
    static QPointF crossing(const CityModel &model, const QString &a, const QString &b);
    static int crossingNode(const CityModel &model, const QString &a, const QString &b);
    // The closed outline of the block between four streets, following each
    // street's nodes from corner to corner.
    static QPolygonF block(const CityModel &model, const QString &top, const QString &right, const QString &bottom,
                           const QString &left);

private:
    static void addAreas(CityModel &model);
    static void addBuildings(CityModel &model);
};

} // namespace moravel
