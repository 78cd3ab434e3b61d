// SPDX-License-Identifier: GPL-3.0-or-later
// The event list window: the day filters, the refill after Add and on
// activation, Edit and Delete from the chosen entry, the details and the
// move to the event's place.
#include "eventfixture.h"

#include "events/eventrules.h"
#include "support/fontfit.h"

#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

// Six events around 10 June 2024, 12:00.
void sixEvents(EventsUi &ui)
{
    ui.addEvent("Last week", at(2024, 6, 3, 10));
    ui.addEvent("Yesterday", at(2024, 6, 9, 18));
    // Noon lies between this event and "Tonight", so one is past and the other still to come on
    // the same day. "Yesterday" and "Tomorrow" are both less than 24 hours from noon, so the day
    // filters must go by calendar day and not by hours.
    ui.addEvent("This morning", at(2024, 6, 10, 9));
    ui.addEvent("Tonight", at(2024, 6, 10, 20));
    ui.addEvent("Tomorrow", at(2024, 6, 11, 8));
    ui.addEvent("Next month", at(2024, 7, 1, 8));
}

// Setting the index from code does not send the combo box's activated signal, so the click handler
// is called directly. The filter text must match an entry exactly, or findText returns -1 and
// nothing is selected.
void choose(EventV &list, const QString &filter)
{
    list.filterBox()->setCurrentIndex(list.filterBox()->findText(filter));
    list.Combo1_Click();
}

// The point is in the coordinates of the list's viewport, so mouse events using it must be sent to
// the viewport and not to the list widget. Rows count from 0.
QPoint rowCentre(EventV &list, int row)
{
    return list.list()->visualRect(list.list()->model()->index(row, 0)).center();
}

} // namespace

// Events put into the document by the fixture do not appear in the window by themselves. A test
// therefore calls Refill, picks a filter or sends an activation before it looks at titles or sets
// a row, and each test has its own EventsUi.
class TestEventList : public QObject
{
    Q_OBJECT

private slots:
    void madeHiddenReadingAllEvents()
    {
        EventsUi ui;
        EventV *list = ui.list();
        QVERIFY(list);
        QVERIFY(!list->isVisible());
        QCOMPARE(list->windowTitle(), QString("Events"));
        QCOMPARE(list->filterBox()->currentText(), QString("All Events"));
        QStringList entries;
        for (int i = 0; i < list->filterBox()->count(); ++i)
            entries << list->filterBox()->itemText(i);
        // The entries are compared letter for letter, "Comming Events" included, because choose
        // finds them by the same text. Changing the wording means changing both places.
        QCOMPARE(entries, (QStringList{"All Events", "Today's Events", "Comming Events", "Tomorrow's Events",
                                       "Yesterday's Events", "All Past Events"}));
        QCOMPARE(ui.events->eventsAction()->text(), QString("Events"));
        QCOMPARE(ui.events->eventsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QVERIFY(ui.shell.menu(MenuPlace::Window)->actions().contains(ui.events->eventsAction()));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << "All Events"
                             << QStringList{"Last week", "Yesterday", "This morning", "Tonight", "Tomorrow", "Next month"};
        // Today covers the whole day, so "This morning" is listed here and again among the past
        // events, and "Tonight" here and among the coming ones.
        QTest::newRow("today") << "Today's Events" << QStringList{"This morning", "Tonight"};
        QTest::newRow("coming") << "Comming Events" << QStringList{"Tonight", "Tomorrow", "Next month"};
        QTest::newRow("tomorrow") << "Tomorrow's Events" << QStringList{"Tomorrow"};
        QTest::newRow("yesterday") << "Yesterday's Events" << QStringList{"Yesterday"};
        QTest::newRow("past") << "All Past Events" << QStringList{"Last week", "Yesterday", "This morning"};
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        EventsUi ui;
        sixEvents(ui);
        EventV *list = ui.list();
        choose(*list, filter);
        QCOMPARE(list->titles(), titles);
        // A refill with the filter shown (as after a load) keeps it.
        list->Refill();
        QCOMPARE(list->titles(), titles);
        QCOMPARE(list->filterBox()->currentText(), filter);
    }

    // Whatever the filter box reads, the list shows every event again after
    // Add (added, refused or cancelled), Edit, Delete and on activation; the
    // filter box keeps its text. Without a chosen entry Edit and Delete do
    // nothing, and the filtered list stays.
    void refillsWithAllEvents_data()
    {
        // The action's name steers the test: its beginning picks the button, the ending "none"
        // leaves the list without a chosen entry, and the ending "cancel" cancels the dialog. New
        // rows have to follow this pattern.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("titles");
        const QStringList six{"Last week", "Yesterday", "This morning", "Tonight", "Tomorrow", "Next month"};
        QTest::newRow("add") << "add" << (six + QStringList{"Lunch"});
        // The answer for this row is "Tonight", a title already in the document, so the new event
        // is refused after the dialog, and the list is refilled all the same.
        QTest::newRow("add refused") << "add twin" << six;
        QTest::newRow("add cancelled") << "add cancel" << six;
        // The renamed event stays in its place: "Breakfast" stands third, where "This morning"
        // was.
        QTest::newRow("edit") << "edit"
                              << QStringList{"Last week", "Yesterday", "Breakfast", "Tonight", "Tomorrow", "Next month"};
        QTest::newRow("edit cancelled") << "edit cancel" << six;
        QTest::newRow("delete") << "delete"
                                << QStringList{"Last week", "Yesterday", "Tonight", "Tomorrow", "Next month"};
        QTest::newRow("activation") << "activate" << six;
        QTest::newRow("edit, none chosen") << "edit none" << QStringList{"This morning", "Tonight"};
        QTest::newRow("delete, none chosen") << "delete none" << QStringList{"This morning", "Tonight"};
    }
    void refillsWithAllEvents()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, titles);
        EventsUi ui;
        sixEvents(ui);
        EventV *list = ui.list();
        choose(*list, "Today's Events");
        QCOMPARE(list->titles(), (QStringList{"This morning", "Tonight"}));
        // Row 0 of the filtered list is the third event of the document, so Edit and Delete must
        // translate the row into the right event. Taking the row as the event's position would hit
        // "Last week".
        if (!action.endsWith("none"))
            list->setCurrentRow(0);  // This morning
        if (action.endsWith("cancel"))
            ui.onDialog = [](frmAddEvent &d) { d.cmdCancel_Click(); };
        else if (action == "add twin")
            ui.answer("Tonight");
        else
            ui.answer(action == "add" ? "Lunch" : "Breakfast");

        if (action.startsWith("add")) {
            list->addButton()->click();
        } else if (action.startsWith("edit")) {
            list->editButton()->click();
        } else if (action.startsWith("delete")) {
            list->deleteButton()->click();
        } else {
            // The activation is sent by hand, as the window is not shown here and a real one
            // depends on the window system. sendEvent delivers at once, so the list is refilled
            // when it returns.
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(list, &activate);
        }
        QCOMPARE(list->titles(), titles);
        // The box still names the filter although the list above now shows everything, so its text
        // alone does not tell what is listed.
        QCOMPARE(list->filterBox()->currentText(), QString("Today's Events"));
        if (action == "add twin")
            QCOMPARE(ui.platform.calls(ScriptedPlatform::Kind::Message).size(), 1);  // the refusal
    }

    // After Add with "Now" the new event is today's too, and sits last.
    void addWithNowShowsAllEvents()
    {
        EventsUi ui;
        sixEvents(ui);
        EventV *list = ui.list();
        choose(*list, "Today's Events");
        ui.platform.setNow(at(2024, 6, 10, 12, 0, 30));
        ui.answer("Lunch", [](frmAddEvent &d) { d.nowOption()->click(); });
        list->addButton()->click();
        QCOMPARE(ui.shown, QStringList{"Add Event"});
        QCOMPARE(list->titles().size(), 7);
        QCOMPARE(list->titles().last(), QString("Lunch"));
        QCOMPARE(list->filterBox()->currentText(), QString("Today's Events"));
        // Choosing the filter again filters again.
        list->Combo1_Click();
        // Choosing the same entry again must filter anew. "Lunch" at 12:00:30 comes after
        // "Tonight" at 20:00, because the list keeps the order of the document and does not sort
        // by time.
        QCOMPARE(list->titles(), (QStringList{"This morning", "Tonight", "Lunch"}));
    }

    void activationRefills()
    {
        EventsUi ui;
        ui.addEvent("Fair", at(2024, 6, 10, 9));
        EventV *list = ui.list();
        list->Refill();
        QCOMPARE(list->titles(), QStringList{"Fair"});
        ui.addEvent("Set from the map", at(2024, 6, 10, 10));
        QCOMPARE(list->titles(), QStringList{"Fair"});  // not refilled by itself
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(list, &activate);
        QCOMPARE(list->titles(), (QStringList{"Fair", "Set from the map"}));
    }

    // The two titles differ in case alone. Deleting by a search that ignores case would remove
    // "Party" in both rows, so the chosen entry itself has to decide.
    void deleteRemovesTheChosenOfTwins_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("Party") << 0 << QStringList{"party", "Fair"};
        QTest::newRow("party") << 1 << QStringList{"Party", "Fair"};
    }
    void deleteRemovesTheChosenOfTwins()
    {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        EventsUi ui;
        ui.addEvent("Party", at(2024, 6, 10, 9));
        ui.addEvent("party", at(2024, 6, 10, 10));
        ui.addEvent("Fair", at(2024, 6, 10, 11));
        EventV *list = ui.list();
        list->Refill();
        list->setCurrentRow(row);
        list->deleteButton()->click();
        QCOMPARE(ui.eventTitles(), left);
        QCOMPARE(list->titles(), left);
        // A deletion counts as a change to the document, so it is no longer marked as saved.
        QVERIFY(!ui.doc.Saved);
    }

    // After a refill no entry is current, and Delete must not fall back on the first one.
    void deleteWithoutAChoiceDoesNothing()
    {
        EventsUi ui;
        ui.addEvent("Party", at(2024, 6, 10, 9));
        ui.list()->Refill();
        ui.list()->deleteButton()->click();
        QCOMPARE(ui.eventTitles(), QStringList{"Party"});
    }

    void clickShowsDetailsAndMovesToThePlace_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("an object") << "Central Market";
        QTest::newRow("no object") << "Nowhere";
    }
    // One click fills the five lines of details and reports the place once, whether or not an
    // object has that name. Finding the object is left to the receiver of the call.
    void clickShowsDetailsAndMovesToThePlace()
    {
        QFETCH(QString, place);
        EventsUi ui;
        ui.addObject("Central Market", 120, 80);
        ui.addEvent("Fair", at(2024, 6, 10, 9));
        const int n = ui.addEvent("Concert", at(2024, 6, 10, 14, 30, 15), place);
        ui.doc.Events[n].e_description = "Open air";
        ui.doc.Events[n].e_focalpoint = "Stage";
        EventV *list = ui.list();
        list->Refill();
        list->show();
        // The rows need a laid-out window on the screen before their positions can be asked for
        // and clicked.
        QVERIFY(QTest::qWaitForWindowExposed(list));
        const QPointF before(ui.view->viewport().canvasLeft(), ui.view->viewport().canvasTop());
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, rowCentre(*list, 1));
        // The first line starts at the margin and the other four with a blank, so the comparisons
        // below include that blank.
        const QStringList lines = list->info()->text().split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString("Event: Concert"));
        QCOMPARE(lines[1], " Date: " + EventDates::GeneralDate(ui.doc.Events[n].e_date));
        // Looks for "30:15" alone, since the hour may be written in 12 or 24 hour form depending
        // on the locale. It makes sure the seconds are shown.
        QVERIFY(lines[1].contains(QLocale().toString(QTime(14, 30, 15), QStringLiteral("mm:ss"))));
        QCOMPARE(lines[2], QString(" Description: Open air"));
        QCOMPARE(lines[3], " Place: " + place);
        QCOMPARE(lines[4], QString(" Focal Point: Stage"));
        QCOMPARE(ui.moved, (QList<QPair<QString, bool>>{{place, false}}));
        // The list itself never moves the map; the object list does when
        // the place names an object.
        QCOMPARE(QPointF(ui.view->viewport().canvasLeft(), ui.view->viewport().canvasTop()), before);
        list->hide();
    }

    // The keys that move the current entry show it as a click does: its
    // details and a move to its place.
    void keysShowLikeAClick_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << "Concert";
        QTest::newRow("Up") << 2 << int(Qt::Key_Up) << "Concert";
        // Home and End jump over the middle row, from 2 to "Fair" and from 0 to "Parade", so a
        // handler that just moves one row would fail.
        QTest::newRow("Home") << 2 << int(Qt::Key_Home) << "Fair";
        QTest::newRow("End") << 0 << int(Qt::Key_End) << "Parade";
    }
    void keysShowLikeAClick()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(QString, shown);
        EventsUi ui;
        ui.addEvent("Fair", at(2024, 6, 10, 9), "Market");
        ui.addEvent("Concert", at(2024, 6, 10, 14), "Stage");
        ui.addEvent("Parade", at(2024, 6, 10, 18), "Square");
        const QMap<QString, QString> places{{"Fair", "Market"}, {"Concert", "Stage"}, {"Parade", "Square"}};
        EventV *list = ui.list();
        list->Refill();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        list->setCurrentRow(from);
        // Setting the row from code shows no details and moves nothing. With both still empty
        // here, whatever is found below must come from the key.
        QVERIFY(list->info()->text().isEmpty());
        QVERIFY(ui.moved.isEmpty());

        list->list()->setFocus();
        QTest::keyClick(list->list(), Qt::Key(key));
        // The line break after the title makes sure that the whole title matches and not merely
        // its beginning.
        QVERIFY(list->info()->text().startsWith("Event: " + shown + "\n"));
        QCOMPARE(ui.moved, (QList<QPair<QString, bool>>{{places[shown], false}}));
        list->hide();
    }

    // A fixed window still, sized at the user's font: the chosen event's
    // details are never cut.
    void fitsTheFont_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("9 pt") << 9.0;
        QTest::newRow("11 pt") << 11.0;
        QTest::newRow("14 pt") << 14.0;
    }
    void fitsTheFont()
    {
        QFETCH(qreal, points);
        // The font has to be in place before EventsUi is made, so that the window takes its
        // measurements from it.
        AppFont font(points);
        EventsUi ui;
        const int n = ui.addEvent("Summer concert", at(2024, 6, 10, 14), "Central Market");
        ui.doc.Events[n].e_description = "Open-air concert of the city orchestra";
        ui.doc.Events[n].e_focalpoint = "The stage by the fountain";
        EventV *list = ui.list();
        list->Refill();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        list->setCurrentRow(0);
        // Called directly because setting the row does not fill in the details, and the long texts
        // must be on show when the controls are measured.
        list->List1_Click();
        QVERIFY(list->info()->text().contains("fountain"));
        // Equal minimum and maximum sizes mean that the user cannot resize the window, so text
        // that does not fit could not be brought into view.
        QCOMPARE(list->minimumSize(), list->maximumSize());
        const QStringList cut = cutControls(*list);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        list->hide();
    }

    // With no function set for the move, a click must still show the details and simply leave out
    // the move.
    void seamUnsetDoesNothing()
    {
        EventsUi ui;
        ui.events->setMoveToObject({});
        ui.addEvent("Fair", at(2024, 6, 10, 9), "Central Market");
        EventV *list = ui.list();
        list->Refill();
        list->setCurrentRow(0);
        list->List1_Click();
        QVERIFY(list->info()->text().startsWith("Event: Fair"));
    }

    void doubleClickEdits()
    {
        EventsUi ui;
        ui.addEvent("Fair", at(2024, 6, 10, 9));
        ui.addEvent("Concert", at(2024, 6, 10, 10));
        EventV *list = ui.list();
        list->Refill();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        ui.answer("Big Concert");
        // As the window system sends it: a click, then the double-click in
        // place of the second press, then its release.
        QWidget *rows = list->list()->viewport();
        // This first click already chooses the row and shows its details; the double-click after
        // it opens the dialog. The answer was set earlier because the dialog runs within that
        // double-click.
        QTest::mouseClick(rows, Qt::LeftButton, {}, rowCentre(*list, 1));
        QTest::mouseDClick(rows, Qt::LeftButton, {}, rowCentre(*list, 1));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, rowCentre(*list, 1));
        // A single entry shows that the whole sequence, including the final release, opened the
        // dialog once.
        QCOMPARE(ui.shown, QStringList{"Edit Event"});
        QCOMPARE(ui.eventTitles(), (QStringList{"Fair", "Big Concert"}));
        QCOMPARE(list->titles(), (QStringList{"Fair", "Big Concert"}));
        list->hide();
    }

    void editButtonNeedsAChoice()
    {
        EventsUi ui;
        ui.addEvent("Fair", at(2024, 6, 10, 9));
        ui.list()->Refill();
        // The answer is ready before the first click, so a dialog opened by mistake would rename
        // the event and be noticed in ui.shown.
        ui.answer("Changed");
        ui.list()->editButton()->click();
        QVERIFY(ui.shown.isEmpty());
        ui.list()->setCurrentRow(0);
        ui.list()->editButton()->click();
        QCOMPARE(ui.eventTitles(), QStringList{"Changed"});
    }

    void closeBoxThenANewWindowReadingAllEvents()
    {
        EventsUi ui;
        sixEvents(ui);
        QAction *toggle = ui.events->eventsAction();
        toggle->trigger();
        EventV *first = ui.list();
        QVERIFY(first->isVisible());
        QVERIFY(toggle->isChecked());
        choose(*first, "Tomorrow's Events");
        // Becomes null when the window is destroyed, whereas the plain pointer would go on holding
        // the old address.
        QPointer<EventV> gone(first);
        first->close();
        // The window is destroyed through the event loop after close returns, so the check waits
        // for it. The menu entry must have lost its tick by then.
        QTRY_VERIFY(!gone);
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        EventV *second = ui.list();
        QVERIFY(second);  // the first one is gone (above), so this one is new
        QVERIFY(second->isVisible());
        // The filter belongs to the window and goes with it: the new one starts at "All Events"
        // although the old one stood at "Tomorrow's Events". It also lists all six without a call
        // to Refill here.
        QCOMPARE(second->filterBox()->currentText(), QString("All Events"));
        QCOMPARE(second->titles().size(), 6);
        // Triggering the action while the window is open puts it away again and clears the tick.
        toggle->trigger();
        QVERIFY(!second->isVisible());
        QVERIFY(!toggle->isChecked());
    }

    // An event set from the map goes into the document but not into the list, which still holds
    // its old content. The next activation brings it in.
    void setNewEventLeavesTheListAlone()
    {
        EventsUi ui;
        const int market = ui.addObject("Central Market", 120, 80);
        ui.addEvent("Fair", at(2024, 6, 10, 9));
        ui.list()->Refill();
        ui.answer("Opening");
        ui.events->mnSetNewEvent_Click(market);
        QCOMPARE(ui.doc.EventCount, 2);
        QCOMPARE(ui.list()->titles(), QStringList{"Fair"});
    }

    // The event is put into the document first, in place of loaded data. afterLoad alone must then
    // fill the list, without the test calling Refill.
    void refillAfterLoad()
    {
        EventsUi ui;
        ui.addEvent("Fair", at(2024, 6, 10, 9));
        ui.events->afterLoad(LoadResult());
        QCOMPARE(ui.list()->titles(), QStringList{"Fair"});
    }
};

// Makes this a test program with a main of its own, so it cannot be linked together with another
// test that does the same.
QTEST_MAIN(TestEventList)
#include "tst_eventlist.moc"
