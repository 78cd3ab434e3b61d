// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small street networks for the street and title tests: dots put straight
// into a document and streets through them.
#include "document/citydata.h"


#include <initializer_list>

namespace moravel::test {

// Dot at (x, y) linked toward `links`; returns its number.
inline int addDot(CityData &doc, float x, float y, std::initializer_list<int> links = {})
{
    MatrixDot d;
    d.dx = x;
    d.dy = y;
    int i = 0;
    for (int r : links)
        d.r[i++] = qint16(r);
    doc.Matrix.append(d);
    return doc.Matrix.upper();
}

// Links a and b both ways (in their first free slots).
inline void link(CityData &doc, int a, int b)
{
    auto put = [&](int from, int to) {
        for (qint16 &r : doc.Matrix[from].r)
            if (r == 0) {
                r = qint16(to);
                return;
            }
    };
    put(a, b);
    put(b, a);
}

inline int addStreet(CityData &doc, const QString &name, std::initializer_list<int> dots, int thickness = 0)
{
    Street s;
    s.name = name;
    s.dots.reset(0);
    for (int d : dots)
        s.dots.append(qint16(d));
    s.thickness = qint16(thickness);
    doc.Streets.append(s);
    return doc.Streets.upper();
}

// A document before any street or dot: no records at all.
inline void emptyNetwork(CityData &doc)
{
    doc.Matrix.reset(0);
    doc.Streets.reset(0);
}

} // namespace moravel::test
