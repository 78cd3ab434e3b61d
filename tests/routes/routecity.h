// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small cities for the route tests: routes and matrix dots put straight
// into a document.
#include "document/citydata.h"

#include <QList>
#include <QPoint>

#include <initializer_list>

namespace moravel::test {

inline Route route(const QString &title, std::initializer_list<QPoint> corners, qint32 type = 7, qint16 width = 3,
                   BgrColor colour = 0x0000ff)
{
    Route r;
    r.RouteTitle = title;
    r.RouteType = type;
    r.RouteWidth = width;
    r.RouteColor = colour;
    r.Coordinates.reset(int(corners.size()));
    int k = 0;
    for (const QPoint &c : corners)
        r.Coordinates[++k] = MapPoint{c.x(), c.y()};
    return r;
}

// Appends the route as the reader does: counted, in file order.
inline int appendRoute(CityData &doc, const Route &r)
{
    ++doc.RouteCount;
    doc.Routes.resize(doc.RouteCount);
    doc.Routes[doc.RouteCount] = r;
    return doc.RouteCount;
}

// Dots at the points, linked as `links` says (pairs of dot numbers, both
// ways).
inline void matrix(CityData &doc, std::initializer_list<QPointF> dots, std::initializer_list<QPoint> links = {})
{
    doc.Matrix.reset(int(dots.size()));
    int k = 0;
    for (const QPointF &d : dots) {
        ++k;
        doc.Matrix[k].dx = float(d.x());
        doc.Matrix[k].dy = float(d.y());
    }
    auto link = [&doc](int a, int b) {
        for (qint16 &slot : doc.Matrix[a].r)
            if (slot == 0) {
                slot = qint16(b);
                return;
            }
    };
    for (const QPoint &l : links) {
        link(l.x(), l.y());
        link(l.y(), l.x());
    }
}

inline QList<MapPoint> corners(const Route &r)
{
    QList<MapPoint> out;
    for (int k = 1; k <= r.Coordinates.upper(); ++k)
        out.append(r.Coordinates[k]);
    return out;
}

} // namespace moravel::test

namespace moravel {
inline char *toString(const MapPoint &p)
{
    return qstrdup(QByteArray::number(p.x) + "," + QByteArray::number(p.y));
}
} // namespace moravel
