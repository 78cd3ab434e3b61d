// SPDX-License-Identifier: GPL-3.0-or-later
#include "samplecitylayout.h"

#include "geometry.h"
#include "networkbuilder.h"
#include "rng.h"

#include <QtMath>

#include <cmath>

namespace moravel {

namespace {

// Computes the sample city's ground plan from formulas and fixed street lines. build() drives it
// all: it samples the river, railway and ring curves, hands the street lines to a NetworkBuilder
// that fills the model's streets and nodes, then calls addAreas() and addBuildings(). The order
// matters, because areas are cut from the corners where finished streets meet, and buildings are
// fitted around streets, water, track, station, areas and labels. Coordinates are map units with y
// growing southward.
constexpr double kTau = 6.283185307179586;
constexpr double kEmbankmentGap = 30;  // street centre to the water's edge
// The ring road: an ellipse round the old town, crossing the river twice.
constexpr double kRingX = 1210, kRingY = 830, kRingRx = 1080, kRingRy = 700;
constexpr double kMaxGap = 180;        // longest street stretch without a node

// The height y0 holds at x = 1200, not at the west end, and slope tilts the line about that point.
// With y0 = 480, slope 0.012 and x0 = 250, the line starts at 480 - 11.4 = 468.6.
QPolygonF across(double y0, double slope, double x0, double x1, double step = 300)
{
    QPolygonF line;
    for (double x = x0; x < x1; x += step)
        line.append(QPointF(x, y0 + slope * (x - 1200)));
    line.append(QPointF(x1, y0 + slope * (x1 - 1200)));
    return line;
}

// Here x0 is the x at y = 800, and slope is the shift in x per unit of y. With 820 and 0.015, the
// end at y = 1718 lies at x = 833.77.
QPolygonF down(double x0, double slope, double y0, double y1)
{
    return QPolygonF{QPointF(x0 + slope * (y0 - 800), y0), QPointF(x0 + slope * (y1 - 800), y1)};
}

QPolygonF alongRiver(double side, double x0, double x1, double step)
{
    QPolygonF line;
    for (double x = x0; x < x1 + 0.5; x += step) {
        const double xx = std::min(x, x1);
        line.append(QPointF(xx, SampleCityLayout::riverY(xx)
                                    + side * (SampleCityLayout::riverHalfWidth(xx) + kEmbankmentGap)));
    }
    return line;
}

// Gives corners + 1 points, the last falling on the first again, so the line closes by itself.
// startDegrees chooses where the seam lies: 180 puts it at the west end, which for the ring road
// is (130, 830).
QPolygonF ellipse(double cx, double cy, double rx, double ry, int corners, double startDegrees)
{
    QPolygonF line;
    for (int i = 0; i <= corners; ++i) {
        const double a = qDegreesToRadians(startDegrees) + kTau * i / corners;
        line.append(QPointF(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    return line;
}

using Line = NetworkBuilder::Line;

// The Latin name is also the key by which crossing(), block() and the landmark table find the
// street, so a spelling changed here must be changed there too.
Line street(const char *name, const QString &cyrillic, int thickness, const QPolygonF &points,
            QStringList startAt = {}, QStringList endAt = {})
{
    return Line{QString::fromLatin1(name), cyrillic, thickness, true, points, startAt, endAt};
}

Line lane(const QPolygonF &points, QStringList startAt, QStringList endAt)
{
    return Line{QString(), QString(), 0, false, points, startAt, endAt};
}

} // namespace

// Two waves of 1600 and 610 units are added, which keeps the centre line between 1143 and 1327.
// The water and both riverside streets are derived from this, so they move together.
double SampleCityLayout::riverY(double x)
{
    return 1235 + 70 * std::sin(kTau * x / 1600 + 0.6) + 22 * std::sin(kTau * x / 610 + 2.1);
}

double SampleCityLayout::riverHalfWidth(double x)
{
    return 36 + 8 * std::sin(x / 290);
}

double SampleCityLayout::railY(double x)
{
    return 290 + 0.025 * (x - 1200) + 14 * std::sin(x / 520);
}

// Returns 0 both for an unknown street and for two streets that do not meet, so 0 cannot serve as
// the id of a real crossing.
int SampleCityLayout::crossingNode(const CityModel &model, const QString &a, const QString &b)
{
    const int ia = model.streetIndex(a);
    const int ib = model.streetIndex(b);
    if (ia < 0 || ib < 0)
        return 0;
    // Goes by the order of nodes along a, so where two streets share several nodes, swapping a and
    // b may change the result.
    for (int n : model.streets.at(ia).nodes)
        if (model.streets.at(ib).nodes.contains(n))
            return n;
    return 0;
}

QPointF SampleCityLayout::crossing(const CityModel &model, const QString &a, const QString &b)
{
    const int n = crossingNode(model, a, b);
    return n ? QPointF(model.node(n).pos) : QPointF();
}

// Walks the sides clockwise, each from its corner with the previous street to its corner with the
// next. The names must come in that order and belong to streets already in the model.
QPolygonF SampleCityLayout::block(const CityModel &model, const QString &top, const QString &right,
                                  const QString &bottom, const QString &left)
{
    const QStringList ring = {top, right, bottom, left};
    QPolygonF shape;
    for (int side = 0; side < 4; ++side) {
        const PlanStreet &s = model.streets.at(model.streetIndex(ring[side]));
        const QPointF from = SampleCityLayout::crossing(model, ring[side], ring[(side + 3) % 4]);
        const QPointF to = SampleCityLayout::crossing(model, ring[side], ring[(side + 1) % 4]);
        // Positions of the two corners along the street, -1 until found. The first match is kept,
        // which matters for a closed street that passes the same point twice.
        int a = -1, b = -1;
        for (int k = 0; k < s.nodes.size(); ++k) {
            const QPointF p = model.node(s.nodes[k]).pos;
            if (p == from && a < 0)
                a = k;
            if (p == to && b < 0)
                b = k;
        }
        if (a < 0 || b < 0)
            continue;
        // A street's nodes may run against the walk round the block: if top and bottom both run
        // west to east, the top is read with step 1 and the bottom with -1. Corner b is left out
        // because the next side begins with it.
        const int step = a <= b ? 1 : -1;
        for (int k = a; k != b; k += step)
            shape.append(model.node(s.nodes[k]).pos);
    }
    return shape;
}


QString SampleCityLayout::build(CityModel &model)
{
    model.width = Width;
    model.height = Height;
    model.riverName = QStringLiteral("Velna");

    // The south bank is prepended, so it runs backwards and joining the two gives one loop: 125
    // points eastward along the north bank, then 125 back along the south. Sampling 40 units past
    // both map edges keeps the closing ends out of the picture.
    QPolygonF north, south;
    for (double x = -40; x <= Width + 40; x += 20) {
        north.append(QPointF(x, riverY(x) - riverHalfWidth(x)));
        south.prepend(QPointF(x, riverY(x) + riverHalfWidth(x)));
        model.riverCentre.append(QPointF(x, riverY(x)));
    }
    model.river = north + south;
    for (double x = -20; x <= Width + 20; x += 40)
        model.railway.append(QPointF(x, railY(x)));
    model.station = QRectF(1150, railY(1210) + 9, 120, 34);
    model.ring = ellipse(kRingX, kRingY, kRingRx, kRingRy, 72, 0);

    const QStringList ring = {QStringLiteral("Koltsevaya")};
    const QStringList railStreet = {QStringLiteral("Jeleznodorojnaya")};
    const QStringList embankment = {QStringLiteral("Naberejnaya")};
    const QStringList southEnd = {QStringLiteral("Yujnaya")};
    const QStringList southBank = {QStringLiteral("Beregovaya")};
    const QStringList polevaya = {QStringLiteral("Polevaya")};
    const QStringList tsentralnaya = {QStringLiteral("Tsentralnaya")};
    const QStringList sadovaya = {QStringLiteral("Sadovaya")};
    const QStringList shkolnaya = {QStringLiteral("Shkolnaya")};
    const QStringList rechnaya = {QStringLiteral("Rechnaya")};
    // Height of the railway street at x = 1200, about 362.4. The street itself drifts with x, to
    // about 346 at x = 500, so the lines starting here also name railStreet.
    const double top = railY(1200) + 62;

    // Cutting streets come first.
    const QList<Line> lines = {
        street("Koltsevaya", u"Кольцевая"_qs, 5, ellipse(kRingX, kRingY, kRingRx, kRingRy, 36, 180)),
        street("Naberejnaya", u"Набережная"_qs, 3, alongRiver(-1, 30, Width - 30, 150)),
        street("Beregovaya", u"Береговая"_qs, 2, alongRiver(1, 40, Width - 40, 150)),
        street("Polevaya", u"Полевая"_qs, 1, across(70, -0.02, 400, 2000, 200)),
        street("Tsentralnaya", u"Центральная"_qs, 4, across(740, 0, 12, Width - 12)),
        street("Jeleznodorojnaya", u"Железнодорожная"_qs, 2,
               [] {
                   QPolygonF l;
                   for (double x = 380; x <= 2060; x += 120)
                       l.append(QPointF(x, railY(x) + 62));
                   return l;
               }(),
               ring, ring),
        street("Severnaya", u"Северная"_qs, 2, across(480, 0.012, 250, 2170), ring, ring),
        street("Lesnaya", u"Лесная"_qs, 2, across(610, 0.008, 200, 2220), ring, ring),
        street("Sadovaya", u"Садовая"_qs, 3, across(870, -0.006, 140, 2280), ring, ring),
        street("Shkolnaya", u"Школьная"_qs, 2, across(990, -0.01, 160, 2260), ring, ring),
        street("Rechnaya", u"Речная"_qs, 2, across(1385, 0.01, 40, Width - 40)),
        street("Solnechnaya", u"Солнечная"_qs, 2, across(1585, -0.008, 300, 2100)),
        street("Yujnaya", u"Южная"_qs, 2, across(1718, 0.004, 120, 2280)),

        street("Lipovaya", u"Липовая"_qs, 1, down(500, 0.02, top, 1150), railStreet, embankment),
        street("Zavodskaya", u"Заводская"_qs, 2, down(660, -0.01, 70, 1150), polevaya, embankment),
        street("Mostovaya", u"Мостовая"_qs, 3, down(820, 0.015, top, 1718), railStreet, southEnd),
        street("Pochtovaya", u"Почтовая"_qs, 1, down(980, -0.012, top, 1150), railStreet, embankment),
        street("Sobornaya", u"Соборная"_qs, 2, down(1140, 0, 740, 870), tsentralnaya, sadovaya),
        street("Vokzalnaya", u"Вокзальная"_qs, 3, down(1210, 0, top, 740), railStreet, tsentralnaya),
        street("Teatralnaya", u"Театральная"_qs, 2, down(1280, 0, 740, 870), tsentralnaya, sadovaya),
        street("Sovetskaya", u"Советская"_qs, 3, down(1420, -0.015, top, 1718), railStreet, southEnd),
        street("Torgovaya", u"Торговая"_qs, 1, down(1580, 0.01, top, 1150), railStreet, embankment),
        street("Parkovaya", u"Парковая"_qs, 2, down(1740, 0.012, 70, 1150), polevaya, embankment),
        street("Kuznechnaya", u"Кузнечная"_qs, 1, down(1900, -0.02, top, 1150), railStreet, embankment),

        street("Lugovaya", u"Луговая"_qs, 1, down(440, 0.01, 1260, 1718), southBank, southEnd),
        street("Melnichnaya", u"Мельничная"_qs, 1, down(1100, -0.01, 1260, 1718), southBank, southEnd),
        street("Beryozovaya", u"Берёзовая"_qs, 1, down(1700, 0.01, 1260, 1718), southBank, southEnd),
        street("Goncharnaya", u"Гончарная"_qs, 1, down(2000, -0.01, 1260, 1718), southBank, southEnd),
        street("Zapadnaya", u"Западная"_qs, 1, down(150, 0.02, 470, 1150), {}, embankment),
        street("Vostochnaya", u"Восточная"_qs, 1, down(2260, -0.02, 470, 1150), {}, embankment),

        // Paths through the City Garden and the Riverside Park.
        lane(down(1210, 0, 870, 990), sadovaya, shkolnaya),
        lane(QPolygonF{QPointF(1000, 875), QPointF(1400, 985)}, {QStringLiteral("Pochtovaya")},
             {QStringLiteral("Sovetskaya")}),
        lane(down(1260, 0, 1260, 1385), southBank, rechnaya),
    };

    NetworkBuilder builder;
    for (const Line &line : lines)
        if (!builder.add(line))
            return QStringLiteral("cannot lay out %1").arg(line.name);
    if (const QString problem = builder.build(model, kMaxGap); !problem.isEmpty())
        return problem;
    // addAreas() needs the street nodes just built, and addBuildings() needs the areas and labels
    // set by addAreas(); swapped, houses would stand in the parks.
    addAreas(model);
    addBuildings(model);
    return {};
}

// Areas between streets follow the network through block(), while woods and fields have fixed
// corners. Landmarks look up several areas by exact name, so a renamed area must be renamed there
// too.
void SampleCityLayout::addAreas(CityModel &model)
{
    auto area = [&](PlanArea::Kind kind, const QString &name, const QPolygonF &shape) {
        model.areas.append(PlanArea{kind, name, shape});
    };
    auto inset = [](const QPolygonF &shape, double by) { return Geometry::shrunk(shape, by); };

    area(PlanArea::Square, QStringLiteral("Central Square"),
         inset(SampleCityLayout::block(model, u"Tsentralnaya"_qs, u"Teatralnaya"_qs, u"Sadovaya"_qs, u"Sobornaya"_qs), 14));
    area(PlanArea::Park, QStringLiteral("City Garden"),
         inset(SampleCityLayout::block(model, u"Sadovaya"_qs, u"Sovetskaya"_qs, u"Shkolnaya"_qs, u"Pochtovaya"_qs), 14));
    area(PlanArea::Park, QStringLiteral("Victory Park"),
         inset(SampleCityLayout::block(model, u"Lesnaya"_qs, u"Parkovaya"_qs, u"Tsentralnaya"_qs, u"Torgovaya"_qs), 14));
    area(PlanArea::Park, QStringLiteral("Riverside Park"),
         inset(SampleCityLayout::block(model, u"Beregovaya"_qs, u"Sovetskaya"_qs, u"Rechnaya"_qs, u"Melnichnaya"_qs), 14));
    area(PlanArea::Industry, QStringLiteral("Works"),
         inset(SampleCityLayout::block(model, u"Jeleznodorojnaya"_qs, u"Kuznechnaya"_qs, u"Severnaya"_qs, u"Parkovaya"_qs), 13));
    area(PlanArea::Forest, QStringLiteral("West Wood"),
         QPolygonF{QPointF(0, 0), QPointF(330, 0), QPointF(280, 120), QPointF(160, 250), QPointF(60, 380),
                   QPointF(0, 420)});
    area(PlanArea::Forest, QStringLiteral("North Woods"),
         QPolygonF{QPointF(2060, 0), QPointF(Width, 0), QPointF(Width, 420), QPointF(2310, 390),
                   QPointF(2190, 230), QPointF(2120, 100)});
    area(PlanArea::Field, QString(),
         QPolygonF{QPointF(0, 1425), QPointF(250, 1425), QPointF(250, 1700), QPointF(0, 1700)});
    area(PlanArea::Field, QString(),
         QPolygonF{QPointF(0, 1748), QPointF(Width, 1748), QPointF(Width, Height), QPointF(0, Height)});

    model.labels = {
        {QPointF(1110, 560), QStringLiteral("OLD TOWN")},
        {QPointF(700, 1520), QStringLiteral("ZARECHYE")},
        {QPointF(1900, 1500), QStringLiteral("SOUTH BANK")},
        {QPointF(300, 930), QStringLiteral("WEST END")},
    };
}

// Tries one building in each cell of a 100 by 75 grid and keeps those that clear everything
// already in the model.
void SampleCityLayout::addBuildings(CityModel &model)
{
    struct Segment
    {
        QLineF line;
        double half;
    };
    QList<Segment> segments;
    for (const PlanStreet &s : std::as_const(model.streets))
        for (int k = 1; k < s.nodes.size(); ++k)
            segments.append({QLineF(model.node(s.nodes[k - 1]).pos, model.node(s.nodes[k]).pos),
                             s.drawnWidth() / 2});
    // Treats the building as a circle of radius r round c and asks for spare room beyond it: 3
    // units to a street's edge, 5 to the water, 10 to the track, 4 to the station.
    auto clear = [&](const QPointF &c, double r) {
        for (const Segment &s : std::as_const(segments))
            if (Geometry::distanceToSegment(c, s.line) < s.half + r + 3)
                return false;
        // Both tests are needed: the distance is to the outline only, so a point in midstream
        // could be far enough from either bank to pass.
        if (model.river.containsPoint(c, Qt::OddEvenFill)
            || Geometry::distanceToLine(c, model.river) < r + 5)
            return false;
        if (Geometry::distanceToLine(c, model.railway) < r + 10)
            return false;
        if (model.station.adjusted(-r - 4, -r - 4, r + 4, r + 4).contains(c))
            return false;
        return true;
    };
    auto areaAt = [&](const QPointF &c) -> const PlanArea * {
        for (const PlanArea &a : std::as_const(model.areas))
            if (a.shape.containsPoint(c, Qt::OddEvenFill))
                return &a;
        return nullptr;
    };

    // District names are printed on the blocks; keep them readable.
    QList<QRectF> labelBoxes;
    // Allows 18 units a letter plus 20 at each side, centred on the label's point. OLD TOWN, with
    // 8 characters, gets a box 184 units wide.
    for (const auto &label : std::as_const(model.labels))
        labelBoxes.append(QRectF(label.first - QPointF(20 + 9.0 * label.second.size(), 16),
                                 QSizeF(40 + 18.0 * label.second.size(), 32)));
    auto underLabel = [&](const QPointF &c) {
        return std::any_of(labelBoxes.cbegin(), labelBoxes.cend(), [&](const QRectF &r) { return r.contains(c); });
    };

    Rng rng(20240611);
    constexpr double cell = 24;
    for (double gy = cell / 2; gy < Height; gy += cell)
        for (double gx = cell / 2; gx < Width; gx += cell) {
            // All random values of a cell are drawn before anything can reject it, so a new park
            // empties its own cells but leaves houses elsewhere as they were. Keep new draws above
            // the first continue. With sides up to 19 and shifts up to 2, houses in neighbouring
            // cells have centres at least 20 apart along one axis and cannot overlap.
            const double w = rng.uniform(9, 19);
            const double h = rng.uniform(9, 19);
            const QPointF c(gx + rng.uniform(-2, 2), gy + rng.uniform(-2, 2));
            const double fill = rng.uniform();
            const int shade = rng.range(0, 3);
            const PlanArea *a = areaAt(c);
            if (a && a->kind != PlanArea::Industry)
                continue;
            const bool inTown = model.ring.containsPoint(c, Qt::OddEvenFill);
            if (a && a->kind == PlanArea::Industry) {
                // Sheds: every other cell, larger.
                if ((int(gx / cell) + int(gy / cell)) % 2 || fill > 0.8)
                    continue;
                const QRectF r(c.x() - 19, c.y() - 13, 38, 26);
                // The shed's half diagonal is about 23, so radius 24 covers it. clear() ignores
                // area borders, hence the extra test of two opposite corners.
                if (clear(c, 24) && a->shape.containsPoint(r.topLeft(), Qt::OddEvenFill)
                    && a->shape.containsPoint(r.bottomRight(), Qt::OddEvenFill))
                    model.buildings.append({r, shade});
                continue;
            }
            // Makes the town inside the ring denser than the outskirts: a draw of 0.6 can leave a
            // house inside but an empty plot outside.
            if (fill > (inTown ? 0.86 : 0.42) || underLabel(c))
                continue;
            // Half the diagonal, so the circle covers the whole rectangle; 19 by 9 gives about
            // 10.5.
            const double r = std::hypot(w, h) / 2;
            if (c.x() - w / 2 < 2 || c.y() - h / 2 < 2 || c.x() + w / 2 > Width - 2 || c.y() + h / 2 > Height - 2)
                continue;
            if (clear(c, r))
                model.buildings.append({QRectF(c.x() - w / 2, c.y() - h / 2, w, h), shade});
        }
}

} // namespace moravel
