// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QPointF>
#include <QRectF>

namespace moravel {

class CityData;

// One character of a street title: where its cell's top left corner lies on
// the map and its angle in whole degrees, counter-clockwise (0 upright).
struct TitleChar
{
    QChar c;
    QPointF at;
    qint16 angle = 0;
    bool operator==(const TitleChar &) const = default;
};

// Lays a street's name along its segments, one character every gap pixels:
// the name padded with two blanks each side and repeated, each segment
// after the first starting with a blank, the last segment left bare.
// Direction 2 rotates the characters to their segment; any other value
// keeps them upright in the canvas font.
class StreetTitleLayout
{
public:
    // The canvas font's size in points while titles are drawn; upright
    // characters sit a quarter of it left and all of it above their place.
    static constexpr int CanvasFontSize = 8;

    // Appends street n's characters to `out`.
    static void layout(const CityData &doc, int street, int direction, QList<TitleChar> &out);
    // The same but for the characters of segments that lie wholly outside
    // `near` (a null box leaves none out).
    static void layout(const CityData &doc, int street, int direction, QList<TitleChar> &out, const QRectF &near);
    static QList<TitleChar> layout(const CityData &doc, int street, int direction);
};

} // namespace moravel
