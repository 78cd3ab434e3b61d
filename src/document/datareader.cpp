#include "datareader.h"

#include "citydata.h"
#include "fileformat.h"
#include "textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <string_view>

namespace moravel {

using namespace fileformat;

namespace {

enum class Key {
    Unknown, ObjectType, ObjVisible, CityTitle, Option, Object, Text, Tag, Desc, Html, Tel, Thum,
    UTitle, UAppt, UTel, UEmail, UFax, ObjX, ObjY, Special, Images, EndObject,
    Dn, Dx, Dy, R1, R2, R3, R4, R5, R6, S1, S2, S3, S4, S5, S6, Street,
    Event, EDate, ETitle, EDescription, EFocalPoint, EPlace, EUrgent, ESize, ECategory, EMood, EX, EY,
    RTitle, RColor, RFillStyle, RVisible, RPoint, RPointX, RPointY, EndRegion,
    Route, RouteTitle, RouteDescription, RouteNumber, RouteWidth, RouteType, RouteColor, RouteSpeed, RX, RY,
};

struct KeyName
{
    std::string_view name;
    Key key;
};

constexpr KeyName kKeys[] = {
        {"objecttype", Key::ObjectType}, {"objvisible", Key::ObjVisible}, {"citytitle", Key::CityTitle},
        {"option", Key::Option}, {"object", Key::Object}, {"text", Key::Text}, {"tag", Key::Tag},
        {"desc", Key::Desc}, {"html", Key::Html}, {"tel", Key::Tel}, {"thum", Key::Thum},
        {"u_title", Key::UTitle}, {"u_appt", Key::UAppt}, {"u_tel", Key::UTel}, {"u_email", Key::UEmail},
        {"u_fax", Key::UFax}, {"objx", Key::ObjX}, {"objy", Key::ObjY}, {"special", Key::Special},
        {"images", Key::Images}, {"/object", Key::EndObject}, {"dn", Key::Dn}, {"dx", Key::Dx}, {"dy", Key::Dy},
        {"r1", Key::R1}, {"r2", Key::R2}, {"r3", Key::R3}, {"r4", Key::R4}, {"r5", Key::R5}, {"r6", Key::R6},
        {"s1", Key::S1}, {"s2", Key::S2}, {"s3", Key::S3}, {"s4", Key::S4}, {"s5", Key::S5}, {"s6", Key::S6},
        {"street", Key::Street}, {"event", Key::Event}, {"e_date", Key::EDate}, {"e_title", Key::ETitle},
        {"e_description", Key::EDescription}, {"e_focalpoint", Key::EFocalPoint}, {"e_place", Key::EPlace},
        {"e_urgent", Key::EUrgent}, {"e_size", Key::ESize}, {"e_category", Key::ECategory},
        {"e_mood", Key::EMood}, {"e_x", Key::EX}, {"e_y", Key::EY}, {"rtitle", Key::RTitle},
        {"rcolor", Key::RColor}, {"rfillstyle", Key::RFillStyle}, {"rvisible", Key::RVisible},
        {"rpoint", Key::RPoint}, {"rpointx", Key::RPointX}, {"rpointy", Key::RPointY},
        {"/region", Key::EndRegion}, {"route", Key::Route}, {"routetitle", Key::RouteTitle},
        {"routedescription", Key::RouteDescription}, {"routenumber", Key::RouteNumber},
        {"routewidth", Key::RouteWidth}, {"routetype", Key::RouteType}, {"routecolor", Key::RouteColor},
        {"routespeed", Key::RouteSpeed}, {"rx", Key::RX}, {"ry", Key::RY},
    };

// Open addressing over FNV-1a: the lookup runs once per line.
class KeyTable
{
public:
    KeyTable()
    {
        for (const KeyName &k : kKeys) {
            size_t slot = hash(k.name) & kMask;
            while (m_slots[slot].key != Key::Unknown)
                slot = (slot + 1) & kMask;
            m_slots[slot] = k;
        }
    }
    Key find(std::string_view name) const
    {
        for (size_t slot = hash(name) & kMask;; slot = (slot + 1) & kMask) {
            const KeyName &k = m_slots[slot];
            if (k.key == Key::Unknown)
                return Key::Unknown;
            if (k.name == name)
                return k.key;
        }
    }

private:
    static constexpr size_t kMask = 255;
    static size_t hash(std::string_view s)
    {
        quint32 h = 2166136261u;
        for (char c : s)
            h = (h ^ quint8(c)) * 16777619u;
        return h;
    }
    KeyName m_slots[kMask + 1] = {};
};

const KeyTable &keyTable()
{
    static const KeyTable table;
    return table;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

QString normalTitle(const QString &title)
{
    return title.trimmed().toLower();
}

// One pass over the file's lines; holds the reader's local counters.
class Reader
{
public:
    Reader(CityData &doc, LoadResult &result) : m_doc(doc), m_result(result)
    {
        m_titles.insert(QString(), m_doc.Objects.upper());
    }

    bool run(const QByteArray &content);

private:
    bool line(const char *p, qsizetype len);
    bool act(Key key);

    const QString &value()
    {
        if (!m_valueDecoded) {
            m_value = TextCodec::decode(m_valueBytes, m_valueSize, m_encoding);
            m_valueDecoded = true;
        }
        return m_value;
    }
    double num() const { return number(m_valueBytes, m_valueSize); }
    ConvertError locale(double *out)
    {
        // Plain whole numbers, as the writer writes them, need no decoding.
        const char *p = m_valueBytes;
        const char *end = p + m_valueSize;
        const bool negative = p < end && *p == '-';
        if (negative)
            ++p;
        if (p < end && end - p <= 15) {
            qint64 v = 0;
            const char *q = p;
            for (; q < end && *q >= '0' && *q <= '9'; ++q)
                v = v * 10 + (*q - '0');
            if (q == end) {
                *out = negative ? -double(v) : double(v);
                return ConvertError::None;
            }
        }
        return localeNumber(value(), out);
    }

    bool fail(LoadResult::Failure failure, const QString &detail = QString())
    {
        m_result.ok = false;
        m_result.failure = failure;
        m_result.element = TextCodec::decode(m_tagBytes, m_tagSize, m_encoding);
        m_result.detail = detail.isNull() ? value() : detail;
        return false;
    }
    bool convert(ConvertError e)
    {
        if (e == ConvertError::TypeMismatch)
            return fail(LoadResult::TypeMismatch);
        if (e == ConvertError::OutOfRange)
            return fail(LoadResult::OutOfRange);
        return true;
    }
    bool before(const char *record) { return fail(LoadResult::FieldBeforeRecord, QString::fromLatin1(record)); }
    bool count(int *counter, const char *what)
    {
        if (*counter >= MaxRecords)
            return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 %2").arg(MaxRecords).arg(QLatin1String(what)));
        ++*counter;
        return true;
    }

    CityObject *currentObject() { return m_doc.Objects.has(m_doc.ObjectCount) ? &m_doc.Objects[m_doc.ObjectCount] : nullptr; }
    Unit *currentUnit()
    {
        CityObject *o = currentObject();
        return o && o->units.has(m_unit) ? &o->units[m_unit] : nullptr;
    }
    MatrixDot *currentDot() { return m_doc.Matrix.has(m_dots) ? &m_doc.Matrix[m_dots] : nullptr; }
    Route *currentRoute() { return m_doc.Routes.has(m_doc.RouteCount) ? &m_doc.Routes[m_doc.RouteCount] : nullptr; }

    bool single(float *field) { return convert(toSingle(num(), field)); }

    CityData &m_doc;
    LoadResult &m_result;
    TextCodec::Encoding m_encoding = TextCodec::Cp1251;
    // The current line's element name and value as bytes; decoded only when
    // a field needs the text.
    const char *m_tagBytes = nullptr;
    qsizetype m_tagSize = 0;
    const char *m_valueBytes = nullptr;
    qsizetype m_valueSize = 0;
    QString m_value;
    bool m_valueDecoded = false;
    int m_unit = 0;
    int m_dots = 0;
    int m_streets = 0;
    int m_routeCorner = 0;
    int m_regionCorner = 0;
    int m_type = 0;
    Region m_region;  // the working region, kept from one region to the next
    QHash<QString, int> m_titles;  // how many objects hold each normalised title
};

bool Reader::run(const QByteArray &content)
{
    const char *data = content.constData();
    qsizetype size = content.size();
    if (TextCodec::hasUtf8Bom(content)) {
        m_encoding = TextCodec::Utf8;
        data += 3;
        size -= 3;
    }
    const char *end = data + size;
    int number = 0;
    for (const char *p = data; p < end;) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *lineEnd = nl ? nl : end;
        qsizetype len = lineEnd - p;
        if (len > 0 && p[len - 1] == '\r')
            --len;
        ++number;
        if (!line(p, len)) {
            m_result.line = number;
            return false;
        }
        p = nl ? nl + 1 : end;
    }
    m_result.dotsRead = m_dots;
    m_result.streetsRead = m_streets;
    return true;
}

bool Reader::line(const char *p, qsizetype len)
{
    // The markup is ASCII in both encodings, so the element name and the
    // closing tag are found on the bytes; only the value is decoded.
    const char *lineEnd = p + len;
    const char *open = p;
    while (open < lineEnd && *open == ' ')
        ++open;
    if (open < lineEnd && *open != '<')
        open = static_cast<const char *>(std::memchr(open, '<', lineEnd - open));
    else if (open == lineEnd)
        open = nullptr;
    const char *close = open ? static_cast<const char *>(std::memchr(open + 1, '>', lineEnd - open - 1)) : nullptr;
    const char *tagBegin = close ? open + 1 : p;
    const char *tagEnd = close ? close : lineEnd;

    const char *kb = tagBegin;
    const char *ke = tagEnd;
    while (kb < ke && isBlank(*kb))
        ++kb;
    while (ke > kb && isBlank(ke[-1]))
        --ke;
    char lowered[24];
    const qsizetype klen = ke - kb;
    if (klen <= 0 || klen >= qsizetype(sizeof lowered))
        return true;
    for (qsizetype i = 0; i < klen; ++i) {
        const char c = kb[i];
        lowered[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    const Key key = keyTable().find(std::string_view(lowered, size_t(klen)));
    if (key == Key::Unknown)
        return true;

    const char *valueBegin = p;
    const char *valueEnd = p + len;
    if (close) {
        const qsizetype nameLen = tagEnd - tagBegin;
        for (const char *at = close + 1; at + nameLen + 3 <= lineEnd; ++at) {
            at = static_cast<const char *>(std::memchr(at, '<', lineEnd - at));
            if (!at || at + nameLen + 3 > lineEnd)
                break;
            if (at[1] == '/' && at[nameLen + 2] == '>' && std::memcmp(at + 2, tagBegin, size_t(nameLen)) == 0) {
                valueBegin = close + 1;
                valueEnd = at;
                break;
            }
        }
    }
    m_tagBytes = tagBegin;
    m_tagSize = tagEnd - tagBegin;
    m_valueBytes = valueBegin;
    m_valueSize = valueEnd - valueBegin;
    m_valueDecoded = false;
    return act(key);
}

bool Reader::act(Key key)
{
    CityData &d = m_doc;
    switch (key) {
    case Key::Unknown:
        return true;

    case Key::ObjectType: {
        const QString name = OptionKey(value()).toString();
        if (const int existing = d.typeIndex(name)) {
            m_type = existing;
        } else if (!name.isEmpty()) {
            if (d.ObjectTypes.upper() >= MaxRecords)
                return fail(LoadResult::TooManyRecords, QStringLiteral("more than %1 object types").arg(MaxRecords));
            ObjectType type;
            type.ObjName = name;
            type.ObjIcon = OptionValue(value()).toString();
            d.ObjectTypes.append(type);
            m_type = d.ObjectTypes.upper();
        }
        return true;
    }
    case Key::ObjVisible:
        if (!d.ObjectTypes.has(m_type))
            return true;
        return convert(flagValue(value(), &d.ObjectTypes[m_type].ObjVisible));
    case Key::CityTitle:
        d.CityTitle = value();
        return true;
    case Key::Option: {
        const QStringView optionKey = OptionKey(value());
        if (ApplyOption(d, optionKey, OptionValue(value()))) {
            OptionId k;
            optionKeyFromName(optionKey.trimmed(), &k);
            m_result.appliedOptions.append(k);
        }
        return true;
    }

    case Key::Object:
        if (!count(&d.ObjectCount, "objects"))
            return false;
        if (d.ObjectCount > d.Objects.upper()) {
            d.Objects.resize(d.ObjectCount);
            ++m_titles[QString()];
        }
        m_unit = 0;
        return true;
    case Key::Text: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        const QString normal = normalTitle(value());
        const bool inUse = m_titles.value(normal) > 0;
        --m_titles[normalTitle(o->text)];
        o->text = inUse ? value() + QStringLiteral("_copy") : value();
        ++m_titles[inUse ? normalTitle(o->text) : normal];
        return true;
    }
    case Key::Tag:
    case Key::Desc:
    case Key::Html:
    case Key::Tel:
    case Key::Thum:
    case Key::Images: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        switch (key) {
        case Key::Tag: o->tag = value(); break;
        case Key::Desc: o->desc = value(); break;
        case Key::Html: o->html = value(); break;
        case Key::Tel: o->tel = value(); break;
        case Key::Thum: o->thum = value(); break;
        default: o->images.append(value()); break;
        }
        return true;
    }
    case Key::UTitle: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        if (!count(&m_unit, "units in one object"))
            return false;
        o->units.resize(m_unit);
        o->units[m_unit].u_title = value();
        return true;
    }
    case Key::UAppt:
    case Key::UTel:
    case Key::UEmail:
    case Key::UFax: {
        Unit *u = currentUnit();
        if (!u)
            return before("<u_title>");
        (key == Key::UAppt ? u->u_appt : key == Key::UTel ? u->u_tel : key == Key::UEmail ? u->u_email : u->u_fax) = value();
        return true;
    }
    case Key::ObjX:
    case Key::ObjY: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        double v = 0;
        if (!convert(locale(&v)))
            return false;
        return convert(toSingle(v, key == Key::ObjX ? &o->objx : &o->objy));
    }
    case Key::Special: {
        CityObject *o = currentObject();
        if (!o)
            return before("<object>");
        return convert(flagValue(value(), &o->special));
    }
    case Key::EndObject:
        if (CityObject *o = currentObject())
            o->hasIcon = true;
        return true;

    case Key::Dn:
        if (!count(&m_dots, "dots"))
            return false;
        if (m_dots > d.Matrix.upper())
            d.Matrix.resize(m_dots);
        return true;
    case Key::Dx:
    case Key::Dy: {
        MatrixDot *dot = currentDot();
        if (!dot)
            return before("<dn>");
        return single(key == Key::Dx ? &dot->dx : &dot->dy);
    }
    case Key::R1: case Key::R2: case Key::R3: case Key::R4: case Key::R5: case Key::R6: {
        MatrixDot *dot = currentDot();
        if (!dot)
            return before("<dn>");
        return convert(toInt16(num(), &dot->r[int(key) - int(Key::R1)]));
    }
    case Key::S1: case Key::S2: case Key::S3: case Key::S4: case Key::S5: case Key::S6: {
        MatrixDot *dot = currentDot();
        if (!dot)
            return before("<dn>");
        dot->s[int(key) - int(Key::S1)] = value();
        return true;
    }
    case Key::Street: {
        if (!count(&m_streets, "streets"))
            return false;
        StreetParse parsed = ParseStreet(value());
        if (parsed.missingBracket)
            return fail(LoadResult::MissingBracket);
        if (!convert(parsed.error))
            return false;
        if (m_streets > d.Streets.upper())
            d.Streets.resize(m_streets);
        d.Streets[m_streets] = std::move(parsed.street);
        return true;
    }

    case Key::Event:
        if (!count(&d.EventCount, "events"))
            return false;
        d.Events.resize(d.EventCount);
        return true;
    case Key::EDate:
        return convert(toDayCount(num(), &d.Events[d.EventCount].e_date));
    case Key::ETitle:
        d.Events[d.EventCount].e_title = value();
        return true;
    case Key::EDescription:
        d.Events[d.EventCount].e_description = value();
        return true;
    case Key::EFocalPoint:
        d.Events[d.EventCount].e_focalpoint = value();
        return true;
    case Key::EPlace:
        d.Events[d.EventCount].e_place = value();
        return true;
    case Key::EUrgent:
        return convert(flagValue(value(), &d.Events[d.EventCount].e_urgent));
    case Key::ESize:
    case Key::ECategory:
    case Key::EMood: {
        double v = 0;
        qint16 whole = 0;
        if (!convert(locale(&v)) || !convert(toInt16(v, &whole)))
            return false;
        CityEvent &e = d.Events[d.EventCount];
        (key == Key::ESize ? e.e_size : key == Key::ECategory ? e.e_category : e.e_mood) = whole;
        return true;
    }
    case Key::EX:
        return single(&d.Events[d.EventCount].e_x);
    case Key::EY:
        return single(&d.Events[d.EventCount].e_y);

    case Key::RTitle:
        m_region.rTitle = value();
        m_regionCorner = 0;
        return true;
    case Key::RColor:
        return convert(toInt32(num(), &m_region.rColor));
    case Key::RFillStyle:
        return convert(toInt16(num(), &m_region.rFillStyle));
    case Key::RVisible:
        m_region.rVisible = num() != 0;
        return true;
    case Key::RPoint:
        if (!count(&m_regionCorner, "corners in one region"))
            return false;
        m_region.rPoints.resize(m_regionCorner);
        return true;
    case Key::RPointX:
    case Key::RPointY: {
        if (!m_region.rPoints.has(m_regionCorner))
            return before("<rPoint>");
        MapPoint &pt = m_region.rPoints[m_regionCorner];
        return convert(toInt32(num(), key == Key::RPointX ? &pt.x : &pt.y));
    }
    case Key::EndRegion:
        if (!m_region.rTitle.isEmpty() && m_region.rPoints.upper() >= 1) {
            if (!count(&d.RegionCount, "regions"))
                return false;
            if (d.RegionCount > d.Regions.upper())
                d.Regions.resize(d.RegionCount);
            d.Regions[d.RegionCount] = m_region;
        }
        return true;

    case Key::Route:
        if (!count(&d.RouteCount, "routes"))
            return false;
        if (d.RouteCount > d.Routes.upper())
            d.Routes.resize(d.RouteCount);
        m_routeCorner = 0;
        return true;
    case Key::RouteTitle:
    case Key::RouteDescription:
    case Key::RouteNumber:
    case Key::RouteWidth:
    case Key::RouteType:
    case Key::RouteColor:
    case Key::RouteSpeed:
    case Key::RX: {
        Route *r = currentRoute();
        if (!r)
            return before("<Route>");
        switch (key) {
        case Key::RouteTitle: r->RouteTitle = value(); return true;
        case Key::RouteDescription: r->RouteDescription = value(); return true;
        case Key::RouteNumber: return convert(toInt16(num(), &r->RouteNumber));
        case Key::RouteWidth: return convert(toInt16(num(), &r->RouteWidth));
        case Key::RouteType: return convert(toInt32(num(), &r->RouteType));
        case Key::RouteColor: return convert(toInt32(num(), &r->RouteColor));
        case Key::RouteSpeed: return single(&r->RouteSpeed);
        default: break;
        }
        if (!count(&m_routeCorner, "corners in one route"))
            return false;
        r->Coordinates.resize(m_routeCorner);
        return convert(toInt32(num(), &r->Coordinates[m_routeCorner].x));
    }
    case Key::RY: {
        Route *r = currentRoute();
        if (!r)
            return before("<Route>");
        if (!r->Coordinates.has(m_routeCorner))
            return before("<rX>");
        return convert(toInt32(num(), &r->Coordinates[m_routeCorner].y));
    }
    }
    return true;
}

} // namespace

QString LoadResult::description() const
{
    if (ok)
        return QString();
    const QString where = QStringLiteral("Line %1, element <%2>: ").arg(line).arg(element);
    switch (failure) {
    case TypeMismatch:
        return where + QStringLiteral("type mismatch: \"%1\" is not a valid value here.").arg(detail);
    case OutOfRange:
        return where + QStringLiteral("out of range: \"%1\" does not fit this field.").arg(detail);
    case FieldBeforeRecord:
        return where + QStringLiteral("the field comes before the %1 line that opens its record.").arg(detail);
    case MissingBracket:
        return where + QStringLiteral("\"[\" without \"]\" in \"%1\".").arg(detail);
    case TooManyRecords:
        return where + QStringLiteral("too many records: %1.").arg(detail);
    case Unreadable:
        return QStringLiteral("The data file cannot be read: %1").arg(detail);
    case None:
        break;
    }
    return where + detail;
}

LoadResult DataReader::read(CityData &doc, const QByteArray &content)
{
    LoadResult result;
    Reader reader(doc, result);
    reader.run(content);
    return result;
}

LoadResult DataReader::read(CityData &doc, QIODevice *device)
{
    return read(doc, device->readAll());
}

LoadResult DataReader::read(CityData &doc, const QString &fileName)
{
    LoadResult result;
    if (fileName.trimmed().isEmpty() || !QFileInfo::exists(fileName)) {
        result.missingFile = true;
        return result;
    }
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly)) {
        result.ok = false;
        result.failure = LoadResult::Unreadable;
        result.detail = QStringLiteral("%1 (%2)").arg(fileName, QFileInfo(fileName).isDir() ? QStringLiteral("it is a folder") : file.errorString());
        return result;
    }
    // Mapping avoids copying the whole file before reading it.
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar *mapped = file.map(0, size)) {
            const LoadResult mappedResult =
                read(doc, QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size)));
            file.unmap(mapped);
            return mappedResult;
        }
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.ok = false;
        result.failure = LoadResult::Unreadable;
        result.detail = QStringLiteral("%1 (%2)").arg(fileName, file.errorString());
        return result;
    }
    return read(doc, content);
}

} // namespace moravel
