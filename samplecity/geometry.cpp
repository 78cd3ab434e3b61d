// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace moravel {

// Measures, cuts and reshapes polylines, segments and polygons; the functions keep no state and
// return new values. Arc length is the common thread: arcLengths gives the running distance at
// each corner, length reads its last entry, and slice uses it to pick the corners between two ends
// that pointAt interpolates. Nearness to a polyline is reduced to the nearest point on each of its
// segments.
QList<double> Geometry::arcLengths(const QPolygonF &line)
{
    QList<double> s;
    s.reserve(line.size());
    double total = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (i > 0)
            total += QLineF(line[i - 1], line[i]).length();
        s.append(total);
    }
    return s;
}

double Geometry::length(const QPolygonF &line)
{
    const QList<double> s = arcLengths(line);
    return s.isEmpty() ? 0 : s.last();
}

QPointF Geometry::pointAt(const QPolygonF &line, double s)
{
    if (line.isEmpty())
        return {};
    if (s <= 0)
        return line.first();
    double walked = 0;
    // Walks to the segment that contains s. For (0,0), (10,0), (10,10) and s = 12 the first
    // segment leaves walked at 10 and the second gives the fraction 0.2, so the point (10,2).
    // Segments of zero length are passed over, which avoids dividing by zero.
    for (int i = 1; i < line.size(); ++i) {
        const double len = QLineF(line[i - 1], line[i]).length();
        if (walked + len >= s && len > 0)
            return line[i - 1] + (line[i] - line[i - 1]) * ((s - walked) / len);
        walked += len;
    }
    return line.last();
}

QPolygonF Geometry::slice(const QPolygonF &line, double from, double to)
{
    QPolygonF out;
    out.append(pointAt(line, from));
    const QList<double> s = arcLengths(line);
    // Strict comparisons, because a corner exactly at a cut is already supplied by pointAt.
    for (int i = 0; i < line.size(); ++i)
        if (s[i] > from && s[i] < to)
            out.append(line[i]);
    out.append(pointAt(line, to));
    return out;
}

QPolygonF Geometry::extended(const QPolygonF &line, double by)
{
    QPolygonF out = line;
    if (out.size() < 2)
        return out;
    // Runs from the second corner to the first, so that lengthening it moves the first corner
    // outwards.
    QLineF first(out[1], out[0]);
    first.setLength(first.length() + by);
    out[0] = first.p2();
    const int n = int(out.size());
    QLineF last(out[n - 2], out[n - 1]);
    last.setLength(last.length() + by);
    out[n - 1] = last.p2();
    return out;
}

std::optional<QPointF> Geometry::crossing(const QLineF &a, const QLineF &b, double slack, double *t, double *u)
{
    const QPointF r = a.p2() - a.p1();
    const QPointF s = b.p2() - b.p1();
    const double denom = r.x() * s.y() - r.y() * s.x();
    const double la = a.length();
    const double lb = b.length();
    // denom is la * lb times the sine of the angle between the segments, so the limit is scaled by
    // both lengths and depends on the angle alone.
    if (la == 0 || lb == 0 || std::abs(denom) < 1e-9 * la * lb)
        return std::nullopt;
    const QPointF q = b.p1() - a.p1();
    const double tt = (q.x() * s.y() - q.y() * s.x()) / denom;
    const double uu = (q.x() * r.y() - q.y() * r.x()) / denom;
    // Slack as a fraction of the segment: 2 pixels on a length of 100 allow -0.02 to 1.02. The
    // returned point keeps that overshoot, while t and u are clamped.
    const double ea = slack / la;
    const double eb = slack / lb;
    if (tt < -ea || tt > 1 + ea || uu < -eb || uu > 1 + eb)
        return std::nullopt;
    if (t)
        *t = std::clamp(tt, 0.0, 1.0);
    if (u)
        *u = std::clamp(uu, 0.0, 1.0);
    return a.p1() + r * tt;
}

double Geometry::distanceToSegment(const QPointF &p, const QLineF &segment)
{
    const QPointF d = segment.p2() - segment.p1();
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // A segment of zero length keeps t at 0, which measures to its start.
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x() - segment.x1()) * d.x() + (p.y() - segment.y1()) * d.y()) / len2, 0.0, 1.0);
    return QLineF(p, segment.p1() + d * t).length();
}

double Geometry::distanceToLine(const QPointF &p, const QPolygonF &line)
{
    double best = 1e18;
    for (int i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, QLineF(line[i - 1], line[i])));
    if (line.size() == 1)
        best = QLineF(p, line[0]).length();
    return best;
}

QPolygonF Geometry::shrunk(const QPolygonF &polygon, double by)
{
    QPointF c;
    for (const QPointF &p : polygon)
        c += p;
    if (polygon.isEmpty())
        return polygon;
    c /= double(polygon.size());
    QPolygonF out;
    for (const QPointF &p : polygon) {
        QLineF l(c, p);
        // Stops at the centre; a negative length would push the corner out on the other side.
        l.setLength(std::max(0.0, l.length() - by));
        out.append(l.p2());
    }
    return out;
}

} // namespace moravel
