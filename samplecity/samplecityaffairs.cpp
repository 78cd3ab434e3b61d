// SPDX-License-Identifier: GPL-3.0-or-later
#include "samplecityaffairs.h"

#include "networkpaths.h"
#include "samplecitylayout.h"

#include <cmath>

namespace moravel {

namespace {

// Adds regions, routes, events and street photographs to a model that already has its streets,
// nodes, areas and places. add() runs the four steps, which look up parts of the city by name,
// mostly through the small helpers here, and write their results into the model. An entry is left
// out without a message when its outline is empty, its way cannot be found, or its place or
// crossing is missing. A renamed street or place can therefore make entries vanish, so the names
// here must be changed along with it.
QList<QPoint> corners(const QPolygonF &shape)
{
    QList<QPoint> out;
    for (const QPointF &p : shape)
        out.append(QPoint(int(std::lround(p.x())), int(std::lround(p.y()))));
    return out;
}

// Gives the first area of that name, or null. The pointer leads into the model's own list and
// holds only until that list changes.
const PlanArea *area(const CityModel &m, const char *name)
{
    for (const PlanArea &a : m.areas)
        if (a.name == QLatin1String(name))
            return &a;
    return nullptr;
}

// Callers rely on 0 for "no such crossing": addStreetPhotos() tests for it, and as a route's stop
// it makes NetworkPaths return an empty way.
int node(const CityModel &m, const char *a, const char *b)
{
    return SampleCityLayout::crossingNode(m, QString::fromLatin1(a), QString::fromLatin1(b));
}

// The number of the street's first or last node, or 0 for an unknown street, which drops a route
// just as a missing crossing does. A street that is found must have at least one node, as first()
// and last() need one.
int end(const CityModel &m, const char *street, bool last)
{
    const int i = m.streetIndex(QString::fromLatin1(street));
    if (i < 0)
        return 0;
    return last ? m.streets.at(i).nodes.last() : m.streets.at(i).nodes.first();
}

// The title must match exactly, capitals and full stops included. Of two places with the same
// title the first is taken.
int placeIndex(const CityModel &m, const char *title)
{
    for (int i = 0; i < m.places.size(); ++i)
        if (m.places.at(i).title == QLatin1String(title))
            return i;
    return -1;
}

} // namespace

// Numbers are padded to three digits: 7 and 12 give "n007-n012.jpg". The order counts, as the view
// back from 12 to 7 is "n012-n007.jpg".
QString SampleCityAffairs::photoName(int from, int to)
{
    return QStringLiteral("n%1-n%2.jpg").arg(from, 3, 10, QLatin1Char('0')).arg(to, 3, 10, QLatin1Char('0'));
}

void SampleCityAffairs::add(CityModel &model)
{
    addRegions(model);
    addRoutes(model);
    addEvents(model);
    addStreetPhotos(model);
}

void SampleCityAffairs::addRegions(CityModel &model)
{
    auto block = [&](const char *top, const char *right, const char *bottom, const char *left) {
        return SampleCityLayout::block(model, QString::fromLatin1(top), QString::fromLatin1(right),
                                       QString::fromLatin1(bottom), QString::fromLatin1(left));
    };
    // A missing area gives an empty shape, so that its region is dropped at the end instead of a
    // null pointer being followed.
    auto shapeOf = [&](const char *name) { return area(model, name) ? area(model, name)->shape : QPolygonF(); };
    // One of each fill style, 0 to 7; the solid one (0) goes to the hidden
    // region, as it would hide a shown region's title, written in the same
    // colour. Titles are written in their region's
    // colour on the paper maps and on the night map alike: each colour's
    // luminance is the geometric middle of the lightest and the darkest
    // ground under its title, so that it stands out by 3:1 on both. Old Town is the quarter north of Central Square and
    // South Bank lies east of Riverside Park, so that the titles stand apart.
    const QList<PlanRegion> regions = {
        {QStringLiteral("Central Square"), 0xE30000, 5, true, corners(shapeOf("Central Square"))},
        {QStringLiteral("Old Town"), 0xBE5300, 1, true,
         corners(block("Lesnaya", "Sovetskaya", "Tsentralnaya", "Pochtovaya"))},
        {QStringLiteral("Station District"), 0x2F5FE4, 2, true,
         corners(block("Jeleznodorojnaya", "Sovetskaya", "Severnaya", "Mostovaya"))},
        {QStringLiteral("Industrial Zone"), 0x69697B, 3, true,
         corners(block("Jeleznodorojnaya", "Kuznechnaya", "Severnaya", "Parkovaya"))},
        {QStringLiteral("University Campus"), 0x8D34E3, 4, true,
         corners(block("Sadovaya", "Parkovaya", "Shkolnaya", "Torgovaya"))},
        {QStringLiteral("South Bank"), 0x7A6000, 0, false,
         corners(block("Beregovaya", "Goncharnaya", "Rechnaya", "Sovetskaya"))},
        {QStringLiteral("Riverside Park"), 0x007E00, 6, true, corners(shapeOf("Riverside Park"))},
        {QStringLiteral("North Woods"), 0x007676, 7, true, corners(shapeOf("North Woods"))},
    };
    // Works on a copy of each region, since the list is const and the corners are moved before
    // they are stored.
    for (PlanRegion r : regions) {
        // Corners on the map's edge would read as "no corner" elsewhere.
        for (QPoint &p : r.corners)
            p = QPoint(std::clamp(p.x(), 1, model.width - 1), std::clamp(p.y(), 1, model.height - 1));
        // Without corners there is nothing to outline, so the region is left out.
        if (!r.corners.isEmpty())
            model.regions.append(r);
    }
}

void SampleCityAffairs::addRoutes(CityModel &model)
{
    struct Plan
    {
        const char *title;
        int number;
        int type;
        unsigned colour;
        int width;
        double speed;
        const char *description;
        // Node numbers to pass in turn. Only the ends and the turning points are needed, as
        // NetworkPaths::through() fills in the nodes between them.
        QList<int> stops;
    };
    // All nodes of the ring road serve as stops, which holds the route to the ring. With only a
    // few of them, the shortest way could cut through the city. An unknown street gives an empty
    // list, and the route is dropped.
    const QList<int> ring = [&] {
        const int i = model.streetIndex(QStringLiteral("Koltsevaya"));
        return i < 0 ? QList<int>() : model.streets.at(i).nodes;
    }();
    // A round trip names its first crossing again as its last stop, as the Old Town Walk does. The
    // stops between are what make it a loop: a way from a node to itself is just that one node.
    const QList<Plan> plans = {
        {"Bus 3", 3, 0, 0xE60A3C, 3, 18.5, "Station - Centre - Yujnaya",
         {node(model, "Jeleznodorojnaya", "Vokzalnaya"), node(model, "Tsentralnaya", "Vokzalnaya"),
          node(model, "Tsentralnaya", "Mostovaya"), node(model, "Yujnaya", "Mostovaya")}},
        {"Routing Taxi 12", 12, 1, 0xF08C00, 2, 30, "Lipovaya - Kuznechnaya",
         {node(model, "Severnaya", "Lipovaya"), node(model, "Severnaya", "Kuznechnaya"),
          node(model, "Shkolnaya", "Kuznechnaya")}},
        {"Trolleybus 1", 1, 2, 0x1E64DC, 3, 16, "Along Tsentralnaya from end to end",
         {end(model, "Tsentralnaya", false), end(model, "Tsentralnaya", true)}},
        {"Tram 5", 5, 5, 0xA0321E, 4, 15, "Sadovaya - Sovetskaya bridge - Rechnaya",
         {end(model, "Sadovaya", false), node(model, "Sadovaya", "Sovetskaya"), node(model, "Rechnaya", "Sovetskaya"),
          end(model, "Rechnaya", true)}},
        {"Ring Line", 7, 6, 0x8C3CB4, 3, 25, "Round the ring road", ring},
        {"Old Town Walk", 0, 7, 0x009688, 2, 4.5, "A walk round the old town",
         {node(model, "Lesnaya", "Pochtovaya"), node(model, "Lesnaya", "Sovetskaya"),
          node(model, "Shkolnaya", "Sovetskaya"), node(model, "Shkolnaya", "Pochtovaya"),
          node(model, "Lesnaya", "Pochtovaya")}},
    };
    for (const Plan &p : plans) {
        const QList<int> way = NetworkPaths::through(model, p.stops);
        // Covers a leg that cannot be reached, a stop that was not found and a list of fewer than
        // two stops. A single node would not make a line either.
        if (way.size() < 2)
            continue;
        PlanRoute route{QString::fromLatin1(p.title), p.number, QString::fromLatin1(p.description), p.type,
                        p.width, p.colour, p.speed, {}};
        // The route keeps positions, not node numbers, and has a corner at every node it passes,
        // even where the way runs straight on.
        for (int n : way)
            route.corners.append(model.node(n).pos);
        model.routes.append(route);
    }
}

void SampleCityAffairs::addEvents(CityModel &model)
{
    struct Plan
    {
        const char *title;
        // The title of a place in the model, turned into its index below.
        const char *place;
        // Negative for days already past: -7 is a week before.
        int day;
        int hour, minute;
        bool urgent;
        int size, category, mood;
        const char *description;
        const char *focalPoint;
    };
    // Days are counted from the day the folder is assembled.
    const Plan plans[] = {
        {"Farmers' Market", "Market Hall", 0, 8, 0, false, 3, 2, 1, "Honey, cheese and vegetables from the villages",
         "Local produce"},
        {"Morning Concert", "Philharmonic Hall", 0, 11, 0, false, 2, 3, 0, "Chamber orchestra, free entry", "Music"},
        {"City Council Session", "City Hall", 0, 13, 30, true, 2, 3, 2, "Budget for the new school year",
         "City budget"},
        {"Children's Matinee", "Puppet Theatre", 0, 15, 0, false, 1, 1, 0, "The Brave Little Tailor", "Children"},
        {"Old Town Evening Tour", "City History Museum", 0, 18, 0, false, 1, 2, 1, "Meet at the museum entrance",
         "History"},
        {"Premiere Night", "Drama Theatre", 0, 19, 30, false, 3, 5, 0, "A new comedy in three acts", "Theatre"},
        {"Blood Donor Day", "City Hospital No. 1", 1, 9, 0, true, 2, 5, 1, "Donors are welcome from 9 to 14", "Health"},
        {"Rowing Regatta", "Rowing Club", 1, 10, 0, false, 3, 2, 1, "Eights race from the port to the bridge", "Sport"},
        {"Book Fair", "Bookshop Bukvitsa", 1, 12, 0, false, 2, 4, 1, "Local writers sign their books", "Books"},
        {"Chess Tournament", "Chess Club", -1, 17, 0, false, 1, 2, 2, "Open rapid tournament", "Chess"},
        {"Railway Day", "Railway Museum", -3, 11, 0, false, 3, 5, 0, "Steam engine rides for the whole family",
         "Railway"},
        {"Water Shut-off", "Water Board", -7, 9, 0, true, 2, 3, 3, "Mains repair in the old town", "Repairs"},
        {"Jazz Evening", "Cafe Samovar", 3, 20, 0, false, 1, 0, 1, "Trio from the music school", "Music"},
        {"Football Match", "Central Stadium", 5, 18, 0, false, 4, 2, 2, "Velnograd against the river towns", "Sport"},
        {"Exhibition Opening", "Art Gallery", 9, 16, 0, false, 2, 4, 0, "Paintings of the Velna valley", "Art"},
    };
    for (const Plan &p : plans) {
        // The event stores this index, not the title, so places must not be reordered or removed
        // afterwards, or it would point to another one.
        const int place = placeIndex(model, p.place);
        if (place < 0)
            continue;
        // Hour and minute become minutes since midnight: 13:30 is 13 * 60 + 30 = 810.
        model.events.append({QString::fromLatin1(p.title), p.day, p.hour * 60 + p.minute, p.urgent, p.size,
                             p.category, p.mood, QString::fromLatin1(p.description), QString::fromLatin1(p.focalPoint),
                             place});
    }
}

// Writes only the names of the pictures into the nodes; the pictures themselves are not drawn
// here.
void SampleCityAffairs::addStreetPhotos(CityModel &model)
{
    const char *const crossings[][2] = {
        {"Tsentralnaya", "Vokzalnaya"}, {"Tsentralnaya", "Sovetskaya"}, {"Sadovaya", "Mostovaya"},
        {"Lesnaya", "Pochtovaya"},      {"Severnaya", "Torgovaya"},     {"Naberejnaya", "Mostovaya"},
        {"Naberejnaya", "Sovetskaya"},  {"Shkolnaya", "Kuznechnaya"},   {"Rechnaya", "Melnichnaya"},
        {"Jeleznodorojnaya", "Vokzalnaya"}, {"Sadovaya", "Parkovaya"},  {"Tsentralnaya", "Lipovaya"},
    };
    for (const auto &c : crossings) {
        const int n = node(model, c[0], c[1]);
        // Node numbers start at 1, so 0 means that the two streets do not cross, and there is no
        // node to write to.
        if (!n)
            continue;
        // A reference, so that the names land in the model and not in a copy.
        PlanNode &dot = model.node(n);
        // One view for each link that leaves the crossing: node 5 with links to 4 and 9 gets
        // "n005-n004.jpg" and "n005-n009.jpg". A photo belongs to the link with the same index, so
        // the links must keep their order from here on.
        for (int i = 0; i < dot.links.size(); ++i)
            dot.photos[i] = photoName(n, dot.links[i]);
    }
}

} // namespace moravel
