// SPDX-License-Identifier: GPL-3.0-or-later
// Map view rules that need no window: number text, the position display,
// the viewport arithmetic, the icon grid and the blink.
#include "mapview/blinker.h"
#include "mapview/calibration.h"
#include "mapview/geocalibration.h"
#include "mapview/iconindex.h"
#include "mapview/numbertext.h"
#include "mapview/viewport.h"

#include <QTest>

#include <cmath>

#include <algorithm>

using namespace moravel;

// The tests call the map view's plain classes directly and compare the numbers and texts they
// return. Most slots come in pairs: the one ending in _data fills a table, and QtTest runs its
// partner once for each row. Two static helpers build a calibration with round numbers and a
// viewport of given sizes. The fixture has no fields, so each test builds its own objects and no
// order between tests matters.
class TestMapCore : public QObject
{
    Q_OBJECT

private:
    static GeoCalibration sample()
    {
        // Pixel (1000, 800) stands for 36 degrees 25 minutes by 54 degrees 40 minutes. The two
        // axes have different scales, 200 and 400 pixels a minute, so mixing them up changes the
        // results.
        GeoCalibration c;
        c.lonDegrees = 36;
        c.latDegrees = 54;
        c.lonRefX = 1000;
        c.lonRefMinutes = 25;
        c.lonPixelsPerMinute = 200;
        c.latRefY = 800;
        c.latRefMinutes = 40;
        c.latPixelsPerMinute = 400;
        return c;
    }
    static Viewport viewport(QSize view, QSize canvas)
    {
        // Neither the canvas position nor the reference point is set here. Tests that depend on
        // them set them first.
        Viewport v;
        v.setViewportSize(view);
        v.setCanvasSize(canvas);
        return v;
    }

private slots:
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A number that is not negative keeps a blank where the minus sign would stand, and a zero
        // before the point is dropped.
        QTest::newRow("whole") << 24.0 << " 24";
        QTest::newRow("below one") << 0.25 << " .25";
        QTest::newRow("trailing zeros") << 2.5 << " 2.5";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("minus zero") << -0.0 << " 0";
        QTest::newRow("negative") << -3.75 << "-3.75";
        QTest::newRow("negative below one") << -0.5 << "-.5";
        // The sum is 0.30000000000000004 as a double, so the text has to be rounded to fewer
        // digits than the type holds.
        QTest::newRow("binary noise") << 0.1 + 0.2 << " .3";
        QTest::newRow("large") << 123456.0 << " 123456";
        QTest::newRow("huge") << 1e20 << " 1E+20";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText(value), text);
    }

    void positionAtReference()
    {
        const GeoCalibration c = sample();
        // The result is in minutes, without the degrees, which appear only in positionText.
        QCOMPARE(c.PixelToLongitude(1000), 25.0);
        QCOMPARE(c.PixelToLatitude(800), 40.0);
        QCOMPARE(c.positionText(1000, 800), QStringLiteral("36* 25'  0'' : 54* 40'  0''"));
    }

    void positionQuarterMinuteBelow()
    {
        // 0.75 of a minute is 0.4425, rounded 0.44: 44 seconds.
        const GeoCalibration c = sample();
        // Pixel 900 is a quarter of a minute below the reference, and latitude falls as y grows:
        // 40 - 0.25 = 39.75. The whole part stays 39 and .75 x .59 gives .44, so the two decimals
        // are to be read as seconds, not as a decimal fraction.
        QCOMPARE(c.PixelToLatitude(800 + 0.25 * 400), 39.44);
        QCOMPARE(c.positionText(1000, 900), QStringLiteral("36* 25'  0'' : 54* 39'  44''"));
    }

    void positionFarSide_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("longitude");
        QTest::newRow("half a minute east") << 1100.0 << 25.3;   // .5 x .59 = .295, halves to even: .30
        // Exactly one minute off, -200 / 200 = -1, leaves no fraction, so no seconds appear.
        QTest::newRow("a minute west") << 800.0 << 24.0;
        QTest::newRow("a quarter west") << 950.0 << 24.44;       // floor -1, .75 left
        // 40 minutes east of 25 gives 65. Minutes past 60 are not carried into the degrees.
        QTest::newRow("far east, no carry") << 1000.0 + 40 * 200 << 65.0;
    }
    void positionFarSide()
    {
        QFETCH(double, x);
        QFETCH(double, longitude);
        QCOMPARE(sample().PixelToLongitude(x), longitude);
    }

    void cityCalibration()
    {
        const GeoCalibration c = GeoCalibration::city();
        // The expected text is put together from the constants in calibration.h, so it follows
        // them when they change.
        QCOMPARE(c.positionText(LonRefX, LatRefY),
                 QStringLiteral("%1* %2'  0'' : %3* %4'  0''")
                     .arg(LonDegrees)
                     .arg(LonRefMinutes)
                     .arg(LatDegrees)
                     .arg(LatRefMinutes));
        // A quarter of a minute below the reference falls into the minute before it, with .44 for
        // the seconds, as 39.44 does in the sample.
        QCOMPARE(c.PixelToLatitude(LatRefY + 0.25 * LatPixelsPerMinute), LatRefMinutes - 1 + 0.44);
    }

    // North lies along the y axis, its side given by the latitude scale's sign.
    void northFromCalibration_data()
    {
        QTest::addColumn<double>("latPixelsPerMinute");
        QTest::addColumn<double>("north");  // -1: unknown
        QTest::newRow("city") << GeoCalibration::city().latPixelsPerMinute << 0.0;
        // A negative scale means latitude grows with y, so north points down the picture.
        QTest::newRow("latitude grows downwards") << -440.8 << 180.0;
        QTest::newRow("no scale") << 0.0 << -1.0;
        QTest::newRow("not a number") << std::nan("") << -1.0;
        QTest::newRow("infinite") << HUGE_VAL << -1.0;
    }
    void northFromCalibration()
    {
        QFETCH(double, latPixelsPerMinute);
        QFETCH(double, north);
        GeoCalibration c = GeoCalibration::city();
        c.latPixelsPerMinute = latPixelsPerMinute;
        const std::optional<double> got = c.northDegrees();
        // The table's -1 only marks that no value is expected; northDegrees itself returns an
        // empty optional for a zero, infinite or NaN scale.
        QCOMPARE(got.has_value(), north >= 0);
        if (got)
            QCOMPARE(*got, north);
    }

    void enlarge_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("position");
        // Enlarge puts the point in the middle of the view and then keeps the canvas from leaving
        // a gap. Here the middle would ask for (200, 150), which is held at 0.
        QTest::newRow("top left") << QSize(400, 300) << QSize(2000, 1500) << QPointF(0, 0) << QPointF(0, 0);
        // Half the view less the point: 200 - 1000 = -800 and 150 - 700 = -550, both within the
        // limits.
        QTest::newRow("inside") << QSize(400, 300) << QSize(2000, 1500) << QPointF(1000, 700) << QPointF(-800, -550);
        // Centring would give (-1790, -1345). The limits are view less canvas, 400 - 2000 = -1600
        // and 300 - 1500 = -1200.
        QTest::newRow("bottom right") << QSize(400, 300) << QSize(2000, 1500) << QPointF(1990, 1495)
                                      << QPointF(-1600, -1200);
        QTest::newRow("smaller map") << QSize(800, 600) << QSize(551, 240) << QPointF(500, 200) << QPointF(0, 0);
        QTest::newRow("smaller map, far point") << QSize(800, 600) << QSize(551, 240) << QPointF(-900, 5000)
                                                << QPointF(0, 0);
        // Each axis is limited by itself: x stays at 0 because the map is narrower than the view,
        // while y goes from 150 - 900 = -750 to the limit 300 - 1000 = -700.
        QTest::newRow("narrower only") << QSize(800, 300) << QSize(551, 1000) << QPointF(400, 900)
                                       << QPointF(0, -700);
    }
    void enlarge()
    {
        QFETCH(QSize, view);
        QFETCH(QSize, canvas);
        QFETCH(QPointF, point);
        QFETCH(QPointF, position);
        Viewport v = viewport(view, canvas);
        v.setReferencePoint(QPointF(3, 4));
        v.Enlarge(point.x(), point.y());
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), position);
        QCOMPARE(v.referencePoint(), QPointF(3, 4));  // Enlarge leaves it
    }

    void mapping()
    {
        Viewport v = viewport(QSize(400, 300), QSize(2000, 1500));
        v.setCanvasPosition(-120, -45);
        // The canvas position is the map's top left corner in view pixels, so map = view -
        // position: 10 + 120 = 130 and 20 + 45 = 65.
        QCOMPARE(v.toMap(QPoint(10, 20)), QPointF(130, 65));
        QCOMPARE(v.toViewport(QPointF(130, 65)), QPointF(10, 20));
    }

    void dragFollowsPointer()
    {
        // The reference point stays under the pointer; no clamping while dragging.
        Viewport v = viewport(QSize(400, 300), QSize(2000, 1500));
        v.setReferencePoint(QPointF(50, 60));
        v.followPointer(QPointF(130, 110));  // pointer moved 80 right, 50 down
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), QPointF(80, 50));
        // Only this call brings the canvas back within its limits, so a drag has to be followed by
        // it.
        v.CorrectPicturePosition();
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), QPointF(0, 0));
    }

    void arrowKeys_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("reference");
        // A step is 10 pixels. At the edge the canvas stays put, yet the reference point still
        // moves, here from 100 to 90.
        QTest::newRow("left at the edge") << QPointF(0, -100) << int(Viewport::Step::Left) << QPointF(0, -100)
                                          << QPointF(90, 100);
        QTest::newRow("left inside") << QPointF(-500, -100) << int(Viewport::Step::Left) << QPointF(-490, -100)
                                     << QPointF(90, 100);
        QTest::newRow("up at the edge") << QPointF(-100, 0) << int(Viewport::Step::Up) << QPointF(-100, 0)
                                        << QPointF(100, 90);
        // -1600 is the right limit, 400 - 2000, so only the reference point moves.
        QTest::newRow("right at the edge") << QPointF(-1600, 0) << int(Viewport::Step::Right) << QPointF(-1600, 0)
                                           << QPointF(110, 100);
        QTest::newRow("down inside") << QPointF(-100, -100) << int(Viewport::Step::Down) << QPointF(-100, -110)
                                     << QPointF(100, 110);
    }
    void arrowKeys()
    {
        QFETCH(QPointF, start);
        QFETCH(int, step);
        QFETCH(QPointF, position);
        QFETCH(QPointF, reference);
        Viewport v = viewport(QSize(400, 300), QSize(2000, 1500));
        v.setCanvasPosition(start.x(), start.y());
        v.setReferencePoint(QPointF(100, 100));
        v.scrollStep(Viewport::Step(step));
        QCOMPARE(QPointF(v.canvasLeft(), v.canvasTop()), position);
        QCOMPARE(v.referencePoint(), reference);
    }

    void iconIndex()
    {
        IconIndex index;
        index.reset(QSize(1000, 600));
        index.insert(1, QRectF(10, 10, 30, 30));
        index.insert(2, QRectF(60, 60, 30, 30));      // spans four cells
        index.insert(3, QRectF(990, 590, 30, 30));    // partly outside
        index.insert(4, QRectF(-50, -50, 20, 20));    // wholly outside
        QVERIFY(index.cellAt(QPointF(20, 20)).contains(1));
        QVERIFY(index.cellAt(QPointF(70, 70)).contains(2));
        QVERIFY(index.cellAt(QPointF(1010, 610)).contains(3));
        QVERIFY(index.cellAt(QPointF(-40, -40)).contains(4));

        QList<int> seen;
        // The query hands over ids through the callback and may report one more than once, since
        // an icon can lie in several cells. Hence the sorting and unique below.
        index.query(QRectF(500, 0, 100, 100), [&](int id) { seen.append(id); });
        QVERIFY(seen.isEmpty());
        index.query(QRectF(0, 0, 128, 128), [&](int id) { seen.append(id); });
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        // Icon 4 is reported although its rectangle lies outside the one asked for. The query
        // yields candidates by cell, and a caller that needs an exact hit has to test the
        // rectangle itself.
        QCOMPARE(seen, (QList<int>{1, 2, 4}));

        // The rectangle is the same one that was given to insert, and the icon has to vanish from
        // the cells it was filed in.
        index.remove(2, QRectF(60, 60, 30, 30));
        QVERIFY(!index.cellAt(QPointF(70, 70)).contains(2));
        QVERIFY(!index.cellAt(QPointF(65, 65)).contains(2));
    }

    void blinkFive()
    {
        // Five ticks show the arrow three times, the sixth ends the blink.
        Blinker b;
        b.Blink(100, 200, 5, 30, 40);
        // The arrow is centred above the point with a gap of 8: 100 - 30 / 2 = 85 and 200 - 40 - 8
        // = 152.
        QCOMPARE(b.topLeft(), QPointF(85, 152));
        QVERIFY(!b.shown());
        QList<bool> shown;
        bool running = true;
        while (running) {
            // The state is recorded after the tick that returns false too, so the list ends with
            // the arrow hidden.
            running = b.tick();
            shown.append(b.shown());
        }
        QCOMPARE(shown, (QList<bool>{true, false, true, false, true, false}));
        QCOMPARE(b.count(), 0);
        QVERIFY(!b.running());
    }

    void blinkZero()
    {
        Blinker b;
        b.Blink(0, 0, 0, 30, 40);
        // With a count of zero the first tick already ends the blink and the arrow never shows.
        QVERIFY(!b.tick());
        QVERIFY(!b.shown());
    }

    void blinkAgainKeepsCount()
    {
        Blinker b;
        b.Blink(0, 0, 3, 30, 40);
        b.tick();
        b.tick();
        b.Blink(50, 60, 3, 30, 40);  // moves, count stays at 2
        QCOMPARE(b.count(), 2);
        QCOMPARE(b.topLeft(), QPointF(35, 12));
        // Two of three ticks are used up, so the third shows the arrow at its new place and the
        // fourth ends the blink.
        QVERIFY(b.tick());
        QVERIFY(b.shown());
        QVERIFY(!b.tick());
    }
};

// This main creates a QCoreApplication only, so tests here must not use widgets or pixmaps.
QTEST_GUILESS_MAIN(TestMapCore)
#include "tst_mapcore.moc"
