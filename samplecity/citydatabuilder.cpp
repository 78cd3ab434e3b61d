// SPDX-License-Identifier: GPL-3.0-or-later
#include "citydatabuilder.h"

#include "placefinder.h"

#include "document/citydata.h"

namespace moravel {

namespace {

// The main window the sample city opens in, in pixels; the options store
// twips, 15 to a pixel.
constexpr int kTwips = 15;
constexpr int kWindowWidth = 1024, kWindowHeight = 720, kWindowLeft = 40, kWindowTop = 40;
// Stored as the document's MapType, so the city opens with this map selected.
constexpr int kDefaultMap = 1;

} // namespace

// The whole part counts days and the fraction is the time of day: 1 January 1900 at 18:00 is 2 +
// 1080 / 1440 = 2.75. For an invalid date daysTo() gives 0, which leaves just the fraction.
double CityDataBuilder::dayCount(const QDate &day, int minuteOfDay)
{
    return double(QDate(1899, 12, 30).daysTo(day)) + minuteOfDay / 1440.0;
}

// Swaps the outer two bytes: 0xFAF6EC becomes 0xECF6FA. Bits above the lower 24 are dropped, so
// the result is not negative.
qint32 CityDataBuilder::packed(unsigned rgb)
{
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return qint32(r | (g << 8) | (b << 16));
}

// Copies the plan into the document section by section. Plan lists count from 0 and the document's
// records from 1, hence the `i + 1` throughout. Objects must be filled before events, which copy
// their place from them. AppFolder is not set here; the caller does that.
void CityDataBuilder::fill(const CityModel &model, const QDate &day, CityData &doc)
{
    doc.clearRecords();
    doc.CityTitle = model.title;
    doc.ObjectTypes.reset(0);
    for (const PlanType &t : model.types)
        doc.ObjectTypes.append(ObjectType{t.name, t.icon, true});

    // The plan stores the icon's centre, the document its top left corner, so half the icon size
    // is taken off both coordinates.
    constexpr int half = PlaceFinder::IconSize / 2;
    doc.Objects.reset(int(model.places.size()));
    doc.ObjectCount = int(model.places.size());
    for (int i = 0; i < model.places.size(); ++i) {
        const PlanPlace &p = model.places.at(i);
        CityObject &o = doc.Objects[i + 1];
        o.tag = p.type;
        o.text = p.title;
        o.desc = p.desc;
        o.thum = p.thumb;
        o.tel = p.tel;
        o.html = p.html;
        o.objx = float(p.centre.x() - half);
        o.objy = float(p.centre.y() - half);
        o.special = p.special;
        o.images = p.images;
        o.hasIcon = true;
        o.units.reset(int(p.units.size()));
        for (int u = 0; u < p.units.size(); ++u) {
            const PlanUnit &pu = p.units.at(u);
            o.units[u + 1] = Unit{pu.title, pu.appt, pu.tel, pu.email, pu.fax};
        }
    }

    // At least one record is made even for a city without nodes; it then keeps its default values.
    // Streets, regions and routes below do the same.
    doc.Matrix.reset(std::max(1, int(model.nodes.size())));
    for (int n = 1; n <= model.nodes.size(); ++n) {
        const PlanNode &node = model.node(n);
        MatrixDot &dot = doc.Matrix[n];
        dot.dx = float(node.pos.x());
        dot.dy = float(node.pos.y());
        // A dot has six link slots; links beyond the sixth are left out. Photo k belongs to link
        // k, and value() gives an empty name where the plan has none.
        for (int k = 0; k < node.links.size() && k < 6; ++k) {
            dot.r[k] = qint16(node.links[k]);
            dot.s[k] = node.photos.value(k);
        }
    }

    // Collected first so that the street records are numbered without gaps. Lanes get no record
    // but remain as links in the matrix. The pointers refer into the model, which does not change
    // here.
    QList<const PlanStreet *> named;
    for (const PlanStreet &s : model.streets)
        if (s.named)
            named.append(&s);
    doc.Streets.reset(std::max(1, int(named.size())));
    for (int i = 0; i < named.size(); ++i) {
        Street &s = doc.Streets[i + 1];
        s.name = named[i]->name;
        s.thickness = qint16(named[i]->thickness);
        s.dots.reset(int(named[i]->nodes.size()));
        // Node numbers count from 1 in both the plan and the document, so the values are copied as
        // they are; just the index shifts.
        for (int k = 0; k < named[i]->nodes.size(); ++k)
            s.dots[k + 1] = qint16(named[i]->nodes[k]);
    }

    doc.Regions.reset(std::max(1, int(model.regions.size())));
    // The true number, which can be 0 while the array still holds one blank record. RouteCount
    // below works the same way.
    doc.RegionCount = int(model.regions.size());
    for (int i = 0; i < model.regions.size(); ++i) {
        const PlanRegion &pr = model.regions.at(i);
        Region &r = doc.Regions[i + 1];
        r.rTitle = pr.title;
        r.rColor = packed(pr.colour);
        r.rFillStyle = qint16(pr.fillStyle);
        r.rVisible = pr.visible;
        r.rPoints.reset(int(pr.corners.size()));
        for (int k = 0; k < pr.corners.size(); ++k)
            r.rPoints[k + 1] = MapPoint{pr.corners[k].x(), pr.corners[k].y()};
    }

    doc.Routes.reset(std::max(1, int(model.routes.size())));
    doc.RouteCount = int(model.routes.size());
    for (int i = 0; i < model.routes.size(); ++i) {
        const PlanRoute &pr = model.routes.at(i);
        Route &r = doc.Routes[i + 1];
        r.RouteTitle = pr.title;
        r.RouteNumber = qint16(pr.number);
        r.RouteDescription = pr.description;
        r.RouteType = pr.type;
        r.RouteWidth = qint16(pr.width);
        r.RouteColor = packed(pr.colour);
        r.RouteSpeed = float(pr.speed);
        r.Coordinates.reset(int(pr.corners.size()));
        for (int k = 0; k < pr.corners.size(); ++k)
            r.Coordinates[k + 1] = MapPoint{pr.corners[k].x(), pr.corners[k].y()};
    }

    doc.Events.reset(int(model.events.size()));
    doc.EventCount = int(model.events.size());
    for (int i = 0; i < model.events.size(); ++i) {
        const PlanEvent &pe = model.events.at(i);
        CityEvent &e = doc.Events[i + 1];
        e.e_title = pe.title;
        // The offset is added to the date before the conversion. An offset of 3 and minute 1110
        // give the third day after `day` at 18:30.
        e.e_date = dayCount(day.addDays(pe.dayOffset), pe.minuteOfDay);
        e.e_urgent = pe.urgent;
        e.e_size = pe.size;
        e.e_category = pe.category;
        e.e_mood = pe.mood;
        e.e_description = pe.description;
        e.e_focalpoint = pe.focalPoint;
        // The default of -1 means no place; that or an index past the end leaves the place fields
        // at their defaults.
        if (pe.place >= 0 && pe.place < model.places.size()) {
            // Read from the finished object, so the event gets the icon's corner and not its
            // centre. Place 0 is object 1.
            const CityObject &o = doc.Objects[pe.place + 1];
            e.e_place = o.text;
            e.e_x = o.objx;
            e.e_y = o.objy;
        }
    }

    doc.IconStretch = 1.0;
    doc.AutoSave = false;
    doc.MapType = kDefaultMap;
    doc.TitlesDirection = 0;
    doc.BackColor = packed(0xFAF6EC);
    doc.BackPicture.clear();

    ViewOptions &v = doc.Options;
    // Clears whatever options the document held, so it must come before the assignments below.
    v = ViewOptions();
    v.mainWindowState = 0;
    v.mainWindowWidth = kWindowWidth * kTwips;
    v.mainWindowHeight = kWindowHeight * kTwips;
    v.mainWindowLeft = kWindowLeft * kTwips;
    v.mainWindowTop = kWindowTop * kTwips;
    // Starts 230 pixels left of the window's right edge: 40 + 1024 - 230 = 834 pixels, or 12510
    // twips.
    v.toolX[ViewOptions::Navigator] = (kWindowLeft + kWindowWidth - 230) * kTwips;
    v.toolY[ViewOptions::Navigator] = (kWindowTop + 70) * kTwips;
    v.toolX[ViewOptions::ObjectList] = (kWindowLeft + 20) * kTwips;
    v.toolY[ViewOptions::ObjectList] = (kWindowTop + 90) * kTwips;
    // The lists open beside the map in two columns, none covering another
    // on a 1600 x 1000 screen at the usual font; on a smaller screen the
    // program pulls them back onto it. The steps are the lists' outer
    // heights there, with a small gap.
    struct ListPlace
    {
        ViewOptions::Tool tool;
        int column, top;
    };
    // The columns start at 1072 and 1362 pixels. ListPlace holds pixels; the loop below turns them
    // into twips.
    const int firstColumn = kWindowLeft + kWindowWidth + 8, secondColumn = firstColumn + 290;
    const ListPlace lists[] = {
        {ViewOptions::StreetList, firstColumn, kWindowTop},
        {ViewOptions::EventList, firstColumn, kWindowTop + 352},
        {ViewOptions::RegionList, secondColumn, kWindowTop},
        {ViewOptions::RouteList, secondColumn, kWindowTop + 296},
        {ViewOptions::TypeList, secondColumn, kWindowTop + 606},
    };
    for (const ListPlace &place : lists) {
        v.toolX[place.tool] = place.column * kTwips;
        v.toolY[place.tool] = place.top * kTwips;
    }
    // The five lists above get a position but are not switched on here.
    v.toolShown[ViewOptions::Navigator] = true;
    v.toolShown[ViewOptions::ObjectList] = true;
    // Map size and offset are in pixels, unlike the window and tool positions.
    v.mapWidth = model.width;
    v.mapHeight = model.height;
    // Open on the centre of the map (the canvas's left and top are the
    // negative scroll offsets), kept inside the map.
    v.mapX = std::min(0, std::max(kWindowWidth - model.width, kWindowWidth / 2 - model.width / 2));
    // Puts the point at 45 per cent of the height in the middle of the window. A height of 2000
    // gives 360 - 900 = -540, within the limit of -1280. A map lower than the window, say 600,
    // gives 120 from max() and is held at 0.
    v.mapY = std::min(0, std::max(kWindowHeight - model.height, kWindowHeight / 2 - model.height * 45 / 100));
}

} // namespace moravel
