// SPDX-License-Identifier: GPL-3.0-or-later
#include "distancemeasure.h"

#include "mapscale.h"

#include <cmath>

namespace moravel::DistanceMeasure {

Measure measure(QPointF first, QPointF second)
{
    Measure m;
    m.pixels = MapScale::PointDistance(first.x(), second.x(), first.y(), second.y());
    // Both the whole kilometres and the metres are taken from this one float, not from the pixels,
    // so they describe the same value.
    m.kilometres = MapScale::ToKilometres(m.pixels);
    // Kept in 16 bits as the counters are; no map is that large.
    m.wholeKilometres = qint16(std::floor(double(m.kilometres)));
    m.metres = MapScale::WholeMetres(m.kilometres);
    m.text = text(m.wholeKilometres, m.metres);
    return m;
}

QString text(int wholeKilometres, int metres)
{
    const QString km = QString::number(wholeKilometres);
    return (wholeKilometres >= 0 ? QLatin1Char(' ') + km : km) + QLatin1String(" km ") + QString::number(metres)
           + QLatin1String(" m ");
}

} // namespace moravel::DistanceMeasure
