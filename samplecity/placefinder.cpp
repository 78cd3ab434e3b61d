// SPDX-License-Identifier: GPL-3.0-or-later
#include "placefinder.h"

#include "geometry.h"
#include "rng.h"

#include <cmath>

namespace moravel {

namespace {

// Picks free spots for square icons on the city plan. The constructor breaks the streets into
// segments, and isFree() tests a centre against the map's border, those segments, the river, the
// railway and the spots taken so far. besideStreet() and near() propose centres, then record and
// return the first free one, so the order of calls decides who gets which spot. The finder refers
// to the model without copying it: the model must outlive it, and streets or nodes changed later
// would no longer match the segments.
constexpr double kHalf = PlaceFinder::IconSize / 2.0;
constexpr double kStreetMargin = 4;  // between an icon's edge and a street's edge
constexpr double kIconGap = 4;       // between two icons

} // namespace

PlaceFinder::PlaceFinder(const CityModel &model) : m_model(model)
{
    for (int i = 0; i < model.streets.size(); ++i) {
        const PlanStreet &s = model.streets.at(i);
        for (int k = 1; k < s.nodes.size(); ++k)
            m_segments.append({QLineF(model.node(s.nodes[k - 1]).pos, model.node(s.nodes[k]).pos),
                               s.drawnWidth() / 2, i});
    }
}

bool PlaceFinder::isFree(const QPointF &c) const
{
    if (c.x() - kHalf < 8 || c.y() - kHalf < 8 || c.x() + kHalf > m_model.width - 8
        || c.y() + kHalf > m_model.height - 8)
        return false;
    // The icon's corner circle must stay off every street.
    const double reach = kHalf * 1.2 + kStreetMargin;
    // Distances run from the street's middle line, so half its width is added: beside a street 10
    // wide, a centre must be at least 5 + 19.2 + 4 = 28.2 away.
    for (const Segment &s : m_segments)
        if (Geometry::distanceToSegment(c, s.line) < s.half + reach)
            return false;
    // The distance to the outline alone would let through a centre far inside the water, hence the
    // test for containment.
    if (!m_model.river.isEmpty()
        && (m_model.river.containsPoint(c, Qt::OddEvenFill) || Geometry::distanceToLine(c, m_model.river) < kHalf + 4))
        return false;
    if (!m_model.railway.isEmpty() && Geometry::distanceToLine(c, m_model.railway) < kHalf + 6)
        return false;
    // Two icons clash only when they are closer than 36 both across and down; enough room in one
    // direction will do.
    for (const QPoint &t : m_taken)
        if (std::abs(t.x() - c.x()) < IconSize + kIconGap && std::abs(t.y() - c.y()) < IconSize + kIconGap)
            return false;
    return true;
}

// The first pass finds the street and the side, the second the length along it. Without a named
// street it returns -1 and leaves both outputs as they were.
int PlaceFinder::nearestStreet(const QPointF &p, double *along, int *side) const
{
    double best = 1e18;
    int street = -1;
    for (const Segment &s : m_segments) {
        if (!m_model.streets.at(s.street).named)
            continue;
        const double d = Geometry::distanceToSegment(p, s.line);
        if (d < best) {
            best = d;
            street = s.street;
            // With y growing downwards, a negative cross product means left: for a direction of
            // (10, 0) and a point at (5, -3) from the start it is -30, so the side is +1.
            const QPointF dir = s.line.p2() - s.line.p1();
            const QPointF rel = p - s.line.p1();
            *side = dir.x() * rel.y() - dir.y() * rel.x() < 0 ? 1 : -1;
        }
    }
    if (street >= 0) {
        // Arc length of the foot point along the whole street.
        const PlanStreet &s = m_model.streets.at(street);
        double walked = 0, bestD = 1e18;
        for (int k = 1; k < s.nodes.size(); ++k) {
            const QLineF seg(m_model.node(s.nodes[k - 1]).pos, m_model.node(s.nodes[k]).pos);
            const double d = Geometry::distanceToSegment(p, seg);
            if (d < bestD) {
                bestD = d;
                const QPointF dir = seg.p2() - seg.p1();
                const double len2 = dir.x() * dir.x() + dir.y() * dir.y();
                // The clamp keeps the foot on the segment, and one of no length counts as its
                // start. With 100 walked before it, a foot at 0.25 of a segment 40 long lies at
                // 110.
                const double t =
                    len2 > 0 ? std::clamp(((p - seg.p1()).x() * dir.x() + (p - seg.p1()).y() * dir.y()) / len2, 0.0, 1.0) : 0;
                *along = walked + t * seg.length();
            }
            walked += seg.length();
        }
    }
    return street;
}

// Each try that fails, for whatever reason, uses up an attempt. An empty list of streets gives
// nullopt at once.
std::optional<PlaceFinder::Spot> PlaceFinder::besideStreet(Rng &rng, const QList<int> &streets, int attempts)
{
    for (int i = 0; i < attempts && !streets.isEmpty(); ++i) {
        const int index = rng.pick(streets);
        const PlanStreet &s = m_model.streets.at(index);
        QPolygonF line;
        for (int n : s.nodes)
            line.append(m_model.node(n).pos);
        const double len = Geometry::length(line);
        // Keeps the range of the next draw at least 10 long, with 25 left free at both ends of the
        // street.
        if (len < 60)
            continue;
        const double at = rng.uniform(25, len - 25);
        const int side = rng.chance(0.5) ? 1 : -1;
        const QPointF p = Geometry::pointAt(line, at);
        const QPointF q = Geometry::pointAt(line, at + 1);
        QPointF dir = q - p;
        const double dl = std::hypot(dir.x(), dir.y());
        if (dl == 0)
            continue;
        dir /= dl;
        // Side +1 turns the direction (1, 0) into (0, -1), which is up and so on the left, as in
        // nearestStreet().
        const QPointF normal(dir.y() * side, -dir.x() * side);
        // The 2 beyond the distance isFree() asks for makes up for rounding the centre to whole
        // pixels.
        const double off = s.drawnWidth() / 2 + kHalf * 1.2 + kStreetMargin + 2 + rng.uniform(0, 10);
        const QPointF c = p + normal * off;
        const QPoint centre(int(std::lround(c.x())), int(std::lround(c.y())));
        if (!isFree(centre))
            continue;
        Spot spot{centre, index, at, side};
        take(centre);
        return spot;
    }
    return std::nullopt;
}

std::optional<PlaceFinder::Spot> PlaceFinder::near(const QPointF &near, double reach)
{
    // Tries rings 4 apart with points about 6 apart on each: 1 point at radius 0, 4 at radius 4.
    // The result lies on the innermost ring that has a free point.
    for (double r = 0; r <= reach; r += 4) {
        const int steps = r == 0 ? 1 : int(2 * M_PI * r / 6);
        for (int k = 0; k < steps; ++k) {
            const double a = 2 * M_PI * k / steps;
            const QPointF c = near + QPointF(r * std::cos(a), r * std::sin(a));
            const QPoint centre(int(std::lround(c.x())), int(std::lround(c.y())));
            if (!isFree(centre))
                continue;
            Spot spot{centre, -1, 0, 0};
            spot.street = nearestStreet(centre, &spot.along, &spot.side);
            take(centre);
            return spot;
        }
    }
    return std::nullopt;
}

} // namespace moravel
