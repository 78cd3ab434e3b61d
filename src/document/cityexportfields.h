#pragma once

#include "records.h"

#include <QString>

namespace moravel {

// How the open-format exports write the values they share, so that the
// GeoJSON, calendar and spreadsheet forms of one city agree.
class CityExportFields
{
public:
    // A position or speed as the data file writes a single-precision real:
    // the shortest plain decimal that reads back as the same value.
    static QString number(float value);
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
