// SPDX-License-Identifier: GPL-3.0-or-later
// Routes on the canvas: not-xor figures at their clamped widths, clipped
// far corners, and drawing a route with real presses on a map view.
#include "routefixture.h"

#include "mapview/rasterop.h"
#include "routes/routedrawing.h"
#include "routes/routepainter.h"

#include <QSignalSpy>

#include <limits>

using namespace moravel;
using namespace moravel::test;

// Checks how a route is painted and how one is drawn by hand. The first tests paint figures
// straight onto a copy of a patterned image and compare pixels with the untouched one. The later
// ones go the whole way: the menu action opens the dialog, an answer handler fills it in, presses
// on the view bring corners to the builder, and the same action ends the drawing. Results are read
// from the builder, the document and the canvas. An answer has to be installed before the action
// that opens the dialog is triggered.
Q_DECLARE_METATYPE(QList<QPoint>)

namespace {

// The default colour is red 0x40, green 0x80, blue 0xc0, as red lies in the low byte. Not-xor
// leaves a pixel alone only under a white pen, so with this one each covered pixel shows up as
// changed.
RouteFigure figure(const QList<QPoint> &corners, int width, BgrColor colour = 0x00c08040)
{
    RouteFigure f;
    for (const QPoint &c : corners)
        f.corners.append(MapPoint{c.x(), c.y()});
    f.width = width;
    f.colour = colour;
    return f;
}

// Counts the rows in which the images differ at column x; across a level line that is its drawn
// width. Both images must have the same size, since the height is read from the first only.
int changedInColumn(const QImage &a, const QImage &b, int x)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The construction figure of `corners` as the presses draw it, on a copy.
QImage withConstruction(QImage image, const QList<MapPoint> &corners, BgrColor colour)
{
    for (qsizetype k = 0; k < corners.size(); ++k) {
        if (k > 0)
            RoutePainter::drawConstructionLine(image, corners[k], corners[k - 1], colour);
        RoutePainter::drawCornerCircle(image, corners[k]);
    }
    return image;
}

// Red 230, green 10, blue 60: what a new route gets when the dialog's colour is left alone.
constexpr BgrColor kNewRouteColour = 230 | (10 << 8) | (60 << 16);
// Corners at these two ends are 4294967295 apart, more than an int holds, so a distance between
// them has to be worked out in a wider type.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

} // namespace

// Each test makes its own image or RouteSetup, so none depends on what another left behind.
class TestRouteDrawing : public QObject
{
    Q_OBJECT
private slots:
    void drawnTwiceIsGone_data()
    {
        QTest::addColumn<QList<QPoint>>("corners");
        QTest::addColumn<int>("width");
        QTest::newRow("crossing, width 1") << QList<QPoint>{{10, 10}, {150, 90}, {150, 10}, {10, 90}} << 1;
        QTest::newRow("crossing, width 10") << QList<QPoint>{{10, 10}, {150, 90}, {150, 10}, {10, 90}} << 10;
        // The first two legs are at most 4 rows apart and 6 wide, so they overlap along their
        // length.
        QTest::newRow("sharp turns") << QList<QPoint>{{20, 50}, {180, 52}, {20, 54}, {100, 5}} << 6;
        QTest::newRow("repeated corner") << QList<QPoint>{{30, 30}, {30, 30}, {90, 70}} << 3;
        // The first leg crosses the image in row 40. The other two pass far to the right of it:
        // the last is near x = 1070000000 when it reaches y = 0.
        QTest::newRow("far corners") << QList<QPoint>{{kMin, 40}, {kMax, 40}, {kMax, kMax}, {-5, kMin}} << 7;
    }
    // Not-xor undoes itself: ~(p ^ ~(p ^ d)) is d again. A figure can therefore be taken off
    // without a saved background, but only if both passes cover exactly the same pixels.
    void drawnTwiceIsGone()
    {
        QFETCH(QList<QPoint>, corners);
        QFETCH(int, width);
        const QImage before = varied(QSize(200, 100));
        QImage image = before;
        RoutePainter::draw(image, figure(corners, width));
        // Without this check the test would also pass if nothing were painted at all.
        QVERIFY(image != before);
        RoutePainter::draw(image, figure(corners, width));
        QCOMPARE(image, before);
    }

    void pixelsAreNotXorOfTheColour()
    {
        const QImage before = varied(QSize(200, 100));
        QImage image = before;
        const BgrColor colour = 0x00204080;  // red 0x80, green 0x40, blue 0x20
        RoutePainter::draw(image, figure({{20, 50}, {180, 50}}, 1, colour));
        // BgrColor holds blue, green, red from high to low and QRgb the reverse, so the bytes of
        // 0x204080 are given here from the low end.
        const QRgb pen = qRgb(0x80, 0x40, 0x20);
        QCOMPARE(image.pixel(100, 50), RasterOp::combine(RasterOp::NotXor, pen, before.pixel(100, 50)));
        QCOMPARE(image.pixel(100, 49), before.pixel(100, 49));
        QCOMPARE(image.pixel(10, 50), before.pixel(10, 50));  // flat ends: nothing before the first corner
    }

    void crossingIsDrawnOnce()
    {
        // Where the route crosses itself the pixels are changed once, not
        // twice (which would cancel under not-xor).
        const QImage before = varied(QSize(200, 100));
        QImage image = before;
        // The third leg runs down column 100 and meets the first at (100, 50). Painted leg by leg,
        // the pixels there would be changed twice and come out as before.
        RoutePainter::draw(image, figure({{20, 50}, {180, 50}, {100, 10}, {100, 90}}, 5));
        for (const QPoint &p : {QPoint(100, 50), QPoint(101, 51), QPoint(99, 49)})
            QVERIFY2(image.pixel(p) != before.pixel(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        // Odd widths lie centred on the corners' row and column.
        for (int y = 48; y <= 52; ++y)
            QVERIFY(image.pixel(60, y) != before.pixel(60, y));
        // Width 5 around row 50 takes rows 48 to 52, two on either side, so rows 47 and 53 must be
        // untouched.
        QCOMPARE(image.pixel(60, 47), before.pixel(60, 47));
        QCOMPARE(image.pixel(60, 53), before.pixel(60, 53));
    }

    void widthIsClamped_data()
    {
        QTest::addColumn<int>("routeWidth");
        QTest::addColumn<int>("drawn");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("15") << 15 << 10;
        QTest::newRow("negative") << -2 << 1;
    }
    void widthIsClamped()
    {
        QFETCH(int, routeWidth);
        QFETCH(int, drawn);
        const QImage before = varied(QSize(200, 100));
        QImage image = before;
        // Goes through a Route and RouteFigure::of instead of a figure filled by hand, so the
        // whole way from stored width to pixels is covered: 15 is drawn as 10, -2 as 1.
        Route r = route("R", {{20, 50}, {180, 50}}, 7, qint16(routeWidth));
        RoutePainter::draw(image, RouteFigure::of(r));
        QCOMPARE(changedInColumn(image, before, 100), drawn);
    }

    void farCornersAreClipped()
    {
        // A line between the ends of 32 bits crosses the whole image.
        const QImage before = varied(QSize(200, 100));
        QImage image = before;
        RoutePainter::draw(image, figure({{kMin, 41}, {kMax, 41}}, 3));
        // The two edge columns are included because a line clipped one pixel short would fail only
        // there.
        for (int x : {0, 100, 199})
            QCOMPARE(changedInColumn(image, before, x), 3);
        // One wholly outside draws nothing.
        image = before;
        // No corner has an x above -500, and a width of 10 cannot reach column 0 from there.
        RoutePainter::draw(image, figure({{kMin, kMin}, {-500, kMax}, {kMin, kMax}}, 10));
        QCOMPARE(image, before);
    }

    void drawnIntoAnotherPartOfTheMap()
    {
        // On an image showing the map from `origin`, the route lies where
        // it lies on the whole map.
        const QImage whole = varied(QSize(300, 200));
        QImage full = whole;
        // All three corners lie outside the part, which spans columns 100 to 219 and rows 60 to
        // 149, but the first leg passes through it. That leg is cut at the borders of the piece
        // and not in the full image, and must still cover the same pixels.
        const RouteFigure f = figure({{40, 30}, {260, 170}, {260, 40}}, 5);
        RoutePainter::draw(full, f);
        const QRect part(100, 60, 120, 90);
        QImage piece = whole.copy(part);
        // The piece's own (0, 0) is map position (100, 60); the corners stay in map coordinates.
        RoutePainter::draw(piece, part.topLeft(), f);
        QCOMPARE(piece, full.copy(part));
    }

    // ---- drawing with presses on the map ----

    void pressesOfAnyButtonAddCorners()
    {
        RouteSetup s;
        s.startRoute("Bus 1");
        QVERIFY(s.routes->drawing().isOn());
        QVERIFY(s.view->isModeOn(MapModeSlot::RouteDrawing));
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({50, 50}));
        QTest::mouseClick(s.view.get(), Qt::RightButton, {}, s.at({150, 60}));
        QTest::mouseClick(s.view.get(), Qt::MiddleButton, {}, s.at({120, 120}));
        const QList<MapPoint> corners{{50, 50}, {150, 60}, {120, 120}};
        QCOMPARE(s.routes->drawing().builder().corners(), corners);
        QVERIFY(!s.view->isPanning());
        // The whole canvas is compared, so a stray line or a misplaced circle fails too.
        QCOMPARE(s.canvas(), withConstruction(s.base, corners, kNewRouteColour));
        // The construction line is in the route's colour, not-xor.
        const QRgb pen = qRgb(230, 10, 60);
        // Halfway between (50, 50) and (150, 60), far from the corner circles, so only the line
        // has touched this pixel.
        QCOMPARE(s.canvas().pixel(100, 55), RasterOp::combine(RasterOp::NotXor, pen, s.base.pixel(100, 55)));

        // Shift bypasses the mode: the map is dragged instead.
        QTest::mousePress(s.view.get(), Qt::LeftButton, Qt::ShiftModifier, s.at({200, 100}));
        QVERIFY(s.view->isPanning());
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, Qt::ShiftModifier, s.at({200, 100}));
        // Still 3: the shifted press was not taken as a corner as well.
        QCOMPARE(s.routes->drawing().builder().RoutePointCount, 3);
    }

    void closingStoresTheRouteAndClearsTheFigure()
    {
        RouteSetup s;
        s.startRoute("Tram 2", false, 0x00112233);
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({40, 40}));
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({140, 90}));
        // With a drawing on, the action that started it ends it and stores the route.
        s.routes->mnNewRoute()->trigger();
        QVERIFY(!s.routes->drawing().isOn());
        QCOMPARE(s.doc.RouteCount, 1);
        const Route &r = s.doc.Routes[1];
        QCOMPARE(r.RouteTitle, QString("Tram 2"));
        QCOMPARE(corners(r), (QList<MapPoint>{{40, 40}, {140, 90}}));
        // startRoute set only the title, the snap tick and the colour, so width 3, type 7, number
        // 0 and speed 0 are the values offered for a new route.
        QCOMPARE(r.RouteWidth, qint16(3));
        QCOMPARE(r.RouteColor, 0x00112233);
        QCOMPARE(r.RouteType, 7);
        QCOMPARE(r.RouteNumber, qint16(0));
        QCOMPARE(r.RouteSpeed, 0.0f);
        QVERIFY(s.doc.saveEnabled());
        // Neither the construction figure nor the stored route is left on the canvas.
        QCOMPARE(s.canvas(), s.base);
    }

    void newRouteDialogStartsFromDefaults()
    {
        RouteSetup s;
        QStringList seen;
        s.answerDialog([&seen](frmRoute &d) {
            seen << d.Text1()->text() << d.Text2()->text() << d.Text4()->text() << d.Text5()->text()
                 << d.Combo1()->currentText() << QString::number(d.Line1()->colour())
                 << QString::number(d.Line1()->lineWidth()) << (d.Check1()->isEnabled() ? "snap on" : "snap off");
            d.Command3_Click();
        });
        // Leftovers on the dialog object, which is kept between uses. Both must be gone when it
        // opens for a new route: the title is expected empty and the snap box enabled.
        s.dialog().setSnapEnabled(false);  // as "Change" leaves it
        s.dialog().Title = "left over";
        s.routes->mnNewRoute()->trigger();
        QCOMPARE(seen, (QStringList{"", "0", "3", "0", "Custom Way", QString::number(kNewRouteColour), "3", "snap on"}));
        // Cancelled: no drawing, presses navigate.
        QVERIFY(!s.routes->drawing().isOn());
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, s.at({60, 60}));
        QVERIFY(s.view->isPanning());
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, s.at({60, 60}));
    }

    void snapTickStaysAsLastLeft()
    {
        RouteSetup s;
        s.startRoute("A", true);
        QVERIFY(s.routes->drawing().builder().RouteSnap);
        // Ends drawing A, which has no corner. The next trigger opens the dialog with a new answer
        // that reads the tick but does not touch it.
        s.routes->mnNewRoute()->trigger();
        bool ticked = false;
        s.answerDialog([&ticked](frmRoute &d) {
            ticked = d.Check1()->isChecked();
            d.Text1()->setText("B");
            d.Command2_Click();
        });
        s.routes->mnNewRoute()->trigger();
        QVERIFY(ticked);
        QVERIFY(s.routes->drawing().builder().RouteSnap);
    }

    void snappedPressesFollowTheMatrix()
    {
        RouteSetup s;
        // Only dots 1 and 2 are linked; dot 3 at (150, 150) stands alone.
        matrix(s.doc, {{50, 50}, {150, 50}, {150, 150}}, {{1, 2}});
        s.startRoute("Snapped", true);
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({55, 45}));
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({52, 52}));    // the same dot
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({140, 145}));  // not linked
        // Nearest is dot 2, linked to dot 1. It is taken although the press before went to dot 3,
        // so a refused press must not move the dot from which snapping goes on.
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({140, 60}));
        const QList<MapPoint> corners{{50, 50}, {150, 50}};
        QCOMPARE(s.routes->drawing().builder().corners(), corners);
        QCOMPARE(s.canvas(), withConstruction(s.base, corners, kNewRouteColour));
    }

    void backspaceRedrawsWhatIsLeft()
    {
        RouteSetup s;
        s.startRoute("B");
        for (const QPointF &p : {QPointF(30, 30), QPointF(130, 40), QPointF(100, 150)})
            QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at(p));
        QTest::keyClick(s.view.get(), Qt::Key_Backspace);
        const QList<MapPoint> left{{30, 30}, {130, 40}};
        QCOMPARE(s.routes->drawing().builder().corners(), left);
        QCOMPARE(s.canvas(), withConstruction(s.base, left, kNewRouteColour));
        QVERIFY(s.routes->drawing().isOn());
        // The last point steps back with the corner: 130 is the x of the second corner, not the
        // 100 of the one removed.
        QCOMPARE(s.routes->drawing().builder().LastPointX, 130.0f);
        // The next corner joins the one that is last now.
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({180, 120}));
        QCOMPARE(s.canvas(), withConstruction(s.base, {{30, 30}, {130, 40}, {180, 120}}, kNewRouteColour));
    }

    void backspaceDownToNoneStoresNothing()
    {
        RouteSetup s;
        s.startRoute("C");
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({30, 30}));
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({90, 30}));
        // Cleared so that the true value expected at the end can only come from the Backspaces.
        s.doc.setSaveEnabled(false);
        QTest::keyClick(s.view.get(), Qt::Key_Backspace);
        // One corner is left, so drawing goes on; the next Backspace takes it and ends the
        // drawing.
        QVERIFY(s.routes->drawing().isOn());
        QTest::keyClick(s.view.get(), Qt::Key_Backspace);
        QVERIFY(!s.routes->drawing().isOn());
        QCOMPARE(s.doc.RouteCount, 0);
        QVERIFY(s.doc.saveEnabled());  // drawing ended: the document counts as changed
        QCOMPARE(s.canvas(), s.base);
    }

    void backspaceWithNoCornerEndsDrawing()
    {
        RouteSetup s;
        s.startRoute("D");
        QTest::keyClick(s.view.get(), Qt::Key_Backspace);
        QVERIFY(!s.routes->drawing().isOn());
        QCOMPARE(s.routes->drawing().builder().RoutePointCount, 0);
        QCOMPARE(s.doc.RouteCount, 0);
        // Backspace outside drawing is the view's.
        QTest::keyClick(s.view.get(), Qt::Key_Backspace);
        QCOMPARE(s.doc.RouteCount, 0);
    }

    void doubleClickWhileDrawingIsACorner()
    {
        RouteSetup s;
        // Made before the clicks, since a spy records only signals sent after it was connected.
        QSignalSpy doubled(s.view.get(), &MapView::mapDoubleClicked);
        s.startRoute("E");
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({40, 40}));
        // A quick second click arrives as a double-click.
        QTest::mouseDClick(s.view.get(), Qt::LeftButton, {}, s.at({120, 80}));
        // The double-click adds exactly one corner, and the view's own signal for it is not sent.
        QCOMPARE(s.routes->drawing().builder().corners(), (QList<MapPoint>{{40, 40}, {120, 80}}));
        QCOMPARE(doubled.size(), 0);
    }

    void ignoredWhileAStreetOrRegionIsDrawn_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("street") << int(MapModeSlot::StreetBuilding);
        QTest::newRow("region") << int(MapModeSlot::RegionDrawing);
    }
    void ignoredWhileAStreetOrRegionIsDrawn()
    {
        QFETCH(int, slot);
        RouteSetup s;
        OtherMode other;
        other.on = true;
        s.view->addMode(MapModeSlot(slot), &other);
        bool asked = false;
        s.answerDialog([&asked](frmRoute &d) {
            asked = true;
            d.Command3_Click();
        });
        s.routes->mnNewRoute()->trigger();
        QVERIFY(!asked);
        QVERIFY(!s.routes->drawing().isOn());
        // `other` is destroyed before `s`, so it is taken off the view while both still exist.
        s.view->removeMode(&other);
    }

    void routeLimit()
    {
        RouteSetup s;
        // Count and array are raised together. The records stay empty, as only their number
        // matters here.
        s.doc.RouteCount = MaxRecords;
        s.doc.Routes.resize(MaxRecords);
        bool asked = false;
        s.answerDialog([&asked](frmRoute &) { asked = true; });
        s.routes->mnNewRoute()->trigger();
        // Refused before the dialog opens, so nothing is filled in that could not be stored.
        QVERIFY(!asked);
        QVERIFY(!s.routes->drawing().isOn());
        QCOMPARE(s.platform.messages(),
                 QStringList{"No more routes can be added: a city holds at most 32767 routes."});
    }

    void cornerLimit()
    {
        RouteSetup s;
        s.startRoute("Long");
        RouteBuilder &b = s.routes->drawing().builder();
        // x stays within 1 to 300 and y within 1 to 200, so the corners lie on the 400 by 300 map
        // and none is at 0. With snap off each call adds one.
        for (int k = 1; k <= MaxRecords; ++k)
            b.AddRoutePoint(1 + k % 300, 1 + k % 200);
        const QImage before = s.canvas();
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({60, 60}));
        QCOMPARE(b.RoutePointCount, MaxRecords);
        QCOMPARE(s.platform.messages(),
                 QStringList{"No more corners can be added: a route holds at most 32767 corners."});
        QCOMPARE(s.canvas(), before);
        s.routes->mnNewRoute()->trigger();
        QCOMPARE(s.doc.RouteCount, 1);
        // A full route can still be ended and is stored with all its corners.
        QCOMPARE(s.doc.Routes[1].Coordinates.upper(), MaxRecords);
    }

    void loadWhileDrawingStoresNothing()
    {
        RouteSetup s;
        s.startRoute("F");
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({30, 30}));
        QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.at({90, 30}));
        s.doc.setSaveEnabled(false);
        // Two corners would be enough to store, yet a load drops them. Unlike ending by Backspace,
        // it also leaves the document marked as unchanged.
        s.routes->afterLoad(LoadResult());
        QVERIFY(!s.routes->drawing().isOn());
        QVERIFY(!s.view->isModeOn(MapModeSlot::RouteDrawing));
        QCOMPARE(s.doc.RouteCount, 0);
        QVERIFY(!s.doc.saveEnabled());
        // Presses navigate again; the next route starts afresh.
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, s.at({60, 60}));
        QVERIFY(s.view->isPanning());
        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, s.at({60, 60}));
        s.startRoute("G");
        QCOMPARE(s.routes->drawing().builder().RoutePointCount, 0);
    }
};

// Creates the application object that the view, the menus and the dialog need.
QTEST_MAIN(TestRouteDrawing)
#include "tst_routedrawing.moc"
