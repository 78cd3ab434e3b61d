// SPDX-License-Identifier: GPL-3.0-or-later
// What the other subsystems ask of the map: the mode query, overlays with
// their release, hover and layers, double-clicks during a drawing mode,
// partial rebuilds, forgotten marks, the view's moves, and the same layers
// drawn into an image of their own.
#include "cityview.h"

#include "mapview/mapcanvas.h"
#include "mapview/mapoverlay.h"
#include "mapview/mapscene.h"
#include "mapview/mapview.h"
#include "support/scriptedplatform.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace moravel;
using namespace moravel::test;

namespace {

// Drives a map view and its scene with scripted mouse, key and rebuild calls, then compares signal
// counts, logged text and pixels with fixed expectations. Mode and Item stand in for the other
// subsystems: they write each call they receive into a string list, so a test can check order,
// count and position at once. Tests that need input events build a Setup, which shows a view;
// those about layers alone build a MapFixture and a MapScene over its document. Each test makes
// its own objects, so nothing carries over from one to the next.
class Mode : public MapMode
{
public:
    QStringList log;
    bool on = false;
    bool isOn() const override { return on; }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map) override
    {
        // A whole coordinate is written without a decimal point, so 310.0 and 200.0 give "press
        // 310,200", the text the double-click test compares with.
        log << QStringLiteral("press %1,%2").arg(map.x()).arg(map.y());
        return true;
    }
};

// A square item that logs what reaches it and paints itself in one colour.
class Item : public MapOverlay
{
public:
    Item(QRectF area, QColor colour, OverlayLayer layer = OverlayLayer::AboveIcons, int order = 0)
        : m_area(area), m_colour(colour), m_layer(layer), m_order(order)
    {
    }
    QStringList log;
    // The answer hover() gives inside the area. False lets the hover be logged but passes the
    // pointer on to whatever lies beneath, such as an icon.
    bool hovers = true;

    OverlayLayer layer() const override { return m_layer; }
    int order() const override { return m_order; }
    // The area is kept in map coordinates and the painter is not shifted beforehand, so the offset
    // has to be added here.
    void paint(QPainter &p, const QRectF &, QPoint offset) override { p.fillRect(m_area.translated(offset), m_colour); }
    bool contains(QPointF map) const override { return m_area.contains(map); }
    // Claims the press without looking at the position. The view therefore has to ask contains()
    // first, or a press elsewhere on the map would end up in this log.
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override
    {
        log << "press";
        return true;
    }
    // Logs the position even outside the area, because a release belongs to whoever took the
    // press: an item ending at x 120 can log "release 150".
    void release(Qt::MouseButton, QPointF map) override { log << QStringLiteral("release %1").arg(map.x()); }
    bool hover(QPointF map) override
    {
        // Points outside leave no log entry, so a "hover" in the log always means the pointer was
        // over the item.
        if (!m_area.contains(map))
            return false;
        log << "hover";
        return hovers;
    }

private:
    QRectF m_area;
    QColor m_colour;
    OverlayLayer m_layer;
    int m_order;
};

struct Setup : CityView
{
    // A failed QVERIFY records the failure and by default just returns, which here leaves the
    // constructor only; the test that made the Setup goes on running.
    Setup() : CityView(QSize(1000, 800), QSize(400, 300)) { QVERIFY(show()); }
};

// Renders the whole view and cuts out the single pixel at a position in view coordinates, which
// callers get from s.at(); the result is read with pixel(0, 0). RGB32 makes the pixel opaque, so
// it compares directly with a qRgb() value.
QImage grab(MapView &view, QPoint at)
{
    QImage shot(view.size(), QImage::Format_RGB32);
    view.render(&shot);
    return shot.copy(QRect(at, QSize(1, 1)));
}

} // namespace

class TestMapSeams : public QObject
{
    Q_OBJECT
private slots:
    void modeQueryBySlot()
    {
        Setup s;
        Mode region, route;
        s.view->addMode(MapModeSlot::RegionDrawing, &region);
        s.view->addMode(MapModeSlot::RouteDrawing, &route);
        QVERIFY(!s.view->isModeOn(MapModeSlot::RegionDrawing));
        // The flag changes after the mode was added and nothing tells the view, so the query has
        // to ask isOn() each time and not keep an earlier answer.
        region.on = true;
        QVERIFY(s.view->isModeOn(MapModeSlot::RegionDrawing));
        QVERIFY(!s.view->isModeOn(MapModeSlot::RouteDrawing));
        QVERIFY(!s.view->isModeOn(MapModeSlot::StreetBuilding));  // nothing there
        // The mode's own flag is still true here, so the false that follows can only come from the
        // removal.
        s.view->removeMode(&region);
        QVERIFY(!s.view->isModeOn(MapModeSlot::RegionDrawing));
    }

    // What each drawing mode asks before it starts, without naming the others.
    void drawingModeQuery()
    {
        Setup s;
        Mode street, route, region, images, placing;
        s.view->addMode(MapModeSlot::StreetBuilding, &street);
        s.view->addMode(MapModeSlot::RouteDrawing, &route);
        s.view->addMode(MapModeSlot::RegionDrawing, &region);
        s.view->addMode(MapModeSlot::StreetImages, &images);
        s.view->addMode(MapModeSlot::ObjectPlacing, &placing);
        QVERIFY(!s.view->drawingModeOn());
        // Modes that draw nothing do not count.
        images.on = placing.on = true;
        QVERIFY(!s.view->drawingModeOn());
        // One mode is on at a time, and the argument names the mode to leave out. With street on,
        // the query is true without an argument, false for street, and true for route and region.
        // The images and placing modes stay on throughout, so the false also shows that they are
        // not counted.
        for (Mode *on : {&street, &route, &region}) {
            on->on = true;
            QVERIFY(s.view->drawingModeOn());
            QVERIFY(!s.view->drawingModeOn(on));  // a mode on is not another one
            for (Mode *other : {&street, &route, &region})
                if (other != on)
                    QVERIFY(s.view->drawingModeOn(other));
            on->on = false;
        }
        // A removed mode is forgotten.
        street.on = true;
        // Removed while still on: switching it off first would prove nothing.
        s.view->removeMode(&street);
        QVERIFY(!s.view->drawingModeOn());
    }

    void overlayGetsTheReleaseOfItsPress()
    {
        Setup s;
        Item item(QRectF(100, 100, 20, 20), Qt::red);
        s.view->addOverlay(&item);
        QSignalSpy dragged(s.view.get(), &MapView::dragReleased);
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, s.at({110, 110}));
        // Released 30 pixels beyond the item's right edge at x 120, so the view has to remember
        // who took the press instead of looking up what lies under the pointer now.
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, s.at({150, 110}));
        QCOMPARE(item.log, (QStringList{"press", "release 150"}));
        QVERIFY(!s.view->isPanning());
        QCOMPARE(dragged.size(), 0);  // the map did not see a drag

        // A press elsewhere is the map's: its release is not the item's.
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, s.at({300, 200}));
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, s.at({300, 200}));
        QCOMPARE(item.log.size(), 2);
        // The signal comes even though the pointer did not move between press and release.
        QCOMPARE(dragged.size(), 1);
    }

    void overlayHoversBeforeTheIcons()
    {
        Setup s;
        const int n = s.f.addObject("Shop", "Mill", 200, 200);
        s.view->rebuildIcons();
        const QRect icon = s.view->scene().icons().icon(n).shownRect();
        // Covers exactly the icon's rectangle, so both could answer for the pointer and only the
        // order of asking decides.
        Item item(QRectF(icon), Qt::red);
        s.view->addOverlay(&item);
        QSignalSpy status(s.view.get(), &MapView::statusTextChanged);
        QTest::mouseMove(s.view.get(), s.at(icon.center()));
        QCOMPARE(item.log, QStringList{"hover"});
        QCOMPARE(status.size(), 0);  // the icon's text did not show

        item.hovers = false;  // shows nothing: the icon has the pointer
        // One pixel further on, so that the view gets a move to a new position.
        QTest::mouseMove(s.view.get(), s.at(icon.center() + QPoint(1, 0)));
        QVERIFY(!status.isEmpty());
        QVERIFY(status.last().at(0).toString().contains("Mill"));
    }

    void overlaysPaintByLayerAndOrder()
    {
        Setup s;
        const int n = s.f.addObject("Shop", "Mill", 200, 200);
        s.view->rebuildIcons();
        const QRect icon = s.view->scene().icons().icon(n).shownRect();
        const QPoint centre = icon.center();
        // Reaches ten pixels beyond the icon on each side; that rim is where it can be seen.
        Item under(QRectF(icon.adjusted(-10, -10, 10, 10)), Qt::blue, OverlayLayer::UnderIcons);
        // From the icon's centre, this item covers offsets 2 to 5 and the next one 2 to 9. Offset
        // 3 lies in both and shows which is on top, offset 8 only in the yellow one, and offset -3
        // in neither, leaving the icon visible.
        Item front(QRectF(centre.x() + 2, centre.y() + 2, 4, 4), Qt::green, OverlayLayer::Front, 5);
        Item behindFront(QRectF(centre.x() + 2, centre.y() + 2, 8, 8), Qt::yellow, OverlayLayer::Front, 1);
        // Added in neither paint nor reverse order, so the sorted list below must come from layer
        // and order number. It runs from bottom to top; presses are offered from the other end.
        s.view->addOverlay(&front);
        s.view->addOverlay(&under);
        s.view->addOverlay(&behindFront);
        QCOMPARE(s.view->scene().overlays(), (QList<MapOverlay *>{&under, &behindFront, &front}));

        // The icon covers the under-item; the item beside it shows.
        QCOMPARE(grab(*s.view, s.at(centre - QPoint(3, 3))).pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(grab(*s.view, s.at(QPointF(icon.left() - 5, icon.top() - 5))).pixel(0, 0), qRgb(0, 0, 255));
        // Front items over the icon, the higher order on top.
        QCOMPARE(grab(*s.view, s.at(centre + QPoint(3, 3))).pixel(0, 0), QColor(Qt::green).rgb());
        QCOMPARE(grab(*s.view, s.at(centre + QPoint(8, 8))).pixel(0, 0), QColor(Qt::yellow).rgb());
        // The topmost is asked first about presses.
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at(centre + QPoint(3, 3)));
        QCOMPARE(front.log, (QStringList{"press", QStringLiteral("release %1").arg(centre.x() + 3)}));
        QVERIFY(behindFront.log.isEmpty());
    }

    void doubleClickDuringDrawingIsAPress()
    {
        Setup s;
        Mode route;
        s.view->addMode(MapModeSlot::RouteDrawing, &route);
        QSignalSpy doubled(s.view.get(), &MapView::mapDoubleClicked);
        QTest::mouseDClick(s.view.get(), Qt::LeftButton, {}, s.at({300, 200}));
        QCOMPARE(doubled.size(), 1);  // no mode on: the map's double-click
        // Being added is not enough: a mode that is off sees nothing of the double-click.
        QVERIFY(route.log.isEmpty());

        route.on = true;
        QTest::mouseDClick(s.view.get(), Qt::LeftButton, {}, s.at({310, 200}));
        QCOMPARE(route.log, QStringList{"press 310,200"});
        QCOMPARE(doubled.size(), 1);
        // Shift bypasses the mode, as for a press.
        QTest::mouseDClick(s.view.get(), Qt::LeftButton, Qt::ShiftModifier, s.at({320, 200}));
        QCOMPARE(route.log.size(), 1);
        QCOMPARE(doubled.size(), 2);
    }

    void partialRebuild()
    {
        MapFixture f;
        MapScene scene(f.doc);
        auto &p = scene.pipeline();
        // The layers draw nothing, since only their names in lastRun() matter here.
        p.add(RedrawSlot::StreetNetwork, "streets", [] {});
        p.add(RedrawSlot::Regions, "regions", [] {});
        f.doc.MapType = 0;
        QSignalSpy changed(&scene, &MapScene::changed);
        scene.reDraw(RedrawSlot::StreetNetwork);
        // The canvas is cleared even for a single slot, so the base has to be painted again
        // beneath it. The regions layer is left out, and one changed signal covers the whole run.
        QCOMPARE(p.lastRun(), (QStringList{"clear", "base", "streets", "screen"}));
        QCOMPARE(changed.size(), 1);
        scene.reDraw();
        QVERIFY(p.lastRun().contains("regions"));
        QVERIFY(p.lastRun().contains("highlight"));
    }

    void marksForgottenWhereverTheCanvasIsCleared()
    {
        MapFixture f;
        f.doc.Options.mapWidth = 300;
        f.doc.Options.mapHeight = 200;
        f.doc.MapType = 0;
        f.doc.BackColor = 0x00ffffff;
        const int n = f.addObject("Shop", "Mill", 100, 100);
        MapScene scene(f.doc);
        scene.icons().rebuild(f.doc);
        QSignalSpy cleared(&scene, &MapScene::canvasCleared);
        scene.reDraw();
        QCOMPARE(cleared.size(), 1);
        scene.HighlightIcon(n);
        QCOMPARE(scene.highlightedIcon(), n);
        // QImage shares its pixels until one side is written to, so this copy keeps the ringed
        // state while the scene paints on.
        const QImage ringed = scene.canvas().image();

        // A partial rebuild wipes the ring: the next highlight draws it
        // afresh instead of erasing a ring that is no longer there.
        scene.reDraw(RedrawSlot::BaseLayer);
        QCOMPARE(cleared.size(), 2);
        // Zero means that no icon is highlighted.
        QCOMPARE(scene.highlightedIcon(), 0);
        scene.HighlightIcon(n);
        QCOMPARE(scene.canvas().image(), ringed);

        // Clearing directly, without a rebuild, must send the signal and drop the mark as well.
        scene.clearCanvas();
        QCOMPARE(cleared.size(), 3);
        QCOMPARE(scene.highlightedIcon(), 0);
    }

    void failingLayerIsLogged()
    {
        MapFixture f;
        MapScene scene(f.doc);
        scene.pipeline().add(RedrawSlot::Regions, "broken", [] { throw std::runtime_error("damaged region"); });
        // Has to stand before the redraw that causes the warning. It also checks: the test fails
        // if this exact message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "map layer broken failed and was skipped: damaged region");
        scene.reDraw();
        QVERIFY(scene.pipeline().lastRun().contains("captions"));
    }

    void everyMoveOfTheView()
    {
        Setup s;
        // Created after the view is shown, so moves during opening are not counted. Each action
        // below must then add exactly one signal, neither none nor several.
        QSignalSpy moved(s.view.get(), &MapView::viewMoved);
        s.view->Enlarge(500, 400);
        QCOMPARE(moved.size(), 1);
        QTest::keyClick(s.view.get(), Qt::Key_Right);
        QCOMPARE(moved.size(), 2);
        s.view->resize(420, 300);
        QCOMPARE(moved.size(), 3);
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, s.at({300, 200}));
        // No move event is sent in between, so the 50-pixel drag is known only from the release
        // position.
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, s.at({250, 200}));
        QCOMPARE(moved.size(), 4);
    }

    // Qt Test pairs this with the slot of the same name without _data and runs that once per row.
    // Column names must match the QFETCH names there, and each part must lie inside the 600 by 400
    // map.
    void sameLayersOnAnotherImage_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<QRect>("part");
        QTest::newRow("simple, inside") << 0 << QRect(100, 50, 300, 200);
        QTest::newRow("simple, at the corner") << 0 << QRect(0, 0, 250, 250);
        // With a tile of 50 by 40, this origin falls 37 across and 11 down inside a tile. A
        // pattern started at the image's corner instead of the map's would be out of step.
        QTest::newRow("strategic, odd origin") << 4 << QRect(37, 91, 260, 170);
    }

    void sameLayersOnAnotherImage()
    {
        // Printing and pictures of the map render the same layers: the
        // part of the canvas they show is the same, pixel for pixel.
        QFETCH(int, mapType);
        QFETCH(QRect, part);
        MapFixture f;
        f.doc.Options.mapWidth = 600;
        f.doc.Options.mapHeight = 400;
        f.doc.MapType = mapType;
        f.doc.BackColor = 0x0080c0e0;
        // Grid, captions and inversion are switched on so that more than the bare background is
        // compared.
        f.doc.Options.grid = true;
        f.doc.Options.objectCaptions = true;
        f.addObject("Shop", "Mill by the bridge", 230, 150);
        f.addObject("School", "School 5", 120, 60);
        MapScene scene(f.doc);
        scene.setStrategicTile(varied(QSize(50, 40)));
        scene.icons().rebuild(f.doc);
        scene.setInvertMap(true);
        scene.reDraw();
        const QImage canvas = scene.canvas().image();

        QImage other(part.size(), QImage::Format_RGB32);
        // A new QImage has undefined contents; the fill gives pixels that render() fails to paint
        // a known colour.
        other.fill(Qt::black);
        // Created after reDraw(), whose own signal would otherwise be counted.
        QSignalSpy changed(&scene, &MapScene::changed);
        // The point is the map position that lands on the image's top-left pixel.
        scene.render(other, part.topLeft());
        QCOMPARE(other, canvas.copy(part));
        QCOMPARE(scene.canvas().image(), canvas);  // the canvas is left alone
        QCOMPARE(changed.size(), 0);
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below
// it; otherwise its meta-object code would be missing at link time.
QTEST_MAIN(TestMapSeams)
#include "tst_mapseams.moc"
