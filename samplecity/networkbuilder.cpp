// SPDX-License-Identifier: GPL-3.0-or-later
#include "networkbuilder.h"

#include "geometry.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace moravel {

namespace {

// Crossings closer than this are one node.
constexpr double kMergeDistance = 6.0;
// A corner of a street this close to one of its crossings is dropped.
constexpr double kCornerNearCrossing = 22.0;
// Lines are extended this far when looking for the crossing they stop at.
constexpr double kCutReach = 320.0;

struct Crossing
{
    double at; // arc length along the line
    QPointF point;
};

// Tests each segment of a against each of b. `at` is measured along a, so the order of the
// arguments matters: a segment that starts at 100 and is 40 long, met at t = 0.25, gives 110. Hits
// within one segment of a are not sorted.
QList<Crossing> crossings(const QPolygonF &a, const QPolygonF &b)
{
    QList<Crossing> out;
    const QList<double> sa = Geometry::arcLengths(a);
    for (int i = 1; i < a.size(); ++i)
        for (int j = 1; j < b.size(); ++j) {
            double t = 0;
            const QLineF seg(a[i - 1], a[i]);
            if (auto p = Geometry::crossing(seg, QLineF(b[j - 1], b[j]), 0.5, &t))
                out.append({sa[i - 1] + t * seg.length(), *p});
        }
    return out;
}

QPoint rounded(const QPointF &p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

} // namespace

int NetworkBuilder::indexOf(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).line.name == name)
            return i;
    return -1;
}

bool NetworkBuilder::add(const Line &line)
{
    const double len = Geometry::length(line.points);
    const QPolygonF reach = Geometry::extended(line.points, kCutReach);
    // Finds the crossing with one of the named streets nearest to arc length
    // `wanted` on the extended line.
    auto cutAt = [&](const QStringList &names, double wanted, double *found) {
        // An unknown name fails the whole call, but known streets that are never crossed leave the
        // end where it was drawn. With several names the nearest crossing of them all wins.
        bool any = false;
        double best = 0;
        for (const QString &name : names) {
            const int k = indexOf(name);
            if (k < 0)
                return false;
            for (const Crossing &c : crossings(reach, m_lines.at(k).course))
                if (!any || std::abs(c.at - wanted) < std::abs(best - wanted)) {
                    best = c.at;
                    any = true;
                }
        }
        *found = any ? best : wanted;
        return true;
    };
    // On the extended line the drawn ends lie at 320 and 320 + length, so a cut can lengthen a
    // street as well as shorten it: a start crossing at 300 adds 20 pixels.
    double from = kCutReach;
    double to = kCutReach + len;
    if (!cutAt(line.startAt, from, &from) || !cutAt(line.endAt, to, &to))
        return false;
    // Cuts that meet or change places leave no street, so the line is refused before m_lines is
    // touched.
    if (to <= from)
        return false;
    // Later streets are cut against this trimmed course, not against the original points.
    m_lines.append({line, Geometry::slice(reach, from, to)});
    return true;
}

QString NetworkBuilder::build(CityModel &model, double maxGap) const
{
    model.nodes.clear();
    model.streets.clear();

    // Returns the number, counted from 1, of the first node nearer than `merge`, or adds a node.
    // Positions are whole pixels, so a merge distance of 1 matches just the same pixel, while 6
    // joins a point 5 away to the older node, which does not move.
    auto nodeAt = [&](const QPointF &p, double merge) {
        const QPoint q = rounded(p);
        for (int i = 0; i < model.nodes.size(); ++i)
            if (QLineF(model.nodes.at(i).pos, q).length() < merge)
                return i + 1;
        model.nodes.append(PlanNode{q, {}, {}});
        return int(model.nodes.size());
    };

    // Stops along every line: (arc length, node).
    QList<QList<QPair<double, int>>> stops(m_lines.size());
    // Pairs with i < j are enough because a crossing is entered on both lines with the same node,
    // which is what joins the two streets.
    for (int i = 0; i < m_lines.size(); ++i)
        for (int j = i + 1; j < m_lines.size(); ++j)
            for (const Crossing &c : crossings(m_lines.at(i).course, m_lines.at(j).course)) {
                const int n = nodeAt(c.point, kMergeDistance);
                stops[i].append({c.at, n});
                double onJ = 0;
                double bestD = 1e18;
                // Arc length of the same point on line j.
                const QPolygonF &cj = m_lines.at(j).course;
                const QList<double> sj = Geometry::arcLengths(cj);
                for (int k = 1; k < cj.size(); ++k) {
                    const QLineF seg(cj[k - 1], cj[k]);
                    const double d = Geometry::distanceToSegment(c.point, seg);
                    if (d < bestD) {
                        bestD = d;
                        onJ = sj[k - 1] + QLineF(cj[k - 1], c.point).length();
                    }
                }
                stops[j].append({onJ, n});
            }

    for (int i = 0; i < m_lines.size(); ++i) {
        const QPolygonF &course = m_lines.at(i).course;
        const QList<double> s = Geometry::arcLengths(course);
        QList<QPair<double, int>> &list = stops[i];
        // The line's own corners, unless a crossing is close by.
        for (int k = 0; k < course.size(); ++k) {
            // The list grows as corners are accepted, so a corner within 22 of one kept earlier is
            // dropped too. The ends of the course count as corners: an end 15 past a crossing
            // goes, and the street stops at the crossing.
            const bool nearCrossing = std::any_of(list.cbegin(), list.cend(), [&](const QPair<double, int> &c) {
                return std::abs(c.first - s[k]) < kCornerNearCrossing;
            });
            if (!nearCrossing)
                list.append({s[k], nodeAt(course[k], kMergeDistance)});
        }
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // Evenly spaced nodes on long stretches.
        QList<QPair<double, int>> filled;
        for (int k = 0; k < list.size(); ++k) {
            if (k > 0) {
                const double gap = list[k].first - list[k - 1].first;
                // A gap of 100 with maxGap 40 gives 3 parts and new nodes after 33.3 and 66.7; a
                // gap no longer than maxGap gives none. maxGap must be above 0.
                const int parts = int(std::ceil(gap / maxGap));
                for (int p = 1; p < parts; ++p) {
                    const double at = list[k - 1].first + gap * p / parts;
                    filled.append({at, nodeAt(Geometry::pointAt(course, at), 1.0)});
                }
            }
            filled.append(list[k]);
        }
        PlanStreet street;
        street.name = m_lines.at(i).line.name;
        street.cyrillic = m_lines.at(i).line.cyrillic;
        street.thickness = m_lines.at(i).line.thickness;
        street.named = m_lines.at(i).line.named;
        // Neighbouring stops can share one node, and repeating it here would link the node to
        // itself below.
        for (const auto &stop : filled)
            if (street.nodes.isEmpty() || street.nodes.last() != stop.second)
                street.nodes.append(stop.second);
        model.streets.append(street);
    }

    for (const PlanStreet &street : std::as_const(model.streets))
        for (int k = 1; k < street.nodes.size(); ++k) {
            const int a = street.nodes[k - 1];
            const int b = street.nodes[k];
            if (!model.node(a).links.contains(b))
                model.node(a).links.append(b);
            if (!model.node(b).links.contains(a))
                model.node(b).links.append(a);
        }
    for (int i = 1; i <= model.nodes.size(); ++i) {
        // There is one empty photo entry per link, so this has to wait until the links are
        // complete. An overfull node ends the loop at once and leaves the nodes after it without
        // entries.
        model.node(i).photos = QStringList(int(model.node(i).links.size()), QString());
        if (model.node(i).links.size() > 6)
            return QStringLiteral("node %1 at %2,%3 has %4 links")
                .arg(i)
                .arg(model.node(i).pos.x())
                .arg(model.node(i).pos.y())
                .arg(model.node(i).links.size());
    }
    return {};
}

} // namespace moravel
