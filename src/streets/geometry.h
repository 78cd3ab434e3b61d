// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QtGlobal>

namespace moravel {

// Directions of street segments for the titles, in single precision as the
// titles lay them out. Points are map pixels, y growing downwards.
namespace Geometry {

inline constexpr float Pi = 3.14159265f;

float CrossProduct(QPointF a, QPointF b, QPointF c);
float DotProduct(QPointF a, QPointF b, QPointF c);
// Radians in (-Pi, Pi]: the angle of the vector (x, y), measured from the x axis.
float AngleOf(float y, float x);
// The angle at b from c round to a.
float VectorAngle(QPointF a, QPointF b, QPointF c);
// Whole degrees of the direction from `from` to `to` as seen on the screen,
// counter-clockwise: east 0, up 90, down -90, west 180.
qint16 SegmentAngle(QPointF to, QPointF from);
// Where a character rotated by `angle` degrees starts so that its cell sits
// over (x, y).
QPointF RotatedCharOffset(qint16 angle, float x, float y);

} // namespace Geometry
} // namespace moravel
