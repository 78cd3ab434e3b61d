// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>

class QPainter;

namespace moravel {

// Prints street names along the streets of a map picture: on straight runs
// long enough for the name, upright, never over another name.
class StreetLabeller
{
public:
    StreetLabeller(QPainter &painter, QColor text, QColor halo);

    void labelStreets(const CityModel &model);
    // A name at a point, turned by `degrees`, if it does not collide.
    bool place(const QString &text, const QPointF &centre, double degrees, const QFont &font, QColor colour);

private:
    QPainter &m_painter;
    QColor m_text;
    QColor m_halo;
    QList<QPolygonF> m_taken;
};

} // namespace moravel
