// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetlabeller.h"

#include "geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace moravel {

namespace {

// Turning less than this between segments still counts as straight.
constexpr double kStraight = 14.0;

// Keeps the street's node order, so index k here is its k-th node, which is how a run names its
// two ends.
QPolygonF nodeLine(const CityModel &model, const PlanStreet &street)
{
    QPolygonF line;
    for (int n : street.nodes)
        line.append(model.node(n).pos);
    return line;
}

// Tests the turned boxes themselves, not their bounding rectangles, so slanted names can lie close
// side by side.
bool overlaps(const QPolygonF &a, const QPolygonF &b)
{
    return !a.intersected(b).isEmpty();
}

} // namespace

StreetLabeller::StreetLabeller(QPainter &painter, QColor text, QColor halo)
    : m_painter(painter), m_text(text), m_halo(halo)
{
}

// First come, first served: a name whose box meets one in m_taken is neither drawn nor recorded,
// and the caller gets false. Nothing here empties m_taken, so direct calls and labelStreets share
// it for the object's lifetime.
bool StreetLabeller::place(const QString &text, const QPointF &centre, double degrees, const QFont &font,
                           QColor colour)
{
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    // Built around the origin, then turned and moved, with 4 to spare at each end: text 60 wide
    // and 12 high takes -34 to 34 by -6 to 6.
    const QPolygonF box = t.map(QPolygonF(QRectF(-w / 2 - 4, -h / 2, w + 8, h)));
    for (const QPolygonF &taken : std::as_const(m_taken))
        if (overlaps(taken, box))
            return false;
    m_taken.append(box);

    QPainterPath path;
    // addText wants the baseline; this one puts the top of the line at -h / 2, where the box
    // starts.
    path.addText(-w / 2, fm.ascent() - h / 2, font, text);
    m_painter.save();
    // Combined with the painter's own transform, which the boxes leave out, so that one must stay
    // the same between calls for collisions to be found.
    m_painter.setTransform(t, true);
    if (m_halo.alpha() > 0) {
        m_painter.setPen(QPen(m_halo, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(path);
    }
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(colour);
    m_painter.drawPath(path);
    m_painter.restore();
    return true;
}

void StreetLabeller::labelStreets(const CityModel &model)
{
    for (const PlanStreet &street : model.streets) {
        if (!street.named || street.nodes.size() < 2)
            continue;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(street.thickness >= 3 ? 12 : 10);
        font.setBold(street.thickness >= 4);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(street.name) + 24;
        const QPolygonF line = nodeLine(model, street);

        // Straight runs of the street, longest first.
        struct Run
        {
            int from, to;
            double length;
        };
        QList<Run> runs;
        int start = 0;
        for (int k = 1; k < line.size(); ++k) {
            const bool last = k == line.size() - 1;
            bool bend = false;
            if (!last) {
                const double a = QLineF(line[k - 1], line[k]).angleTo(QLineF(line[k], line[k + 1]));
                // angleTo gives 0 to 360, so a slight turn may read 350; the shorter way round,
                // 10, is still straight.
                bend = std::min(a, 360 - a) > kStraight;
            }
            // The node at a bend ends one run and starts the next. Only neighbouring segments are
            // compared, so a gentle curve stays one run.
            if (bend || last) {
                double len = 0;
                for (int i = start + 1; i <= k; ++i)
                    len += QLineF(line[i - 1], line[i]).length();
                runs.append({start, k, len});
                start = k;
            }
        }
        std::stable_sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.length > b.length; });

        const double total = Geometry::length(line);
        // A street 2500 long asks for 3 names, one 300 long still for 1.
        const int wanted = std::max(1, int(total / 800));
        int placed = 0;
        for (const Run &run : std::as_const(runs)) {
            // With the longest first, one run too short for the name means the rest are too.
            if (placed >= wanted || run.length < textWidth)
                break;
            const QPolygonF part = line.mid(run.from, run.to - run.from + 1);
            // Long runs carry the name more than once.
            const int copies = std::max(1, std::min(wanted - placed, int(run.length / 800)));
            for (int c = 0; c < copies; ++c) {
                // Two copies on a run of 1700 are centred at 425 and 1275.
                const double at = run.length * (c + 0.5) / copies;
                const QPointF p = Geometry::pointAt(part, at);
                const QPointF q = Geometry::pointAt(part, std::min(run.length, at + 1));
                const QPointF o = Geometry::pointAt(part, std::max(0.0, at - 1));
                double degrees = qRadiansToDegrees(std::atan2(q.y() - o.y(), q.x() - o.x()));
                // Turned half round to read upright: 135 becomes -45.
                if (degrees > 90)
                    degrees -= 180;
                if (degrees < -90)
                    degrees += 180;
                // A refused name is not counted, so a shorter run may still take it.
                if (place(street.name, p, degrees, font, m_text))
                    ++placed;
            }
        }
    }
}

} // namespace moravel
