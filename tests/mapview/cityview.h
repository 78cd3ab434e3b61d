// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view on the small city of mapfixture.h: a white Simple map of
// `map` pixels seen through `viewport`. The mapview tests' own map view:
// their document is the city's, with its icons and types.
#include "mapfixture.h"

#include "mapview/mapview.h"
#include "support/scriptedplatform.h"

#include <QTest>

#include <memory>

namespace moravel::test {

struct CityView
{
    MapFixture f;
    ScriptedPlatform platform;
    std::unique_ptr<MapView> view;

    CityView(QSize map, QSize viewport)
    {
        f.doc.Options.mapWidth = map.width();
        f.doc.Options.mapHeight = map.height();
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        view = std::make_unique<MapView>(f.doc, platform);
        view->resize(viewport);
    }

    // Shown; pointer moves without a button reach only an exposed window.
    bool show()
    {
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }
    QPoint at(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }
};

} // namespace moravel::test
