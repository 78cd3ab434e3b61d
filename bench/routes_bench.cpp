// SPDX-License-Identifier: GPL-3.0-or-later
// Route costs on the map view benchmark's city (a 6,000 x 6,000 picture and
// 32,767 icons) with 1,000 routes of 30 corners, steps up to +-100 px,
// widths 1-10: drawing every route once against one plain copy of the
// picture, a click in the route list, Backspace while drawing against a
// reDraw, and refilling the list.
//   cmake --build build --target bench-routes && QT_QPA_PLATFORM=offscreen build/bench/bench-routes
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "routes/frmroutes.h"
#include "routes/routedialoghost.h"
#include "routes/routedrawing.h"
#include "routes/routehighlight.h"
#include "routes/routepainter.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace moravel;

namespace {

constexpr int kMapSide = 6000;
constexpr int kRoutes = 1000;
constexpr int kCorners = 30;

// Random walks across the map, widths 1-10 in turn.
void addRoutes(CityData &doc)
{
    // A fixed seed gives the same walks on every run, which keeps the figures comparable.
    QRandomGenerator random(11);
    // The list gets its full size first and the records are then filled in place, with RouteCount
    // set to match.
    doc.Routes.reset(kRoutes);
    doc.RouteCount = kRoutes;
    for (int i = 1; i <= kRoutes; ++i) {
        Route &r = doc.Routes[i];
        r.RouteTitle = QStringLiteral("Route %1").arg(i);
        r.RouteType = i % 8;
        // Route 1 has width 1, route 10 width 10 and route 11 width 1 again. The single-route
        // timing and the list clicks below count on every tenth route being 10 wide.
        r.RouteWidth = qint16(1 + (i - 1) % 10);
        r.RouteColor = BgrColor(random.bounded(0x1000000));
        r.Coordinates.reset(kCorners);
        int x = 200 + random.bounded(kMapSide - 400), y = 200 + random.bounded(kMapSide - 400);
        for (int k = 1; k <= kCorners; ++k) {
            // The corner is stored before the step, so the starting point is corner 1. Steps run
            // from -100 to 100, as the upper bound is exclusive, and are clamped to the map: from
            // 5,950 a step of 80 ends at 5,999, not 6,030.
            r.Coordinates[k] = MapPoint{x, y};
            x = std::clamp(x + random.bounded(-100, 101), 1, kMapSide - 1);
            y = std::clamp(y + random.bounded(-100, 101), 1, kMapSide - 1);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchCity::Shape shape = BenchCity::large();
    shape.plan.width = kMapSide;
    shape.plan.height = kMapSide;
    const BenchCity city(shape);
    QTemporaryDir dir;
    const QString problem = city.error().isEmpty() ? city.writeIcons(dir.path()) : city.error();
    if (!problem.isEmpty()) {
        std::printf("cannot build the city: %s\n", qPrintable(problem));
        return 1;
    }

    CityData doc;
    city.fill(doc);
    doc.AppFolder = dir.path();
    doc.ActiveObject = 1;
    addRoutes(doc);
    ScriptedPlatform platform;

    MapView view(doc, platform);
    view.resize(1600, 1000);
    MapScene &scene = view.scene();
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = 1;  // a prepared map: the picture is the base layer
    view.rebuildIcons();
    scene.reDraw();

    // clear() only shares the picture again; the baseline must really copy.
    const double copy = plainCopyMs(scene.canvas().picture());
    scene.reDraw();

    // Every route once, as highlights from the list draw them.
    QList<RouteFigure> figures;
    for (int i = 1; i <= kRoutes; ++i)
        figures.append(RouteFigure::of(doc.Routes[i]));
    const double allRoutes = median(timesMs(5, [&] {
        for (const RouteFigure &f : figures)
            RoutePainter::draw(view.canvas(), f);
    }));
    const double oneWide = median(timesMs(21, [&] { RoutePainter::draw(view.canvas(), figures[9]); }));
    scene.reDraw();

    // The route list: refilled, and clicked on width-10 routes in turn
    // (each click erases the last highlight and draws the new one).
    RouteDialogHost dialogs(platform);
    RouteHighlight highlight(doc, view);
    frmRoutes list(doc, view, highlight, dialogs);
    list.show();
    const double updateList = median(timesMs(11, [&] { list.UpdateList(); }));
    QList<double> clicks;
    for (int n = 0; n < 40; ++n) {
        const int row = 9 + 10 * ((n * 37) % 100);  // routes 10, 20, ...: width 10
        QElapsedTimer timer;
        timer.start();
        list.List1()->setCurrentRow(row);
        clicks.append(timer.nsecsElapsed() / 1e6);
    }
    const int highlighted = doc.Routes[RouteRules::FindRoute(doc, highlight.HighlightedRoute())].RouteWidth;

    // Backspace on a route of 30 corners under construction, against a reDraw.
    RouteDrawing drawing(doc, platform, view, dialogs);
    Route drawn;
    drawn.RouteTitle = QStringLiteral("Drawn");
    drawn.RouteColor = 0x3c0ae6;
    drawing.builder().start(drawn, false);
    const Route &shape30 = doc.Routes[10];
    for (int k = 1; k <= kCorners; ++k)
        drawing.AddRoutePoint(shape30.Coordinates[k].x, shape30.Coordinates[k].y);
    const QList<double> redraws = timesMs(7, [&] { scene.reDraw(); });
    QList<double> backspaces;
    for (int n = 0; n < 7; ++n) {
        QElapsedTimer timer;
        timer.start();
        drawing.RemoveLastRoutePoint();
        backspaces.append(timer.nsecsElapsed() / 1e6);
        drawing.AddRoutePoint(shape30.Coordinates[kCorners].x, shape30.Coordinates[kCorners].y);
    }

    const double routesRatio = allRoutes / copy;
    const double clickMs = median(clicks);
    const double backspaceRatio = median(backspaces) / median(redraws);
    std::printf("map %d x %d, %d icons, %d routes of %d corners, widths 1-10\n", kMapSide, kMapSide, doc.ObjectCount,
                kRoutes, kCorners);
    std::printf("plain copy of the base picture:  %7.1f ms\n", copy);
    std::printf("every route drawn once:          %7.1f ms = %.1fx the copy (goal <= 16x); one of width 10 %.2f ms\n",
                allRoutes, routesRatio, oneWide);
    std::printf("list click, 30 corners width %d: %7.2f ms median, %.2f ms max (goal < 2 ms)\n", highlighted,
                clickMs, *std::max_element(clicks.begin(), clicks.end()));
    std::printf("Backspace at 30 corners:         %7.1f ms median against reDraw %.1f ms = %.2fx (goal <= 1.2x)\n",
                median(backspaces), median(redraws), backspaceRatio);
    std::printf("UpdateList of %d routes:       %7.2f ms median (goal < 5 ms)\n", kRoutes, updateList);
    std::fflush(stdout);

    BenchGoals goals;
    goals.atMost(QStringLiteral("every route drawn once / plain copy"), routesRatio, 16, QStringLiteral("x"));
    goals.below(QStringLiteral("list click on a width-10 route"), clickMs, 2, QStringLiteral(" ms"));
    goals.atMost(QStringLiteral("Backspace / reDraw"), backspaceRatio, 1.2, QStringLiteral("x"));
    goals.below(QStringLiteral("UpdateList of 1,000 routes"), updateList, 5, QStringLiteral(" ms"));
    QTextStream out(stdout);
    return goals.finish(out);
}
