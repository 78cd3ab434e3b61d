// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry.h"

#include <cmath>
#include <cstdlib>

namespace moravel::Geometry {

// Works out directions from the cross and dot products of the vectors from b to a and from b to c,
// whose ratio is the tangent of the angle between them. SegmentAngle measures against a point 100
// pixels east of the start; as y grows downwards, a segment going up has a positive cross product
// and gives 90.
float CrossProduct(QPointF a, QPointF b, QPointF c)
{
    const float ax = float(a.x()), ay = float(a.y()), bx = float(b.x()), by = float(b.y());
    const float cx = float(c.x()), cy = float(c.y());
    return (ax - bx) * (cy - by) - (ay - by) * (cx - bx);
}

float DotProduct(QPointF a, QPointF b, QPointF c)
{
    const float ax = float(a.x()), ay = float(a.y()), bx = float(b.x()), by = float(b.y());
    const float cx = float(c.x()), cy = float(c.y());
    return (ax - bx) * (cx - bx) + (ay - by) * (cy - by);
}

float AngleOf(float y, float x)
{
    // The near-zero test avoids the division; two equal points therefore give a right angle. The
    // signs then choose the quadrant: y = -1, x = -1 goes from Pi/4 to 3Pi/4 to -3Pi/4.
    float v = std::fabs(x) < 0.0001f ? Pi / 2 : std::fabs(std::atan(y / x));
    if (x < 0)
        v = Pi - v;
    if (y < 0)
        v = -v;
    return v;
}

float VectorAngle(QPointF a, QPointF b, QPointF c)
{
    return AngleOf(CrossProduct(a, b, c), DotProduct(a, b, c));
}

qint16 SegmentAngle(QPointF to, QPointF from)
{
    // The division by the decimal 3.14159265 is done in double precision,
    // so that a right angle is 90.0000002 and not 89.99999.
    const double degrees = double(VectorAngle(to, from, from + QPointF(100, 0))) / 3.14159265 * 180.0;
    return qint16(std::nearbyint(degrees));  // halves to even
}

QPointF RotatedCharOffset(qint16 angle, float x, float y)
{
    return QPointF(x - float(angle) / 12.0f, y - float(std::abs(int(angle) - 90)) / 14.0f);
}

} // namespace moravel::Geometry
