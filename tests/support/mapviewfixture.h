// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view on a document in a temporary application folder, beside a
// stand-in for the main window's menus and tool windows. Each subsystem's
// window tests put their own part on top; what they attach to the view
// must leave before it, in their destructor.
#include "document/citydata.h"
#include "mapview/mapview.h"
#include "support/fakeshell.h"
#include "support/scriptedplatform.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace moravel::test {

struct MapViewFixture
{
    QTemporaryDir dir;
    CityData doc;
    ScriptedPlatform platform;
    FakeShell shell;
    std::unique_ptr<MapView> view;

    // The map `map` pixels wide and high, seen through `viewSize`.
    MapViewFixture(QSize map, QSize viewSize);
    ~MapViewFixture();

    QString path(const QString &name) const { return dir.filePath(name); }
    // A Simple map on white: what is drawn is the document's records alone.
    void whiteSimpleMap();
    // The canvas made and drawn as after a load.
    void draw();
    // Shown, for presses and pointer moves that need an exposed window.
    bool show();

    // Where a map point lies in the view.
    QPoint at(QPointF map) const { return view->viewport().toViewport(map).toPoint(); }
    QImage &canvas() { return view->canvas(); }
    // The view as painted: the canvas and whatever lies on top of it.
    QImage shot() const;
};

} // namespace moravel::test
