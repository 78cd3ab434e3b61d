// SPDX-License-Identifier: GPL-3.0-or-later
// Street costs on the large city (32,767 dots in a grid linked both ways,
// 5,000 streets of about 12 dots, Latin and Cyrillic names, thickness 0-3)
// on a 6000 x 6000 map, against one plain copy of the base picture in the
// same run: the street network on the Simple and Strategic maps, the street
// titles upright and turned (cold and warm, with the glyph caches' size),
// a whole rebuild with network, turned titles and grid, and the street
// list's refill and click.
//   cmake --build build --target bench-streets && QT_QPA_PLATFORM=offscreen build/bench/bench-streets
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "mapview/mapvariants.h"
#include "mapview/mapview.h"
#include "platform/shell.h"
#include "regions/regionpainter.h"
#include "platform/toolwindow.h"
#include "streets/mstreets.h"
#include "streets/streetpainter.h"
#include "streets/streetsui.h"
#include "streets/streettitlepainter.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace moravel;

namespace {

constexpr int kMapSide = 6000;

// The menus and tool windows of a main window, and nothing else of it.
class BenchShell : public Shell
{
public:
    QWidget *window() override { return &m_window; }
    QMenu *menu(MenuPlace place) override
    {
        auto &m = m_menus[place];
        if (!m)
            m = std::make_unique<QMenu>();
        return m.get();
    }
    void addMenuAction(MenuPlace place, QAction *action) override { menu(place)->addAction(action); }
    void addMenu(QMenu *) override {}
    void setCentralView(QWidget *) override {}
    void addStatusWidget(QWidget *) override {}
    void setStatusText(const QString &) override {}
    void setCaption(const QString &) override {}
    void addToolWindow(ViewOptions::Tool, ToolWindow &tool, std::function<void()>) override { tool.ensure(); }

private:
    QWidget m_window;
    std::map<MenuPlace, std::unique_ptr<QMenu>> m_menus;
};

double timeMs(const std::function<void()> &work)
{
    return timesMs(1, work).first();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchCity::Shape shape = BenchCity::large();
    shape.plan.width = kMapSide;
    shape.plan.height = kMapSide;
    const BenchCity city(shape);
    if (!city.error().isEmpty()) {
        std::printf("cannot build the city: %s\n", qPrintable(city.error()));
        return 1;
    }

    CityData doc;
    city.fill(doc);
    // Every other street by its Cyrillic name; thickness 0 to 3 in turn.
    const QList<PlanStreet> &planned = city.model().streets;
    for (int i = 1; i <= doc.Streets.upper() && i <= planned.size(); ++i) {
        if (i % 2 == 0)
            doc.Streets[i].name = planned.at(i - 1).cyrillic;
        doc.Streets[i].thickness = qint16(i % 4);
    }
    int links = 0, entries = 0;
    for (int i = 1; i <= doc.Matrix.upper(); ++i)
        for (qint16 r : doc.Matrix[i].r)
            links += r != 0;
    for (int i = 1; i <= doc.Streets.upper(); ++i)
        entries += doc.Streets[i].dots.upper();

    ScriptedPlatform platform;
    MapView view(doc, platform);
    view.resize(1600, 1000);
    MapScene &scene = view.scene();
    BenchShell shell;
    StreetsUi ui(doc, platform, view);
    ui.attach(shell);

    // One plain copy of the base picture onto the canvas.
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = MapVariants::Default;
    scene.canvas().clear();
    const double copy = plainCopyMs(scene.canvas().picture());

    QImage &canvas = scene.canvas().image();
    RenderTarget target{canvas, QPoint(), true};
    doc.MapType = MapVariants::Simple;
    scene.reDraw();  // the Simple map drops the picture
    const double simple = median(timesMs(7, [&] { StreetPainter::DrawStreetNetwork(target, doc); }));
    doc.MapType = MapVariants::Strategic;
    const double strategic = median(timesMs(7, [&] { StreetPainter::DrawStreetNetwork(target, doc); }));
    // The same network with every dot moved a few pixels, so that no line
    // runs along a row or a column.
    const OneBased<MatrixDot> grid = doc.Matrix;
    for (int i = 1; i <= doc.Matrix.upper(); ++i) {
        doc.Matrix[i].dx += float(i * 7 % 9) - 4;
        doc.Matrix[i].dy += float(i * 5 % 9) - 4;
    }
    doc.MapType = MapVariants::Simple;
    const double simpleSlanted = median(timesMs(7, [&] { StreetPainter::DrawStreetNetwork(target, doc); }));
    doc.MapType = MapVariants::Strategic;
    const double strategicSlanted = median(timesMs(7, [&] { StreetPainter::DrawStreetNetwork(target, doc); }));
    // Turned titles there need a glyph for many more angles.
    StreetTitlePainter slantedTitles;
    doc.TitlesDirection = 2;
    const double slantedCold = timeMs([&] { slantedTitles.DrawStreetTitles(target, doc); });
    const double slantedWarm = median(timesMs(5, [&] { slantedTitles.DrawStreetTitles(target, doc); }));
    const qsizetype slantedBytes = slantedTitles.cacheBytes();
    const int slantedGlyphs = slantedTitles.rlabel().glyphs().glyphCount();
    doc.Matrix = grid;
    doc.MapType = MapVariants::Simple;

    // Titles, each direction from an empty cache and then warm.
    StreetTitlePainter titles;
    doc.TitlesDirection = 1;
    const double directCold = timeMs([&] { titles.DrawStreetTitles(target, doc); });
    const double direct = median(timesMs(7, [&] { titles.DrawStreetTitles(target, doc); }));
    const qsizetype directBytes = titles.upright().bytes();
    int characters = 0;
    for (int s = 1; s <= doc.Streets.upper(); ++s)
        characters += int(StreetTitleLayout::layout(doc, s, 2).size());
    doc.TitlesDirection = 2;
    const double indirectCold = timeMs([&] { titles.DrawStreetTitles(target, doc); });
    const double indirect = median(timesMs(7, [&] { titles.DrawStreetTitles(target, doc); }));
    const qsizetype indirectBytes = titles.rlabel().glyphs().bytes();
    const int rotatedGlyphs = titles.rlabel().glyphs().glyphCount();

    // The whole rebuild: Simple map, network, turned titles and the grid.
    doc.Options.grid = true;
    scene.reDraw();  // warms the subsystem's own title cache
    const QList<double> redraw = timesMs(7, [&] { scene.reDraw(); });

    // The street list: a refill, and clicks on entries spread over the list
    // (each moves the highlight and centres the map).
    auto *list = qobject_cast<mStreets *>(ui.streetsTool()->ensure());
    list->show();
    app.processEvents();
    const double refill = median(timesMs(7, [&] { list->RefreshStreetList(); }));
    QRandomGenerator random(11);
    QList<double> clicks;
    for (int i = 0; i < 41; ++i) {
        QListWidgetItem *item = list->List1()->item(int(random.bounded(list->List1()->count())));
        clicks.append(timeMs([&] {
            list->List1()->setCurrentItem(item);
            list->List1_Click(item);
        }));
    }

    // The click as the user meets it: after start-up the canvas is the
    // picture with regions, drawn only where it was shown; the click ends
    // when the screen has settled again.
    RegionPainter regions;
    scene.pipeline().add(RedrawSlot::Regions, QStringLiteral("regions"),
                         [&](RenderTarget &t) { regions.DrawRegions(t.image, t.origin, doc); });
    doc.MapType = MapVariants::Default;
    doc.Options.grid = false;
    doc.TitlesDirection = 0;
    // What a paint of the window draws: the part of the map it shows.
    QImage surface(view.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&surface);
        scene.paint(p, surface.rect(), view.viewport().offset());
    };
    QList<double> startupClicks;
    for (int i = 0; i < 21; ++i) {
        QListWidgetItem *item = list->List1()->item(int(random.bounded(list->List1()->count())));
        scene.reDrawLazily();
        paint();
        startupClicks.append(timeMs([&] {
            list->List1()->setCurrentItem(item);
            list->List1_Click(item);
            paint();
        }));
    }

    // "Grid" and "Object Captions" right after a street click, each from
    // the start-up state, up to the settled screen.
    view.rebuildIcons();
    const auto startUp = [&] {
        scene.reDrawLazily();
        paint();
    };
    QAction *gridAction = view.actions().grid();
    QAction *captions = view.actions().captions();
    QList<double> grids, captionsAfterClick;
    for (int i = 0; i < 10; ++i) {
        startUp();
        grids.append(timeMs([&] {
            gridAction->trigger();
            paint();
        }));
        startUp();
        QListWidgetItem *item = list->List1()->item(int(random.bounded(list->List1()->count())));
        list->List1()->setCurrentItem(item);
        list->List1_Click(item);
        paint();
        captionsAfterClick.append(timeMs([&] {
            captions->trigger();
            paint();
        }));
    }

    const double redrawRatio = median(redraw) / copy;
    std::printf("map %d x %d, %d dots, %d link slots (%d links), %d streets, %d entries (%.1f a street)\n", kMapSide,
                kMapSide, doc.Matrix.upper(), links, links / 2, doc.Streets.upper(), entries,
                double(entries) / doc.Streets.upper());
    std::printf("plain copy of the base picture:      %7.1f ms\n", copy);
    std::printf("DrawStreetNetwork, Simple:           %7.1f ms = %.1fx the copy (goal <= 5x)\n", simple, simple / copy);
    std::printf("DrawStreetNetwork, Strategic:        %7.1f ms = %.1fx the copy (goal <= 7x)\n", strategic,
                strategic / copy);
    std::printf("  every dot moved a few pixels: Simple %.1f ms = %.1fx, Strategic %.1f ms = %.1fx\n", simpleSlanted,
                simpleSlanted / copy, strategicSlanted, strategicSlanted / copy);
    std::printf("DrawStreetTitles, %d characters a run:\n", characters);
    std::printf("  Direct:   cold %7.1f ms, warm %7.1f ms = %.1fx the copy (goal <= 2x); cache %.2f MB\n", directCold,
                direct, direct / copy, directBytes / 1048576.0);
    std::printf("  Indirect: cold %7.1f ms, warm %7.1f ms = %.1fx the copy (goal <= 3x); cache %.2f MB, %d glyphs\n",
                indirectCold, indirect, indirect / copy, indirectBytes / 1048576.0, rotatedGlyphs);
    std::printf("  Indirect, every dot moved: cold %.1f ms, warm %.1f ms = %.1fx; cache %.2f MB, %d glyphs\n",
                slantedCold, slantedWarm, slantedWarm / copy, slantedBytes / 1048576.0, slantedGlyphs);
    std::printf("reDraw, Simple, network, Indirect titles, grid: %.1f ms median, %.1f..%.1f = %.1fx the copy"
                " (goal <= 10x)\n",
                median(redraw), *std::min_element(redraw.begin(), redraw.end()),
                *std::max_element(redraw.begin(), redraw.end()), redrawRatio);
    std::printf("street list: refill %.1f ms (goal < 30 ms), click %.1f ms median, %.1f ms max (goal < 30 ms)\n",
                refill, median(clicks), *std::max_element(clicks.begin(), clicks.end()));
    std::printf("street list click after start-up, regions shown: %.1f ms median, %.1f ms max (goal < 16 ms)\n",
                median(startupClicks), *std::max_element(startupClicks.begin(), startupClicks.end()));
    std::printf("\"Grid\" on or off after start-up: %.1f ms median, %.1f ms max (goal < 16 ms)\n", median(grids),
                *std::max_element(grids.begin(), grids.end()));
    std::printf("\"Object Captions\" after a street click: %.1f ms median, %.1f ms max (goal < 16 ms)\n",
                median(captionsAfterClick), *std::max_element(captionsAfterClick.begin(), captionsAfterClick.end()));
    std::fflush(stdout);

    BenchGoals goals;
    goals.atMost(QStringLiteral("DrawStreetNetwork Simple / plain copy"), simple / copy, 5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("DrawStreetNetwork Strategic / plain copy"), strategic / copy, 7, QStringLiteral("x"));
    goals.atMost(QStringLiteral("DrawStreetTitles Direct, warm / plain copy"), direct / copy, 2, QStringLiteral("x"));
    goals.atMost(QStringLiteral("DrawStreetTitles Indirect, warm / plain copy"), indirect / copy, 3,
                 QStringLiteral("x"));
    goals.below(QStringLiteral("title glyph caches"), (directBytes + indirectBytes) / 1048576.0, 20,
                QStringLiteral(" MB"));
    goals.below(QStringLiteral("title glyph cache, every dot moved"), slantedBytes / 1048576.0, 20,
                QStringLiteral(" MB"));
    goals.atMost(QStringLiteral("reDraw with network, Indirect titles and grid / plain copy"), redrawRatio, 10,
                 QStringLiteral("x"));
    goals.below(QStringLiteral("street list refill"), refill, 30, QStringLiteral(" ms"));
    goals.below(QStringLiteral("street list click, median"), median(clicks), 30, QStringLiteral(" ms"));
    goals.below(QStringLiteral("street list click after start-up, median"), median(startupClicks), 16,
                QStringLiteral(" ms"));
    goals.below(QStringLiteral("\"Grid\" after start-up, median"), median(grids), 16, QStringLiteral(" ms"));
    goals.below(QStringLiteral("\"Object Captions\" after a street click, max"),
                *std::max_element(captionsAfterClick.begin(), captionsAfterClick.end()), 16, QStringLiteral(" ms"));
    QTextStream out(stdout);
    return goals.finish(out);
}
