// SPDX-License-Identifier: GPL-3.0-or-later
// Map view costs on a big synthetic city: the full rebuild against one plain
// copy of the map picture, one paint of a 1600 x 1000 viewport while panning,
// a pointer move with its hit test, and the memory the icons take. Then, on
// an 8000 x 6000 map with the same 32,767 icons: the Navigator's update per
// move of the view, its canvas copy and dots, the Zoomer at 400 % beside a
// bare scaled copy, and the whole map as a bitmap file beside a plain save.
//   cmake --build build --target bench-mapview && QT_QPA_PLATFORM=offscreen build/bench/bench-mapview
// (with the argument "captions": the captions switch alone; "zoom": the
// zoomed main map alone: a viewport paint at 1/8 .. 400 % beside the one at
// 100 %, a Ctrl+wheel step with its paint, the halved copies' build and size)
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "mapview/backgroundpyramid.h"
#include "mapview/mapbitmapwriter.h"
#include "mapview/mappictures.h"
#include "mapview/mapview.h"
#include "mapview/navigator.h"
#include "mapview/navigatorimage.h"
#include "mapview/zoomer.h"
#include "mapview/zoompyramid.h"
#include "mapview/zoomsteps.h"
#include "mapview/zoomergeometry.h"
#include "regions/regionpainter.h"
#include "streets/streetpainter.h"
#include "streets/streettitlepainter.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace moravel;

namespace {

constexpr int kMapSide = 6000;

// Resident memory in MB, from the kernel.
double residentMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    PaintCounter(int &count, QObject *parent) : QObject(parent), m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int &m_count;
};

// The kernel forgets the peak resident size, so that the next one can be
// measured on its own.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The Navigator, the Zoomer and the whole-map bitmap on an 8000 x 6000 map
// with the document's icons.
void overviewFigures(CityData &doc, BenchGoals &goals)
{
    constexpr int kWidth = 8000, kHeight = 6000;
    doc.Options.mapWidth = kWidth;
    doc.Options.mapHeight = kHeight;
    doc.MapType = 0;
    ScriptedPlatform platform;
    MapView view(doc, platform);
    view.resize(1600, 1000);
    view.show();
    view.rebuildIcons();
    view.reDraw();
    MapScene &scene = view.scene();
    QRandomGenerator random(11);

    // The plain stand-in picture: the same size as the embedded one.
    Navigator navigator(view, nullptr, QImage());
    navigator.show();
    // Shown and exposed, so that a repaint paints.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    int painted = 0;
    navigator.Image1()->installEventFilter(new PaintCounter(painted, &navigator));
    const QList<double> moves = timesMs(200, [&] {
        view.viewport().setCanvasPosition(-double(random.bounded(kWidth - 1600)), -double(random.bounded(kHeight - 1000)));
        navigator.rect();
        navigator.Image1()->repaint();
    });
    const double copy = median(timesMs(21, [&] { navigator.CopyToNavigator(view.canvas()); }));
    const double points = median(timesMs(21, [&] { navigator.drawPoints(Navigator::red()); }));

    Zoomer zoomer(view);
    zoomer.resize(399, 399);
    zoomer.show();
    zoomer.Combo1()->setEditText(QStringLiteral("400"));
    QList<QPointF> spots;
    for (int i = 0; i < 101; ++i)
        spots << QPointF(100 + random.bounded(kWidth - 200), 100 + random.bounded(kHeight - 200));
    int spot = 0;
    const double zoomView = median(timesMs(101, [&] {
        const QPointF p = spots.at(spot++ % spots.size());
        zoomer.View(p.x(), p.y());
    }));
    QImage bare(399, 399, QImage::Format_RGB32);
    spot = 0;
    const double bareCopy = median(timesMs(101, [&] {
        const QRect source = ZoomerGeometry::sourceRect(spots.at(spot++ % spots.size()), bare.size(), 4.0);
        QPainter p(&bare);
        p.drawImage(bare.rect(), view.canvas(), source);
    }));
    const int iconsInZoom = int(scene.icons().visibleIn(QRectF(4000, 3000, 100, 100)).size());

    QTemporaryDir dir;
    MapPictures pictures(platform, view);
    const QString wholeFile = dir.filePath(QStringLiteral("whole.bmp"));
    const QString plainFile = dir.filePath(QStringLiteral("plain.bmp"));
    QList<double> whole, unsynced, plain, safe, wholeRise, plainRise;
    for (int i = 0; i < 5; ++i) {
        resetPeak();
        double before = residentMb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        if (!pictures.saveWholeMap(wholeFile))
            std::printf("the whole map was not saved: %s\n", qPrintable(platform.messages().join(' ')));
        whole << timer.nsecsElapsed() / 1e6;
        wholeRise << residentMb("VmHWM:") - before;
        QFile::remove(wholeFile);

        // The same bitmap into a plain file, without QSaveFile's sync.
        timer.start();
        QFile raw(wholeFile);
        if (raw.open(QIODevice::WriteOnly))
            MapBitmapWriter::write(raw, view.canvas(), scene.icons());
        raw.close();
        unsynced << timer.nsecsElapsed() / 1e6;
        QFile::remove(wholeFile);

        resetPeak();
        before = residentMb("VmRSS:");
        timer.start();
        view.canvas().save(plainFile, "BMP");
        plain << timer.nsecsElapsed() / 1e6;
        plainRise << residentMb("VmHWM:") - before;
        QFile::remove(plainFile);

        // The same save through QSaveFile, which syncs the file to disk
        // before it takes the old one's place.
        timer.start();
        QSaveFile file(plainFile);
        if (file.open(QIODevice::WriteOnly) && view.canvas().save(&file, "BMP"))
            file.commit();
        safe << timer.nsecsElapsed() / 1e6;
        QFile::remove(plainFile);
    }
    const double canvasMb = kWidth * double(kHeight) * 4 / (1024 * 1024);
    const double moveMs = median(moves);
    const double bitmapRatio = median(whole) / median(plain);
    const double rise = *std::max_element(wholeRise.begin(), wholeRise.end());

    std::printf("map %d x %d, %d icons:\n", kWidth, kHeight, doc.ObjectCount);
    std::printf("  Navigator per move of the view (rect, repaint): %6.3f ms median, %d paints (goal < 2 ms)\n", moveMs,
                painted);
    std::printf("  CopyToNavigator: %.2f ms, drawPoints: %.2f ms (goals < 5 ms each)\n", copy, points);
    std::printf("  Zoomer View at 400%% in 399 x 399: %.3f ms median, ~%d icons in it; bare scaled drawImage %.3f ms"
                " = %.1fx (goal < 4 ms)\n",
                zoomView, iconsInZoom, bareCopy, zoomView / bareCopy);
    std::printf("  whole map as BMP with stamps: %.0f ms median, plain QImage::save %.0f ms = %.2fx (goal <= 1.5x);\n"
                "    the same bitmap into a plain QFile (no sync) %.0f ms = %.2fx, the plain save through QSaveFile"
                " %.0f ms;\n"
                "    peak rise %.1f MB (plain save %.1f MB), canvas %.0f MB (goal below it)\n",
                median(whole), median(plain), bitmapRatio, median(unsynced), median(unsynced) / median(plain),
                median(safe), rise, *std::max_element(plainRise.begin(), plainRise.end()), canvasMb);
    std::fflush(stdout);

    goals.below(QStringLiteral("Navigator per move of the view"), moveMs, 2, QStringLiteral(" ms"));
    goals.below(QStringLiteral("CopyToNavigator"), copy, 5, QStringLiteral(" ms"));
    goals.below(QStringLiteral("drawPoints"), points, 5, QStringLiteral(" ms"));
    goals.below(QStringLiteral("Zoomer View at 400%"), zoomView, 4, QStringLiteral(" ms"));
    goals.atMost(QStringLiteral("whole map BMP / plain save"), bitmapRatio, 1.5, QStringLiteral("x"));
    goals.below(QStringLiteral("peak memory rise of the whole-map BMP"), rise, canvasMb, QStringLiteral(" MB"));
}

// "Object Captions" switched on and off on an 8000 x 6000 map with the
// city's picture, regions and street titles, each with the paint of the
// viewport that shows it, beside a plain paint of the same viewport and the
// full rebuild the switch cost before.
void captionToggles(const BenchCity &city, BenchGoals &goals)
{
    CityData doc;
    city.fill(doc);
    doc.Options.mapWidth = 8000;
    doc.Options.mapHeight = 6000;
    doc.Options.grid = true;
    doc.Options.objectCaptions = false;
    doc.TitlesDirection = 1;
    doc.ActiveObject = 1;
    ScriptedPlatform platform;
    MapView view(doc, platform);
    view.resize(1600, 1000);
    MapScene &scene = view.scene();
    StreetTitlePainter titles;
    RegionPainter regions;
    scene.pipeline().add(RedrawSlot::StreetNetwork, QStringLiteral("street network"),
                         [&doc](RenderTarget &t) { StreetPainter::DrawStreetNetwork(t, doc); });
    scene.pipeline().add(RedrawSlot::Regions, QStringLiteral("regions"),
                         [&](RenderTarget &t) { regions.DrawRegions(t.image, t.origin, doc); });
    scene.pipeline().add(RedrawSlot::StreetTitles, QStringLiteral("street titles"),
                         [&](RenderTarget &t) { titles.DrawStreetTitles(t, doc); });
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = 1;
    view.rebuildIcons();
    view.Enlarge(4000, 3000);
    scene.reDraw();

    QImage surface(view.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&surface);
        scene.paint(p, surface.rect(), view.viewport().offset());
    };
    paint();
    const double plain = median(timesMs(21, paint));

    // Before: every switch a full rebuild.
    QList<double> fullOn, fullOff;
    for (int i = 0; i < 5; ++i) {
        doc.Options.objectCaptions = true;
        fullOn << timesMs(1, [&] { scene.reDraw(); paint(); }).first();
        doc.Options.objectCaptions = false;
        fullOff << timesMs(1, [&] { scene.reDraw(); paint(); }).first();
    }

    // The menu command, then the paint that shows it.
    QAction *captions = view.actions().captions();
    QList<double> on, off;
    for (int i = 0; i < 9; ++i) {
        QList<double> &list = captions->isChecked() ? off : on;
        list << timesMs(1, [&] { captions->trigger(); paint(); }).first();
    }
    // What one switch costs before its paint, and each layer drawn into a
    // viewport-sized part of the map.
    QList<double> command;
    for (int i = 0; i < 8; ++i) {
        command << timesMs(1, [&] { captions->trigger(); }).first();
        paint();
    }
    QImage part(surface.size(), QImage::Format_RGB32);
    RenderTarget partTarget{part, -view.viewport().offset(), false};
    const auto layerMs = [&](const std::function<void()> &draw) { return median(timesMs(9, draw)); };
    const double networkMs = layerMs([&] { StreetPainter::DrawStreetNetwork(partTarget, doc); });
    const double regionsMs = layerMs([&] { regions.DrawRegions(part, partTarget.origin, doc); });
    const double titlesMs = layerMs([&] { titles.DrawStreetTitles(partTarget, doc); });
    const double partMs = layerMs([&] { scene.render(part, partTarget.origin); });

    QElapsedTimer timer;
    timer.start();
    const QImage &whole = scene.canvasImage();  // what a reader of the whole canvas waits for
    const double settle = timer.nsecsElapsed() / 1e6;
    Q_UNUSED(whole);

    std::printf("captions on 8000 x 6000 with regions, street titles and grid, viewport %d x %d:\n", surface.width(),
                surface.height());
    std::printf("  plain viewport paint %.2f ms; \"Object Captions\" on %.2f ms = %.1fx, off %.2f ms = %.1fx"
                " (goal <= 10x each)\n",
                plain, median(on), median(on) / plain, median(off), median(off) / plain);
    std::printf("  the same as full rebuilds: on %.1f ms, off %.1f ms; the rest of the canvas when read: %.1f ms\n",
                median(fullOn), median(fullOff), settle);
    std::printf("  the command alone %.2f ms; in a viewport-sized part: street network %.2f ms, regions %.2f ms,"
                " street titles %.2f ms, every layer %.2f ms\n",
                median(command), networkMs, regionsMs, titlesMs, partMs);
    std::fflush(stdout);
    goals.atMost(QStringLiteral("\"Object Captions\" on / viewport paint"), median(on) / plain, 10,
                 QStringLiteral("x"));
    goals.atMost(QStringLiteral("\"Object Captions\" off / viewport paint"), median(off) / plain, 10,
                 QStringLiteral("x"));
}

// The zoomed main map on an 8000 x 6000 map with the city's picture and
// every icon: one 1600 x 1000 viewport paint at each zoom beside the paint
// at 100 % (the same spots, measured side by side), a wheel step about the
// pointer with the paint that shows it, and the halved copies of the canvas
// against one plain copy of the canvas.
void zoomFigures(const BenchCity &city, const QString &appFolder, BenchGoals &goals)
{
    CityData doc;
    city.fill(doc);
    doc.AppFolder = appFolder;  // the type icons
    doc.Options.mapWidth = 8000;
    doc.Options.mapHeight = 6000;
    doc.Options.grid = true;
    doc.Options.objectCaptions = true;
    doc.ActiveObject = 1;
    ScriptedPlatform platform;
    MapView view(doc, platform);
    view.resize(1600, 1000);
    view.show();
    MapScene &scene = view.scene();
    scene.canvas().setPicture(city.mapPicture());
    doc.MapType = 1;
    view.rebuildIcons();
    view.Enlarge(4000, 3000);
    scene.reDraw();
    const QImage &canvas = scene.canvasImage();

    QImage surface(view.size(), QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(5);
    QList<QPointF> spots;
    for (int i = 0; i < 31; ++i)
        spots << QPointF(800 + random.bounded(6400), 500 + random.bounded(5000));
    const auto paintAt = [&](double z, bool icons) {
        view.setZoom(z);
        QList<double> t;
        for (const QPointF &spot : std::as_const(spots)) {
            view.Enlarge(spot.x(), spot.y());
            QElapsedTimer timer;
            timer.start();
            QPainter p(&surface);
            if (icons) {
                scene.paint(p, surface.rect(), view.viewport().offset(), z);
            } else {
                // The canvas alone, as the view draws it.
                const QList<int> shown = scene.icons().visibleIcons();
                for (int n : shown)
                    scene.icons().setIconVisible(n, false);
                scene.paint(p, surface.rect(), view.viewport().offset(), z);
                for (int n : shown)
                    scene.icons().setIconVisible(n, true);
            }
            p.end();
            t << timer.nsecsElapsed() / 1e6;
        }
        return median(t);
    };
    // The halved copies are made on their worker thread; until they are
    // shown the view draws from the canvas.
    BackgroundPyramid &pyramid = scene.pyramid();
    const auto untilShown = [&] {
        while (!pyramid.upToDate(canvas.size()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    const QList<double> zooms{0.125, 0.25, 1.0 / 3, 0.5, 1.0, 2.0, 4.0};
    QList<double> withIcons, canvasOnly;
    QList<int> iconsShown;
    for (double z : zooms) {
        paintAt(z, true);  // the halved copies asked for, the caches filled
        untilShown();
        withIcons << paintAt(z, true);
        view.setZoom(z);
        view.Enlarge(4000, 3000);
        iconsShown << int(scene.icons().visibleIn(view.viewport().toMap(view.rect())).size());
    }
    // A place not seen before at this zoom: every tile of icons composed.
    const QList<double> coldZooms{0.125, 0.25, 0.5};
    QList<double> cold;
    for (double z : coldZooms) {
        view.setZoom(z);
        QList<double> t;
        for (const QPointF &spot : std::as_const(spots)) {
            view.Enlarge(spot.x(), spot.y());
            scene.iconTiles().clear();
            QElapsedTimer timer;
            timer.start();
            QPainter p(&surface);
            scene.paint(p, surface.rect(), view.viewport().offset(), z);
            p.end();
            t << timer.nsecsElapsed() / 1e6;
        }
        cold << median(t);
    }
    // The canvas alone: hiding and showing 32,767 icons is timed with it,
    // so this is an upper bound.
    for (double z : zooms)
        canvasOnly << paintAt(z, false);
    const double natural = withIcons.at(zooms.indexOf(1.0));

    // Ctrl+wheel: one step about the pointer and the paint that shows it.
    view.setZoom(1.0);
    view.Enlarge(4000, 3000);
    QList<double> steps;
    const QPoint pointer(1100, 400);
    int delta = -120;
    for (int i = 0; i < 40; ++i) {
        if (view.zoom() <= ZoomSteps::Smallest)
            delta = 120;
        else if (view.zoom() >= ZoomSteps::Largest)
            delta = -120;
        QWheelEvent wheel(QPointF(pointer), QPointF(view.mapToGlobal(pointer)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(&view, &wheel);
        QPainter p(&surface);
        scene.paint(p, surface.rect(), view.viewport().offset(), view.zoom());
        p.end();
        steps << timer.nsecsElapsed() / 1e6;
    }

    // After a rebuild zoomed out at 1/8: the paint that hands the copies to
    // the worker (and draws the canvas itself meanwhile), a paint while it
    // works, and the time until its copies are shown.
    view.setZoom(0.125);
    view.Enlarge(4000, 3000);
    QList<double> handing, meanwhile, shownAfter;
    for (int i = 0; i < 7; ++i) {
        pyramid.invalidate();
        QElapsedTimer timer;
        timer.start();
        {
            QPainter p(&surface);
            scene.paint(p, surface.rect(), view.viewport().offset(), view.zoom());
        }
        handing << timer.nsecsElapsed() / 1e6;
        QElapsedTimer second;
        second.start();
        {
            QPainter p(&surface);
            scene.paint(p, surface.rect(), view.viewport().offset(), view.zoom());
        }
        meanwhile << second.nsecsElapsed() / 1e6;
        untilShown();
        shownAfter << timer.nsecsElapsed() / 1e6;
    }

    // The halved copies of the whole canvas, made afresh, against one plain
    // copy of it into an image that exists (as the canvas is cleared).
    QImage copyTarget(canvas.size(), canvas.format());
    const double plainCopy = median(timesMs(9, [&] {
        std::memcpy(copyTarget.bits(), canvas.constBits(), size_t(canvas.sizeInBytes()));
    }));
    ZoomPyramid levels;
    levels.level(ZoomPyramid::Levels, canvas);  // allocated once, as the scene keeps its copies
    const double build = median(timesMs(9, [&] {
        levels.invalidate(QRect(QPoint(), canvas.size()));
        levels.level(ZoomPyramid::Levels, canvas);
    }));
    const double pyramidShare = double(levels.heldBytes()) / double(canvas.sizeInBytes());
    const double shownShare = double(pyramid.heldBytes()) / double(canvas.sizeInBytes());

    std::printf("zoom on 8000 x 6000 with %d icons, captions and grid, viewport %d x %d (same 31 spots each):\n",
                doc.ObjectCount, surface.width(), surface.height());
    for (int i = 0; i < zooms.size(); ++i)
        std::printf("  paint at %6s: %7.2f ms = %5.2fx the 100%% paint (goal <= 2x); canvas alone %6.2f ms;"
                    " %5d icons in view\n",
                    qPrintable(ZoomSteps::percentText(zooms.at(i))), withIcons.at(i), withIcons.at(i) / natural,
                    canvasOnly.at(i), iconsShown.at(i));
    for (int i = 0; i < coldZooms.size(); ++i)
        std::printf("  first paint of a place at %s, every tile of icons composed: %.2f ms\n",
                    qPrintable(ZoomSteps::percentText(coldZooms.at(i))), cold.at(i));
    std::printf("  Ctrl+wheel step about the pointer with its paint: %.2f ms median, %.2f ms max over %d steps"
                " 1/8 .. 400%% (goal < 16 ms)\n",
                median(steps), *std::max_element(steps.begin(), steps.end()), int(steps.size()));
    std::printf("  halved copies of the whole canvas: %.1f ms, one plain copy %.1f ms = %.2fx (goal <= 1.5x);"
                " memory %.3f of the canvas (goal <= 1/3)\n",
                build, plainCopy, build / plainCopy, pyramidShare);
    std::printf("  after a rebuild at 1/8: the paint handing the copies to the worker %.2f ms, a paint while it"
                " works %.2f ms, copies shown after %.1f ms (medians of %d); the view's copies %.3f of the canvas,"
                " icon tiles %.1f MB\n",
                median(handing), median(meanwhile), median(shownAfter), int(handing.size()), shownShare,
                scene.iconTiles().heldBytes() / 1e6);
    std::fflush(stdout);
    for (int i = 0; i < zooms.size(); ++i)
        if (zooms.at(i) != 1.0)
            goals.atMost(QStringLiteral("paint at %1 / paint at 100%").arg(ZoomSteps::percentText(zooms.at(i))),
                         withIcons.at(i) / natural, 2, QStringLiteral("x"));
    goals.below(QStringLiteral("Ctrl+wheel step with its paint"), median(steps), 16, QStringLiteral(" ms"));
    goals.atMost(QStringLiteral("halved copies / plain copy"), build / plainCopy, 1.5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("halved copies / canvas memory"), pyramidShare, 1.0 / 3, QString());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // "captions": the captions switch alone.
    const bool captionsOnly = app.arguments().contains(QStringLiteral("captions"));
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
    if (captionsOnly) {
        BenchGoals goals;
        captionToggles(city, goals);
        QTextStream out(stdout);
        return goals.finish(out);
    }
    if (app.arguments().contains(QStringLiteral("zoom"))) {
        BenchGoals goals;
        zoomFigures(city, dir.path(), goals);
        QTextStream out(stdout);
        return goals.finish(out);
    }

    CityData doc;
    city.fill(doc);
    doc.AppFolder = dir.path();
    doc.ActiveObject = 1;
    doc.Options.grid = true;
    doc.Options.objectCaptions = true;
    ScriptedPlatform platform;

    const double rssStart = residentMb("VmRSS:");
    MapView view(doc, platform);
    view.resize(1600, 1000);
    MapScene &scene = view.scene();
    {
        const QImage picture = city.mapPicture();
        scene.canvas().setPicture(picture);
    }
    doc.MapType = 1;  // a prepared map: the picture is the base layer
    scene.canvas().clear();
    const double rssCanvas = residentMb("VmRSS:");
    // The cleared canvas still shares the picture: its own copy, made by
    // the first drawing, is the canvas and not one of the caches.
    const qint64 heldAtStart = scene.heldImageBytes();

    view.rebuildIcons();
    scene.reDraw();  // first run measures caption widths and fills the caches

    // One plain copy of the base picture onto the canvas, two ways.
    const double copy = median(timesMs(7, [&] { scene.canvas().clear(); }));
    const double drawImage = median(timesMs(7, [&] {
        QPainter p(&scene.canvas().image());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, scene.canvas().picture());
    }));
    const QList<double> redraw = timesMs(7, [&] { scene.reDraw(); });
    double steps[4];
    steps[0] = median(timesMs(5, [&] { scene.FilterObjects(); }));
    steps[1] = median(timesMs(5, [&] { scene.canvas().drawGrid(); }));
    CaptionPainter captions;
    steps[2] = median(timesMs(5, [&] { captions.DrawCaptions(scene.canvas().image(), scene.icons()); }));
    steps[3] = median(timesMs(5, [&] { scene.icons().StampIcons(scene.canvas().image()); }));

    // Panning: the viewport moves across the map, each paint draws the whole
    // visible part with its icons into a window-sized surface.
    QImage surface(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QList<double> paints;
    for (int i = 0; i < 200; ++i) {
        const QPoint offset(-(i * 23) % (kMapSide - 1600), -(i * 17) % (kMapSide - 1000));
        QElapsedTimer timer;
        timer.start();
        QPainter p(&surface);
        scene.paint(p, surface.rect(), offset);
        p.end();
        paints.append(timer.nsecsElapsed() / 1e6);
    }
    const int iconsInView = int(scene.icons().visibleIn(QRectF(2000, 2000, 1600, 1000)).size());

    // Pointer moves over the map with the hit test, through the widget's
    // own event handler.
    QRandomGenerator random(7);
    view.Enlarge(3000, 3000);
    int overIcons = 0;
    QElapsedTimer moveTimer;
    constexpr int kMoves = 20000;
    qint64 moveNs = 0;
    for (int i = 0; i < kMoves; ++i) {
        const QPointF pos(random.bounded(1600), random.bounded(1000));
        QMouseEvent move(QEvent::MouseMove, pos, view.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        moveTimer.start();
        QApplication::sendEvent(&view, &move);
        moveNs += moveTimer.nsecsElapsed();
        overIcons += scene.icons().iconAt(view.viewport().toMap(pos.toPoint())) != 0;
    }

    const double rssEnd = residentMb("VmRSS:");
    const double peak = residentMb("VmHWM:");
    const double canvasMb = kMapSide * double(kMapSide) * 4 / (1024 * 1024);

    const double redrawRatio = median(redraw) / copy;
    const double canvasGrowth = double(scene.heldImageBytes() - heldAtStart) / (1024 * 1024);
    const double icons = rssEnd - rssCanvas - canvasGrowth;
    std::printf("map %d x %d, %d icons of %d types, captions and grid on\n", kMapSide, kMapSide, doc.ObjectCount,
                doc.ObjectTypes.upper());
    std::printf("plain copy of the base picture:  %7.1f ms (drawImage %.1f ms)\n", copy, drawImage);
    std::printf("reDraw:                          %7.1f ms median, %.1f..%.1f  = %.1fx the copy (goal <= 8x)\n",
                median(redraw), *std::min_element(redraw.begin(), redraw.end()),
                *std::max_element(redraw.begin(), redraw.end()), redrawRatio);
    std::printf("  filter %.1f ms, grid %.1f ms, captions %.1f ms (stamps, not in reDraw: %.1f ms)\n", steps[0],
                steps[1], steps[2], steps[3]);
    const double firstPaint = paints.takeFirst();
    std::sort(paints.begin(), paints.end());
    std::printf("paint 1600 x 1000 while panning: %7.2f ms median, %.2f ms 95th percentile, %.2f ms max, first %.2f ms;"
                " ~%d icons in view (goal < 4 ms)\n",
                median(paints), paints.at(paints.size() * 95 / 100), paints.last(), firstPaint, iconsInView);
    const double moveMs = moveNs / 1e6 / kMoves;
    std::printf("pointer move with hit test:      %7.4f ms mean over %d moves, %d over icons (goal < 0.1 ms)\n",
                moveMs, kMoves, overIcons);
    std::printf("memory: canvas + base %.0f MB measured (%.0f MB expected), icons and caches %.1f MB (goal < 40 MB),"
                " the canvas' own copy %.0f MB apart\n",
                rssCanvas - rssStart, 2 * canvasMb, icons, canvasGrowth);
    std::printf("peak resident %.0f MB\n", peak);
    std::fflush(stdout);

    BenchGoals goals;
    captionToggles(city, goals);
    overviewFigures(doc, goals);
    zoomFigures(city, dir.path(), goals);
    goals.atMost(QStringLiteral("reDraw / plain copy"), redrawRatio, 8, QStringLiteral("x"));
    goals.below(QStringLiteral("paint while panning, median"), median(paints), 4, QStringLiteral(" ms"));
    goals.below(QStringLiteral("pointer move with hit test, mean"), moveMs, 0.1, QStringLiteral(" ms"));
    goals.below(QStringLiteral("memory of icons and caches"), icons, 40, QStringLiteral(" MB"));
    QTextStream out(stdout);
    return goals.finish(out);
}
