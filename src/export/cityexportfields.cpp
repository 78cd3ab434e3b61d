// SPDX-License-Identifier: GPL-3.0-or-later
#include "cityexportfields.h"

#include "document/fileformat.h"
#include "events/eventdates.h"
#include "mapview/geocalibration.h"

#include <cmath>

namespace moravel {

// Turns the values of a city into the text that the exports share, and map points into degrees.
// The functions keep no state, so they may be called in any order.
QString CityExportFields::number(float value)
{
    return fileformat::singleText(value);
}

std::optional<QPointF> CityExportFields::lonLat(const GeoCalibration &calibration, QPointF map)
{
    const double lon = calibration.longitudeDegrees(map.x());
    const double lat = calibration.latitudeDegrees(map.y());
    // The comparisons are false for NaN, so a NaN falls out with the rest.
    if (!(std::abs(lon) <= 180.0 && std::abs(lat) <= 90.0))
        return std::nullopt;
    return QPointF(lon, lat);
}

QString CityExportFields::degrees(double value)
{
    QString text = QString::number(value, 'f', 7);
    // Seven decimals are always written, so the loop stops at the point at the latest: 100.0000000
    // becomes "100", 25.1000000 "25.1". A tiny negative value is first rounded to "-0.0000000" and
    // ends as "0".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString CityExportFields::kilometres(double value)
{
    return QString::number(value, 'f', 3);
}

QString CityExportFields::colourText(BgrColor bgr)
{
    // Red is the lowest byte, so 0x112233 gives "#332211".
    const quint32 c = quint32(bgr);
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xff, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}

QString CityExportFields::isoLocalTime(double dayCount)
{
    return EventDates::dateOf(dayCount).toString(Qt::ISODate) + QLatin1Char('T')
        + EventDates::timeOf(dayCount).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace moravel
