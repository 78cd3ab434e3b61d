// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectimport.h"

#include "csvtable.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "document/textfields.h"
#include "mapview/geocalibration.h"
#include "mapview/naturalicons.h"

#include <QHash>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace moravel {

namespace {

// Reads rows of an objects table, and of an optional units table, into a plan of new records, then
// writes that plan into a city. guess() pairs fields with columns, plan() feeds the rows to a
// Planner, and each row ends as a planned record or as a refusal with its row number. The object
// rows must go first, because unit() finds its owner through the title hashes that object() fills.
// The city is only read until apply(), which relies on the object numbers the plan was made with.
struct FieldInfo
{
    const char *name;
    const char *label;
    QList<const char *> aliases;  // other header names taken for it
};

// The table is indexed by the enum's value, so its entries must stand in the order of Field:
// Contacts is 3, and entry 3 is "tel". None is -1 and must not be passed in.
const FieldInfo &info(ObjectImport::Field field)
{
    static const FieldInfo fields[ObjectImport::FieldCount] = {
        {"title", "Title", {"name"}},
        {"type", "Type", {"tag"}},
        {"description", "Description", {"desc"}},
        {"tel", "Contacts (phones)", {"phone", "phones", "telephone", "contacts"}},
        {"html", "Web page or file", {"url", "link", "web", "web page", "website"}},
        {"thum", "Thumbnail", {"thumbnail"}},
        {"special", "Special (0 or 1)", {}},
        {"images", "Photographs (one a line)", {"photos"}},
        {"x", "X (map pixels)", {"objx"}},
        {"y", "Y (map pixels)", {"objy"}},
        {"longitude", "Longitude", {"lon", "lng"}},
        {"latitude", "Latitude", {"lat"}},
    };
    return fields[field];
}

// The position of the export's centre back to the map: the calibration has
// no inverse in closed form (it shows whole seconds, so a run of pixels
// shares one value), but it only grows along x and only falls along y. The
// middle of the run that gives the value is found by halving intervals.
double solve(const std::function<double(double)> &degreesAt, double wanted, bool rising)
{
    // The first pixel past which the value is beyond `wanted` (or reaches it).
    const auto edge = [&](bool reaching) {
        // The search spans two million pixels, so about 35 halvings bring it below 1e-4; the 200
        // is only a cap.
        double low = -1.0e6, high = 1.0e6;
        for (int i = 0; i < 200 && high - low > 1e-4; ++i) {
            const double mid = (low + high) / 2;
            // The sign is turned for a falling scale, so that d is negative before the wanted
            // value in both cases and one search serves x and y.
            double d = rising ? degreesAt(mid) - wanted : wanted - degreesAt(mid);
            // The export keeps seven decimals.
            if (std::abs(d) < 0.6e-7)
                d = 0;
            const bool before = reaching ? d < 0 : d <= 0;
            (before ? low : high) = mid;
        }
        return (low + high) / 2;
    };
    // If pixels 100 to 110 all show the wanted value, one edge comes out near 100 and the other
    // near 110, which gives 105. If no pixel shows it, both edges meet at the step that passes it.
    return (edge(true) + edge(false)) / 2;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    // Always the C locale's form, blanks around it allowed.
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A value that fits the single-precision position the data file holds.
std::optional<float> position(const QString &text)
{
    // The common plain decimal ("1234.5", "-7") without the locale's
    // machinery, read as toFloat() reads it: to double, then to float.
    // Anything else (blanks, exponents, signs, infinities) goes the long way.
    const qsizetype n = text.size();
    // The length limit keeps the text within the buffer; longer text takes the slow way below.
    if (n > 0 && n < 32) {
        char ascii[32];
        bool plain = true;
        for (qsizetype i = 0; i < n && plain; ++i) {
            const char16_t c = text.at(i).unicode();
            plain = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0);
            ascii[i] = char(c);
        }
        double d = 0;
        if (plain) {
            const auto [end, error] = std::from_chars(ascii, ascii + n, d);
            // The character test lets "1.2.3" or a lone "-" through. from_chars() then stops early
            // or fails, so the end must be the end of the text. The bound keeps the conversion to
            // float in range.
            if (error == std::errc() && end == ascii + n && std::abs(d) <= std::numeric_limits<float>::max())
                return float(d);
        }
    }
    bool ok = false;
    const float v = text.toFloat(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString rowName(int row)
{
    return QStringLiteral("Row %1").arg(row);
}

class Planner
{
public:
    Planner(const CityData &doc, ObjectImport::Plan &plan, qsizetype rows, bool units)
        : m_doc(doc), m_plan(plan), m_icons(doc), m_units(units)
    {
        m_plan.objects.reserve(rows);
        m_titles.reserve(doc.ObjectCount + rows);
        if (units)
            m_given.reserve(rows);
        // City objects are numbered from 1, so -n is never 0 and cannot be mixed up with the first
        // planned object, whose place is 0. Objects without an icon or with a blank title hold no
        // title here.
        for (int n = 1; n <= doc.Objects.upper(); ++n) {
            const CityObject &o = doc.Objects[n];
            if (o.hasIcon && !o.text.trimmed().isEmpty())
                m_titles.insert(nameKey(o.text), -n);
        }
    }

    // Checks one row and stops at the first rule it breaks. The record, its title and the rename
    // count are entered only after the last check, so a refused row uses up neither a title nor a
    // place.
    void object(const QStringList &row, int line, const ObjectImport::Mapping &mapping)
    {
        // A mapping shorter than the list of fields gives -1, no column, for those it lacks.
        const auto cell = [&](ObjectImport::Field f) { return CsvTable::cell(row, mapping.value(f, -1)); };
        const auto refuse = [&](const QString &why) { m_plan.summary.refusals.append(rowName(line) + QStringLiteral(": ") + why); };

        CityObject o;
        o.text = cell(ObjectImport::Title);
        o.tag = cell(ObjectImport::Type);
        o.desc = cell(ObjectImport::Description);
        o.tel = cell(ObjectImport::Contacts);
        o.html = cell(ObjectImport::Link);
        o.thum = cell(ObjectImport::Thumbnail);
        const QString images = cell(ObjectImport::Images);
        // Splitting at the line feed leaves a carriage return on each name in text with Windows
        // line ends, so "a.jpg\r\nb.jpg" would otherwise keep one after "a.jpg".
        for (QString image : images.split(u'\n', Qt::SkipEmptyParts)) {
            if (image.endsWith(u'\r'))
                image.chop(1);
            if (!image.isEmpty())
                o.images.append(image);
        }

        if (o.text.trimmed().isEmpty())
            return refuse(QStringLiteral("the object has no title."));
        // Objects planned so far count towards the limit, since the city itself does not grow
        // while planning.
        if (m_doc.ObjectCount + m_plan.objects.size() >= MaxRecords)
            return refuse(QStringLiteral("the city holds %1 objects, the most it can.").arg(MaxRecords));
        const int type = typeOf(o.tag);
        if (type == 0)
            return refuse(QStringLiteral("there is no object type \"%1\".").arg(o.tag));
        // The type's own spelling, as choosing it in the dialog gives.
        o.tag = m_doc.ObjectTypes[type].ObjName;

        // Blank counts as 0 and blanks around the digit are ignored, but another spelling such as
        // "01" or "yes" refuses the row.
        const QString special = cell(ObjectImport::Special).trimmed();
        if (special.isEmpty() || special == u'0')
            o.special = false;
        else if (special == u'1')
            o.special = true;
        else
            return refuse(QStringLiteral("special is \"%1\", not 0 or 1.").arg(special));

        const QString xText = cell(ObjectImport::X), yText = cell(ObjectImport::Y);
        const QString lonText = cell(ObjectImport::Longitude), latText = cell(ObjectImport::Latitude);
        // Pixels win over degrees as soon as either x or y is filled in. A row with x but no y is
        // therefore refused, even if it has a longitude and latitude.
        if (!xText.trimmed().isEmpty() || !yText.trimmed().isEmpty()) {
            const std::optional<float> x = position(xText), y = position(yText);
            if (!x)
                return refuse(QStringLiteral("x \"%1\" is not a number.").arg(xText));
            if (!y)
                return refuse(QStringLiteral("y \"%1\" is not a number.").arg(yText));
            o.objx = *x;
            o.objy = *y;
        } else if (!lonText.trimmed().isEmpty() || !latText.trimmed().isEmpty()) {
            const std::optional<double> lon = number(lonText), lat = number(latText);
            if (!lon || std::abs(*lon) > 180)
                return refuse(QStringLiteral("longitude \"%1\" is not a longitude.").arg(lonText));
            if (!lat || std::abs(*lat) > 90)
                return refuse(QStringLiteral("latitude \"%1\" is not a latitude.").arg(latText));
            // The degrees name the icon's centre; the record holds its corner.
            const QSize size = m_icons.naturalSize(o.tag);
            const double cx = solve([&](double x) { return m_calibration.longitudeDegrees(x); }, *lon, true);
            const double cy = solve([&](double y) { return m_calibration.latitudeDegrees(y); }, *lat, false);
            // Halving with 2.0 keeps the half pixel of an odd size: a centre at 1200 and a width
            // of 33 give 1183.5, which rounds to 1184. A corner that rounds to 0 is refused below.
            o.objx = float(std::round(cx - size.width() / 2.0));
            o.objy = float(std::round(cy - size.height() / 2.0));
        } else {
            return refuse(QStringLiteral("the object has no position (x and y, or longitude and latitude)."));
        }
        // The data file leaves out an object at 0; it would be lost at the
        // next save.
        if (o.objx == 0 || o.objy == 0)
            return refuse(QStringLiteral("a position of 0 is not kept by the data file."));

        // The title as given is kept beside the final one, for the rename count and for the units
        // that refer to it.
        const QString given = o.text;
        const QString givenKey = nameKey(given);
        QString key = givenKey;
        // With no "Shop" in the city, the first row of that title keeps it, the second becomes
        // "Shop_copy" and a third is refused. A "Shop" already in the city moves this on by one
        // row.
        if (m_titles.contains(key)) {
            o.text += QStringLiteral("_copy");
            key = nameKey(o.text);
            if (m_titles.contains(key))
                return refuse(QStringLiteral("the titles \"%1\" and \"%2\" are in use.").arg(given, o.text));
        }

        // The views point into o, so they must be used before it is moved into the plan. They are
        // gathered after the renaming, so the title is checked with its suffix.
        std::initializer_list<std::pair<TextFields::Field, QStringView>> texts = {
            {TextFields::ObjectTag, o.tag},           {TextFields::ObjectTitle, o.text},
            {TextFields::ObjectDescription, o.desc},  {TextFields::ObjectContacts, o.tel},
            {TextFields::ObjectLink, o.html},         {TextFields::ObjectThumbnail, o.thum},
        };
        QString refusal = TextFields::firstRefusal(texts);
        for (const QString &image : std::as_const(o.images)) {
            if (refusal.isEmpty())
                refusal = TextFields::refusal(TextFields::ObjectImage, image);
        }
        if (!refusal.isEmpty())
            return refuse(refusal);

        // Counted only here, past the last refusal, so that the summary tells of renamed objects
        // that are really planned.
        if (o.text != given)
            ++m_plan.summary.renamed;
        o.hasIcon = true;
        m_plan.objects.append(std::move(o));
        // The key is that of the final title, so later rows also collide with a "_copy" made here.
        m_titles.insert(key, int(m_plan.objects.size()) - 1);
        // Units name their object by the title the table gave it.
        if (m_units)
            m_given.insert(givenKey, int(m_plan.objects.size()) - 1);
    }

    // Finds the object a unit belongs to and adds the unit there. Call it only after every object
    // row has been through object(), or units of later objects would be refused or go to a city
    // object of the same title.
    void unit(const CsvTable &table, const QStringList &row, int line)
    {
        const auto refuse = [&](const QString &why) { m_plan.summary.refusals.append(rowName(line) + QStringLiteral(" of the units: ") + why); };
        // Units have no mapping: their columns are found by these fixed header names.
        const auto cell = [&](const char *name) { return CsvTable::cell(row, table.column(QLatin1String(name))); };
        Unit u;
        u.u_title = cell("u_title");
        u.u_appt = cell("u_appt");
        u.u_tel = cell("u_tel");
        u.u_email = cell("u_email");
        u.u_fax = cell("u_fax");
        const QString owner = cell("object_title");
        if (u.u_title.trimmed().isEmpty())
            return refuse(QStringLiteral("the unit has no title."));
        const QString refusal = TextFields::firstRefusal({{TextFields::UnitTitle, u.u_title},
                                                          {TextFields::UnitSection, u.u_appt},
                                                          {TextFields::UnitTelephones, u.u_tel},
                                                          {TextFields::UnitEmails, u.u_email},
                                                          {TextFields::UnitFaxes, u.u_fax}});
        if (!refusal.isEmpty())
            return refuse(refusal);
        const QString key = nameKey(owner);
        int *count = nullptr;
        // The table's own objects come before the city's. If the city has a "Shop" and the table
        // brings another, the new one is stored as "Shop_copy", yet units naming "Shop" go to it.
        if (const auto it = m_given.constFind(key); it != m_given.constEnd()) {
            CityObject &o = m_plan.objects[*it];
            if (o.units.upper() >= MaxRecords)
                return refuse(QStringLiteral("\"%1\" houses %2 units, the most it can.").arg(owner).arg(MaxRecords));
            o.units.append(u);
            ++m_plan.summary.units;
            // Only negative entries are city objects. A planned object found here is known by its
            // final title alone, such as "Shop_copy", and is not accepted as an owner under it.
            return;
        } else if (const auto own = m_titles.constFind(key); own != m_titles.constEnd() && *own < 0) {
            const int n = -*own;
            count = &m_ownedCounts[n];
            // The first unit for a city object starts from the units it already has. Later ones
            // add to the running count, because the document stays unchanged: 3 present and 2
            // planned make 5, where the document would still say 3.
            if (*count == 0)
                *count = CityData::UnitCount(m_doc.Objects[n]);
            if (*count >= MaxRecords)
                return refuse(QStringLiteral("\"%1\" houses %2 units, the most it can.").arg(owner).arg(MaxRecords));
            ++*count;
            m_plan.ownedUnits.append({n, u});
            ++m_plan.summary.units;
            return;
        }
        refuse(QStringLiteral("no object is titled \"%1\".").arg(owner));
    }

private:
    // A table names few types many times over.
    int typeOf(const QString &tag)
    {
        // The answer is kept under the tag as written, 0 for an unknown type included, so a
        // repeated wrong tag is not searched for again.
        auto it = m_types.constFind(tag);
        if (it == m_types.constEnd())
            it = m_types.insert(tag, m_doc.typeIndex(tag));
        return *it;
    }

    const CityData &m_doc;
    ObjectImport::Plan &m_plan;
    QHash<QString, int> m_types;
    NaturalIcons m_icons;
    bool m_units;  // a units table follows: the objects are found by their given titles
    GeoCalibration m_calibration = GeoCalibration::city();
    // Title keys in use: the city's objects as -number, the planned ones as
    // their place in the plan.
    QHash<QString, int> m_titles;
    // Key of the title as given to place in the plan; filled only when a units table follows.
    QHash<QString, int> m_given;
    // City object number to its units, present and planned together.
    QHash<int, int> m_ownedCounts;
};

} // namespace

QString ObjectImport::fieldName(Field field)
{
    // None has to be caught first, as -1 would index before the start of the field table.
    return field == None ? QStringLiteral("none") : QLatin1String(info(field).name);
}

QString ObjectImport::fieldLabel(Field field)
{
    return field == None ? QStringLiteral("(none)") : QLatin1String(info(field).label);
}

// Knows only the export's own names: "longitude" is found, while the alias "lon" gives None.
ObjectImport::Field ObjectImport::fieldByName(const QString &name)
{
    const QString key = nameKey(name);
    for (int f = 0; f < FieldCount; ++f) {
        if (key == QLatin1String(info(Field(f)).name))
            return Field(f);
    }
    return None;
}

ObjectImport::Mapping ObjectImport::guess(const CsvTable &table)
{
    Mapping mapping(FieldCount, -1);
    for (int f = 0; f < FieldCount; ++f) {
        const FieldInfo &i = info(Field(f));
        int column = table.column(QLatin1String(i.name));
        // The field's own name wins, then the aliases in their listed order: with both "phone" and
        // "telephone" columns, "phone" is taken. A field without a match stays at -1.
        for (const char *alias : i.aliases) {
            if (column < 0)
                column = table.column(QLatin1String(alias));
        }
        mapping[f] = column;
    }
    return mapping;
}

ObjectImport::Plan ObjectImport::plan(const CityData &doc, const CsvTable &objects, const Mapping &mapping,
                                      const CsvTable *units)
{
    Plan plan;
    // The planner writes into the plan through a reference; the city is passed as const and stays
    // as it is.
    Planner planner(doc, plan, objects.rows.size(), units != nullptr);
    // The header is line 1 of the table.
    for (qsizetype r = 0; r < objects.rows.size(); ++r)
        planner.object(objects.rows[r], int(r) + 2, mapping);
    if (units) {
        for (qsizetype r = 0; r < units->rows.size(); ++r)
            planner.unit(*units, units->rows[r], int(r) + 2);
    }
    plan.summary.objects = int(plan.objects.size());
    return plan;
}

// The document must still be as it was when the plan was made: the limits, titles and object
// numbers were checked against that state and are not checked again here.
void ObjectImport::apply(CityData &doc, const Plan &plan)
{
    // Room for all of them at once, not a step at a time.
    const int last = doc.ObjectCount + int(plan.objects.size());
    // Only ever grows the array; slots beyond the count are left in place and filled first.
    if (doc.Objects.upper() < last)
        doc.Objects.resize(last);
    for (const CityObject &o : plan.objects) {
        const int n = doc.ObjectCount + 1;
        doc.Objects[n] = o;
        doc.ObjectCount = n;
    }
    // New objects were added after the last one, so the numbers noted for the city's own objects
    // still name the same records.
    for (const auto &[n, unit] : plan.ownedUnits)
        doc.Objects[n].units.append(unit);
}

} // namespace moravel
