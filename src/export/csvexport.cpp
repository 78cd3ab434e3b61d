// SPDX-License-Identifier: GPL-3.0-or-later
#include "csvexport.h"

#include "cityexportfields.h"

#include "document/citydata.h"
#include "mapview/geocalibration.h"
#include "mapview/naturalicons.h"

namespace moravel {

namespace {

// Builds two tables from the city, one of objects and one of their units, each returned whole as
// bytes. Both begin with the byte-order mark and a header, then add a line per record through
// row(), which passes every value through field() for quoting. Objects without an icon are left
// out of both, so a unit's object number can be looked up in the objects table.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

// Inner quotes are doubled before the outer ones are added, or those would be doubled too: a "b",
// c becomes "a ""b"", c". Other text, empty text included, is returned unchanged.
QString CsvExport::field(const QString &text)
{
    bool quote = false;
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray CsvExport::row(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            line += u',';
        line += field(fields[i]);
    }
    return line.toUtf8() + "\r\n";
}

QByteArray CsvExport::objects(const CityData &doc)
{
    QByteArray out(kByteOrderMark);
    // The names must stay in the order of the values in the loop below, 14 in each.
    out += row({QStringLiteral("number"), QStringLiteral("type"), QStringLiteral("title"),
                QStringLiteral("description"), QStringLiteral("tel"), QStringLiteral("html"),
                QStringLiteral("thum"), QStringLiteral("special"), QStringLiteral("images"), QStringLiteral("x"),
                QStringLiteral("y"), QStringLiteral("longitude"), QStringLiteral("latitude"),
                QStringLiteral("units")});
    const GeoCalibration calibration = GeoCalibration::city();
    NaturalIcons icons(doc);
    // Skipped objects still use up their number, so the column holds the document's own numbers
    // and may have gaps.
    for (int n = 1; n <= doc.Objects.upper(); ++n) {
        const CityObject &o = doc.Objects[n];
        if (!o.hasIcon)
            continue;
        // Off the globe (or not a number) the degrees are left empty
        // rather than written as a position no map program can place.
        const std::optional<QPointF> lonLat = CityExportFields::lonLat(calibration, icons.centre(o));
        // File names hold no line break (the data file could not keep one),
        // so one a line lists the photographs without ambiguity.
        out += row({QString::number(n), o.tag, o.text, o.desc, o.tel, o.html, o.thum,
                    QString::number(CityData::BitOf(o.special)), o.images.join(u'\n'),
                    CityExportFields::number(o.objx), CityExportFields::number(o.objy),
                    lonLat ? CityExportFields::degrees(lonLat->x()) : QString(),
                    lonLat ? CityExportFields::degrees(lonLat->y()) : QString(),
                    QString::number(CityData::UnitCount(o))});
    }
    return out;
}

QByteArray CsvExport::units(const CityData &doc)
{
    QByteArray out(kByteOrderMark);
    out += row({QStringLiteral("object"), QStringLiteral("object_title"), QStringLiteral("u_title"),
                QStringLiteral("u_appt"), QStringLiteral("u_tel"), QStringLiteral("u_email"),
                QStringLiteral("u_fax")});
    for (int n = 1; n <= doc.Objects.upper(); ++n) {
        const CityObject &o = doc.Objects[n];
        if (!o.hasIcon)
            continue;
        // Units count from 1; an object without any adds no row.
        for (int u = 1; u <= CityData::UnitCount(o); ++u) {
            const Unit &unit = o.units[u];
            out += row({QString::number(n), o.text, unit.u_title, unit.u_appt, unit.u_tel, unit.u_email,
                        unit.u_fax});
        }
    }
    return out;
}

} // namespace moravel
