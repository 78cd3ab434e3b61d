// SPDX-License-Identifier: GPL-3.0-or-later
// The event clock: due events announced beside their places' icons and in
// the Navigator during their minute, and nothing of them after it.
#include "eventfixture.h"

#include "events/eventrules.h"
#include "mapview/mapoverlay.h"

#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

// Another overlay of the front layer, painting over the whole map.
class Cover : public MapOverlay
{
public:
    // The announcement test expects label pixels to survive this overlay's fill, so the labels
    // have to be painted after another front overlay even when its order is 1000.
    OverlayLayer layer() const override { return OverlayLayer::Front; }
    int order() const override { return 1000; }
    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override
    {
        // The offset shifts map coordinates to the painter's. wholeMap() passes a zero offset, so
        // pixel positions in its image are map positions.
        painter.fillRect(mapRect.translated(offset), Qt::blue);
    }
};

// Label background, sampled near the label's edges so that the text doesn't get in the way.
const QRgb kLabel = qRgb(192, 255, 192);

} // namespace

// Each test builds its own EventsUi, whose clock starts at noon on 10 June 2024, and moves time
// with tickAt(), which sets the clock and calls the timer's handler directly. No test waits for
// real seconds, and every tick's outcome depends only on the time it was given.
class TestEventClock : public QObject
{
    Q_OBJECT

private slots:
    void timerOfOneSecond()
    {
        EventsUi ui;
        QCOMPARE(ui.events->tmrEvent().interval(), 1000);
        // The timer stays stopped until afterStartUp(), so in the other tests the only ticks are
        // those made by hand.
        QVERIFY(!ui.events->tmrEvent().isActive());
        ui.events->afterStartUp();
        QVERIFY(ui.events->tmrEvent().isActive());
    }

    void timeLabel_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        // The hour has no leading zero, the minute keeps its own, and the 40 seconds are dropped
        // rather than rounded up.
        QTest::newRow("five past nine") << at(2024, 6, 10, 9, 5, 40) << "9:05";
        QTest::newRow("half past two") << at(2024, 6, 10, 14, 30) << "14:30";
    }
    void timeLabel()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        EventsUi ui;  // no events: the label still follows the clock
        ui.tickAt(now);
        // Comparing the whole list also proves that one tick sends one label and that setting up
        // the fixture sends none.
        QCOMPARE(ui.navigator.times, QStringList{label});
    }

    void announcedDuringItsMinute()
    {
        EventsUi ui;
        const int market = ui.addObject("Central Market", 100, 50);
        // Written in lower case with a trailing space on purpose: the place must still match the
        // object titled "Central Market".
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "central market ");
        ui.addEvent("Later", at(2024, 6, 10, 16, 0), "Central Market");
        const QRect icon = ui.view->scene().icons().icon(market).shownRect();
        QCOMPARE(icon, QRect(100, 50, 30, 30));

        ui.tickAt(at(2024, 6, 10, 14, 29, 59));
        QVERIFY(ui.events->indicator().announced().isEmpty());
        QVERIFY(ui.navigator.waves.isEmpty());

        ui.tickAt(at(2024, 6, 10, 14, 30));
        // Held by reference because the isEmpty() check after the 14:31 tick has to see the
        // indicator's live list. Its positions start at 1, like those of doc.Events.
        const AnnouncedEvents &a = ui.events->indicator().announced();
        QCOMPARE(a.count(), 1);
        QVERIFY(a.at(1).labelShown);
        // The left edge comes from the icon: 100 + 30 wide + 5 = 135.
        QCOMPARE(a.at(1).labelRect, QRect(135, 50, 145, 33));  // top with the icon's, 5 px right of it
        QCOMPARE(a.at(1).labelText, EventDates::dateAndTime(ui.doc.Events[1].e_date) + "\nFair");
        // One wave at the icon's corner in Navigator pixels: 200 x 172 for 600 x 400.
        QCOMPARE(ui.navigator.waves, (QList<QPointF>{QPointF(100.0 * 200 / 600, 50.0 * 172 / 400)}));

        // Drawn in front, beside the icon, and not into the canvas.
        const QImage canvasBefore = ui.view->canvas().copy();
        Cover cover;
        ui.view->addOverlay(&cover);
        const QImage shot = ui.wholeMap();
        // Cover must go before the later wholeMap() calls, which would otherwise read blue. The
        // view was also given the address of a local that is destroyed before ui.
        ui.view->removeOverlay(&cover);
        QCOMPARE(shot.pixel(136, 51), kLabel);
        // The label spans x 135 to 279 and y 50 to 82, so 279 is its last column. The next two
        // checks read x 280 and y 83, the first pixels outside it, where Cover's blue must show.
        QCOMPARE(shot.pixel(279, 51), kLabel);
        QCOMPARE(shot.pixel(135 + 145, 51), qRgb(0, 0, 255));
        QCOMPARE(shot.pixel(136, 50 + 33), qRgb(0, 0, 255));
        QCOMPARE(ui.view->canvas(), canvasBefore);
        // The inversion turns the canvas, not the labels.
        ui.view->InvertCanvas();
        // Without a changed canvas, the label check that follows would prove nothing about the
        // inversion.
        QVERIFY(ui.view->canvas() != canvasBefore);
        QCOMPARE(ui.wholeMap().pixel(136, 51), kLabel);

        // Every second of the minute pulses once more.
        ui.tickAt(at(2024, 6, 10, 14, 30, 59));
        QCOMPARE(ui.navigator.waves.size(), 2);
        QCOMPARE(ui.navigator.clears, 0);

        ui.tickAt(at(2024, 6, 10, 14, 31));
        QVERIFY(a.isEmpty());
        QCOMPARE(ui.navigator.waves.size(), 2);
        QCOMPARE(ui.navigator.clears, 1);
        // This point lies right of the icon, which ends at x 129, so with the label gone the bare
        // canvas shows through.
        QCOMPARE(ui.wholeMap().pixel(136, 51), ui.view->canvas().pixel(136, 51));
    }

    void labelMovesWithTheMap()
    {
        EventsUi ui;
        ui.addObject("Central Market", 300, 200);
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Central Market");
        ui.tickAt(at(2024, 6, 10, 14, 30));
        // The map is scrolled with no tick afterwards, so painting alone has to put the label in
        // its new position.
        ui.view->Enlarge(400, 250);
        QImage screen(ui.view->size(), QImage::Format_RGB32);
        ui.view->render(&screen);
        // One pixel inside the label, whose corner is at (300 + 30 + 5, 200) = (335, 200) on the
        // map.
        const QPoint label = ui.view->viewport().toViewport(QPointF(336, 201)).toPoint();
        QCOMPARE(screen.pixel(label), kLabel);
    }

    void readBackFromTheFileAtOneMinutePastMidnight()
    {
        EventsUi ui;
        ui.addObject("Central Market", 100, 50);
        const int n = ui.addEvent("Early", at(2024, 6, 10, 0, 1), "Central Market");
        // Dates count in days, so this takes off 4 microseconds, about 4.6e-11 of a day. The
        // stored value now falls just before 00:01, and simply cutting it down to its minute would
        // announce the event at 00:00.
        ui.doc.Events[n].e_date -= 4e-6 / 86400;  // what ten decimals give back
        ui.tickAt(at(2024, 6, 10, 0, 0, 59));
        QVERIFY(ui.events->indicator().announced().isEmpty());
        ui.tickAt(at(2024, 6, 10, 0, 1));
        QCOMPARE(ui.events->indicator().announced().count(), 1);
        ui.tickAt(at(2024, 6, 10, 0, 1, 59));
        QCOMPARE(ui.events->indicator().announced().count(), 1);
    }

    void twoPlaces()
    {
        EventsUi ui;
        ui.addObject("Central Market", 100, 50);
        ui.addObject("Town Hall", 300, 200);
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Central Market");
        // Due at 14:30:30 but expected in the tick at 14:30:05: the event's seconds don't count,
        // only its minute.
        ui.addEvent("Council", at(2024, 6, 10, 14, 30, 30), "Town Hall");
        ui.tickAt(at(2024, 6, 10, 14, 30, 5));
        const AnnouncedEvents &a = ui.events->indicator().announced();
        QCOMPARE(a.count(), 2);
        QCOMPARE(a.at(1).labelRect.topLeft(), QPoint(135, 50));
        QCOMPARE(a.at(2).labelRect.topLeft(), QPoint(335, 200));
        QVERIFY(a.at(1).labelShown && a.at(2).labelShown);
        QCOMPARE(ui.navigator.waves.size(), 2);
        ui.tickAt(at(2024, 6, 10, 14, 31));
        QVERIFY(a.isEmpty());
        // One clear for each event that ended, not one for the tick.
        QCOMPARE(ui.navigator.clears, 2);
    }

    void caseTwinsGiveOne()
    {
        EventsUi ui;
        ui.addObject("Central Market", 100, 50);
        ui.addObject("Town Hall", 300, 200);
        ui.addEvent("Party", at(2024, 6, 10, 14, 30), "Central Market");
        // Differs from the first title only by case and a leading space, at the same time. The two
        // count as one event, and the earlier entry's place gets the label.
        ui.addEvent(" party", at(2024, 6, 10, 14, 30), "Town Hall");
        ui.tickAt(at(2024, 6, 10, 14, 30));
        ui.tickAt(at(2024, 6, 10, 14, 30, 1));
        QCOMPARE(ui.events->indicator().announced().count(), 1);
        QCOMPARE(ui.events->indicator().announced().at(1).labelRect.topLeft(), QPoint(135, 50));
        QCOMPARE(ui.navigator.waves.size(), 2);  // one a tick
    }

    void nothingForAnUnknownPlaceOrAnObjectWithoutIcon()
    {
        EventsUi ui;
        const int gone = ui.addObject("Old Mill", 100, 50);
        // The flag is changed directly in the document, so the view's icons have to be rebuilt to
        // take notice.
        ui.doc.Objects[gone].hasIcon = false;
        ui.view->rebuildIcons();
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Nowhere");
        ui.addEvent("Harvest", at(2024, 6, 10, 14, 30), "Old Mill");
        const QPointF scrolled(ui.view->viewport().canvasLeft(), ui.view->viewport().canvasTop());
        ui.tickAt(at(2024, 6, 10, 14, 30));
        const AnnouncedEvents &a = ui.events->indicator().announced();
        // Both events still count as announced; what they lack is a label, a wave and any
        // scrolling of the map.
        QCOMPARE(a.count(), 2);
        QVERIFY(!a.at(1).labelShown && !a.at(2).labelShown);
        QVERIFY(ui.navigator.waves.isEmpty());
        QCOMPARE(QPointF(ui.view->viewport().canvasLeft(), ui.view->viewport().canvasTop()), scrolled);
    }

    void mapPointCentresTheMap()
    {
        // A larger map than the default 600 x 400, which doesn't contain the point (1200, 900).
        EventsUi ui(QSize(2000, 1500));
        const int n = ui.addEvent("Meeting", at(2024, 6, 10, 14, 30));
        ui.doc.Events[n].e_x = 1200;
        ui.doc.Events[n].e_y = 900;
        ui.tickAt(at(2024, 6, 10, 14, 30));
        const QSize vp = ui.view->viewport().viewportSize();
        QCOMPARE(ui.view->viewport().toMap(QPoint(vp.width() / 2, vp.height() / 2)).toPoint(), QPoint(1200, 900));
        // Scrolled away, it comes back every second of the minute.
        ui.view->Enlarge(700, 700);
        ui.tickAt(at(2024, 6, 10, 14, 30, 30));
        QCOMPARE(ui.view->viewport().toMap(QPoint(vp.width() / 2, vp.height() / 2)).toPoint(), QPoint(1200, 900));
        QVERIFY(!ui.events->indicator().announced().at(1).labelShown);
        ui.tickAt(at(2024, 6, 10, 14, 31));
        ui.view->Enlarge(700, 700);
        ui.tickAt(at(2024, 6, 10, 14, 31, 1));
        // Once the minute is over, a tick must leave the user's own scrolling alone.
        QCOMPARE(ui.view->viewport().toMap(QPoint(vp.width() / 2, vp.height() / 2)).toPoint(), QPoint(700, 700));
    }

    void deletedInItsMinuteGoesWithIt()
    {
        EventsUi ui;
        ui.addObject("Central Market", 100, 50);
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Central Market");
        ui.tickAt(at(2024, 6, 10, 14, 30));
        QVERIFY(EventRules::DeleteEventAt(ui.doc, 1));
        QCOMPARE(ui.doc.EventCount, 0);
        ui.tickAt(at(2024, 6, 10, 14, 30, 20));
        // The document no longer has the event, so the indicator has to keep what it needs to end
        // the announcement and clear its wave at 14:31.
        QCOMPARE(ui.events->indicator().announced().count(), 1);  // its minute still runs
        ui.tickAt(at(2024, 6, 10, 14, 31));
        QVERIFY(ui.events->indicator().announced().isEmpty());
        QCOMPARE(ui.navigator.clears, 1);
    }

    void placeStopsNamingAnObject()
    {
        EventsUi ui;
        const int market = ui.addObject("Central Market", 100, 50);
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Central Market");
        ui.tickAt(at(2024, 6, 10, 14, 30));
        QVERIFY(ui.events->indicator().announced().at(1).labelShown);
        ui.doc.Objects[market].text = "Market Hall";  // renamed in its properties
        // The title was changed behind the subsystem's back, so it must be told. addObject() in
        // the fixture makes this call itself.
        ui.events->objectListChanged();
        ui.tickAt(at(2024, 6, 10, 14, 30, 1));
        QVERIFY(!ui.events->indicator().announced().at(1).labelShown);
        QCOMPARE(ui.wholeMap().pixel(136, 51), ui.view->canvas().pixel(136, 51));
        // Named again, by another object: the label goes there.
        ui.addObject("central market", 300, 200);
        ui.tickAt(at(2024, 6, 10, 14, 30, 2));
        QVERIFY(ui.events->indicator().announced().at(1).labelShown);
        // The place is looked up again during the minute, so the label moves to the new object:
        // 300 + 30 + 5 = 335.
        QCOMPARE(ui.events->indicator().announced().at(1).labelRect.topLeft(), QPoint(335, 200));
    }

    void labelFollowsAMovedIcon()
    {
        EventsUi ui;
        const int market = ui.addObject("Central Market", 100, 50);
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Central Market");
        ui.tickAt(at(2024, 6, 10, 14, 30));
        // A 30 x 30 icon centred on (415, 315) has its corner at (400, 300), which puts the label
        // at x 435 after the next tick.
        ui.view->scene().icons().moveIconCentre(market, QPointF(415, 315));
        ui.tickAt(at(2024, 6, 10, 14, 30, 1));
        QCOMPARE(ui.events->indicator().announced().at(1).labelRect.topLeft(), QPoint(435, 300));
    }

    void withoutNavigatorNoWave()
    {
        EventsUi ui;
        // An empty seam replaces the fake, so both the announcing tick and the ending one must
        // cope without Navigator callbacks.
        ui.events->setNavigator({});
        ui.addObject("Central Market", 100, 50);
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Central Market");
        ui.tickAt(at(2024, 6, 10, 14, 30));
        QVERIFY(ui.events->indicator().announced().at(1).labelShown);
        ui.tickAt(at(2024, 6, 10, 14, 31));
        QVERIFY(ui.events->indicator().announced().isEmpty());
    }

    void aLoadEndsTheAnnouncements()
    {
        EventsUi ui;
        ui.addObject("Central Market", 100, 50);
        ui.addEvent("Fair", at(2024, 6, 10, 14, 30), "Central Market");
        ui.tickAt(at(2024, 6, 10, 14, 30));
        // The clock still stands at 14:30 and no tick follows: the load itself must empty the list
        // and clear the wave.
        ui.events->afterLoad(LoadResult());
        QVERIFY(ui.events->indicator().announced().isEmpty());
        QCOMPARE(ui.navigator.clears, 1);
    }
};

QTEST_MAIN(TestEventClock)
#include "tst_eventclock.moc"
