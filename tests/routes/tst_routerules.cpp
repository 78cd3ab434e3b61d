// SPDX-License-Identifier: GPL-3.0-or-later
// The route rules and the route under construction, without a window.
#include "routecity.h"

#include "document/datareader.h"
#include "document/datawriter.h"
#include "routes/routebuilder.h"
#include "routes/routerules.h"
#include "support/testcity.h"

#include <QTest>

#include <limits>

using namespace moravel;
using namespace moravel::test;
using Step = RouteBuilder::Step;

// Checks the rules for stored routes and the builder that collects the corners of a new one, on
// documents held in memory. Routes, corners and dots are counted from 1, and 0 stands for none.
// The builder is called in a fixed order: start, then corners added and removed, then finish or
// abandon. What finish returns is handed to AddRoute, which decides whether it becomes a record of
// the document. The last test follows that chain on through the writer and the reader.
Q_DECLARE_METATYPE(QList<QPoint>)

class TestRouteRules : public QObject
{
    Q_OBJECT
private slots:
    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Bus";
        QTest::newRow("1") << 1 << "Routing Taxi";
        QTest::newRow("2") << 2 << "Trolley Bus";
        QTest::newRow("3") << 3 << "Metro";
        QTest::newRow("4") << 4 << "Train";
        QTest::newRow("5") << 5 << "Tramway";
        QTest::newRow("6") << 6 << "Other";
        QTest::newRow("7") << 7 << "Custom Way";
        // 0 to 7 are the types with a name. A number on either side gives an empty string, not the
        // name of a neighbour.
        QTest::newRow("8") << 8 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(RouteRules::RouteTypeName(type), name);
    }

    void clampWidth_data()
    {
        // The width goes in as 64 bits, so that a huge value is cut to 10 and does not wrap to
        // something small or negative first.
        QTest::addColumn<qint64>("w");
        QTest::addColumn<int>("clamped");
        QTest::newRow("negative") << qint64(-4) << 1;
        QTest::newRow("0") << qint64(0) << 1;
        QTest::newRow("1") << qint64(1) << 1;
        QTest::newRow("9") << qint64(9) << 9;
        QTest::newRow("10") << qint64(10) << 10;
        QTest::newRow("15") << qint64(15) << 10;
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << 10;
    }
    void clampWidth()
    {
        QFETCH(qint64, w);
        QFETCH(int, clamped);
        QCOMPARE(RouteRules::ClampWidth(w), clamped);
    }

    // Four routes are stored, with a fifth record past the count. The result is the number of the
    // first match, or 0.
    void findRoute_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("found");
        QTest::newRow("exact") << "Bus 3" << 1;
        QTest::newRow("case and blanks") << "  bUS 3 " << 1;
        // Both " Tram" (2) and "TRAM" (3) match, as blanks around the stored title and its case
        // are ignored too. The lower number wins.
        QTest::newRow("first of two") << "tram" << 2;
        // Case must be folded beyond ASCII: the stored title is in mixed case.
        QTest::newRow("cyrillic") << "ТРАМВАЙ 1" << 4;
        QTest::newRow("none") << "Bus 4" << 0;
        QTest::newRow("beyond the count") << "Ghost" << 0;
    }
    void findRoute()
    {
        QFETCH(QString, title);
        QFETCH(int, found);
        CityData doc;
        appendRoute(doc, route("Bus 3", {{10, 10}, {20, 20}}));
        appendRoute(doc, route(" Tram", {{10, 10}, {20, 20}}));
        appendRoute(doc, route("TRAM", {{10, 10}, {20, 20}}));
        appendRoute(doc, route("Трамвай 1", {{10, 10}, {20, 20}}));
        // A record past the count is not a route.
        doc.Routes.resize(5);
        // The array is one longer than RouteCount, so a search that ran to the array's end would
        // find this title.
        doc.Routes[5].RouteTitle = "Ghost";
        QCOMPARE(RouteRules::FindRoute(doc, title), found);
    }

    void addRoute_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<QPoint>>("corners");
        QTest::addColumn<bool>("stored");
        QTest::newRow("two corners") << "Bus" << QList<QPoint>{{10, 10}, {20, 20}} << true;
        // A title of one blank is accepted; only an empty one is refused.
        QTest::newRow("blank title") << " " << QList<QPoint>{{10, 10}, {20, 20}} << true;
        QTest::newRow("no title") << "" << QList<QPoint>{{10, 10}, {20, 20}} << false;
        // A route needs at least two corners to be stored.
        QTest::newRow("one corner") << "Bus" << QList<QPoint>{{10, 10}} << false;
        QTest::newRow("no corner") << "Bus" << QList<QPoint>{} << false;
    }
    void addRoute()
    {
        QFETCH(QString, title);
        QFETCH(QList<QPoint>, corners);
        QFETCH(bool, stored);
        CityData doc;
        // After reading a file without routes: one empty record, count 0.
        QVERIFY(DataReader::read(doc, city("No routes")).ok);
        QCOMPARE(doc.Routes.upper(), 1);
        // Cleared so that the state checked below comes from AddRoute alone, not from the read.
        doc.setSaveEnabled(false);
        Route r;
        r.RouteTitle = title;
        r.Coordinates.reset(int(corners.size()));
        // The list counts from 0, Coordinates from 1.
        for (int k = 0; k < corners.size(); ++k)
            r.Coordinates[k + 1] = MapPoint{corners[k].x(), corners[k].y()};

        QCOMPARE(RouteRules::AddRoute(doc, r), stored);
        QCOMPARE(doc.RouteCount, stored ? 1 : 0);
        QCOMPARE(doc.Routes.upper(), 1);  // the placeholder was filled, not kept
        // Only a stored route marks the document as changed; a refusal leaves saving off.
        QCOMPARE(doc.saveEnabled(), stored);
        if (stored)
            QCOMPARE(doc.Routes[1], r);
    }

    void addRouteRefusedAtTheLimit()
    {
        CityData doc;
        doc.RouteCount = MaxRecords;
        doc.Routes.resize(MaxRecords);
        // The route has a title and two corners, so the limit is the only reason left to refuse
        // it.
        QVERIFY(!RouteRules::AddRoute(doc, route("One more", {{1, 1}, {2, 2}})));
        QCOMPARE(doc.RouteCount, MaxRecords);
        QCOMPARE(doc.Routes.upper(), MaxRecords);
    }

    void deleteRoute_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("left");
        // The title is matched as in a search, without regard to case and outer blanks: " b "
        // removes B. The remaining routes keep their order and close the gap.
        QTest::newRow("middle") << " b " << QStringList{"A", "C"};
        QTest::newRow("first") << "a" << QStringList{"B", "C"};
        QTest::newRow("last") << "C" << QStringList{"A", "B"};
        QTest::newRow("none") << "D" << QStringList{"A", "B", "C"};
    }
    void deleteRoute()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, left);
        CityData doc;
        for (const char *t : {"A", "B", "C"})
            appendRoute(doc, route(t, {{1, 1}, {2, 2}}));
        RouteRules::DeleteRoute(doc, title);
        QStringList titles;
        for (int i = 1; i <= doc.RouteCount; ++i)
            titles << doc.Routes[i].RouteTitle;
        QCOMPARE(titles, left);
        // The array shrinks along with the count, so no stale record stays behind the last route.
        QCOMPARE(doc.Routes.upper(), doc.RouteCount);
    }

    void deletingTheOnlyRouteLeavesOneEmptyRecord()
    {
        CityData doc;
        appendRoute(doc, route("A", {{1, 1}, {2, 2}}));
        RouteRules::DeleteRoute(doc, "a");
        QCOMPARE(doc.RouteCount, 0);
        // The array does not go down to 0 records: one empty record stays with a count of 0, the
        // same state as after reading a file without routes.
        QCOMPARE(doc.Routes.upper(), 1);
        QCOMPARE(doc.Routes[1], Route());
        // The writer goes by the count, so the empty record does not bring a routes section into
        // the file.
        QVERIFY(!DataWriter::serialize(doc, false).contains("<Routes>"));
    }

    void lengths_data()
    {
        QTest::addColumn<QList<QPoint>>("corners");
        QTest::addColumn<float>("km");
        QTest::addColumn<QString>("text");
        // 238 map units make a kilometre: two legs of 238 give 476, so 2 km. The blanks before the
        // numbers belong to the expected text.
        QTest::newRow("2 km 0 m") << QList<QPoint>{{10, 10}, {248, 10}, {248, 248}} << 2.0f << " 2 km,  0 m";
        // The legs need not come out even: 773 across and 25 down is 773.404 units, or 3.2496 km,
        // which is rounded to three decimals as 3.250.
        QTest::newRow("3.25") << QList<QPoint>{{10, 10}, {783, 35}} << 3.25f << " 3 km,  250 m";
        // The metres are rounded: 1.005 km is 5 m, not the 4 single precision
        // would truncate to.
        QTest::newRow("1.005") << QList<QPoint>{{10, 10}, {249, 16}} << 1.005f << " 1 km,  5 m";
        // 476 across and 11 down is 476.127 units, or 2.00053 km. Rounding to three decimals makes
        // that 2.001, hence 1 m and not 0.
        QTest::newRow("2.001") << QList<QPoint>{{10, 10}, {486, 21}} << 2.001f << " 2 km,  1 m";
        QTest::newRow("one corner") << QList<QPoint>{{10, 10}} << 0.0f << " 0 km,  0 m";
        // 119 is half of 238. The kilometres are still written out, as 0.
        QTest::newRow("under a kilometre") << QList<QPoint>{{0, 0}, {119, 0}} << 0.5f << " 0 km,  500 m";
    }
    void lengths()
    {
        QFETCH(QList<QPoint>, corners);
        QFETCH(float, km);
        QFETCH(QString, text);
        CityData doc;
        Route r;
        r.RouteTitle = "R";
        r.Coordinates.reset(int(corners.size()));
        for (int k = 0; k < corners.size(); ++k)
            r.Coordinates[k + 1] = MapPoint{corners[k].x(), corners[k].y()};
        const int i = appendRoute(doc, r);
        QCOMPARE(RouteRules::RouteLength(doc, i), km);
        QCOMPARE(RouteRules::RouteLengthText(doc, i), text);
    }

    void lengthOfExtremeCorners()
    {
        // Corners at the ends of 32 bits: the distances do not overflow.
        CityData doc;
        const qint32 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        const int i = appendRoute(doc, route("Far", {{lo, lo}, {hi, lo}, {hi, hi}}));
        // 4294967295, one leg of the route. It does not fit in 32 bits, so the difference is taken
        // in double here as well.
        const double span = double(hi) - double(lo);
        QCOMPARE(RouteRules::RouteLength(doc, i), float(2 * span / 238.0));
        QVERIFY(RouteRules::RouteLengthText(doc, i).endsWith(" m"));
        // Route numbers outside 1 to RouteCount give length 0 and do not read a record; here 1 is
        // the only valid number.
        QCOMPARE(RouteRules::RouteLength(doc, 0), 0.0f);
        QCOMPARE(RouteRules::RouteLength(doc, 2), 0.0f);
    }

    // ---- the route under construction ----

    void cornersRoundedAndNeverZero_data()
    {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPoint>("corner");
        // Both coordinates end in a half: 10.5 goes down to 10 and 11.5 up to 12, each to the even
        // neighbour.
        QTest::newRow("halves to even") << QPointF(10.5, 11.5) << QPoint(10, 12);
        QTest::newRow("at the edge") << QPointF(0.2, 40) << QPoint(1, 40);
        // Rounding comes first, then the change of 0 to 1: -0.4 rounds to 0 and is stored as 1,
        // while -3.6 stays negative as -4.
        QTest::newRow("rounds to 0") << QPointF(30, -0.4) << QPoint(30, 1);
        QTest::newRow("negative") << QPointF(-3.6, 7) << QPoint(-4, 7);
        // Values past the range stop at its ends and do not wrap around.
        QTest::newRow("past 32 bits") << QPointF(1e12, -1e12)
                                      << QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    }
    void cornersRoundedAndNeverZero()
    {
        QFETCH(QPointF, press);
        QFETCH(QPoint, corner);
        CityData doc;
        RouteBuilder b(doc);
        b.start(route("R", {}), false);
        QCOMPARE(b.AddRoutePoint(press.x(), press.y()).step, Step::Added);
        QCOMPARE(b.RoutePointCount, 1);
        QCOMPARE(b.NewRoute.Coordinates[1], (MapPoint{corner.x(), corner.y()}));
    }

    void snapping_data()
    {
        // Dots 1 (100, 100), 2 (200, 100), 3 (200, 200); 1-2 and 2-3 linked.
        QTest::addColumn<QList<QPointF>>("presses");
        QTest::addColumn<QList<QPoint>>("corners");
        QTest::addColumn<int>("snapDot");
        QTest::addColumn<int>("prevSnapDot");
        // With no corner yet there is no dot to be linked to, so the nearest dot is taken wherever
        // it lies. The previous dot stays 0.
        QTest::newRow("first press, any dot") << QList<QPointF>{{190, 190}} << QList<QPoint>{{200, 200}} << 3 << 0;
        QTest::newRow("linked dots") << QList<QPointF>{{90, 95}, {210, 90}, {190, 230}}
                                     << QList<QPoint>{{100, 100}, {200, 100}, {200, 200}} << 3 << 2;
        // The second press is nearest to dot 1 again and is refused. SnapDot and PrevSnapDot stay
        // as they were, so a refusal changes no state.
        QTest::newRow("same dot twice") << QList<QPointF>{{90, 95}, {104, 100}} << QList<QPoint>{{100, 100}} << 1 << 0;
        QTest::newRow("dot not linked") << QList<QPointF>{{90, 95}, {190, 230}} << QList<QPoint>{{100, 100}} << 1
                                        << 0;
    }
    void snapping()
    {
        QFETCH(QList<QPointF>, presses);
        QFETCH(QList<QPoint>, corners);
        QFETCH(int, snapDot);
        QFETCH(int, prevSnapDot);
        CityData doc;
        // The dots lie off whole numbers. A snapped corner is rounded like a pressed one: (100.4,
        // 99.6) becomes (100, 100), and (199.5, 200.5) becomes (200, 200), as both halves go to
        // the even 200.
        matrix(doc, {{100.4, 99.6}, {200, 100}, {199.5, 200.5}}, {{1, 2}, {2, 3}});
        RouteBuilder b(doc);
        b.start(route("R", {}), true);
        for (const QPointF &p : presses)
            b.AddRoutePoint(p.x(), p.y());
        QList<MapPoint> expected;
        for (const QPoint &c : corners)
            expected.append(MapPoint{c.x(), c.y()});
        QCOMPARE(b.corners(), expected);
        QCOMPARE(b.RoutePointCount, int(corners.size()));
        QCOMPARE(b.SnapDot, snapDot);
        QCOMPARE(b.PrevSnapDot, prevSnapDot);
    }

    void snappingWithoutAMatrixAddsNothing_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("no record: NearestDot 0") << 0;
        // An empty record is not a dot, so it must not be snapped to even though the array has an
        // entry.
        QTest::newRow("the empty record of a file without dots") << 1;
    }
    void snappingWithoutAMatrixAddsNothing()
    {
        QFETCH(int, records);
        CityData doc;
        doc.Matrix.reset(records);
        RouteBuilder b(doc);
        b.start(route("R", {}), true);
        // Ignored, not placed at the pressed position: with snap on, a press without a usable dot
        // adds nothing.
        QCOMPARE(b.AddRoutePoint(50, 50).step, Step::Ignored);
        QCOMPARE(b.RoutePointCount, 0);
        QCOMPARE(b.SnapDot, 0);
    }

    void snappedCornerAtZeroIsStoredAsOne()
    {
        CityData doc;
        // The first dot rounds to x 0 and the second has y 0. The rule that no stored coordinate
        // is 0 holds for snapped corners too, giving (1, 40) and (60, 1).
        matrix(doc, {{0.3, 40}, {60, 0}}, {{1, 2}});
        RouteBuilder b(doc);
        b.start(route("R", {}), true);
        b.AddRoutePoint(1, 40);
        b.AddRoutePoint(60, 2);
        QCOMPARE(b.corners(), (QList<MapPoint>{{1, 40}, {60, 1}}));
    }

    void joinedToThePreviousCorner()
    {
        CityData doc;
        RouteBuilder b(doc);
        b.start(route("R", {}), false);
        const RouteBuilder::Added first = b.AddRoutePoint(10, 20);
        // The first corner has nothing to be joined to. From the second on, the result carries
        // both ends of the new line, so a caller can draw it without asking the builder again.
        QVERIFY(!first.joined);
        const RouteBuilder::Added second = b.AddRoutePoint(40, 50);
        QVERIFY(second.joined);
        QCOMPARE(second.from, (MapPoint{10, 20}));
        QCOMPARE(second.corner, (MapPoint{40, 50}));
        QCOMPARE(b.LastPointX, 40.0f);
        QCOMPARE(b.LastPointY, 50.0f);
    }

    void backspaceWithNoCorner()
    {
        CityData doc;
        RouteBuilder b(doc);
        b.start(route("R", {}), false);
        // The return value tells whether a corner is left, so it is false here.
        QVERIFY(!b.RemoveLastRoutePoint());
        QCOMPARE(b.RoutePointCount, 0);  // never below 0
        // While drawing, the array holds one empty corner as a placeholder; finish drops it, so
        // the route handed back has none.
        QCOMPARE(b.finish().Coordinates.upper(), 0);
    }

    void backspaceDownToNone()
    {
        CityData doc;
        RouteBuilder b(doc);
        b.start(route("R", {}), false);
        b.AddRoutePoint(10, 10);
        b.AddRoutePoint(20, 10);
        QVERIFY(b.RemoveLastRoutePoint());
        QCOMPARE(b.corners(), (QList<MapPoint>{MapPoint{10, 10}}));
        QCOMPARE(b.LastPointX, 10.0f);
        // This call does remove a corner, but none is left after it, so it returns false as with
        // an empty route.
        QVERIFY(!b.RemoveLastRoutePoint());
        QCOMPARE(b.RoutePointCount, 0);
        // With no corner left the last point goes back to 0, so nothing of the removed corner
        // stays behind.
        QCOMPARE(b.LastPointX, 0.0f);
        QCOMPARE(b.LastPointY, 0.0f);
        const Route done = b.finish();
        QVERIFY(!b.bNewRoute);
        QCOMPARE(done.Coordinates.upper(), 0);
        // Finishing with no corner gives a route that AddRoute turns down, so a drawing taken back
        // completely stores nothing.
        QVERIFY(!RouteRules::AddRoute(doc, done));
    }

    void backspaceTwiceWhenSnapped()
    {
        // A chain 1-2-3-4 and a dot 5 linked to 1 only. After two Backspaces
        // snapping goes on from dot 2, the corner last again: dot 2 itself
        // is refused, dot 3 (linked to 2) is taken, and dot 5 (linked to the
        // dot before) is not.
        CityData doc;
        matrix(doc, {{100, 100}, {200, 100}, {300, 100}, {400, 100}, {100, 200}}, {{1, 2}, {2, 3}, {3, 4}, {1, 5}});
        RouteBuilder b(doc);
        b.start(route("R", {}), true);
        for (const QPointF &p : {QPointF(100, 100), QPointF(200, 100), QPointF(300, 100), QPointF(400, 100)})
            QCOMPARE(b.AddRoutePoint(p.x(), p.y()).step, Step::Added);
        QVERIFY(b.RemoveLastRoutePoint());
        QVERIFY(b.RemoveLastRoutePoint());
        QCOMPARE(b.RoutePointCount, 2);
        // After four corners the pair was 4 and 3. Two steps back it must be 2 and 1; copying
        // PrevSnapDot into SnapDot would be right after one Backspace, but PrevSnapDot itself has
        // to be found again for the second.
        QCOMPARE(b.SnapDot, 2);
        QCOMPARE(b.PrevSnapDot, 1);
        QCOMPARE(b.AddRoutePoint(100, 200).step, Step::Ignored);  // dot 5
        QCOMPARE(b.AddRoutePoint(200, 100).step, Step::Ignored);  // dot 2 again
        QCOMPARE(b.AddRoutePoint(300, 100).step, Step::Added);    // dot 3
        QCOMPARE(b.corners(), (QList<MapPoint>{{100, 100}, {200, 100}, {300, 100}}));
        // Dot 2 has become the previous one again, so the pair keeps moving normally after the
        // Backspaces.
        QCOMPARE(b.PrevSnapDot, 2);
    }

    void cornerLimit()
    {
        CityData doc;
        RouteBuilder b(doc);
        b.start(route("R", {}), false);
        for (int k = 1; k <= MaxRecords; ++k)
            b.AddRoutePoint(k, 5);
        QCOMPARE(b.RoutePointCount, MaxRecords);
        // Full is distinct from Ignored, so a caller can tell the limit from a press that snapping
        // refused.
        QCOMPARE(b.AddRoutePoint(3, 3).step, Step::Full);
        QCOMPARE(b.RoutePointCount, MaxRecords);
        QCOMPARE(b.NewRoute.Coordinates.upper(), MaxRecords);
        // The last corner is still (32767, 5): the refused (3, 3) has not overwritten it.
        QCOMPARE(b.finish().Coordinates[MaxRecords], (MapPoint{MaxRecords, 5}));
    }

    void startTakesTheDialogsRoute()
    {
        CityData doc;
        RouteBuilder b(doc);
        // The route passed in brings two corners of its own. start drops them and begins with
        // none, whatever the dialog's route held.
        Route r = route("Bus 7", {{5, 5}, {6, 6}}, 2, 4, 0x123456);
        r.RouteSpeed = 18.5f;
        b.start(r, true);
        QVERIFY(b.bNewRoute);
        QVERIFY(b.RouteSnap);
        QCOMPARE(b.RoutePointCount, 0);
        QCOMPARE(b.NewRoute.Coordinates.upper(), 1);  // one empty corner
        QCOMPARE(b.NewRoute.Coordinates[1], MapPoint());
        b.abandon();
        QVERIFY(!b.bNewRoute);
        // abandon ends the construction without handing back a route and leaves no corner behind.
        QCOMPARE(b.corners(), QList<MapPoint>());
    }

    void cornerAtZeroSavedAndReloaded()
    {
        // Pressed at the map's edge, the corner is stored as 1 and so
        // survives a save, which leaves out empty corners.
        CityData doc;
        RouteBuilder b(doc);
        b.start(route("Edge", {}), false);
        b.AddRoutePoint(0, 50);
        // 0.4 rounds to 0 and is then stored as 1, so the corner comes back as (80, 1).
        b.AddRoutePoint(80, 0.4);
        b.AddRoutePoint(80, 90);
        QVERIFY(RouteRules::AddRoute(doc, b.finish()));
        CityData again;
        QVERIFY(DataReader::read(again, DataWriter::serialize(doc, false)).ok);
        QCOMPARE(again.RouteCount, 1);
        // All three corners return, in order and with the values they had when stored.
        QCOMPARE(corners(again.Routes[1]), (QList<MapPoint>{{1, 50}, {80, 1}, {80, 90}}));
    }
};

// Runs with a core application only, as nothing here needs a window or a screen.
QTEST_GUILESS_MAIN(TestRouteRules)
#include "tst_routerules.moc"
