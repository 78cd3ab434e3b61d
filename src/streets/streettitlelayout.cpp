// SPDX-License-Identifier: GPL-3.0-or-later
#include "streettitlelayout.h"

#include "geometry.h"
#include "mapscale.h"
#include "streetrules.h"

#include "document/citydata.h"

#include <algorithm>
#include <cmath>

namespace moravel {

// Turns a street's dots into placed characters by walking its segments in order and stepping a
// fixed gap along each. One counter runs through all the segments, and those left out for the box
// still advance it, so the remaining characters come out the same with or without a box. The other
// overloads feed the main one a null box or a fresh list.
void StreetTitleLayout::layout(const CityData &doc, int street, int direction, QList<TitleChar> &out)
{
    layout(doc, street, direction, out, QRectF());
}

void StreetTitleLayout::layout(const CityData &doc, int street, int direction, QList<TitleChar> &out,
                               const QRectF &near)
{
    if (!doc.Streets.has(street))
        return;
    const Street &s = doc.Streets[street];
    const int n = s.dots.upper();
    if (n < 3)
        return;  // one segment gets no title
    const double total = StreetRules::streetLength(doc, street);
    if (total <= 0)
        return;
    const QString t = QLatin1String("  ") + s.name + QLatin1String("  ");
    const qsizetype lenT = t.size();
    // A name of 20 characters on a street 100 long gives 20 * 5 / 100 = 1 and so a gap of 15; a
    // longer street gives it 10.
    const int g = double(s.name.size()) * 5 / total >= 1 ? 15 : 10;
    const bool rotated = direction == 2;
    int k = 0;  // runs on over every segment

    for (int i = 1; i <= n - 2; ++i) {
        const int a = s.dots[i], b = s.dots[i + 1];
        if (!doc.Matrix.has(a) || !doc.Matrix.has(b))
            continue;
        const float x1 = doc.Matrix[a].dx, y1 = doc.Matrix[a].dy;
        const float x2 = doc.Matrix[b].dx, y2 = doc.Matrix[b].dy;
        const double len = std::nearbyint(MapScale::PointDistance(x1, x2, y1, y2));  // halves to even
        // A length rounded to 0 has no direction and would divide by zero below.
        if (len == 0)
            continue;
        // The length limit keeps the step count within an int.
        if (!near.isNull() && len < 1e9 && (std::max(x1, x2) < near.left() || std::min(x1, x2) > near.right()
                               || std::max(y1, y2) < near.top() || std::min(y1, y2) > near.bottom())) {
            // Its characters are left out, but the name runs on over them:
            // one for every step, but for the blank a later segment starts with.
            const int steps = int((len - 1) / g) + 1;
            // At length 25 and gap 10 the loop below steps at 1, 11 and 21, and int(24 / 10) + 1 =
            // 3: k grows by 3 on the first segment, by 2 on a later one.
            k += i == 1 ? steps : steps - 1;
            continue;
        }
        const qint16 angle = Geometry::SegmentAngle(QPointF(x2, y2), QPointF(x1, y1));
        const float ux = (x2 - x1) / float(len), uy = (y2 - y1) / float(len);
        float px = x1, py = y1;
        for (int step = 1; step <= len; step += g) {
            ++k;
            // k counts from 1. "Elm" is padded to 7 characters: k = 3 gives E, k = 7 leaves 0 and
            // takes the last blank, k = 8 starts over.
            const qsizetype j = k % lenT;
            QChar c = j == 0 ? t.at(lenT - 1) : t.at(j - 1);
            if (step == 1 && i != 1) {
                // A later segment starts with a blank; the name goes on after it.
                c = QLatin1Char(' ');
                --k;
            }
            // Moved before placing: on a length of 25 with gap 10 the characters lie 10, 20 and 30
            // along, so the last may pass the end by less than a gap.
            px += float(g) * ux;
            py += float(g) * uy;
            TitleChar ch;
            ch.c = c;
            if (rotated) {
                ch.at = Geometry::RotatedCharOffset(angle, px, py);
                ch.angle = angle;
            } else {
                ch.at = QPointF(px - float(CanvasFontSize) / 4, py - float(CanvasFontSize));
            }
            out.append(ch);
        }
    }
}

QList<TitleChar> StreetTitleLayout::layout(const CityData &doc, int street, int direction)
{
    QList<TitleChar> out;
    layout(doc, street, direction, out);
    return out;
}

} // namespace moravel
