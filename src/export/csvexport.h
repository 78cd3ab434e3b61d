// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace moravel {

class CityData;

// The city's objects as an RFC 4180 table for spreadsheet programs: UTF-8
// with a byte-order mark (so that Cyrillic reads right), a header row and
// CR LF line ends; a field with a comma, a quote or a line break is quoted.
class CsvExport
{
public:
    // One row per object with an icon: number, type, title, description,
    // the contacts and every other field, the position, its longitude and
    // latitude (the icon's centre, as in the GeoJSON form) and the number of
    // units.
    static QByteArray objects(const CityData &doc);
    // One row per unit: the object's number and title, then the unit's
    // fields.
    static QByteArray units(const CityData &doc);

    static QString field(const QString &text);
    static QByteArray row(const QStringList &fields);
};

} // namespace moravel
