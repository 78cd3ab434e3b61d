// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineF>
#include <QPointF>
#include <QPolygonF>

#include <optional>

namespace moravel {

// Small plane geometry shared by the city plans and the painters.
class Geometry
{
public:
    // Arc length from the start of a polyline to each of its corners.
    static QList<double> arcLengths(const QPolygonF &line);
    static double length(const QPolygonF &line);
    // The point at arc length s (clamped to the line).
    static QPointF pointAt(const QPolygonF &line, double s);
    // The part of a line between arc lengths from and to (from < to).
    static QPolygonF slice(const QPolygonF &line, double from, double to);
    // Extends the first and last segments outwards by `by` pixels.
    static QPolygonF extended(const QPolygonF &line, double by);

    // Crossing of two segments, with a tolerance of `slack` pixels at their
    // ends; t and u are the fractions along a and b.
    static std::optional<QPointF> crossing(const QLineF &a, const QLineF &b, double slack, double *t = nullptr,
                                           double *u = nullptr);
    static double distanceToSegment(const QPointF &p, const QLineF &segment);
    static double distanceToLine(const QPointF &p, const QPolygonF &line);

    // Corners moved toward the centroid by `by` pixels.
    static QPolygonF shrunk(const QPolygonF &polygon, double by);
};

} // namespace moravel
