// SPDX-License-Identifier: GPL-3.0-or-later
// The city in open formats: GeoJSON read back with Qt's JSON parser, the
// calendar unfolded and unescaped, the spreadsheet table parsed by a small
// RFC 4180 reader of the test's own.
#include "document/citydata.h"
#include "export/cityexportfields.h"
#include "export/csvexport.h"
#include "export/geojsonexport.h"
#include "export/icsexport.h"
#include "mapview/geocalibration.h"
#include "support/testcity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace moravel;
using namespace moravel::test;

namespace {

// Known points of the map's calibration, worked out by hand: (1200, 900) is
// 36*30' E, 54*30' N; x 1000 lies 200 / 259.1 minutes west, 29' 13'' after
// the seconds' 0.59 factor; y 1341 lies 441 / 440.8 minutes south, 28' 59''.
constexpr double kLonAt1200 = 36.5;
// Latitude falls as y grows, since the map's y runs downwards; this is the latitude at the
// calibration's own y of 900.
constexpr double kLatAt900 = 54.5;
// 30 - 200 / 259.1 = 29.2281 minutes. The fraction times 59 gives 13.46, rounded to 13 seconds.
constexpr double kLonAt1000 = 36.0 + 29.0 / 60 + 13.0 / 3600;
// 30 - 441 / 440.8 = 28.9995 minutes. The fraction times 59 gives 58.97, which rounds to 59
// seconds; cutting it off would give 58.
constexpr double kLatAt1341 = 54.0 + 28.0 / 60 + 59.0 / 3600;

// An empty city whose icons folder holds nothing, so every icon keeps the
// template's 32 x 32 and its centre lies 16 pixels right of and below
// (objx, objy).
struct City
{
    // Declared before the document, so the folder outlives it and is removed from the disk last.
    QTemporaryDir dir;
    CityData doc;
    City() { doc.AppFolder = dir.path(); }

    // Adds a dot and returns its number, which street() takes. The arrays count from 1, so upper()
    // after the append is the new number.
    int dot(float x, float y)
    {
        // A document may start with one blank dot. It is thrown away so that the first real dot
        // gets number 1. The test is by value, so the first dot given must differ from
        // MatrixDot(), or the second call would drop it.
        if (doc.Matrix.upper() == 1 && doc.Matrix[1] == MatrixDot())
            doc.Matrix.reset(0);
        MatrixDot d;
        d.dx = x;
        d.dy = y;
        doc.Matrix.append(d);
        return doc.Matrix.upper();
    }
    // Adds a street through dots already made with dot(), in the order of the list, and returns
    // its number. The dot numbers are stored as qint16 and so must not exceed 32767.
    int street(const QString &name, const QList<int> &dots)
    {
        // Here the blank entry is known by having no dots. A first street added without dots would
        // be taken for it by the next call.
        if (doc.Streets.upper() == 1 && doc.Streets[1].dots.upper() == 0)
            doc.Streets.reset(0);
        Street s;
        s.name = name;
        for (int d : dots)
            s.dots.append(qint16(d));
        doc.Streets.append(s);
        return doc.Streets.upper();
    }
    // Adds a region and returns its number. The colour is a BgrColor, with red in the low byte.
    int region(const QString &title, const QList<MapPoint> &corners, BgrColor colour = 0)
    {
        Region r;
        r.rTitle = title;
        r.rColor = colour;
        for (const MapPoint &p : corners)
            r.rPoints.append(p);
        // The count is kept beside the array, so both grow together; the new region takes the last
        // place, whose number equals the count.
        doc.RegionCount += 1;
        doc.Regions.resize(doc.RegionCount);
        doc.Regions[doc.RegionCount] = r;
        return doc.RegionCount;
    }
    // Adds a route in the way region() does, with count and array growing together, and returns
    // its number.
    int route(const QString &title, const QList<MapPoint> &corners)
    {
        Route r;
        r.RouteTitle = title;
        for (const MapPoint &p : corners)
            r.Coordinates.append(p);
        doc.RouteCount += 1;
        doc.Routes.resize(doc.RouteCount);
        doc.Routes[doc.RouteCount] = r;
        return doc.RouteCount;
    }
    // Adds an event and returns its number, through which a test fills the remaining fields. The
    // date is a day count whose fraction is the time of day: 36894.5 is noon on 3 January 2001.
    int event(const QString &title, double date, const QString &place = QString())
    {
        CityEvent e;
        e.e_title = title;
        e.e_date = date;
        e.e_place = place;
        doc.EventCount += 1;
        doc.Events.resize(doc.EventCount);
        doc.Events[doc.EventCount] = e;
        return doc.EventCount;
    }
};

// Exports the document and gives back its features. Bytes that do not parse, or a top object of
// another type, give an empty array, so the caller's checks fail on missing features; a parse
// error is also logged with its offset.
QJsonArray features(const CityData &doc)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(GeoJsonExport::write(doc), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << error.errorString() << "at" << error.offset;
    const QJsonObject top = json.object();
    if (top.value(QLatin1String("type")).toString() != QLatin1String("FeatureCollection"))
        return {};
    return top.value(QLatin1String("features")).toArray();
}

// Finds a feature by kind and number, not by its place in the array, because objects without an
// icon are left out and would shift the places. The document is exported anew at each call, so
// later changes to it are seen. An empty object means there is no such feature.
QJsonObject feature(const CityData &doc, const QString &kind, int number)
{
    for (const QJsonValue &f : features(doc)) {
        const QJsonObject p = f.toObject().value(QLatin1String("properties")).toObject();
        if (p.value(QLatin1String("kind")).toString() == kind && p.value(QLatin1String("number")).toInt() == number)
            return f.toObject();
    }
    return {};
}

// A null geometry and a missing one both come back as an empty object. Tests that must tell them
// apart look at the feature itself.
QJsonObject geometry(const QJsonObject &f)
{
    return f.value(QLatin1String("geometry")).toObject();
}

QJsonObject properties(const QJsonObject &f)
{
    return f.value(QLatin1String("properties")).toObject();
}

// GeoJSON puts longitude first, so x is the longitude. Whatever is not a pair becomes (-999,
// -999), which lies off the globe and so never passes for one of the expected places.
QPointF position(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return a.size() == 2 ? QPointF(a[0].toDouble(), a[1].toDouble()) : QPointF(-999, -999);
}

bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

// Twice the signed area in longitude/latitude: positive when the ring runs
// counter-clockwise.
double twiceArea(const QJsonArray &ring)
{
    // The shoelace sum over the ring's edges. The unit square (0,0), (1,0), (1,1), (0,1), (0,0)
    // gives 0 + 1 + 1 + 0 = 2, twice its area and positive.
    double sum = 0;
    // The ring repeats its first corner at the end, so the loop stops one short and still covers
    // the closing edge.
    for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
        const QPointF a = position(ring[i]), b = position(ring[i + 1]);
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

// Content lines: folding removed, each line's CR LF gone.
QStringList unfolded(const QByteArray &ics)
{
    QByteArray text = ics;
    // The folds are taken out of the bytes before decoding: a character split by a fold would be
    // joined again here. This reader is lenient on purpose; contentLines() is the one that refuses
    // a split character.
    text.replace("\r\n ", "");
    text.replace("\r\n\t", "");
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty piece after the split, which is no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Undoes the escaping in a single pass, so an escaped backslash before an n stays a backslash and
// an n. After a backslash n or N gives a line feed and another character stands for itself; a lone
// backslash at the end is kept. strictText() is the version that refuses such things.
QString unescaped(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == u'n' || next == u'N' ? QChar(u'\n') : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The values of one property in the order the events come.
QStringList values(const QStringList &lines, const QString &name)
{
    QStringList found;
    // The colon has to follow the name at once. This keeps longer names with the same beginning
    // out, and a property written with parameters is not found either.
    for (const QString &line : lines)
        if (line.startsWith(name + u':'))
            found.append(unescaped(line.mid(name.size() + 1)));
    return found;
}

// A calendar read as a strict reader reads it: every physical line ends in
// CR LF, holds at most 75 octets of valid UTF-8 and no control character but
// the tab, and continues with a blank or a tab. Returns the content lines
// unfolded, or the first fault in `fault`.
QStringList contentLines(const QByteArray &ics, QString *fault)
{
    // The fault is written only when something is wrong, so the caller passes an empty string and
    // takes it still being empty as success.
    QStringList lines;
    if (!ics.endsWith("\r\n")) {
        *fault = QStringLiteral("the file does not end in CR LF");
        return {};
    }
    // Without the final CR LF the split yields exactly the physical lines. Each but the last still
    // carries its CR, which the loop checks and removes.
    const QList<QByteArray> physical = ics.chopped(2).split('\n');
    int number = 0;
    for (QByteArray line : physical) {
        ++number;
        const QString where = QStringLiteral("line %1: ").arg(number);
        // The last line lost its CR together with the chopped line feed, and the check at the top
        // has already proved it was there.
        if (number < physical.size()) {
            if (!line.endsWith('\r')) {
                *fault = where + QStringLiteral("a bare line feed");
                return {};
            }
            line.chop(1);
        }
        // The limit counts octets, including the blank that begins a continuation line but not the
        // CR LF.
        if (line.size() > 75) {
            *fault = where + QStringLiteral("%1 octets").arg(line.size());
            return {};
        }
        for (const char c : line) {
            // Plain char may be signed. Without the conversion the octets of UTF-8 letters, 0x80
            // and up, could be negative and be taken for control characters. A CR in the middle of
            // a line is caught here as well.
            const uchar u = uchar(c);
            if ((u < 0x20 && c != '\t') || u == 0x7f) {
                *fault = where + QStringLiteral("control character 0x%1").arg(u, 2, 16, QLatin1Char('0'));
                return {};
            }
        }
        // A new decoder for each physical line carries nothing over from the one before. A letter
        // cut by a fold therefore leaves its tail at the start of the next line's text, where it
        // is not valid UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(line);
        if (utf8.hasError()) {
            *fault = where + QStringLiteral("not UTF-8");
            return {};
        }
        if (line.startsWith(' ') || line.startsWith('\t')) {
            // The first line of a file has nothing before it to continue.
            if (lines.isEmpty()) {
                *fault = where + QStringLiteral("continues nothing");
                return {};
            }
            // Only the one leading character belongs to the fold. A second blank is part of the
            // text and stays.
            lines.last() += text.mid(1);
        } else {
            lines.append(text);
        }
    }
    return lines;
}

// A TEXT value unescaped, refusing what the grammar does not allow: a
// backslash before anything but a backslash, semicolon, comma or n, and a
// bare semicolon or comma.
std::optional<QString> strictText(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Separators that were properly escaped never reach this check, since the code below
        // consumes them together with their backslash.
        if (c == u';' || c == u',')
            return std::nullopt;
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Steps on to the escaped character; a backslash that ends the value escapes nothing.
        if (++i == value.size())
            return std::nullopt;
        const QChar next = value[i];
        if (next == u'n' || next == u'N')
            out += u'\n';
        else if (next == u'\\' || next == u';' || next == u',')
            out += next;
        else
            return std::nullopt;
    }
    return out;
}

// RFC 4180: rows of fields, quoted fields may hold commas, doubled quotes
// and line breaks; rows end in CR LF. An error leaves a row "<malformed>".
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    qsizetype i = 0;
    bool quoted = false;
    // True once the field has a character or an opening quote. It tells a quote that opens a field
    // from a stray one inside unquoted text, and at the end of the text it reveals an unfinished
    // row.
    bool fieldStarted = false;
    while (i < text.size()) {
        const QChar c = text[i];
        // Between quotes, commas and line breaks are plain text; only a quote has a meaning here.
        if (quoted) {
            if (c == u'"') {
                // A doubled quote stands for one quote and the field goes on. Both characters are
                // skipped at once, or the second would be read as the closing one.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                // After the closing quote only a comma or the row's end may follow. If the text
                // stops here, fieldStarted is still true and the check after the loop reports the
                // missing CR LF.
                if (i < text.size() && text[i] != u',' && text[i] != u'\r')
                    return {{QStringLiteral("<malformed>")}};
                continue;
            }
            field += c;
            ++i;
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            ++i;
        } else if (c == u',') {
            // An empty field is added like a filled one, so "a,,b" gives three fields, the middle
            // one empty.
            row.append(field);
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == u'\r') {
            // A CR counts only together with its line feed; the pair ends both the field and the
            // row.
            if (i + 1 >= text.size() || text[i + 1] != u'\n')
                return {{QStringLiteral("<malformed>")}};
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            fieldStarted = false;
            i += 2;
        } else if (c == u'\n' || c == u'"') {
            return {{QStringLiteral("<malformed>")}};  // a bare line feed or a stray quote
        } else {
            field += c;
            fieldStarted = true;
            ++i;
        }
    }
    // A row that was ended properly leaves all three clear. The row check catches a text that ends
    // right after a comma, when no new field has begun.
    if (quoted || fieldStarted || !row.isEmpty())
        return {{QStringLiteral("<malformed>")}};  // the last row without its CR LF
    return rows;
}

// Requires the UTF-8 byte-order mark and removes its three bytes before parsing. Its absence gives
// a single row with one cell, which fails the row counts and the comparisons of the tests.
QList<QStringList> csvRows(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {{QStringLiteral("<no byte-order mark>")}};
    return parseCsv(QString::fromUtf8(bytes.mid(3)));
}

} // namespace

// Qt Test runs a slot once for each row its _data companion makes, and each run builds its own
// City. No test relies on another, so they may run alone or in a different order.
class TestCityExport : public QObject
{
    Q_OBJECT
private slots:
    void objectsArePointsAtTheIconCentre_data();
    void objectsArePointsAtTheIconCentre();
    void objectPropertiesReadBack();
    void geometryTypesFollowTheCorners_data();
    void geometryTypesFollowTheCorners();
    void ringsAreClosedCounterClockwise_data();
    void ringsAreClosedCounterClockwise();
    void lengthsAndAreasByTheRules();
    void eventsLieAtTheirPlace();
    void offTheGlobeKeepsTheRecordWithoutGeometry_data();
    void offTheGlobeKeepsTheRecordWithoutGeometry();
    void calibrationRangeIsTheGlobe_data();
    void calibrationRangeIsTheGlobe();

    void calendarTextsReadBack();
    void longTextsFoldOnCharacterBoundaries();
    void foldingKeepsCharactersWhole_data();
    void foldingKeepsCharactersWhole();
    void uidsFollowTheTitle();
    void calendarTimes();
    void calendarTextHoldsNoControlCharacters_data();
    void calendarTextHoldsNoControlCharacters();
    void calendarGeoOnlyOnTheGlobe_data();
    void calendarGeoOnlyOnTheGlobe();

    void csvFieldsReadBack();
    void csvUnitRows();
    void csvDegreesOnlyOnTheGlobe_data();
    void csvDegreesOnlyOnTheGlobe();
};

void TestCityExport::objectsArePointsAtTheIconCentre_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QPointF>("lonLat");
    // The corner is 16 pixels left of and above the centre: 1184 + 16 = 1200 and 884 + 16 = 900.
    QTest::newRow("calibration centre") << 1184.0f << 884.0f << QPointF(kLonAt1200, kLatAt900);
    // 984 + 16 = 1000 and 1325 + 16 = 1341, the two points of the constants worked out above.
    QTest::newRow("south-west") << 984.0f << 1325.0f << QPointF(kLonAt1000, kLatAt1341);
}

void TestCityExport::objectsArePointsAtTheIconCentre()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QPointF, lonLat);
    City c;
    // The icon named here is not in the empty folder, so the size stays at 32 x 32 and the centre
    // can be computed by hand.
    addType(c.doc, QStringLiteral("School"), QStringLiteral("missing.gif"));
    // A first object elsewhere makes sure that the feature is found by its own number and not
    // merely as the first one.
    addObject(c.doc, QStringLiteral("School"), QStringLiteral("Far away"), 10, 10);
    const int n = addObject(c.doc, QStringLiteral("School"), QStringLiteral("School No. 5"), x, y);
    const QJsonObject f = feature(c.doc, QStringLiteral("object"), n);
    QCOMPARE(geometry(f).value(QLatin1String("type")).toString(), QStringLiteral("Point"));
    const QPointF p = position(geometry(f).value(QLatin1String("coordinates")));
    QVERIFY2(near(p, lonLat), qPrintable(QStringLiteral("%1 %2").arg(p.x(), 0, 'f', 9).arg(p.y(), 0, 'f', 9)));
    // The properties keep the icon's stored corner; only the geometry is moved to the centre.
    QCOMPARE(properties(f).value(QLatin1String("x")).toDouble(), double(x));
    QCOMPARE(properties(f).value(QLatin1String("y")).toDouble(), double(y));
}

void TestCityExport::objectPropertiesReadBack()
{
    City c;
    addType(c.doc, QStringLiteral("Bank"), QString());
    const int gone = addObject(c.doc, QStringLiteral("Bank"), QStringLiteral("Deleted"), 5, 5);
    // Taking the icon away is how an object leaves the map. It keeps its place in the array, so
    // the object added next still gets the next number.
    c.doc.Objects[gone].hasIcon = false;
    // Quotes, a comma, a backslash and Cyrillic letters at once: a slip in the JSON escaping or
    // the encoding changes this title.
    const int n = addObject(c.doc, QStringLiteral("Bank"), QStringLiteral("Банк \"Заря\", отделение\\2"), 300, 400);
    // The reference stays good only while no object is added, so both objects are made before it
    // is taken.
    CityObject &o = c.doc.Objects[n];
    o.desc = QStringLiteral("line one\nline\ttwo \u00e9");
    o.tel = QStringLiteral("221-45-67");
    o.html = QStringLiteral("http://example.org/?a=1&b=2");
    o.special = true;
    o.images = {QStringLiteral("a.jpg"), QStringLiteral("b c.jpg")};
    Unit u;
    u.u_title = QStringLiteral("Касса");
    u.u_fax = QStringLiteral("12");
    o.units.append(u);

    const QJsonObject p = properties(feature(c.doc, QStringLiteral("object"), n));
    QCOMPARE(p.value(QLatin1String("title")).toString(), o.text);
    QCOMPARE(p.value(QLatin1String("type")).toString(), QStringLiteral("Bank"));
    QCOMPARE(p.value(QLatin1String("description")).toString(), o.desc);
    QCOMPARE(p.value(QLatin1String("tel")).toString(), o.tel);
    QCOMPARE(p.value(QLatin1String("html")).toString(), o.html);
    QCOMPARE(p.value(QLatin1String("special")).toBool(), true);
    QCOMPARE(p.value(QLatin1String("images")).toArray(), QJsonArray({QStringLiteral("a.jpg"), QStringLiteral("b c.jpg")}));
    const QJsonArray units = p.value(QLatin1String("units")).toArray();
    QCOMPARE(units.size(), 1);
    QCOMPARE(units[0].toObject().value(QLatin1String("u_title")).toString(), QStringLiteral("Касса"));
    QCOMPARE(units[0].toObject().value(QLatin1String("u_fax")).toString(), QStringLiteral("12"));
    // Only objects with an icon exist on the map.
    QVERIFY(feature(c.doc, QStringLiteral("object"), gone).isEmpty());
}

// Two corners enclose no area and one is no line, so a region falls back to the geometry its
// corners can form. Streets and routes stay lines for the counts tried here.
void TestCityExport::geometryTypesFollowTheCorners_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("corners");
    QTest::addColumn<QString>("type");
    QTest::newRow("region of one corner") << "region" << 1 << "Point";
    QTest::newRow("region of two corners") << "region" << 2 << "LineString";
    QTest::newRow("region of three corners") << "region" << 3 << "Polygon";
    QTest::newRow("street of two dots") << "street" << 2 << "LineString";
    QTest::newRow("street of five dots") << "street" << 5 << "LineString";
    QTest::newRow("route of two corners") << "route" << 2 << "LineString";
    QTest::newRow("route of four corners") << "route" << 4 << "LineString";
}

void TestCityExport::geometryTypesFollowTheCorners()
{
    QFETCH(QString, kind);
    QFETCH(int, corners);
    QFETCH(QString, type);
    City c;
    QList<MapPoint> points;
    QList<int> dots;
    // The same corners are collected as map points for regions and routes and as dot numbers for
    // streets. Three corners give (1000,900), (1100,1050) and (1200,900).
    for (int i = 0; i < corners; ++i) {
        // A zigzag, so three corners or more enclose an area.
        const MapPoint p{1000 + 100 * i, 900 + (i % 2) * 150};
        points.append(p);
        dots.append(c.dot(float(p.x), float(p.y)));
    }
    int n = 0;
    if (kind == QLatin1String("region"))
        n = c.region(QStringLiteral("R"), points);
    else if (kind == QLatin1String("street"))
        n = c.street(QStringLiteral("S"), dots);
    else
        n = c.route(QStringLiteral("Bus"), points);
    const QJsonObject g = geometry(feature(c.doc, kind, n));
    QCOMPARE(g.value(QLatin1String("type")).toString(), type);
    const QJsonValue coordinates = g.value(QLatin1String("coordinates"));
    // A polygon's coordinates are a list of rings, one level deeper than a line's, so its outer
    // ring is taken out first.
    const QJsonArray line = type == QLatin1String("Polygon") ? coordinates.toArray()[0].toArray()
                                                              : coordinates.toArray();
    // For a point the coordinates are the pair itself, with no list around it.
    const QPointF first = type == QLatin1String("Point") ? position(coordinates) : position(line[0]);
    // This holds for the polygon too: its corners run west, south, east, which is already
    // counter-clockwise, so the ring needs no turning and still starts at the first corner.
    QVERIFY(near(first, QPointF(kLonAt1000, kLatAt900)));
    if (type == QLatin1String("LineString"))
        QCOMPARE(line.size(), corners);
    // The ring names its first corner once more at the end, so three corners give four positions.
    if (type == QLatin1String("Polygon"))
        QCOMPARE(line.size(), corners + 1);
}

void TestCityExport::ringsAreClosedCounterClockwise_data()
{
    QTest::addColumn<QList<MapPoint>>("corners");
    // The map shows north up, but its y grows downwards: the signed area in
    // pixels has the opposite sign of the one in degrees.
    QTest::newRow("clockwise on the map") << QList<MapPoint>{{1000, 900}, {1238, 900}, {1238, 1138}, {1000, 1138}};
    // The same square walked the other way. Between them the two rows make sure that one order is
    // turned round and the other left alone.
    QTest::newRow("counter-clockwise on the map") << QList<MapPoint>{{1000, 900}, {1000, 1138}, {1238, 1138}, {1238, 900}};
    // The corner (1250, 1100) is pushed inwards, so the boundary turns the other way there. The
    // direction has to come from the whole area and not from the turn at one corner.
    QTest::newRow("concave") << QList<MapPoint>{{1000, 900}, {1500, 900}, {1500, 1400}, {1250, 1100}, {1000, 1400}};
}

void TestCityExport::ringsAreClosedCounterClockwise()
{
    QFETCH(QList<MapPoint>, corners);
    City c;
    const int n = c.region(QStringLiteral("Old Town"), corners);
    const QJsonArray rings = geometry(feature(c.doc, QStringLiteral("region"), n)).value(QLatin1String("coordinates")).toArray();
    // One ring only, as a region has no holes.
    QCOMPARE(rings.size(), 1);
    const QJsonArray ring = rings[0].toArray();
    QCOMPARE(ring.size(), corners.size() + 1);
    // Compared exactly and not with a tolerance: GeoJSON requires the closing position to be the
    // same as the first.
    QCOMPARE(ring.first(), ring.last());
    QVERIFY2(twiceArea(ring) > 0, "the ring runs clockwise");
    // The same corners, each once, in one direction or the other.
    const GeoCalibration calibration = GeoCalibration::city();
    // The wanted positions go through the same calibration as the export, so this comparison shows
    // that no corner is lost or doubled, not that the degrees are right.
    QList<QPointF> wanted, got;
    for (const MapPoint &p : corners)
        wanted.append(QPointF(calibration.longitudeDegrees(p.x), calibration.latitudeDegrees(p.y)));
    for (qsizetype i = 0; i + 1 < ring.size(); ++i)
        got.append(position(ring[i]));
    // Sorting both lists by longitude and then latitude makes the comparison independent of the
    // ring's start and direction.
    const auto byPlace = [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); };
    std::sort(wanted.begin(), wanted.end(), byPlace);
    std::sort(got.begin(), got.end(), byPlace);
    for (qsizetype i = 0; i < wanted.size(); ++i)
        QVERIFY(near(got[i], wanted[i]));
    // One corner is checked against the constants worked out by hand, so an error in the
    // calibration cannot cancel itself out on both sides.
    QVERIFY(std::any_of(got.begin(), got.end(), [](QPointF p) { return near(p, QPointF(kLonAt1000, kLatAt900)); }));
}

// Hand-worked: 238 pixels are a kilometre.
void TestCityExport::lengthsAndAreasByTheRules()
{
    City c;
    // Three dots in a row, 238 pixels apart: the whole street measures 476 / 238 = 2 km and its
    // first half 1 km.
    const int a = c.dot(1000, 900), b = c.dot(1238, 900), d = c.dot(1476, 900);
    const int street = c.street(QStringLiteral("Sadovaya"), {a, b, d});
    const int single = c.street(QStringLiteral("Short"), {a, b});
    // A square with sides of 238 pixels, so exactly 1 square kilometre. In the colour 0x00336699
    // the low byte 0x99 is red, which gives #996633.
    const int region = c.region(QStringLiteral("Square"), {{1000, 900}, {1238, 900}, {1238, 1138}, {1000, 1138}}, 0x00336699);
    // 238 pixels east and then 238 south make 2 km along the route; the straight line between its
    // ends would be only about 1.41 km.
    const int route = c.route(QStringLiteral("Bus 3"), {{10, 10}, {248, 10}, {248, 248}});
    // The bytes themselves are searched, because a JSON parser turns 2.000 into 2 and the number
    // of decimals would be lost.
    const QByteArray json = GeoJsonExport::write(c.doc);
    // Exactly three decimals in the file, as the windows show them.
    QVERIFY(json.contains("\"length_km\":2.000"));
    QVERIFY(json.contains("\"length_km\":1.000"));
    QVERIFY(json.contains("\"area_km2\":1.000"));
    QCOMPARE(properties(feature(c.doc, QStringLiteral("street"), street)).value(QLatin1String("length_km")).toDouble(), 2.0);
    QCOMPARE(properties(feature(c.doc, QStringLiteral("street"), single)).value(QLatin1String("length_km")).toDouble(), 1.0);
    const QJsonObject r = properties(feature(c.doc, QStringLiteral("region"), region));
    QCOMPARE(r.value(QLatin1String("area_km2")).toDouble(), 1.0);
    QCOMPARE(r.value(QLatin1String("rColor")).toString(), QStringLiteral("#996633"));  // red in the low byte
    QCOMPARE(properties(feature(c.doc, QStringLiteral("route"), route)).value(QLatin1String("length_km")).toDouble(), 2.0);
}

void TestCityExport::eventsLieAtTheirPlace()
{
    City c;
    addType(c.doc, QStringLiteral("Hall"), QString());
    const int hall = addObject(c.doc, QStringLiteral("Hall"), QStringLiteral("Central Market"), 1184, 884);
    Q_UNUSED(hall);
    // The place differs from the object's title in case and in the blanks around it and must still
    // be matched.
    const int here = c.event(QStringLiteral("Concert"), 36894.5, QStringLiteral("  central market "));
    // A place that no object bears. The event must be exported all the same, with a null geometry.
    const int nowhere = c.event(QStringLiteral("Parade"), 36894.75, QStringLiteral("No such place"));
    c.doc.Events[here].e_category = 3;
    c.doc.Events[here].e_size = 4;
    c.doc.Events[here].e_mood = 1;
    c.doc.Events[here].e_urgent = true;
    c.doc.Events[here].e_x = 412.3f;  // written as the data file writes it, not as 412.29998779296875

    const QJsonObject f = feature(c.doc, QStringLiteral("event"), here);
    QCOMPARE(geometry(f).value(QLatin1String("type")).toString(), QStringLiteral("Point"));
    QVERIFY(near(position(geometry(f).value(QLatin1String("coordinates"))), QPointF(kLonAt1200, kLatAt900)));
    const QJsonObject p = properties(f);
    QCOMPARE(p.value(QLatin1String("e_date")).toString(), QStringLiteral("2001-01-03T12:00:00"));
    QCOMPARE(p.value(QLatin1String("e_category")).toString(), QStringLiteral("Official"));
    QCOMPARE(p.value(QLatin1String("e_size")).toString(), QStringLiteral("Very Big"));
    QCOMPARE(p.value(QLatin1String("e_mood")).toString(), QStringLiteral("Positive"));
    QCOMPARE(p.value(QLatin1String("e_urgent")).toBool(), true);
    QCOMPARE(p.value(QLatin1String("e_x")).toDouble(), 412.3);

    const QJsonObject lost = feature(c.doc, QStringLiteral("event"), nowhere);
    // Both checks are needed to tell a feature that says "no geometry" from one that lacks the
    // member; GeoJSON asks for the member to be there.
    QVERIFY(lost.contains(QLatin1String("geometry")));
    QVERIFY(lost.value(QLatin1String("geometry")).isNull());
    // The fraction 0.75 is three quarters of a day, 18:00.
    QCOMPARE(properties(lost).value(QLatin1String("e_date")).toString(), QStringLiteral("2001-01-03T18:00:00"));
}

void TestCityExport::offTheGlobeKeepsTheRecordWithoutGeometry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("x");  // of the one point of the record far away
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("onTheGlobe");
    QTest::addColumn<QString>("measure");  // its length or area: "number", "null" or "none"
    // Far off the globe and still below 2147483647, so the region and route rows can turn it into
    // a whole pixel number.
    constexpr float far = 2e9f;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("object far east") << "object" << far << 884.0f << false << QStringLiteral("none");
    QTest::newRow("object far west") << "object" << -far << 884.0f << false << QStringLiteral("none");
    QTest::newRow("object far north") << "object" << 1184.0f << -far << false << QStringLiteral("none");
    QTest::newRow("object far south") << "object" << 1184.0f << far << false << QStringLiteral("none");
    QTest::newRow("object at NaN") << "object" << nan << 884.0f << false << QStringLiteral("none");
    QTest::newRow("object at infinity") << "object" << 1184.0f << -inf << false << QStringLiteral("none");
    // 100 degrees east, 1,000,000 pixels away: still a place.
    QTest::newRow("object far but on the globe") << "object" << 1e6f << 884.0f << true << QStringLiteral("none");
    QTest::newRow("event at a far object") << "event" << far << 884.0f << false << QStringLiteral("none");
    QTest::newRow("event at an object at NaN") << "event" << 1184.0f << nan << false << QStringLiteral("none");
    // The position is impossible, but the distance is an ordinary large number, so the length is
    // still written.
    QTest::newRow("street with one far dot") << "street" << far << 900.0f << false << QStringLiteral("number");
    QTest::newRow("street with a dot at NaN") << "street" << nan << 900.0f << false << QStringLiteral("null");
    // The square of 3.4e38 is about 1.2e77, too large for a float but not for a double. The row
    // expects a number, so the length must be computed in double.
    QTest::newRow("street with a dot at the float limit") << "street" << 3.4e38f << 900.0f << false << QStringLiteral("number");
    // Its length is infinite too, and written as null.
    QTest::newRow("street with a dot at infinity") << "street" << inf << 900.0f << false << QStringLiteral("null");
    QTest::newRow("region with one far corner") << "region" << far << 900.0f << false << QStringLiteral("number");
    QTest::newRow("region with a corner far north") << "region" << 1000.0f << -far << false << QStringLiteral("number");
    QTest::newRow("route with one far corner") << "route" << far << 900.0f << false << QStringLiteral("number");
    QTest::newRow("route with a corner far south") << "route" << 1000.0f << far << false << QStringLiteral("number");
}

// The far record keeps its properties and says why it has no geometry; a
// record beside it is untouched, and no coordinate in the file leaves the
// globe.
void TestCityExport::offTheGlobeKeepsTheRecordWithoutGeometry()
{
    QFETCH(QString, kind);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, onTheGlobe);
    QFETCH(QString, measure);
    City c;
    // These two hold record numbers and hide the function near() inside this test.
    int near = 0, far = 0;
    // Whole pixels for the region and route rows only: other rows hold NaN
    // and infinities, which no integer can take.
    const auto corner = [&] { return MapPoint{qint32(x), qint32(y)}; };
    if (kind == QLatin1String("object") || kind == QLatin1String("event")) {
        // For events two objects are needed first, as an event has no position of its own and
        // takes the one of the object named by its place.
        addType(c.doc, QStringLiteral("Hall"), QString());
        const int a = addObject(c.doc, QStringLiteral("Hall"), QStringLiteral("Near"), 1184, 884);
        const int b = addObject(c.doc, QStringLiteral("Hall"), QStringLiteral("Far"), x, y);
        near = a;
        far = b;
        if (kind == QLatin1String("event")) {
            // From here on the numbers are those of the events, because the features are looked up
            // by kind and number together.
            near = c.event(QStringLiteral("Near"), 36894.5, QStringLiteral("Near"));
            far = c.event(QStringLiteral("Far"), 36894.5, QStringLiteral("Far"));
        }
    } else if (kind == QLatin1String("street")) {
        const int a = c.dot(1000, 900), b = c.dot(1238, 900), f = c.dot(x, y);
        near = c.street(QStringLiteral("Near"), {a, b});
        // The far dot stands between two ordinary ones, so one bad position among good ones must
        // be enough to drop the whole line.
        far = c.street(QStringLiteral("Far"), {a, f, b});
    } else if (kind == QLatin1String("region")) {
        near = c.region(QStringLiteral("Near"), {{1000, 900}, {1238, 900}, {1238, 1138}});
        far = c.region(QStringLiteral("Far"), {{1000, 900}, corner(), {1238, 1138}});
    } else {
        near = c.route(QStringLiteral("Near"), {{1000, 900}, {1238, 900}});
        far = c.route(QStringLiteral("Far"), {{1000, 900}, corner(), {1238, 900}});
    }

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(GeoJsonExport::write(c.doc), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QString note = QStringLiteral("geometry_note");
    const QJsonObject gone = feature(c.doc, kind, far);
    QCOMPARE(properties(gone).value(QLatin1String("title")).toString(), QStringLiteral("Far"));
    // The member has to be present even when it is null; geometry() would hide the difference.
    QVERIFY(gone.contains(QLatin1String("geometry")));
    if (onTheGlobe) {
        QCOMPARE(geometry(gone).value(QLatin1String("type")).toString(), QStringLiteral("Point"));
        QVERIFY(!properties(gone).contains(note));
    } else {
        QVERIFY(gone.value(QLatin1String("geometry")).isNull());
        QCOMPARE(properties(gone).value(note).toString(), QStringLiteral("position outside the map's calibration range"));
    }
    const QJsonObject kept = feature(c.doc, kind, near);
    // The sound record beside it must keep its coordinates and carry no note, so a failure stays
    // with the record it belongs to.
    QVERIFY(geometry(kept).contains(QLatin1String("coordinates")));
    QVERIFY(!properties(kept).contains(note));

    // Every position in the file, however deeply nested, lies on the globe.
    int seen = 0;
    // Coordinates nest to a different depth for points, lines and polygons. An array that starts
    // with a number is a position and ends the descent; otherwise each element is walked in turn.
    // A null geometry arrives as an empty array and adds nothing.
    std::function<void(const QJsonArray &)> walk = [&](const QJsonArray &a) {
        if (!a.isEmpty() && a[0].isDouble()) {
            ++seen;
            QCOMPARE(a.size(), 2);
            QVERIFY2(qAbs(a[0].toDouble()) <= 180 && qAbs(a[1].toDouble()) <= 90, qPrintable(QString::number(a[0].toDouble())));
            return;
        }
        for (const QJsonValue &v : a)
            walk(v.toArray());
    };
    for (const QJsonValue &f : json.object().value(QLatin1String("features")).toArray())
        walk(f.toObject().value(QLatin1String("geometry")).toObject().value(QLatin1String("coordinates")).toArray());
    // Guards against a pass without any check made: the near record alone has to yield at least
    // one position.
    QVERIFY(seen >= 1);
    // A length or area the numbers give none for is null, never "inf".
    const QJsonValue size = properties(gone).value(QLatin1String(kind == QLatin1String("region") ? "area_km2" : "length_km"));
    // Three outcomes are told apart: a kind without a measure has no such member, a length that is
    // no finite number is null, and the rest are numbers. Objects and events take the first way.
    const QString got = size.isUndefined() ? QStringLiteral("none") : size.isNull() ? QStringLiteral("null")
                                                                                       : size.isDouble() ? QStringLiteral("number")
                                                                                                         : QStringLiteral("other");
    QCOMPARE(got, measure);
}

void TestCityExport::calibrationRangeIsTheGlobe_data()
{
    QTest::addColumn<int>("lonDegrees");
    QTest::addColumn<int>("latDegrees");
    QTest::addColumn<double>("x");  // a pixel is a minute here
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("onTheGlobe");
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The limits themselves belong to the globe; a single minute beyond them, 1/60 of a degree,
    // does not.
    QTest::newRow("date line east") << 180 << 0 << 0.0 << 0.0 << true;
    QTest::newRow("a minute past it") << 180 << 0 << 1.0 << 0.0 << false;
    QTest::newRow("date line west") << -180 << 0 << 0.0 << 0.0 << true;
    QTest::newRow("a minute west of it") << -180 << 0 << -1.0 << 0.0 << false;
    QTest::newRow("north pole") << 0 << 90 << 0.0 << 0.0 << true;
    // y grows southwards, so leaving the globe over the north pole takes a negative y, and over
    // the south pole a positive one.
    QTest::newRow("a minute past the north pole") << 0 << 90 << 0.0 << -1.0 << false;
    QTest::newRow("south pole") << 0 << -90 << 0.0 << 0.0 << true;
    QTest::newRow("a minute past the south pole") << 0 << -90 << 0.0 << 1.0 << false;
    QTest::newRow("x not a number") << 0 << 0 << nan << 0.0 << false;
    QTest::newRow("y infinite") << 0 << 0 << 0.0 << inf << false;
}

void TestCityExport::calibrationRangeIsTheGlobe()
{
    QFETCH(int, lonDegrees);
    QFETCH(int, latDegrees);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, onTheGlobe);
    // Only the degrees are set, so pixel (0, 0) lies exactly at them and the other pixels are
    // offsets from there.
    GeoCalibration calibration;
    calibration.lonDegrees = lonDegrees;
    calibration.latDegrees = latDegrees;
    const std::optional<QPointF> place = CityExportFields::lonLat(calibration, QPointF(x, y));
    QCOMPARE(place.has_value(), onTheGlobe);
    if (place)
        QCOMPARE(*place, QPointF(lonDegrees, latDegrees));
}

void TestCityExport::calendarTextsReadBack()
{
    City c;
    const QString title = QStringLiteral("Meeting; part 1, \"big\"");
    // Holds the characters the calendar has to escape, and both kinds of line break: the CR LF
    // must come back as a single line feed.
    const QString description = QStringLiteral("First line\nSecond, with \\ backslash;\r\nThird");
    const QString place = QStringLiteral("ул. Садовая 12, корп. 2");
    const int n = c.event(title, 36894.5, place);
    c.doc.Events[n].e_description = description;
    c.doc.Events[n].e_category = 1;
    // An event with neither place nor description. It must add no empty LOCATION or DESCRIPTION,
    // which is why the lists below have one entry each.
    c.event(QStringLiteral("Plain"), 36895);

    const QByteArray ics = IcsExport::write(c.doc, QDateTime(QDate(2026, 12, 22), QTime(8, 0), Qt::UTC));
    QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(ics.endsWith("END:VCALENDAR\r\n"));
    // Once the CR LF pairs are taken out, a line feed that is left over can only be a bare one.
    QVERIFY(!QByteArray(ics).replace("\r\n", "").contains('\n'));  // no bare line feed
    const QStringList lines = unfolded(IcsExport::write(c.doc, QDateTime(QDate(2026, 12, 22), QTime(8, 0), Qt::UTC)));
    QVERIFY(lines.contains(QStringLiteral("VERSION:2.0")));
    QCOMPARE(values(lines, QStringLiteral("PRODID")).size(), 1);
    QCOMPARE(values(lines, QStringLiteral("SUMMARY")), (QStringList{title, QStringLiteral("Plain")}));
    QCOMPARE(values(lines, QStringLiteral("DESCRIPTION")), (QStringList{QStringLiteral("First line\nSecond, with \\ backslash;\nThird")}));
    QCOMPARE(values(lines, QStringLiteral("LOCATION")), (QStringList{place}));
    // The first event has category 1, "Family"; the second was left as it was made and reads
    // "Private".
    QCOMPARE(values(lines, QStringLiteral("CATEGORIES")), (QStringList{QStringLiteral("Family"), QStringLiteral("Private")}));
    QCOMPARE(lines.count(QStringLiteral("BEGIN:VEVENT")), lines.count(QStringLiteral("END:VEVENT")));
    // Escaped, not merely passed through: no unescaped separator is left.
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("SUMMARY:")))
            QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("[^\\\\][;,]"))), qPrintable(line));
}

void TestCityExport::longTextsFoldOnCharacterBoundaries()
{
    City c;
    QString description;
    // 33 Cyrillic letters, each two octets in UTF-8, repeated up to 200 letters or 400 octets.
    const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    for (int i = 0; i < 200; ++i)
        description += letters[i % letters.size()];
    QCOMPARE(description.size(), 200);
    const int n = c.event(QStringLiteral("Длинное описание"), 36894.5);
    c.doc.Events[n].e_description = description;
    const QByteArray ics = IcsExport::write(c.doc, QDateTime::currentDateTimeUtc());
    int continuation = 0;
    // Splitting at the line feed leaves the CR on each piece, where its presence is checked; the
    // empty piece after the last line is skipped.
    for (const QByteArray &physical : ics.split('\n')) {
        if (physical.isEmpty())
            continue;
        QVERIFY2(physical.endsWith('\r'), physical.constData());
        const QByteArray line = physical.chopped(1);
        QVERIFY2(line.size() <= 75, line.constData());
        // Each physical line decodes alone: no character was cut.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(line);
        QVERIFY2(!utf8.hasError(), line.toHex().constData());
        Q_UNUSED(decoded);
        if (line.startsWith(' '))
            ++continuation;
    }
    // The line begins with the 12 octets of "DESCRIPTION:". That leaves 63, room for 31 whole
    // letters; the other 169 go 37 to a continuation line, which takes five of them.
    QVERIFY(continuation >= 5);  // 400 octets of text cannot fit on fewer lines
    // The count of lines alone would not show a lost letter, so the text is also put together
    // again and compared.
    QCOMPARE(values(unfolded(ics), QStringLiteral("DESCRIPTION")), QStringList{description});
}

void TestCityExport::foldingKeepsCharactersWhole_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<int>>("octets");  // of each physical line, without CR LF
    // One octet short of the limit, so a longer character added to it has to cross the edge.
    const QByteArray a74(74, 'a');
    QTest::newRow("fits") << QByteArray(75, 'a') << QList<int>{75};
    // The last octet moves to a second line, which holds the blank and that octet: 2.
    QTest::newRow("one octet over") << QByteArray(76, 'a') << QList<int>{75, 2};
    // A continuation line spends one octet on its blank, so it carries 74 of the text: 150 octets
    // split into 75, 74 and 1.
    QTest::newRow("continuation lines hold 74") << QByteArray(75 + 74 + 1, 'a') << QList<int>{75, 75, 2};
    // The letter would end at octet 76, so it moves as a whole: the first line stays at 74 and the
    // second holds 1 + 2 = 3.
    QTest::newRow("two-octet letter across the edge") << a74 + "ж" << QList<int>{74, 3};
    // The sign takes three octets and b one, so the second line holds 1 + 3 + 1 = 5.
    QTest::newRow("three-octet sign across the edge") << a74 + "€b" << QList<int>{74, 5};
    // 73 + 4 would be 77, so the first line ends at 73, two octets short of the limit, and the
    // sign follows after the blank.
    QTest::newRow("four-octet sign across the edge") << QByteArray(73, 'a') + "\xF0\x9F\x98\x80" << QList<int>{73, 5};
    // 73 + 2 is exactly 75: the letter still fits, and only b goes over.
    QTest::newRow("letter ending on the edge") << QByteArray(73, 'a') + "жb" << QList<int>{75, 2};
}

void TestCityExport::foldingKeepsCharactersWhole()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<int>, octets);
    const QByteArray folded = IcsExport::foldLine(line);
    QVERIFY(folded.endsWith("\r\n"));
    // The last piece has lost its CR with the chopped line end, which is why the loop expects one
    // only on the pieces before it.
    QList<QByteArray> physical = folded.chopped(2).split('\n');
    QList<int> sizes;
    QByteArray joined;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        QByteArray l = physical[i];
        if (i + 1 < physical.size()) {
            QVERIFY(l.endsWith('\r'));
            l.chop(1);
        }
        if (i > 0) {
            QVERIFY(l.startsWith(' '));
        }
        sizes.append(int(l.size()));
        // Only the blank added by the fold is left out, so the joined text must equal the line
        // octet for octet.
        joined += i > 0 ? l.mid(1) : l;
    }
    QCOMPARE(sizes, octets);
    QCOMPARE(joined, line);
}

void TestCityExport::uidsFollowTheTitle()
{
    City first;
    first.event(QStringLiteral("Concert"), 36894.5);
    first.event(QStringLiteral("Parade"), 36895.5);
    City second;  // the same events in another order, one renamed in case and blanks
    second.event(QStringLiteral("Parade"), 36895.5);
    // Differs from "Concert" in case and in the blanks around it, which must not change the UID; a
    // calendar program would otherwise take it for a new event.
    second.event(QStringLiteral(" concert "), 36894.5);
    second.event(QStringLiteral("Fair"), 36896.5);
    const QStringList a = values(unfolded(IcsExport::write(first.doc, QDateTime::currentDateTimeUtc())), QStringLiteral("UID"));
    // DTSTAMP counts whole seconds, so waiting more than one makes it differ and shows that the
    // UID does not depend on the time of export.
    QTest::qWait(1100);  // another DTSTAMP
    const QStringList b = values(unfolded(IcsExport::write(second.doc, QDateTime::currentDateTimeUtc())), QStringLiteral("UID"));
    QCOMPARE(a.size(), 2);
    QCOMPARE(b.size(), 3);
    // Concert is the first event in one file and the second in the other, so its UID cannot come
    // from its number.
    QCOMPARE(b[1], a[0]);
    QCOMPARE(b[0], a[1]);
    QVERIFY(a[0] != a[1]);
    QVERIFY(b[2] != a[0] && b[2] != a[1]);
    QVERIFY(a[0].endsWith(QLatin1String("@moravel")));
    // Two events of one title in a file still get distinct UIDs.
    City twice;
    // The date is another one than in the first city, and still the first of the two keeps the UID
    // found there. Only the second, whose title differs in case alone, must be given a different
    // one.
    twice.event(QStringLiteral("Concert"), 1);
    twice.event(QStringLiteral("CONCERT"), 2);
    const QStringList t = values(unfolded(IcsExport::write(twice.doc, QDateTime::currentDateTimeUtc())), QStringLiteral("UID"));
    QCOMPARE(t.size(), 2);
    QCOMPARE(t[0], a[0]);
    QVERIFY(t[1] != t[0]);
}

void TestCityExport::calendarTimes()
{
    City c;
    // One minute is 1/1440 of a day, which has no exact binary form, so the time has to be rounded
    // to the second to come out as 12:01:00.
    const int urgent = c.event(QStringLiteral("Urgent"), 36894.5 + 1.0 / 24 / 60);  // 12:01
    c.doc.Events[urgent].e_urgent = true;
    c.event(QStringLiteral("Calm"), 46013.0);  // midnight, 2025-12-22
    // Only two events are therefore expected in the lists below, although the document holds
    // three.
    c.event(QString(), 36894.5);  // no title: never saved, never exported
    // 11:30 at UTC+3 is 08:30 UTC.
    const QDateTime stamp(QDate(2026, 12, 22), QTime(11, 30, 5), Qt::OffsetFromUTC, 3 * 3600);
    const QStringList lines = unfolded(IcsExport::write(c.doc, stamp));
    // The start carries no Z, as it is the local time of the city's calendar, while DTSTAMP must
    // be in UTC and ends in Z.
    QCOMPARE(values(lines, QStringLiteral("DTSTART")), (QStringList{QStringLiteral("20010103T120100"), QStringLiteral("20251222T000000")}));
    QCOMPARE(values(lines, QStringLiteral("DTSTAMP")), (QStringList{QStringLiteral("20261222T083005Z"), QStringLiteral("20261222T083005Z")}));
    // Only the urgent event has a priority; for the calm one the property is left out and not
    // written with another value.
    QCOMPARE(values(lines, QStringLiteral("PRIORITY")), QStringList{QStringLiteral("1")});
    QCOMPARE(lines.count(QStringLiteral("BEGIN:VEVENT")), 2);
}

void TestCityExport::calendarTextHoldsNoControlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");  // as read back; empty when left out
    // Makes a string of a single character, a NUL included, which could not be typed in a literal
    // without harm to what follows.
    const auto ch = [](char16_t u) { return QString(QChar(u)); };
    QTest::newRow("bell") << QStringLiteral("Tea") + ch(0x07) + QStringLiteral(" party") << QStringLiteral("Tea party");
    QTest::newRow("nul") << QStringLiteral("Tea") + ch(0x00) + QStringLiteral("party") << QStringLiteral("Teaparty");
    QTest::newRow("delete") << QStringLiteral("Tea") + ch(0x7f) + QStringLiteral("party") << QStringLiteral("Teaparty");
    QTest::newRow("escape sequence") << ch(0x1b) + QStringLiteral("[1mBold") + ch(0x1b) + QStringLiteral("[0m") << QStringLiteral("[1mBold[0m");
    // A lone CR counts as a line break, so it becomes a line feed and is not dropped like other
    // control characters.
    QTest::newRow("carriage return") << QStringLiteral("one\rtwo") << QStringLiteral("one\ntwo");
    QTest::newRow("line feed") << QStringLiteral("one\ntwo") << QStringLiteral("one\ntwo");
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo") << QStringLiteral("one\ntwo");
    QTest::newRow("tab") << QStringLiteral("one\ttwo") << QStringLiteral("one\ttwo");
    QTest::newRow("separators") << QStringLiteral("a, b; c\\d: \"e\"") << QStringLiteral("a, b; c\\d: \"e\"");
    QTest::newRow("cyrillic") << QStringLiteral("Концерт") + ch(0x07) + QStringLiteral(" на площади") << QStringLiteral("Концерт на площади");
    QString every, kept;
    // The letter before each control character keeps CR and LF apart, so they count as two line
    // breaks and not as one pair. Of the 32 characters only the tab, LF and CR leave a trace in
    // the expected text.
    for (char16_t u = 0; u < 0x20; ++u) {
        every += u'a' + ch(u);
        kept += u'a';
        if (u == u'\t')
            kept += u'\t';
        else if (u == u'\n' || u == u'\r')
            kept += u'\n';
    }
    QTest::newRow("every control character") << every + u'a' + ch(0x7f) + u'z' << kept + QStringLiteral("az");
    // Long enough to fold, the controls among two-octet letters.
    QString folded, letters;
    for (int i = 0; i < 60; ++i) {
        // The codes run from 0x01 to 0x08, all below the tab, so none of them may survive. The 60
        // letters that remain take 120 octets and must fold.
        folded += u'ж' + ch(0x01 + i % 8);
        letters += u'ж';
    }
    QTest::newRow("folded") << folded << letters;
    // Nothing is left of this text, so the property has to be missing and not merely empty.
    QTest::newRow("nothing but controls") << ch(0x07) + ch(0x1b) << QString();
}

// Every text property of the file, read back by a strict reader, is the
// text typed without the characters no calendar can hold.
void TestCityExport::calendarTextHoldsNoControlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    City c;
    c.doc.CityTitle = text;
    // The same text serves as title and place, and below as description and focal point, so one
    // row tries each property that carries typed text.
    const int n = c.event(text, 36894.5, text);
    c.doc.Events[n].e_description = text;
    c.doc.Events[n].e_focalpoint = text;
    QString fault;
    const QStringList lines = contentLines(IcsExport::write(c.doc, QDateTime(QDate(2026, 12, 22), QTime(8, 0), Qt::UTC)), &fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Holds for the row of nothing but controls too: the title is not empty in the document, so
    // the event stays although its SUMMARY is left out.
    QCOMPARE(lines.count(QStringLiteral("BEGIN:VEVENT")), 1);
    const QStringList wanted = expected.isEmpty() ? QStringList() : QStringList{expected};
    // The first comes from the city's title and appears once for the calendar; the others belong
    // to the single event.
    for (const char *name : {"X-WR-CALNAME", "SUMMARY", "DESCRIPTION", "LOCATION", "X-MORAVEL-FOCALPOINT"}) {
        const QString prefix = QLatin1String(name) + u':';
        QStringList got;
        for (const QString &line : lines) {
            if (!line.startsWith(prefix))
                continue;
            // Read strictly, so a separator left unescaped or an unknown escape fails here, where
            // unescaped() would let it pass.
            const std::optional<QString> value = strictText(line.mid(prefix.size()));
            QVERIFY2(value, qPrintable(line));
            got.append(*value);
        }
        QVERIFY2(got == wanted, qPrintable(prefix + got.join(u'|')));
    }
}

void TestCityExport::calendarGeoOnlyOnTheGlobe_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QString>("geo");  // empty when left out
    // GEO gives the latitude first, the other way round from GeoJSON, and its semicolon is a
    // separator and so is not escaped.
    QTest::newRow("calibration centre") << 1184.0f << 884.0f << QStringLiteral("54.5;36.5");
    QTest::newRow("far east") << 2e9f << 884.0f << QString();
    QTest::newRow("far north") << 1184.0f << -2e9f << QString();
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 884.0f << QString();
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 884.0f << QString();
}

void TestCityExport::calendarGeoOnlyOnTheGlobe()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QString, geo);
    City c;
    addType(c.doc, QStringLiteral("Hall"), QString());
    addObject(c.doc, QStringLiteral("Hall"), QStringLiteral("Market"), x, y);
    c.event(QStringLiteral("Fair"), 36894.5, QStringLiteral("Market"));
    QString fault;
    const QStringList lines = contentLines(IcsExport::write(c.doc, QDateTime::currentDateTimeUtc()), &fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // values() returns an empty list for a property that is absent, so the rows off the globe
    // require that no GEO line is written at all, not even an empty one.
    QCOMPARE(values(lines, QStringLiteral("GEO")), geo.isEmpty() ? QStringList() : QStringList{geo});
    // The event itself stays in the calendar whether or not its place has degrees.
    QCOMPARE(values(lines, QStringLiteral("SUMMARY")), QStringList{QStringLiteral("Fair")});
}

void TestCityExport::csvFieldsReadBack()
{
    City c;
    addType(c.doc, QStringLiteral("Shop, small"), QString());
    const QString title = QStringLiteral("Магазин \"Утро\", №1");
    // Holds both a CR LF and a bare line feed. Inside quotes the two must come back unchanged,
    // unlike in the calendar, where they are made alike.
    const QString description = QStringLiteral("two\r\nlines, and \"quotes\"\nand a bare line feed");
    const int n = addObject(c.doc, QStringLiteral("Shop, small"), title, 1184, 884);
    {
        // This reference lives only inside the block: adding the second object afterwards may move
        // the objects, so a new one is taken below for the comparisons.
        CityObject &o = c.doc.Objects[n];
        o.desc = description;
        o.tel = QStringLiteral("221-45-67, 221-45-68");
        o.images = {QStringLiteral("front.jpg"), QStringLiteral("back, left.jpg")};
        o.units.resize(2);
    }
    // 984.5 is exact in a float, so it must be written with its one decimal and no more.
    const int plain = addObject(c.doc, QStringLiteral("Shop, small"), QStringLiteral("Plain"), 984.5f, 1325);
    const CityObject &o = c.doc.Objects[n];
    const QByteArray bytes = CsvExport::objects(c.doc);
    const QList<QStringList> rows = csvRows(bytes);
    // The header and one row for each object; the line breaks inside the description must not make
    // further rows.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], (QStringList{"number", "type", "title", "description", "tel", "html", "thum", "special", "images",
                                   "x", "y", "longitude", "latitude", "units"}));
    const QStringList &r = rows[1];
    QCOMPARE(r.size(), rows[0].size());
    QCOMPARE(r[0], QString::number(n));
    QCOMPARE(r[1], QStringLiteral("Shop, small"));
    QCOMPARE(r[2], title);
    QCOMPARE(r[3], description);
    QCOMPARE(r[4], o.tel);
    QCOMPARE(r[7], QStringLiteral("0"));
    // Several images share one cell, one to a line. The comma in the second name shows why a comma
    // could not separate them.
    QCOMPARE(r[8].split(u'\n'), o.images);
    QCOMPARE(r[9], QStringLiteral("1184"));
    QCOMPARE(r[10], QStringLiteral("884"));
    QCOMPARE(r[11].toDouble(), kLonAt1200);
    QCOMPARE(r[12].toDouble(), kLatAt900);
    QCOMPARE(r[13], QStringLiteral("2"));
    QCOMPARE(rows[2][0], QString::number(plain));
    QCOMPARE(rows[2][9], QStringLiteral("984.5"));
    // The centre x 1000.5 lies 199.5 / 259.1 minutes west: 29' 14''.
    QVERIFY(qAbs(rows[2][11].toDouble() - (36.0 + 29.0 / 60 + 14.0 / 3600)) < 1e-6);
}

void TestCityExport::csvDegreesOnlyOnTheGlobe_data()
{
    // Adds the same columns and rows to this test's own table, so calendar and spreadsheet are
    // held to the same limits. The order latitude;longitude comes along with it.
    calendarGeoOnlyOnTheGlobe_data();
}

void TestCityExport::csvDegreesOnlyOnTheGlobe()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QString, geo);  // "lat;lon", empty when off the globe
    City c;
    addType(c.doc, QStringLiteral("Hall"), QString());
    addObject(c.doc, QStringLiteral("Hall"), QStringLiteral("Market"), x, y);
    const QList<QStringList> rows = csvRows(CsvExport::objects(c.doc));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1][2], QStringLiteral("Market"));
    // Only when both cells are empty does the object count as having no degrees. One empty cell
    // alone would give a text such as ";36.5" and fail.
    const QString latLon = rows[1][11].isEmpty() && rows[1][12].isEmpty()
        ? QString()
        : rows[1][12] + u';' + rows[1][11];
    QCOMPARE(latLon, geo);
}

void TestCityExport::csvUnitRows()
{
    City c;
    addType(c.doc, QStringLiteral("Office"), QString());
    const int first = addObject(c.doc, QStringLiteral("Office"), QStringLiteral("Tower, east"), 100, 100);
    // An object without units gives no row, so the expected rows go from the first object straight
    // to the third.
    addObject(c.doc, QStringLiteral("Office"), QStringLiteral("No units"), 200, 200);
    const int third = addObject(c.doc, QStringLiteral("Office"), QStringLiteral("Hall"), 300, 300);
    Unit a;
    a.u_title = QStringLiteral("Нотариус \"Право\"");
    a.u_appt = QStringLiteral("12, 3rd floor");
    a.u_tel = QStringLiteral("1");
    a.u_email = QStringLiteral("a@b.c");
    a.u_fax = QStringLiteral("2");
    Unit b;
    b.u_title = QStringLiteral("Cafe");
    c.doc.Objects[first].units.append(a);
    c.doc.Objects[first].units.append(b);
    c.doc.Objects[third].units.append(b);
    // One row for each unit, in the order of the objects and then of their units. The object's
    // number and title are repeated in each, so a row can be read by itself.
    const QList<QStringList> rows = csvRows(CsvExport::units(c.doc));
    QCOMPARE(rows, (QList<QStringList>{
                       {"object", "object_title", "u_title", "u_appt", "u_tel", "u_email", "u_fax"},
                       {QString::number(first), "Tower, east", a.u_title, a.u_appt, "1", "a@b.c", "2"},
                       {QString::number(first), "Tower, east", "Cafe", "", "", "", ""},
                       {QString::number(third), "Hall", "Cafe", "", "", "", ""},
                   }));
}

// The exports draw nothing, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestCityExport)
#include "tst_cityexport.moc"
