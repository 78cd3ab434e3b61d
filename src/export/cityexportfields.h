// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace moravel {

class GeoCalibration;

// How the open-format exports write the values they share, so that the
// GeoJSON, calendar and spreadsheet forms of one city agree.
class CityExportFields
{
public:
    // A position or speed as the data file writes a single-precision real:
    // the shortest plain decimal that reads back as the same value.
    static QString number(float value);
    // A map point as (longitude, latitude) in degrees by the calibration, or
    // nothing when it is no place on the globe: a longitude outside -180..180,
    // a latitude outside -90..90, or either not a number.
    static std::optional<QPointF> lonLat(const GeoCalibration &calibration, QPointF map);
    // Degrees to seven decimals (about a centimetre), trailing zeros cut.
    static QString degrees(double value);
    // Kilometres or square kilometres: exactly three decimals.
    static QString kilometres(double value);
    // "#rrggbb" of a colour packed blue-green-red.
    static QString colourText(BgrColor bgr);
    // "2026-12-22T14:30:00": the local date and time of a day count, split
    // as the event windows split it.
    static QString isoLocalTime(double dayCount);
};

} // namespace moravel
