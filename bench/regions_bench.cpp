// SPDX-License-Identifier: GPL-3.0-or-later
// Region costs on the map view benchmark's city (a 6,000 x 6,000 picture and
// 32,767 icons) with 1,000 star regions of 20 corners, 180-300 px across,
// fill styles 0-7 in turn: the Regions layer on a map picture and on the
// Simple map, the whole rebuild, one corner added while drawing and the
// tooltip on a pointer move. Figures are ratios to one plain copy of the map
// picture onto the canvas (MapCanvas::clear), measured in the same run.
//   cmake --build build --target bench-regions && build/bench/bench-regions
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"
#include "regions/frmregions.h"
#include "regions/regionrules.h"
#include "regions/regionssubsystem.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

using namespace moravel;

namespace {

// This side sets the size of the city's plan, the range the star centres are drawn from and the
// grid searched for an empty spot. It must stay above 320, because addStars leaves a 160 px margin
// on both sides.
constexpr int kMapSide = 6000;
constexpr int kRegions = 1000;
// Keep this even: starCorners alternates long and short radii by parity, so with an odd count the
// last and first corners would both be outer ones.
constexpr int kCorners = 20;

// The main window's share the subsystem asks for, and nothing more.
class BenchShell : public Shell
{
public:
    QWidget main;
    QMenu menuBar;
    QWidget *window() override { return &main; }
    QMenu *menu(MenuPlace) override { return &menuBar; }
    void addMenuAction(MenuPlace, QAction *action) override { menuBar.addAction(action); }
    void addMenu(QMenu *) override {}
    void setCentralView(QWidget *) override {}
    void addStatusWidget(QWidget *) override {}
    void setStatusText(const QString &) override {}
    void setCaption(const QString &) override {}
    // The tool window is made at once through ensure(), and the callback is dropped, since nothing
    // here calls it.
    void addToolWindow(ViewOptions::Tool, ToolWindow &tool, std::function<void()>) override { tool.ensure(); }
};

// A ten-pointed star: 20 corners alternating between the outer and the
// inner radius.
OneBased<MapPoint> starCorners(QPointF centre, double outer, double turn)
{
    OneBased<MapPoint> corners;
    // The array is sized before it is filled by index. k runs from 0 for the angle and the parity,
    // while corners are stored from 1, hence k + 1 below.
    corners.reset(kCorners);
    for (int k = 0; k < kCorners; ++k) {
        // Even k gives the outer radius and odd k half of it. With outer 100, corner 1 lies 100 px
        // out, corner 2 lies 50 px out and 18 degrees further on, and corner 3 is 100 px out
        // again.
        const double r = k % 2 ? outer * 0.5 : outer;
        const double a = turn + k * 2 * M_PI / kCorners;
        corners[k + 1] = MapPoint{qint32(std::lround(centre.x() + r * std::cos(a))),
                                  qint32(std::lround(centre.y() + r * std::sin(a)))};
    }
    return corners;
}

void addStars(CityData &doc)
{
    // The fixed seed gives the same sequence of numbers on every run, so figures from two runs
    // describe the same load.
    QRandomGenerator random(51);
    // The city's own regions are dropped first. The array and RegionCount are then raised together
    // in the loop, as both are read as the number of regions.
    doc.Regions.reset(0);
    doc.RegionCount = 0;
    for (int i = 1; i <= kRegions; ++i) {
        Region r;
        r.rTitle = QStringLiteral("Region %1").arg(i);
        // The upper bound is exclusive, so colours run from 1 to 0xfffffe and neither pure black
        // nor pure white turns up.
        r.rColor = BgrColor(random.bounded(1, 0xffffff));
        // Region 1 gets style 0, region 8 style 7 and region 9 style 0 again; 1,000 regions give
        // each style 125 times.
        r.rFillStyle = qint16((i - 1) % 8);
        r.rVisible = true;
        const double outer = 90 + random.bounded(61);  // 180-300 px across
        // Centres fall between 160 and 5839 and the radius is at most 150, so corners stay between
        // 10 and 5989, inside the map. The last argument turns each star by up to one radian.
        r.rPoints = starCorners(QPointF(160 + random.bounded(kMapSide - 320), 160 + random.bounded(kMapSide - 320)),
                                outer, random.bounded(1.0));
        doc.Regions.append(r);
        ++doc.RegionCount;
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
    // Icons are written only when the city was built; either failure ends up in problem and stops
    // the run with exit code 1.
    const QString problem = city.error().isEmpty() ? city.writeIcons(dir.path()) : city.error();
    if (!problem.isEmpty()) {
        std::printf("cannot build the city: %s\n", qPrintable(problem));
        return 1;
    }

    CityData doc;
    city.fill(doc);
    // This must follow fill, because addStars replaces whatever regions the document holds.
    addStars(doc);
    doc.AppFolder = dir.path();
    doc.ActiveObject = 1;
    doc.Options.grid = true;
    doc.Options.objectCaptions = true;
    ScriptedPlatform platform;

    MapView view(doc, platform);
    view.resize(1600, 1000);
    MapScene &scene = view.scene();
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = 1;  // a prepared map: the picture is the base layer
    scene.canvas().clear();
    view.rebuildIcons();

    BenchShell shell;
    auto regions = std::make_unique<RegionsSubsystem>(doc, platform, view);
    regions->attach(shell);
    scene.reDraw();  // caption widths, glyph caches, the regions' first fill

    QImage &canvas = view.canvas();
    // This is the divisor of the four ratios below. The tooltip goals are absolute times instead.
    const double copy = medianMs(7, {}, [&] { scene.canvas().clear(); });

    RegionPainter &painter = regions->painter();
    // The canvas is cleared before each run, so the regions are drawn on the plain picture and not
    // over the previous run's fills.
    const double onPicture =
        medianMs(7, [&] { scene.canvas().clear(); }, [&] { painter.DrawRegions(canvas, QPoint(), doc); });
    // For the Simple map the picture is taken away and a flat fill in BackColor takes its place as
    // the base. Both changes are undone after this measure, since the later ones need the picture.
    doc.MapType = 0;
    scene.canvas().removePicture();
    const double onSimple = medianMs(
        7, [&] { scene.canvas().fillBase(MapCanvas::fromBgr(doc.BackColor)); },
        [&] { painter.DrawRegions(canvas, QPoint(), doc); });
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = 1;
    // The titles' share: every region hidden still gets its title.
    CityData titlesOnly;
    // Hiding is done in a second document, because doc has to keep its regions visible for the
    // reDraw that follows.
    titlesOnly.MapType = doc.MapType;
    titlesOnly.Regions = doc.Regions;
    titlesOnly.RegionCount = doc.RegionCount;
    for (int i = 1; i <= titlesOnly.RegionCount; ++i)
        titlesOnly.Regions[i].rVisible = false;
    const double titles =
        medianMs(7, [&] { scene.canvas().clear(); }, [&] { painter.DrawRegions(canvas, QPoint(), titlesOnly); });

    const double redraw = medianMs(7, {}, [&] { scene.reDraw(); });

    // A region of 20 corners being drawn: the 20th corner, on the picture.
    regions->modalRunner().setHandler([](QDialog &d) {
        // The handler fills in the region dialog and accepts it, so no user is needed. It has to
        // be set before mnNewRegion_Click; a dialog of another type is left untouched.
        if (auto *f = qobject_cast<frmRegions *>(&d)) {
            f->titleBox()->setText(QStringLiteral("Being drawn"));
            f->styleList()->setCurrentRow(7);
            f->okClicked();
        }
    });
    regions->mnNewRegion_Click();
    const OneBased<MapPoint> drawn = starCorners(QPointF(3000, 3000), 150, 0.3);
    const double corner = medianMs(
        9,
        [&] {
            // Each run starts again from the first 19 corners, so the measured call adds the 20th
            // every time. Without this the region would grow to 21, 22 and more corners.
            Region &w = regions->workingRegion();
            w.rPoints = drawn;
            w.rPoints.resize(kCorners - 1);
        },
        [&] { regions->AddRegionCorner(drawn[kCorners].x, drawn[kCorners].y); });
    // After the last run the working region must equal the full star, corner for corner. A
    // mismatch is printed and makes the exit code 1.
    const bool cornerRight = regions->workingRegion().rPoints == drawn;

    // The tooltip over no region and over the last one only, away from the
    // icons (which show their own titles).
    const Region &last = doc.Regions[kRegions];
    // A negative x means "not found yet" and ends both loops below once it is replaced. Star
    // corners lie at 10 or more, so a real hit cannot be mistaken for it.
    QPointF inLast(-1, -1);
    const RegionBox box = RegionRules::RegionBounds(last);
    for (int y = box.minY; y <= box.maxY && inLast.x() < 0; ++y)
        for (int x = box.minX; x <= box.maxX && inLast.x() < 0; ++x) {
            // The point must lie in the last region and under no icon; only then are the other 999
            // regions tested, so most points of the box outside the star cost one test.
            bool alone = RegionRules::PointInRegion(last, x, y) && scene.icons().iconAt(QPointF(x, y)) == 0;
            for (int i = 1; i < kRegions && alone; ++i)
                alone = !RegionRules::PointInRegion(doc.Regions[i], x, y);
            if (alone)
                inLast = QPointF(x, y);
        }
    QPointF inNone(-1, -1);
    // Any empty spot will do, so the map is sampled coarsely, at up to 163 rows of 147 points,
    // instead of pixel by pixel.
    for (int y = 1; y < kMapSide && inNone.x() < 0; y += 37)
        for (int x = 1; x < kMapSide && inNone.x() < 0; x += 41) {
            bool none = scene.icons().iconAt(QPointF(x, y)) == 0;
            for (int i = 1; i <= kRegions && none; ++i)
                none = !RegionRules::PointInRegion(doc.Regions[i], x, y);
            if (none)
                inNone = QPointF(x, y);
        }
    auto moveMs = [&](QPointF at) {
        // One call is too short to time alone, so the mean of 20,000 is taken: 200,000,000 ns is
        // 200 ms in all, or 0.01 ms a move.
        constexpr int moves = 20000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < moves; ++i)
            regions->RegionTooltip(at.x(), at.y());
        return timer.nsecsElapsed() / 1e6 / moves;
    };
    const double tipNone = moveMs(inNone);
    // The text is read outside the timed loop and through the view. It must be empty here and
    // filled for the last region, or the exit code is 1.
    const QString noneText = view.toolTipAt(inNone);
    const double tipLast = moveMs(inLast);
    const QString lastText = view.toolTipAt(inLast);
    const bool onlyLast = inLast.x() >= 0 && inNone.x() >= 0;

    std::printf("map %d x %d, %d icons, %d star regions of %d corners, grid and captions on\n", kMapSide, kMapSide,
                doc.ObjectCount, doc.RegionCount, kCorners);
    std::printf("plain copy of the map picture (MapCanvas::clear): %7.1f ms\n", copy);
    std::printf("DrawRegions on the picture:      %7.1f ms = %5.2fx the copy (goal <= 5x)\n", onPicture,
                onPicture / copy);
    std::printf("  of which the titles:           %7.1f ms\n", titles);
    std::printf("DrawRegions on the Simple map:   %7.1f ms = %5.2fx the copy (goal <= 5x)\n", onSimple, onSimple / copy);
    std::printf("reDraw of this city:             %7.1f ms = %5.2fx the copy (goal <= 12x)\n", redraw, redraw / copy);
    std::printf("AddRegionCorner, 20th corner:    %7.1f ms = %5.2fx the copy (goal <= 1.5x)%s\n", corner,
                corner / copy, cornerRight ? "" : "  (corners wrong!)");
    std::printf("RegionTooltip, in no region:     %7.4f ms a move \"%s\" (goal < 0.02 ms)\n", tipNone,
                qPrintable(noneText));
    std::printf("RegionTooltip, in the last only: %7.4f ms a move \"%s\"%s (goal < 0.02 ms)\n", tipLast,
                qPrintable(lastText), onlyLast ? "" : "  (no such point!)");
    // The printf figures are pushed out before the goals are written to the same stdout through a
    // QTextStream.
    std::fflush(stdout);

    BenchGoals goals;
    goals.atMost(QStringLiteral("DrawRegions on the picture / copy"), onPicture / copy, 5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("DrawRegions on the Simple map / copy"), onSimple / copy, 5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("reDraw / copy"), redraw / copy, 12, QStringLiteral("x"));
    goals.atMost(QStringLiteral("AddRegionCorner / copy"), corner / copy, 1.5, QStringLiteral("x"));
    goals.below(QStringLiteral("RegionTooltip in no region"), tipNone, 0.02, QStringLiteral(" ms"));
    goals.below(QStringLiteral("RegionTooltip in the last region"), tipLast, 0.02, QStringLiteral(" ms"));
    QTextStream out(stdout);
    const int result = goals.finish(out);
    // The subsystem is released while the shell, view, platform and document it was given still
    // exist.
    regions.reset();
    // Wrong corners, a point not found or a wrong tooltip give 1 even when every time goal is met,
    // so a fast but wrong result does not pass.
    return (cornerRight && onlyLast && !lastText.isEmpty() && noneText.isEmpty()) ? result : 1;
}
