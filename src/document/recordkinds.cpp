// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of record the reader fills: its element names (its key rows)
// and the function that applies one line of it to the document. A row
// marked as text has its value decoded ahead, on the parsing thread; the
// rows without a field are the section and container lines, which fill
// nothing.
#include "recordreader.h"

#include "viewoptions.h"

#include <algorithm>

namespace moravel {

using namespace fileformat;

namespace {

// The title, and the lines that frame the file.
enum CityField : quint8 { CityTitle };
constexpr KeyRow kCityKeys[] = {
        {"citytitle", CityTitle, true},
        {"urbexa"}, {"/urbexa"}, {"version"},
};

// Field numbers start at 0 again in each kind, so a field has a meaning only together with its
// kind: 1 is TypeVisible here but ObjectText among the object fields.
enum TypeField : quint8 { TypeName, TypeVisible };
constexpr KeyRow kTypeKeys[] = {
        {"objecttype", TypeName, true}, {"objvisible", TypeVisible},
        {"objecttypes"}, {"/objecttypes"},
};

enum OptionField : quint8 { OptionLine };
constexpr KeyRow kOptionKeys[] = {
        {"option", OptionLine, true},
        {"options"}, {"/options"},
};

enum ObjectField : quint8 {
    ObjectOpen, ObjectText, ObjectTag, ObjectDesc, ObjectHtml, ObjectTel, ObjectThum, ObjectImages,
    ObjectX, ObjectY, ObjectSpecial, ObjectClose,
};
// The second true on "text" makes it a keyed row: the pipeline then delivers the name key of the
// title right behind the decoded title, and applyObjectTitle need not work it out on the reader's
// thread.
constexpr KeyRow kObjectKeys[] = {
        {"object", ObjectOpen}, {"text", ObjectText, true, true}, {"tag", ObjectTag, true},
        {"desc", ObjectDesc, true}, {"html", ObjectHtml, true}, {"tel", ObjectTel, true},
        {"thum", ObjectThum, true}, {"images", ObjectImages, true}, {"objx", ObjectX}, {"objy", ObjectY},
        {"special", ObjectSpecial}, {"/object", ObjectClose},
        {"objects"}, {"/objects"},
};

enum UnitField : quint8 { UnitTitle, UnitAppt, UnitTel, UnitEmail, UnitFax };
constexpr KeyRow kUnitKeys[] = {
        {"u_title", UnitTitle, true}, {"u_appt", UnitAppt, true}, {"u_tel", UnitTel, true},
        {"u_email", UnitEmail, true}, {"u_fax", UnitFax, true},
        {"units"}, {"/units"}, {"unit"}, {"/unit"},
};

// A dot's six neighbours and six photographs are numbered in a row.
enum DotField : quint8 { DotNumber, DotX, DotY, DotR1, DotR6 = DotR1 + 5, DotS1, DotS6 = DotS1 + 5 };
constexpr KeyRow kDotKeys[] = {
        {"dn", DotNumber}, {"dx", DotX}, {"dy", DotY},
        {"r1", DotR1}, {"r2", DotR1 + 1}, {"r3", DotR1 + 2}, {"r4", DotR1 + 3}, {"r5", DotR1 + 4}, {"r6", DotR6},
        {"s1", DotS1, true}, {"s2", DotS1 + 1, true}, {"s3", DotS1 + 2, true}, {"s4", DotS1 + 3, true},
        {"s5", DotS1 + 4, true}, {"s6", DotS6, true},
        {"matrix"}, {"/matrix"}, {"dot"}, {"/dot"},
};

enum StreetField : quint8 { StreetLine };
constexpr KeyRow kStreetKeys[] = {
        {"street", StreetLine, true},
        {"streets"}, {"/streets"},
};

enum EventField : quint8 {
    EventOpen, EventDate, EventTitle, EventDescription, EventFocalPoint, EventPlace, EventUrgent, EventSize,
    EventCategory, EventMood, EventX, EventY,
};
constexpr KeyRow kEventKeys[] = {
        {"event", EventOpen}, {"e_date", EventDate}, {"e_title", EventTitle, true},
        {"e_description", EventDescription, true}, {"e_focalpoint", EventFocalPoint, true},
        {"e_place", EventPlace, true}, {"e_urgent", EventUrgent}, {"e_size", EventSize},
        {"e_category", EventCategory}, {"e_mood", EventMood}, {"e_x", EventX}, {"e_y", EventY},
        {"events"}, {"/events"}, {"/event"},
};

enum RegionField : quint8 {
    RegionOpen, RegionTitle, RegionColor, RegionFillStyle, RegionVisible, RegionCorner, RegionCornerX,
    RegionCornerY, RegionClose,
};
// "/rpoint" fills nothing, yet it needs its row here: pointGroups looks it up by name as the last
// line of a corner's group.
constexpr KeyRow kRegionKeys[] = {
        {"region", RegionOpen}, {"rtitle", RegionTitle, true}, {"rcolor", RegionColor},
        {"rfillstyle", RegionFillStyle}, {"rvisible", RegionVisible}, {"rpoint", RegionCorner},
        {"rpointx", RegionCornerX}, {"rpointy", RegionCornerY}, {"/region", RegionClose},
        {"regions"}, {"/regions"}, {"rpoints"}, {"/rpoints"}, {"/rpoint"},
};

enum RouteField : quint8 {
    RouteOpen, RouteTitle, RouteDescription, RouteNumber, RouteWidth, RouteType, RouteColor, RouteSpeed,
    RouteX, RouteY,
};
// No element frames a single corner of a route: "rx" opens one and "ry" completes it, so the order
// of the two lines matters.
constexpr KeyRow kRouteKeys[] = {
        {"route", RouteOpen}, {"routetitle", RouteTitle, true}, {"routedescription", RouteDescription, true},
        {"routenumber", RouteNumber}, {"routewidth", RouteWidth}, {"routetype", RouteType},
        {"routecolor", RouteColor}, {"routespeed", RouteSpeed}, {"rx", RouteX}, {"ry", RouteY},
        {"routes"}, {"/routes"}, {"/route"}, {"coordinates"}, {"/coordinates"},
};

} // namespace

// A kind's position here is its record number, which keys() hands out by counting: the city's is 0
// and the routes' is 9. Rows and function stand in one entry so that the field numbers of the rows
// reach the function whose enum they come from.
const RecordReader::RecordKind RecordReader::kRecordKinds[] = {
        {kCityKeys, &RecordReader::applyCity},       {kTypeKeys, &RecordReader::applyTypes},
        {kOptionKeys, &RecordReader::applyOptions},  {kObjectKeys, &RecordReader::applyObjects},
        {kUnitKeys, &RecordReader::applyUnits},      {kDotKeys, &RecordReader::applyDots},
        {kStreetKeys, &RecordReader::applyStreets},  {kEventKeys, &RecordReader::applyEvents},
        {kRegionKeys, &RecordReader::applyRegions},  {kRouteKeys, &RecordReader::applyRoutes},
};

// The table is built once, on the first call, and lives until the program ends, so the references
// to it that the parsing threads hold stay valid for a whole read.
const KeyTable &RecordReader::keys()
{
    static const KeyTable table = [] {
        KeyTable t;
        quint8 record = 0;
        // The numbers follow the order of kRecordKinds, so a kind put in the middle renumbers
        // those after it without any other change.
        for (const RecordKind &kind : kRecordKinds)
            t.add(record++, kind.rows);
        return t;
    }();
    return table;
}

namespace {

// These are the indexes into the list pointGroups returns, and come back as PointRun::group. The
// list and the test in applyPoints must agree with them.
enum PointGroupKind { RouteCorners, RegionCorners };

} // namespace

// Tells the pipeline which lines make up one corner. The vector is static because the result is
// only a view of it, which the pipeline keeps while its threads run.
std::span<const ParsePipeline::PointGroup> RecordReader::pointGroups()
{
    static const std::vector<ParsePipeline::PointGroup> groups = [] {
        const KeyTable &k = keys();
        const auto key = [&](std::string_view name) { return k.find(name.data(), qsizetype(name.size())); };
        std::vector<ParsePipeline::PointGroup> g(2);
        // Two lines to a corner, with x in the first and y in the second, counted from 0.
        g[RouteCorners] = {{key("rx"), key("ry")}, 2, 0, 1};
        // Four lines to a corner: the opening and closing lines carry no number, so x and y are at
        // 1 and 2.
        g[RegionCorners] = {{key("rpoint"), key("rpointx"), key("rpointy"), key("/rpoint")}, 4, 1, 2};
        return g;
    }();
    return groups;
}

// Fills a whole run of corners as if its lines had been applied one at a time. False is no failure
// of the load: applyRun then goes through the run's lines singly, which finds the exact line to
// report. For that, nothing of the record or its corner counter may have changed before false is
// returned.
bool RecordReader::applyPoints(ParsePipeline::PointRun &run)
{
    const int n = run.groups;
    OneBased<MapPoint> *corners = nullptr;
    int *corner = nullptr;
    if (run.group == RouteCorners) {
        Route *r = currentRoute();
        // A run of corners with no route open is left to the lines, so that applyRoutes meets the
        // first "rx" itself and refers to the missing element.
        if (!r)
            return false;
        corners = &r->Coordinates;
        corner = &m_routeCorner;
    } else {
        corners = &m_region.rPoints;
        corner = &m_regionCorner;
    }
    // Written as a subtraction so that the sum of both counts cannot overflow. A run that just
    // reaches MaxRecords is still taken here.
    if (n > MaxRecords - *corner)
        return false;  // the lines refuse the corner past the last
    // applyLine sets this for single lines, but a run goes past it. Without it, a file whose only
    // known lines are corners in runs would be refused by finish() as no data file.
    m_formatLine = true;
    if (*corner == 0) {
        // The record's first corners: the lines would leave exactly these,
        // beside the unused slot 0 of the array they replace.
        run.points[0] = std::as_const(*corners)[0];
        *corners = std::move(run.points);
        *corner = n;
        return true;
    }
    // As the lines do: the corners so far are kept and any later ones of a
    // record read before go.
    const int first = *corner + 1;
    // With 2 corners so far and a run of 3, first is 3, the array is resized to 5, and the run's
    // points 1 to 3 land in 3 to 5.
    corners->resize(*corner + n);
    for (int i = 0; i < n; ++i)
        (*corners)[first + i] = std::as_const(run.points)[1 + i];
    *corner += n;
    return true;
}

bool RecordReader::applyCity(quint8 field)
{
    switch (CityField(field)) {
    case CityTitle:
        m_doc.CityTitle = value();
        break;
    }
    return true;
}

// A name line selects the type that the visibility lines after it apply to. A name already present
// selects that type again and leaves its icon alone; an empty name that matches no type leaves the
// selection as it was.
bool RecordReader::applyTypes(quint8 field)
{
    CityData &d = m_doc;
    switch (TypeField(field)) {
    case TypeName: {
        const QString name = OptionKey(value()).toString();
        // Types are numbered from 1, so index 0 means that the name was not found.
        if (const int existing = typeIndex(name)) {
            m_type = existing;
        } else if (!name.isEmpty()) {
            if (d.ObjectTypes.upper() >= MaxRecords)
                return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 object types").arg(MaxRecords));
            ObjectType type;
            type.ObjName = name;
            type.ObjIcon = OptionValue(value()).toString();
            d.ObjectTypes.append(type);
            m_type = d.ObjectTypes.upper();
            // typeIndex goes through the document's types only once, so a type added later must be
            // entered here, or a second line of the same name would add it twice.
            m_types.insert(nameKey(name), m_type);
        }
        return true;
    }
    case TypeVisible:
        // A visibility line with no type selected is passed over and does not end the load.
        if (!d.ObjectTypes.has(m_type))
            return true;
        return convert(flagValue(value(), &d.ObjectTypes[m_type].ObjVisible));
    }
    return true;
}

bool RecordReader::applyOptions(quint8 field)
{
    switch (OptionField(field)) {
    case OptionLine: {
        const QStringView optionKey = OptionKey(value());
        // An option that is not applied is skipped without failing the load; only the applied ones
        // are listed in the result, in file order and once for each line.
        if (ApplyOption(m_doc, optionKey, OptionValue(value()))) {
            OptionId k;
            optionKeyFromName(optionKey.trimmed(), &k);
            m_result.appliedOptions.append(k);
        }
        break;
    }
    }
    return true;
}

// An opening line moves on to the next object, and the lines up to the next opening one fill it.
// The opening and closing lines are dealt with first because neither needs an object to exist
// already.
bool RecordReader::applyObjects(quint8 field)
{
    CityData &d = m_doc;
    if (field == ObjectOpen) {
        if (!count(&d.ObjectCount, "objects"))
            return false;
        // The array only grows, so an object already at this number is filled again in place. Only
        // a newly made one has no title yet and counts as untitled.
        if (d.ObjectCount > d.Objects.upper()) {
            d.Objects.resize(d.ObjectCount);
            ++m_untitled;
        }
        // Units are numbered within their object, so the next "u_title" must begin at 1 again.
        m_unit = 0;
        return true;
    }
    CityObject *o = currentObject();
    if (field == ObjectClose) {
        if (o)
            o->hasIcon = true;
        return true;
    }
    if (!o)
        return before("<object>");
    switch (ObjectField(field)) {
    case ObjectText: return applyObjectTitle(o);
    case ObjectTag: o->tag = value(); break;
    case ObjectDesc: o->desc = value(); break;
    case ObjectHtml: o->html = value(); break;
    case ObjectTel: o->tel = value(); break;
    case ObjectThum: o->thum = value(); break;
    case ObjectImages: o->images.append(value()); break;
    case ObjectX:
    case ObjectY: {
        double v = 0;
        if (!convert(locale(&v)))
            return false;
        // Narrowing to single precision is a second conversion with an error of its own, apart
        // from reading the number.
        return convert(toSingle(v, field == ObjectX ? &o->objx : &o->objy));
    }
    case ObjectSpecial: return convert(flagValue(value(), &o->special));
    case ObjectOpen:
    case ObjectClose: break;
    }
    return true;
}

// Titles are unique without regard to case: a title in use gets "_copy".
bool RecordReader::applyObjectTitle(CityObject *o)
{
    // The key made ahead is moved out, so it can be used only once for a line. On a read without
    // the pipeline there is none and it is made here.
    const QString normal = m_valueKey ? std::move(*m_valueKey) : nameKey(value());
    const QString held = nameKey(o->text);
    if (held.isEmpty() && !normal.isEmpty()) {
        // The usual case, a new object's first title: one lookup.
        int &holders = m_titles[normal];
        const bool inUse = holders > 0;
        --m_untitled;
        if (!inUse) {
            ++holders;
            o->text = value();
            return true;
        }
        // The changed title is counted under its own key: after "Shop" and a second "Shop", the
        // keys of "Shop" and "Shop_copy" have one holder each.
        o->text = value() + QStringLiteral("_copy");
        ++titleCount(nameKey(o->text));
        return true;
    }
    // Looked up before the held title is released, so an object given the title it already has
    // finds it in use and gets "_copy" too.
    const bool inUse = titleCount(normal) > 0;
    --titleCount(held);
    o->text = inUse ? value() + QStringLiteral("_copy") : value();
    ++titleCount(inUse ? nameKey(o->text) : normal);
    return true;
}

bool RecordReader::applyUnits(quint8 field)
{
    if (field == UnitTitle) {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        if (!count(&m_unit, "units in one object"))
            return false;
        // Resizing to exactly this number also drops units left over from an object read before:
        // its first title line leaves one unit.
        o->units.resize(m_unit);
        o->units[m_unit].u_title = value();
        return true;
    }
    Unit *u = currentUnit();
    if (!u)
        return before("<u_title>");
    switch (UnitField(field)) {
    case UnitAppt: u->u_appt = value(); break;
    case UnitTel: u->u_tel = value(); break;
    case UnitEmail: u->u_email = value(); break;
    case UnitFax: u->u_fax = value(); break;
    case UnitTitle: break;
    }
    return true;
}

bool RecordReader::applyDots(quint8 field)
{
    if (field == DotNumber) {
        if (!count(&m_dots, "dots"))
            return false;
        if (m_dots > m_doc.Matrix.upper())
            m_doc.Matrix.resize(m_dots);
        return true;
    }
    MatrixDot *dot = currentDot();
    if (!dot)
        return before("<dn>");
    if (field == DotX || field == DotY)
        return single(field == DotX ? &dot->dx : &dot->dy);
    // The number and the coordinates have returned above, so only neighbours and photographs get
    // here: "r3" is field 5 and goes to r[2], "s5" is field 13 and goes to s[4].
    if (field <= DotR6)
        return convert(int16Value(&dot->r[field - DotR1]));
    dot->s[field - DotS1] = value();
    return true;
}

bool RecordReader::applyStreets(quint8 field)
{
    Q_ASSERT(field == StreetLine);
    Q_UNUSED(field);
    CityData &d = m_doc;
    if (!count(&m_streets, "streets"))
        return false;
    StreetParse parsed = ParseStreet(value());
    if (parsed.missingBracket)
        return fail(LoadResult::MissingBracket);
    if (parsed.tooManyDots)
        return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 dots in one street").arg(MaxRecords));
    // The array is touched only after every check has passed, so a refused street leaves no empty
    // entry behind.
    if (!convert(parsed.error))
        return false;
    if (m_streets > d.Streets.upper())
        d.Streets.resize(m_streets);
    d.Streets[m_streets] = std::move(parsed.street);
    return true;
}

bool RecordReader::applyEvents(quint8 field)
{
    CityData &d = m_doc;
    if (field == EventOpen) {
        if (!count(&d.EventCount, "events"))
            return false;
        // Unlike streets or dots, this resizes every time, so events held past the current number
        // are dropped.
        d.Events.resize(d.EventCount);
        return true;
    }
    CityEvent &e = d.Events[d.EventCount];
    switch (EventField(field)) {
    case EventDate: return convert(toDayCount(num(), &e.e_date));
    case EventTitle: e.e_title = value(); break;
    case EventDescription: e.e_description = value(); break;
    case EventFocalPoint: e.e_focalpoint = value(); break;
    case EventPlace: e.e_place = value(); break;
    case EventUrgent: return convert(flagValue(value(), &e.e_urgent));
    case EventSize:
    case EventCategory:
    case EventMood: {
        double v = 0;
        qint16 whole = 0;
        // Both steps go through locals, so the event keeps its old value if the number cannot be
        // read or does not fit 16 bits.
        if (!convert(locale(&v)) || !convert(toInt16(v, &whole)))
            return false;
        (field == EventSize ? e.e_size : field == EventCategory ? e.e_category : e.e_mood) = whole;
        break;
    }
    case EventX: return single(&e.e_x);
    case EventY: return single(&e.e_y);
    case EventOpen: break;
    }
    return true;
}

// Lines fill one working region, which is copied into the document at its closing line. The
// opening line clears nothing, so a colour, fill style or visibility that a region leaves out
// carries over from the one before.
bool RecordReader::applyRegions(quint8 field)
{
    CityData &d = m_doc;
    switch (RegionField(field)) {
    case RegionTitle:
        m_region.rTitle = value();
        m_lastRegionCorners = std::max(m_region.rPoints.upper(), 1);
        // Only the numbering starts again; the old corners stay in the array until the first new
        // corner resizes it.
        m_regionCorner = 0;
        return true;
    case RegionColor: return convert(int32Value(&m_region.rColor));
    case RegionFillStyle: return convert(int16Value(&m_region.rFillStyle));
    case RegionVisible:
        m_region.rVisible = num() != 0;
        return true;
    case RegionCorner:
        if (!count(&m_regionCorner, "corners in one region"))
            return false;
        m_region.rPoints.resize(m_regionCorner);
        // As for routes; the working region's corners are still shared with
        // the region added last, so the room is made after they part.
        if (m_regionCorner == 1 && m_region.rPoints.capacity() < m_lastRegionCorners)
            m_region.rPoints.reserve(m_lastRegionCorners);
        return true;
    case RegionCornerX:
    case RegionCornerY: {
        if (!m_region.rPoints.has(m_regionCorner))
            return before("<rPoint>");
        MapPoint &pt = m_region.rPoints[m_regionCorner];
        return convert(int32Value(field == RegionCornerX ? &pt.x : &pt.y));
    }
    case RegionOpen:
        m_regionOpen = true;
        return true;
    case RegionClose:
        // Only a closing line that pairs with an opening one adds a region;
        // a stray one would add the working region again, corners and all.
        if (!m_regionOpen)
            return true;
        m_regionOpen = false;
        // A region without a title or without corners is dropped silently and does not use up a
        // number.
        if (!m_region.rTitle.isEmpty() && m_region.rPoints.upper() >= 1) {
            if (!count(&d.RegionCount, "regions"))
                return false;
            if (d.RegionCount > d.Regions.upper())
                d.Regions.resize(d.RegionCount);
            d.Regions[d.RegionCount] = m_region;
        }
        return true;
    }
    return true;
}

bool RecordReader::applyRoutes(quint8 field)
{
    CityData &d = m_doc;
    if (field == RouteOpen) {
        if (!count(&d.RouteCount, "routes"))
            return false;
        if (d.RouteCount > d.Routes.upper())
            d.Routes.resize(d.RouteCount);
        // Must be taken before the counter is cleared: a route that had 40 corners makes
        // applyRouteCorner reserve 40 for the next one.
        m_lastRouteCorners = std::max(m_routeCorner, 1);
        m_routeCorner = 0;
        return true;
    }
    Route *r = currentRoute();
    if (!r)
        return before("<Route>");
    switch (RouteField(field)) {
    case RouteTitle: r->RouteTitle = value(); break;
    case RouteDescription: r->RouteDescription = value(); break;
    case RouteNumber: return convert(int16Value(&r->RouteNumber));
    case RouteWidth: return convert(int16Value(&r->RouteWidth));
    case RouteType: return convert(int32Value(&r->RouteType));
    case RouteColor: return convert(int32Value(&r->RouteColor));
    case RouteSpeed: return single(&r->RouteSpeed);
    case RouteX: return applyRouteCorner(r);
    case RouteY:
        // "ry" belongs to the corner the latest "rx" opened and does not move on, so a second "ry"
        // overwrites the first.
        if (!r->Coordinates.has(m_routeCorner))
            return before("<rX>");
        return convert(int32Value(&r->Coordinates[m_routeCorner].y));
    case RouteOpen: break;
    }
    return true;
}

// An rX line opens the route's next corner.
bool RecordReader::applyRouteCorner(Route *r)
{
    if (!count(&m_routeCorner, "corners in one route"))
        return false;
    // Routes of a city tend to be alike: room for as many corners as the
    // last one had, so that most never move.
    if (m_routeCorner == 1 && r->Coordinates.capacity() < m_lastRouteCorners)
        r->Coordinates.reserve(m_lastRouteCorners);
    r->Coordinates.resize(m_routeCorner);
    return convert(int32Value(&r->Coordinates[m_routeCorner].x));
}

} // namespace moravel
