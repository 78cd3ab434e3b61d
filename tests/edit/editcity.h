// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The small city the Edit menu tests start from: something of every kind
// the windows and modes edit.
#include "document/citydata.h"
#include "document/datawriter.h"
#include "support/testcity.h"

namespace moravel::test {

// Two bakeries, the first with two units and an event held there; dots 1-3
// along the street "Sadovaya", which bends at 2, and dot 4 apart and
// unlinked; the region "Market" and the route "Line 7", all on a 700 by 600
// map.
inline void writeEditCity(const QString &file)
{
    CityData doc;
    doc.DataFile = file;
    // A map large enough for every record.
    doc.Options.mapWidth = 700;
    doc.Options.mapHeight = 600;
    addType(doc, QStringLiteral("Bakery"), QStringLiteral("bakery.gif"));
    addType(doc, QStringLiteral("Spare"), QStringLiteral("spare.gif"));
    for (const QString &title : {QStringLiteral("Bakery Karavaets"), QStringLiteral("Bakery Bulka")})
        addObject(doc, QStringLiteral("Bakery"), title, 120, 80);
    doc.Objects[1].units.reset(2);
    doc.Objects[1].units[1].u_title = QStringLiteral("Front shop");
    doc.Objects[1].units[2].u_title = QStringLiteral("Kitchen");
    doc.Events.resize(1);
    doc.Events[1].e_title = QStringLiteral("Bread fair");
    doc.Events[1].e_place = QStringLiteral("Bakery Karavaets");
    doc.Events[1].e_date = 46000;
    doc.EventCount = 1;
    doc.Matrix.reset(4);
    for (int d = 1; d <= 3; ++d) {
        doc.Matrix[d].dx = float(100 * d);
        doc.Matrix[d].dy = 300;
    }
    doc.Matrix[2].dy = 260;  // the street bends there
    doc.Matrix[4].dx = 200;
    doc.Matrix[4].dy = 200;
    doc.Streets.reset(1);
    doc.Streets[1].name = QStringLiteral("Sadovaya");
    doc.Streets[1].dots.reset(3);
    for (int k = 1; k <= 3; ++k)
        doc.Streets[1].dots[k] = qint16(k);
    doc.Regions.reset(1);
    doc.Regions[1].rTitle = QStringLiteral("Market");
    doc.Regions[1].rVisible = true;
    doc.Regions[1].rPoints.reset(3);
    doc.Regions[1].rPoints[1] = {10, 10};
    doc.Regions[1].rPoints[2] = {200, 10};
    doc.Regions[1].rPoints[3] = {100, 150};
    doc.RegionCount = 1;
    doc.Routes.reset(1);
    doc.Routes[1].RouteTitle = QStringLiteral("Line 7");
    doc.Routes[1].RouteWidth = 2;
    doc.Routes[1].Coordinates.reset(2);
    doc.Routes[1].Coordinates[1] = {10, 400};
    doc.Routes[1].Coordinates[2] = {500, 400};
    doc.RouteCount = 1;
    doc.SaveData(false);
}

} // namespace moravel::test
