// SPDX-License-Identifier: GPL-3.0-or-later
#include "geojsonexport.h"

#include "cityexportfields.h"

#include "document/citydata.h"
#include "document/orderedparts.h"
#include "events/eventplaceindex.h"
#include "events/eventrules.h"
#include "mapview/geocalibration.h"
#include "mapview/naturalicons.h"
#include "regions/regionrules.h"
#include "routes/routerules.h"
#include "streets/mapscale.h"
#include "streets/streetrules.h"

#include <QIODevice>
#include <QList>
#include <QPointF>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace moravel {

namespace {

constexpr char kOutsideNote[] = "position outside the map's calibration range";

// Fixed decimals written at p, as QString::number(value, 'f', decimals)
// writes them; the end, or null where Qt must write them. A value halfway
// between two (a multiple of 2^-bits with an odd numerator) rounds away
// from zero there and to even in std::to_chars; it is left to Qt. Qt
// writes a zero without its sign.
char *fixedAt(char *p, char *end, double value, int decimals, int bits)
{
    if (value == 0)
        value = 0;
    const double scaled = std::ldexp(value, bits);
    if (scaled == std::trunc(scaled) && std::fmod(scaled, 2.0) != 0.0)
        return nullptr;
    const std::to_chars_result r = std::to_chars(p, end, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

// A small streaming writer: the city at the format's limits is large, and
// the order of keys should read as the record does. With a device, whole
// lines go to it as they pass a megabyte. The bytes are written straight
// into the array's room, which is made ahead of each value; the array has
// its written size again when the writer goes.
class Json
{
public:
    static constexpr qsizetype kChunk = qsizetype(1) << 20;
    // More than any number takes: to_chars in fixed form writes at most
    // 309 digits before the point.
    static constexpr qsizetype kNumberRoom = 352;

    explicit Json(QByteArray &out, QIODevice *sink = nullptr) : m_out(out), m_sink(sink), m_size(out.size()) {}
    ~Json() { m_out.resize(m_size); }
    Json(const Json &) = delete;
    Json &operator=(const Json &) = delete;

    void key(const char *name)
    {
        separate();
        const qsizetype n = qsizetype(std::strlen(name));
        char *p = room(n + 3);
        *p++ = '"';
        std::memcpy(p, name, size_t(n));
        p += n;
        *p++ = '"';
        *p++ = ':';
        m_size += n + 3;
        m_fresh = true;
    }
    void string(const QString &text)
    {
        separate();
        appendString(text);
    }
    void number(float value)
    {
        separate();
        if (!std::isfinite(value))
            put("null", 4);
        else
            put(CityExportFields::number(value).toLatin1());
    }
    void integer(qint64 value)
    {
        separate();
        char *p = room(24);
        m_size = std::to_chars(p, p + 24, value).ptr - m_out.constData();
    }
    // A number already written as text, such as "1.000".
    void literal(const QString &text)
    {
        separate();
        put(text.toLatin1());
    }
    // Degrees: at most seven decimals, without trailing zeros
    // (CityExportFields::degrees).
    void degrees(double value)
    {
        separate();
        char *start = room(kNumberRoom);
        char *end = fixedAt(start, start + kNumberRoom, value, 7, 8);
        if (!end) {
            put(CityExportFields::degrees(value).toLatin1());
            return;
        }
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
        if (end - start == 2 && start[0] == '-' && start[1] == '0') {
            start[0] = '0';
            end = start + 1;
        }
        m_size = end - m_out.constData();
    }
    // Three decimals (CityExportFields::kilometres).
    void kilometres(double value)
    {
        separate();
        char *start = room(kNumberRoom);
        if (char *end = fixedAt(start, start + kNumberRoom, value, 3, 4))
            m_size = end - m_out.constData();
        else
            put(CityExportFields::kilometres(value).toLatin1());
    }
    void boolean(bool value)
    {
        separate();
        if (value)
            put("true", 4);
        else
            put("false", 5);
    }
    void null()
    {
        separate();
        put("null", 4);
    }
    void open(char bracket)
    {
        separate();
        put(bracket);
        m_fresh = true;
    }
    void close(char bracket)
    {
        put(bracket);
        m_fresh = false;
    }
    void newline() { put('\n'); }
    // The comma before the next entry of a list, at the end of a line.
    void nextLine()
    {
        put(",\n", 2);
        m_fresh = true;
        if (m_sink && m_size >= kChunk)
            flush();
    }
    // What is left goes to the device; false when it failed.
    bool flush()
    {
        if (m_sink && m_size > 0) {
            if (!m_failed && m_sink->write(m_out.constData(), m_size) != m_size)
                m_failed = true;
            m_size = 0;
        }
        return !m_failed;
    }

private:
    // Room for n more bytes after the written ones: where they go.
    char *room(qsizetype n)
    {
        if (m_out.size() - m_size < n)
            m_out.resize(std::max(m_size + n, 2 * m_out.size() + 4096));
        return m_out.data() + m_size;
    }
    void put(const char *bytes, qsizetype n)
    {
        std::memcpy(room(n), bytes, size_t(n));
        m_size += n;
    }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }
    void put(char c)
    {
        *room(1) = c;
        ++m_size;
    }
    void separate()
    {
        if (!m_fresh)
            put(',');
        m_fresh = false;
    }
    // Text without surrogates is encoded straight into the output; any
    // other goes through Qt's encoder, which owns the rules for lone
    // surrogates.
    void appendString(const QString &text)
    {
        const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
        const qsizetype n = text.size();
        char *dst = room(6 * n + 2);  // "\u001f" at the longest, and the quotes
        char *p = dst;
        *p++ = '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\') {
                *p++ = char(c);
            } else if (c < 0x80) {
                p = escape(p, uchar(c));
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            } else {
                put('"');
                appendEncoded(text);
                return;
            }
        }
        *p++ = '"';
        m_size += p - dst;
    }
    // One byte below 0x80 that JSON writes escaped.
    static char *escape(char *p, uchar u)
    {
        static const char hex[] = "0123456789abcdef";
        *p++ = '\\';
        switch (u) {
        case '"': *p++ = '"'; break;
        case '\\': *p++ = '\\'; break;
        case '\n': *p++ = 'n'; break;
        case '\r': *p++ = 'r'; break;
        case '\t': *p++ = 't'; break;
        default:
            *p++ = 'u';
            *p++ = '0';
            *p++ = '0';
            *p++ = hex[u >> 4];
            *p++ = hex[u & 15];
        }
        return p;
    }
    void appendEncoded(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            const uchar u = uchar(c);
            if (u < 0x20 || c == '"' || c == '\\') {
                char escaped[6];
                put(escaped, escape(escaped, u) - escaped);
            } else {
                put(c);
            }
        }
        put('"');
    }

    QByteArray &m_out;
    QIODevice *m_sink;
    qsizetype m_size;  // the bytes written; the array is larger, by its room
    bool m_failed = false;
    bool m_fresh = true;
};

// What a writer looks up as it goes: kept from one part of the features to
// the next that a thread makes.
struct Lookups
{
    explicit Lookups(const CityData &doc) : icons(doc) {}
    NaturalIcons icons;
    EventPlaceIndex places;
};

class Writer
{
public:
    explicit Writer(const CityData &doc, QByteArray &out, QIODevice *sink = nullptr, Lookups *shared = nullptr)
        : m_doc(doc), m_json(out, sink), m_calibration(GeoCalibration::city()), m_own(doc),
          m_lookups(shared ? *shared : m_own), m_icons(m_lookups.icons)
    {
    }

    bool run()
    {
        begin();
        for (const Section section : kSections)
            features(section, 1, last(m_doc, section));
        return end(m_features > 0);
    }

    // The collection's first line, up to its features.
    void begin()
    {
        m_json.open('{');
        m_json.key("type");
        m_json.string(QStringLiteral("FeatureCollection"));
        m_json.key("name");  // the layer name GDAL gives the collection
        m_json.string(m_doc.CityTitle);
        m_json.key("features");
        m_json.open('[');
        m_json.newline();
    }
    // What follows the features.
    bool end(bool anyFeature)
    {
        if (anyFeature)
            m_json.newline();
        m_json.close(']');
        m_json.close('}');
        m_json.newline();
        return m_json.flush();
    }

    enum class Section { Objects, Streets, Regions, Routes, Events };
    static constexpr Section kSections[] = {Section::Objects, Section::Streets, Section::Regions, Section::Routes,
                                            Section::Events};
    // The last record number a section looks at.
    static int last(const CityData &doc, Section section)
    {
        switch (section) {
        case Section::Objects: return doc.Objects.upper();
        case Section::Streets: return doc.Streets.upper();
        case Section::Regions: return std::min(doc.RegionCount, doc.Regions.upper());
        case Section::Routes: return std::min(doc.RouteCount, doc.Routes.upper());
        case Section::Events: return EventRules::eventCount(doc);
        }
        return 0;
    }
    // The features of records from..to of a section.
    void features(Section section, int from, int to)
    {
        switch (section) {
        case Section::Objects: objects(from, to); break;
        case Section::Streets: streets(from, to); break;
        case Section::Regions: regions(from, to); break;
        case Section::Routes: routes(from, to); break;
        case Section::Events: events(from, to); break;
        }
    }
    // A part of the features made apart from the others: each of its
    // features begins with the comma and line end that close the one before.
    int featuresApart(Section section, int from, int to)
    {
        m_features = 1;
        features(section, from, to);
        return m_features - 1;
    }

private:
    // Positions already in degrees.
    void position(QPointF lonLat)
    {
        m_json.open('[');
        m_json.degrees(lonLat.x());
        m_json.degrees(lonLat.y());
        m_json.close(']');
    }

    void positions(const QList<QPointF> &places)
    {
        m_json.open('[');
        for (const QPointF &p : places)
            position(p);
        m_json.close(']');
    }

    // Two or more places make a line, one a point.
    void lineOrPoint(const QList<QPointF> &places)
    {
        m_json.open('{');
        m_json.key("type");
        if (places.size() == 1) {
            m_json.string(QStringLiteral("Point"));
            m_json.key("coordinates");
            position(places.first());
        } else {
            m_json.string(QStringLiteral("LineString"));
            m_json.key("coordinates");
            positions(places);
        }
        m_json.close('}');
    }

    // The ring closed and counter-clockwise, as the map shows it north up;
    // decided in degrees, since in pixels y grows downwards and the signed
    // area has the opposite sign.
    void polygon(QList<QPointF> ring)
    {
        double twiceArea = 0;
        for (qsizetype i = 0; i < ring.size(); ++i) {
            const QPointF &a = ring[i];
            const QPointF &b = ring[(i + 1) % ring.size()];
            twiceArea += a.x() * b.y() - b.x() * a.y();
        }
        if (twiceArea < 0)
            std::reverse(ring.begin(), ring.end());
        ring.append(ring.first());
        m_json.open('{');
        m_json.key("type");
        m_json.string(QStringLiteral("Polygon"));
        m_json.key("coordinates");
        m_json.open('[');
        positions(ring);
        m_json.close(']');
        m_json.close('}');
    }

    enum class Shape { LineOrPoint, Polygon };
    // Outside: a point lay off the globe, and the properties say so.
    enum class Placed { Yes, Outside };

    // The "geometry" of a record from its map points: null for none, and
    // null when any one lies off the globe, since a shape without that
    // point would misplace the record.
    Placed geometry(const QList<QPointF> &map, Shape shape = Shape::LineOrPoint)
    {
        m_json.key("geometry");
        QList<QPointF> places;
        places.reserve(map.size());
        for (const QPointF &p : map) {
            const std::optional<QPointF> place = CityExportFields::lonLat(m_calibration, p);
            if (!place) {
                m_json.null();
                return Placed::Outside;
            }
            places.append(*place);
        }
        if (places.isEmpty())
            m_json.null();
        else if (shape == Shape::Polygon && places.size() >= 3)
            polygon(places);
        else
            lineOrPoint(places);
        return Placed::Yes;
    }

    void beginFeature()
    {
        if (m_features++)
            m_json.nextLine();
        m_json.open('{');
        m_json.key("type");
        m_json.string(QStringLiteral("Feature"));
    }

    void beginProperties(const char *kind, int number, const QString &title, Placed placed)
    {
        m_json.key("properties");
        m_json.open('{');
        m_json.key("kind");
        m_json.string(QLatin1String(kind));
        m_json.key("number");
        m_json.integer(number);
        m_json.key("title");
        m_json.string(title);
        if (placed == Placed::Outside) {
            m_json.key("geometry_note");
            m_json.string(QLatin1String(kOutsideNote));
        }
    }

    // Kilometres, or null where the map's numbers give none (a dot at
    // infinity makes an infinite street).
    void kilometres(const char *name, double value)
    {
        m_json.key(name);
        if (std::isfinite(value))
            m_json.kilometres(value);
        else
            m_json.null();
    }

    void endFeature()
    {
        m_json.close('}');  // properties
        m_json.close('}');
    }

    void colour(const char *name, BgrColor bgr)
    {
        m_json.key(name);
        m_json.string(CityExportFields::colourText(bgr));
    }

    void objects(int from, int to)
    {
        for (int n = from; n <= to; ++n) {
            const CityObject &o = m_doc.Objects[n];
            if (!o.hasIcon)
                continue;
            beginFeature();
            const Placed placed = geometry({m_icons.centre(o)});
            beginProperties("object", n, o.text, placed);
            m_json.key("type");
            m_json.string(o.tag);
            m_json.key("description");
            m_json.string(o.desc);
            m_json.key("tel");
            m_json.string(o.tel);
            m_json.key("html");
            m_json.string(o.html);
            m_json.key("thum");
            m_json.string(o.thum);
            m_json.key("special");
            m_json.boolean(o.special);
            m_json.key("images");
            m_json.open('[');
            for (const QString &image : o.images)
                m_json.string(image);
            m_json.close(']');
            m_json.key("units");
            m_json.open('[');
            for (int u = 1; u <= CityData::UnitCount(o); ++u) {
                const Unit &unit = o.units[u];
                m_json.open('{');
                m_json.key("u_title");
                m_json.string(unit.u_title);
                m_json.key("u_appt");
                m_json.string(unit.u_appt);
                m_json.key("u_tel");
                m_json.string(unit.u_tel);
                m_json.key("u_email");
                m_json.string(unit.u_email);
                m_json.key("u_fax");
                m_json.string(unit.u_fax);
                m_json.close('}');
            }
            m_json.close(']');
            m_json.key("x");
            m_json.number(o.objx);
            m_json.key("y");
            m_json.number(o.objy);
            endFeature();
        }
    }

    // Entries that name no dot are left out, as the length leaves them out.
    QList<QPointF> streetPoints(const Street &street) const
    {
        QList<QPointF> points;
        points.reserve(street.dots.upper());
        for (int i = 1; i <= street.dots.upper(); ++i) {
            const int dot = street.dots[i];
            if (m_doc.Matrix.has(dot))
                points.append(QPointF(m_doc.Matrix[dot].dx, m_doc.Matrix[dot].dy));
        }
        return points;
    }

    void streets(int from, int to)
    {
        for (int n = from; n <= to; ++n) {
            const Street &s = m_doc.Streets[n];
            if (s.dots.upper() == 0)
                continue;  // the placeholder of a city without streets
            beginFeature();
            const Placed placed = geometry(streetPoints(s));
            beginProperties("street", n, s.name, placed);
            m_json.key("thickness");
            m_json.integer(s.thickness);
            m_json.key("dots");
            m_json.open('[');
            for (int i = 1; i <= s.dots.upper(); ++i)
                m_json.integer(s.dots[i]);
            m_json.close(']');
            kilometres("length_km", MapScale::ToKilometres(StreetRules::streetLength(m_doc, n)));
            endFeature();
        }
    }

    static QList<QPointF> cornerPoints(const OneBased<MapPoint> &corners, bool skipEmpty)
    {
        QList<QPointF> points;
        points.reserve(corners.upper());
        for (int i = 1; i <= corners.upper(); ++i) {
            const MapPoint &p = corners[i];
            if (skipEmpty && (p.x == 0 || p.y == 0))
                continue;
            points.append(QPointF(p.x, p.y));
        }
        return points;
    }

    void pixelPairs(const char *name, const OneBased<MapPoint> &corners)
    {
        m_json.key(name);
        m_json.open('[');
        for (int i = 1; i <= corners.upper(); ++i) {
            m_json.open('[');
            m_json.integer(corners[i].x);
            m_json.integer(corners[i].y);
            m_json.close(']');
        }
        m_json.close(']');
    }

    void regions(int from, int to)
    {
        for (int n = from; n <= to; ++n) {
            const Region &r = m_doc.Regions[n];
            const QList<QPointF> corners = cornerPoints(r.rPoints, false);
            if (corners.isEmpty())
                continue;  // never stored
            beginFeature();
            const Placed placed = geometry(corners, Shape::Polygon);
            beginProperties("region", n, r.rTitle, placed);
            colour("rColor", r.rColor);
            m_json.key("rFillStyle");
            m_json.integer(r.rFillStyle);
            m_json.key("rVisible");
            m_json.boolean(r.rVisible);
            pixelPairs("rPoints", r.rPoints);
            kilometres("area_km2", RegionRules::RegionArea(r));
            endFeature();
        }
    }

    void routes(int from, int to)
    {
        for (int n = from; n <= to; ++n) {
            const Route &r = m_doc.Routes[n];
            beginFeature();
            // A corner with x or y 0 is an empty corner, never saved.
            const Placed placed = geometry(cornerPoints(r.Coordinates, true));
            beginProperties("route", n, r.RouteTitle, placed);
            m_json.key("RouteNumber");
            m_json.integer(r.RouteNumber);
            m_json.key("RouteDescription");
            m_json.string(r.RouteDescription);
            m_json.key("RouteType");
            m_json.integer(r.RouteType);
            m_json.key("RouteWidth");
            m_json.integer(r.RouteWidth);
            colour("RouteColor", r.RouteColor);
            m_json.key("RouteSpeed");
            m_json.number(r.RouteSpeed);
            pixelPairs("Coordinates", r.Coordinates);
            kilometres("length_km", RouteRules::RouteLength(m_doc, n));
            endFeature();
        }
    }

    void events(int from, int to)
    {
        EventPlaceIndex &places = m_lookups.places;
        for (int n = from; n <= to; ++n) {
            const CityEvent &e = m_doc.Events[n];
            if (e.e_title.trimmed().isEmpty())
                continue;  // never saved
            beginFeature();
            // An event whose place is no object on the map has no geometry.
            const int place = places.objectOf(m_doc, e.e_place);
            QList<QPointF> at;
            if (place && m_doc.Objects[place].hasIcon)
                at.append(m_icons.centre(m_doc.Objects[place]));
            const Placed placed = geometry(at);
            beginProperties("event", n, e.e_title, placed);
            m_json.key("e_date");
            m_json.string(CityExportFields::isoLocalTime(e.e_date));
            m_json.key("e_urgent");
            m_json.boolean(e.e_urgent);
            m_json.key("e_category");
            m_json.string(EventRules::CategoryName(e.e_category));
            m_json.key("e_size");
            m_json.string(EventRules::SizeName(e.e_size));
            m_json.key("e_mood");
            m_json.string(EventRules::MoodName(e.e_mood));
            m_json.key("e_description");
            m_json.string(e.e_description);
            m_json.key("e_focalpoint");
            m_json.string(e.e_focalpoint);
            m_json.key("e_place");
            m_json.string(e.e_place);
            m_json.key("e_x");
            m_json.number(e.e_x);
            m_json.key("e_y");
            m_json.number(e.e_y);
            endFeature();
        }
    }

    const CityData &m_doc;
    Json m_json;
    GeoCalibration m_calibration;
    Lookups m_own;
    Lookups &m_lookups;
    NaturalIcons &m_icons;
    int m_features = 0;
};

// The features of the largest city take several times as long to make as
// their bytes to write: they are made in parts, a run of one section's
// records each, on several threads at once, and written in order.
constexpr int kPartRecords = 512;

struct Part
{
    Part(Writer::Section s, int first, int last) : section(s), from(first), to(last) {}

    Writer::Section section;
    int from = 0;
    int to = 0;
    QByteArray out;
    int features = 0;

    void make(const CityData &doc, Lookups &lookups)
    {
        features = Writer(doc, out, nullptr, &lookups).featuresApart(section, from, to);
    }
};

} // namespace

QByteArray GeoJsonExport::write(const CityData &doc)
{
    QByteArray out;
    out.reserve(1 << 20);
    Writer(doc, out).run();
    return out;
}

bool GeoJsonExport::write(const CityData &doc, QIODevice &device)
{
    std::vector<Part> parts;
    for (const Writer::Section section : Writer::kSections) {
        const int last = Writer::last(doc, section);
        for (int from = 1; from <= last; from += kPartRecords)
            parts.emplace_back(section, from, std::min(last, from + kPartRecords - 1));
    }
    QByteArray out;
    Writer(doc, out).begin();
    if (device.write(out) != out.size())
        return false;
    // The index of places is the same for every thread: made once, and
    // shared by their copies as long as none has to make it again.
    Lookups prepared(doc);
    prepared.places.prepare(doc);
    std::vector<Lookups> lookups(size_t(partThreads()) + 1, prepared);
    bool anyFeature = false;
    const bool written = makeInOrder(
            parts.size(), size_t(partThreads()) + 1, [&](size_t i, int maker) { parts[i].make(doc, lookups[size_t(maker)]); },
            [&](size_t i) {
                Part &part = parts[i];
                const QByteArray bytes = std::exchange(part.out, QByteArray());
                if (part.features == 0)
                    return true;
                // The first feature of all follows no other.
                const qsizetype skip = anyFeature ? 0 : 2;
                anyFeature = true;
                return device.write(bytes.constData() + skip, bytes.size() - skip) == bytes.size() - skip;
            });
    if (!written)
        return false;
    out.clear();
    return Writer(doc, out, &device).end(anyFeature);
}

} // namespace moravel
