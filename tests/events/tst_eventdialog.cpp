// SPDX-License-Identifier: GPL-3.0-or-later
// The event dialog and its three callers: "Add" and "Edit" of the event list
// and "Set New Event" on an object, through the one EventBuffer.
#include "eventfixture.h"

#include "events/eventrules.h"

#include <QApplication>
#include <QTest>

using namespace moravel;
using namespace moravel::test;

namespace {

// Types the five values through setEditText, so text that is in no list, such as "Julember" or
// minute "60", reaches the dialog just as a user could type it. Picking by index could not produce
// those cases.
void setDate(frmAddEvent &d, const QString &day, const QString &month, const QString &year, const QString &hour,
             const QString &minute)
{
    // The option comes first because with "Now" chosen the dialog takes the clock's time, and the
    // boxes filled below would not count.
    d.otherDateOption()->click();
    d.dayBox()->setEditText(day);
    d.monthBox()->setEditText(month);
    d.yearBox()->setEditText(year);
    d.hourBox()->setEditText(hour);
    d.minuteBox()->setEditText(minute);
}

} // namespace

// Each test builds its own EventsUi, so no document, clock or dialog carries over from one test to
// the next. A test sets ui.onDialog or ui.answer before the call that opens the dialog: addEvent,
// editEvents and mnSetNewEvent_Click return after the dialog has closed, so whatever must be seen
// while it is open is checked or recorded inside the handler. Slots ending in _data fill the rows
// that QTest feeds to the slot of the same name.
class TestEventDialog : public QObject
{
    Q_OBJECT

private slots:
    void controls()
    {
        EventsUi ui;
        frmAddEvent *d = ui.dialog();
        QCOMPARE(d->dayBox()->count(), 31);
        QCOMPARE(d->dayBox()->itemText(0), QString("1"));
        QCOMPARE(d->monthBox()->itemText(0), QString("January"));
        QCOMPARE(d->monthBox()->count(), 12);
        QCOMPARE(d->yearBox()->itemText(0), QString("2000"));
        QCOMPARE(d->yearBox()->itemText(d->yearBox()->count() - 1), QString("2050"));
        QCOMPARE(d->hourBox()->count(), 24);
        QCOMPARE(d->minuteBox()->count(), 60);
        QCOMPARE(d->categoryBox()->itemText(5), QString("National"));
        QCOMPARE(d->sizeBox()->itemText(0), QString("Very Small"));
        QCOMPARE(d->moodBox()->itemText(4), QString("VeryBad"));
        // Every box in its frame, every drop-down editable.
        for (QWidget *w : std::initializer_list<QWidget *>{d->titleBox(), d->focalPointBox(), d->descriptionBox(),
                                                           d->nowOption(), d->otherDateOption(), d->placeBox()})
            QVERIFY(d->eventFrame()->isAncestorOf(w));
        // These are all QComboBox pointers, so a plain braced list is enough. The mixed widgets
        // above need their common type spelled out, as the compiler cannot deduce it.
        for (QComboBox *b : {d->dayBox(), d->monthBox(), d->yearBox(), d->hourBox(), d->minuteBox()})
            QVERIFY(d->otherDateFrame()->isAncestorOf(b));
        for (QComboBox *b : {d->categoryBox(), d->sizeBox(), d->moodBox()})
            QVERIFY(d->advancedFrame()->isAncestorOf(b));
        // findChildren searches the whole tree, so a drop-down added to the dialog later is held
        // to the same rule, and a failure names the box.
        for (QComboBox *b : d->findChildren<QComboBox *>())
            QVERIFY2(b->isEditable(), qPrintable(b->objectName()));
        // The starting state that other tests rely on: a given date rather than "Now", and the
        // advanced part closed.
        QVERIFY(d->otherDateOption()->isChecked());
        QVERIFY(!d->advancedBox()->isChecked());
        // Made on top, once.
        QCOMPARE(ui.platform.calls(ScriptedPlatform::Kind::KeepOnTop).size(), 1);
        QCOMPARE(ui.platform.calls(ScriptedPlatform::Kind::KeepOnTop).at(0).window, d);
        // A second call hands back the same dialog, which is why its boxes can keep their state
        // between uses.
        QCOMPARE(ui.dialog(), d);
    }

    // The window's height follows the lowest frame in use: the bottom of the date frame plus
    // BottomGap while closed, the bottom of the advanced frame plus the same gap once ticked.
    void advancedSetsTheHeight()
    {
        EventsUi ui;
        frmAddEvent *d = ui.dialog();
        // The dialog has to be shown, since isVisible on a child is false as long as its window is
        // hidden, and the check on the advanced frame below would fail.
        d->show();
        const int closed = d->height();
        QCOMPARE(closed, d->frameBottom(d->otherDateFrame()) + frmAddEvent::BottomGap);
        QVERIFY(d->frameBottom(d->advancedFrame()) > closed);  // out of view
        d->advancedBox()->click();
        QCOMPARE(d->height(), d->frameBottom(d->advancedFrame()) + frmAddEvent::BottomGap);
        QVERIFY(d->advancedFrame()->isVisible());
        // "Add", "Cancel" and the two ticks are in view either way.
        for (QWidget *w : std::initializer_list<QWidget *>{d->addButton(), d->cancelButton(), d->advancedBox(),
                                                           d->urgentBox()})
            QVERIFY(w->mapTo(d, QPoint(0, w->height())).y() <= closed);
        // The second click must lead back to exactly the first height, so that opening and closing
        // the part repeatedly cannot make the window grow or shrink.
        d->advancedBox()->click();
        QCOMPARE(d->height(), closed);
        QVERIFY(!d->advancedFrame()->isVisible());
        d->hide();
    }

    void nowDisablesTheDateFrame()
    {
        EventsUi ui;
        frmAddEvent *d = ui.dialog();
        d->show();
        d->nowOption()->click();
        QVERIFY(!d->otherDateFrame()->isEnabled());
        // A widget inside a disabled frame reports itself disabled too, so this holds through the
        // frame and needs no separate switch for each box.
        for (QComboBox *b : {d->dayBox(), d->monthBox(), d->yearBox(), d->hourBox(), d->minuteBox()})
            QVERIFY(!b->isEnabled());
        d->otherDateOption()->click();
        QVERIFY(d->dayBox()->isEnabled());
        d->hide();
    }

    // The date boxes go down to the minute, so a typed date ends at 09:05:00, while "Now" must
    // come through as 14:30:25 with its seconds.
    void addDates_data()
    {
        QTest::addColumn<bool>("now");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("now keeps the seconds") << true << at(2024, 6, 10, 14, 30, 25);
        QTest::newRow("other date has none") << false << at(2024, 7, 3, 9, 5);
    }
    void addDates()
    {
        QFETCH(bool, now);
        QFETCH(QDateTime, expected);
        EventsUi ui;
        // The scripted clock is set before the dialog opens, so the "now" row has a known answer
        // and does not depend on when the test runs.
        ui.platform.setNow(at(2024, 6, 10, 14, 30, 25));
        ui.answer("Opening", [now](frmAddEvent &d) {
            if (now)
                d.nowOption()->click();
            else
                setDate(d, "3", "July", "2024", "9", "5");
        });
        QVERIFY(ui.events->dialogs().addEvent());
        QCOMPARE(ui.shown, QStringList{"Add Event"});
        // Events are numbered from 1, so the first one added is Events[1] and the count is also
        // the number of the last event.
        QCOMPARE(ui.doc.EventCount, 1);
        // Both sides are compared in seconds, so a "Now" cut down to the minute would be 25
        // seconds off and fail the row.
        QCOMPARE(EventDates::secondsOf(ui.doc.Events[1].e_date), EventDates::secondsOf(expected));
    }

    // The month box takes a number as well as a name: "7" gives July, the same date that the rows
    // above reach by typing "July".
    void monthByNumber()
    {
        EventsUi ui;
        ui.answer("Opening", [](frmAddEvent &d) { setDate(d, "3", "7", "2024", "9", "5"); });
        QVERIFY(ui.events->dialogs().addEvent());
        QCOMPARE(EventDates::dateOf(ui.doc.Events[1].e_date), QDate(2024, 7, 3));
    }

    // Each row has one thing wrong and the rest valid, so the message can come from that fault
    // alone. The title of two spaces shows that blanks count as no title.
    void refusedInTheDialog_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("date");  // day, month, year, hour, minute
        QTest::addColumn<QString>("message");
        QTest::newRow("empty title") << "  " << QStringList{"3", "July", "2024", "9", "5"}
                                     << frmAddEvent::titleMissingText();
        QTest::newRow("31 February") << "Party" << QStringList{"31", "February", "2024", "9", "5"}
                                     << frmAddEvent::dateInvalidText();
        QTest::newRow("text in a box") << "Party" << QStringList{"3", "July", "2024", "nine", "5"}
                                       << frmAddEvent::dateInvalidText();
        QTest::newRow("no such month") << "Party" << QStringList{"3", "Julember", "2024", "9", "5"}
                                       << frmAddEvent::dateInvalidText();
        QTest::newRow("minute 60") << "Party" << QStringList{"3", "July", "2024", "9", "60"}
                                   << frmAddEvent::dateInvalidText();
    }
    // A refusal has three parts: the message is shown, the dialog stays open with its boxes as
    // typed, and neither the buffer nor the document changes. The dialog is then cancelled, which
    // is why addEvent returns false.
    void refusedInTheDialog()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, date);
        QFETCH(QString, message);
        EventsUi ui;
        // Recorded inside the handler and checked after the call, because by then the dialog is
        // closed and its visibility would tell nothing.
        bool stayedOpen = false;
        CityEvent before;
        ui.onDialog = [&](frmAddEvent &d) {
            d.titleBox()->setText(title);
            setDate(d, date[0], date[1], date[2], date[3], date[4]);
            // Taken after the boxes are filled and right before Add, so a difference found below
            // can come from the refused Add and not from the typing.
            before = ui.events->dialogs().EventBuffer();
            d.cmdAdd_Click();
            stayedOpen = d.isVisible();
            // The boxes are as they were: nothing was taken or emptied.
            QCOMPARE(d.titleBox()->text(), title);
            QCOMPARE(ui.events->dialogs().EventBuffer(), before);
            // The refused Add leaves the dialog open, so the handler has to end it itself before
            // addEvent can return.
            d.cmdCancel_Click();
        };
        QVERIFY(!ui.events->dialogs().addEvent());
        QVERIFY(stayedOpen);
        QCOMPARE(ui.platform.messages(), QStringList{message});
        QCOMPARE(ui.doc.EventCount, 0);
    }

    // A text the data file would not give back is refused in its box:
    // nothing is added, and an edited event stays as it was.
    void unreadableTextRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each box is tried with its own closing tag, in the middle of the text for title and
        // description and at the end for focal point and place, so the check must look through the
        // whole text.
        QTest::newRow("title") << "title" << "Tag</e_title>Tail"
                               << "An event title cannot hold \"</e_title>\".";
        QTest::newRow("focal point") << "focal point" << "Stage</e_focalpoint>"
                                     << "An event's focal point cannot hold \"</e_focalpoint>\".";
        QTest::newRow("description") << "description" << "a</e_description>b"
                                     << "An event description cannot hold \"</e_description>\".";
        QTest::newRow("place") << "place" << "Mill</e_place>"
                               << "An event place cannot hold \"</e_place>\".";
    }
    void unreadableTextRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Both ways into the dialog run on a fresh document: adding to an empty one, and editing
        // the single event "Concert".
        for (const bool editing : {false, true}) {
            EventsUi ui;
            // Used twice: as the number of the event made for editing, and as the expected count
            // afterwards, which is 0 for adding and 1 for editing.
            const int n = editing ? ui.addEvent("Concert", at(2024, 3, 5, 14, 30)) : 0;
            CityData before;
            before.Events = ui.doc.Events;
            bool stayedOpen = false;
            ui.onDialog = [&](frmAddEvent &d) {
                // The other rows need a proper title here, or the missing title could be refused
                // first and hide the message under test.
                d.titleBox()->setText(box == "title" ? text : QStringLiteral("Concert"));
                if (box == "focal point")
                    d.focalPointBox()->setText(text);
                else if (box == "description")
                    d.descriptionBox()->setText(text);
                else if (box == "place")
                    d.placeBox()->setEditText(text);
                const CityEvent buffer = ui.events->dialogs().EventBuffer();
                d.cmdAdd_Click();
                stayedOpen = d.isVisible();
                QCOMPARE(ui.events->dialogs().EventBuffer(), buffer);
                d.cmdCancel_Click();
            };
            // For an edit the proof lies in the event table, which is compared as a whole below;
            // the result of the call is checked just for adding.
            if (editing)
                ui.events->dialogs().editEvents("Concert");
            else
                QVERIFY(!ui.events->dialogs().addEvent());
            QVERIFY(stayedOpen);
            QCOMPARE(ui.platform.messages(), QStringList{message});
            QCOMPARE(ui.doc.EventCount, n);
            // Compares the complete table, so a change to a field other than the one typed into
            // would be noticed too.
            QCOMPARE(ui.doc.Events, before.Events);
        }
    }

    // After a refusal the user corrects one box and presses Add again. 2024 is a leap year, so
    // changing the day from 31 to 29 is enough; month, year and time must still stand from the
    // first try.
    void thirtyFirstFebruaryThenFixed()
    {
        EventsUi ui;
        ui.onDialog = [&](frmAddEvent &d) {
            d.titleBox()->setText("Leap");
            setDate(d, "31", "February", "2024", "10", "0");
            d.cmdAdd_Click();
            d.dayBox()->setEditText("29");
            d.cmdAdd_Click();
        };
        QVERIFY(ui.events->dialogs().addEvent());
        QCOMPARE(EventDates::dateOf(ui.doc.Events[1].e_date), QDate(2024, 2, 29));
    }

    // Opens an event and presses Add without touching a box, so whatever the dialog loads must
    // come back out the same. The month is stored as part of a date yet shown as "March", not "3".
    void editKeepsUrgentAndShowsTheMonthByName()
    {
        EventsUi ui;
        const int n = ui.addEvent("Concert", at(2024, 3, 5, 14, 30));
        ui.doc.Events[n].e_urgent = true;
        ui.doc.Events[n].e_category = 3;
        ui.onDialog = [](frmAddEvent &d) {
            QCOMPARE(d.dayBox()->currentText(), QString("5"));
            QCOMPARE(d.monthBox()->currentText(), QString("March"));
            QCOMPARE(d.yearBox()->currentText(), QString("2024"));
            QCOMPARE(d.hourBox()->currentText(), QString("14"));
            QCOMPARE(d.minuteBox()->currentText(), QString("30"));
            QCOMPARE(d.titleBox()->text(), QString("Concert"));
            // The stored category is the position in the drop-down counted from 0, so 3 reads
            // "Official" and 5 would read "National".
            QCOMPARE(d.categoryBox()->currentText(), QString("Official"));
            QVERIFY(d.urgentBox()->isChecked());
            d.cmdAdd_Click();
        };
        ui.events->dialogs().editEvents("Concert");
        QCOMPARE(ui.shown, QStringList{"Edit Event"});
        QVERIFY(ui.doc.Events[n].e_urgent);
        QCOMPARE(ui.doc.Events[n].e_category, 3);
        QCOMPARE(EventDates::secondsOf(ui.doc.Events[n].e_date), EventDates::secondsOf(at(2024, 3, 5, 14, 30)));
        // Pressing Add on an edit marks the document as unsaved even when all the values are the
        // same as before.
        QVERIFY(!ui.doc.Saved);
    }

    // The drop-down lists 2000 to 2050, so 1998 can be shown just as free text in the editable
    // box. Add must read it back from there, or an old event would change its year merely by being
    // opened.
    void yearOutsideTheListIsKept()
    {
        EventsUi ui;
        const int n = ui.addEvent("Reunion", at(1998, 5, 1, 10, 15));
        ui.onDialog = [](frmAddEvent &d) {
            QCOMPARE(d.yearBox()->currentText(), QString("1998"));
            d.cmdAdd_Click();
        };
        ui.events->dialogs().editEvents("Reunion");
        QCOMPARE(EventDates::dateOf(ui.doc.Events[n].e_date), QDate(1998, 5, 1));
        QCOMPARE(EventDates::timeOf(ui.doc.Events[n].e_date), QTime(10, 15));
    }

    void advancedChoices_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QString>("picked");  // empty: untouched
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("result");
        // The value 7 has no entry, so the box is empty. Leaving it alone must keep 7 rather than
        // turn the empty text into some other category.
        QTest::newRow("outside the table, untouched") << 7 << true << "" << "" << 7;
        QTest::newRow("outside the table, picked") << 7 << true << "Family" << "" << 1;
        QTest::newRow("in the table, picked") << 2 << true << "National" << "Group" << 5;
        // "National" would be 5, but with Advanced unticked the advanced boxes do not count, so
        // the stored 2 stays.
        QTest::newRow("picked without Advanced") << 2 << false << "National" << "Group" << 2;
        // Text that matches no entry is not an error here: no message stops the dialog, and the
        // stored 2 is kept.
        QTest::newRow("typed text that is no entry") << 2 << true << "Friends" << "Group" << 2;
    }
    void advancedChoices()
    {
        QFETCH(int, stored);
        QFETCH(bool, advanced);
        QFETCH(QString, picked);
        QFETCH(QString, shown);
        QFETCH(int, result);
        EventsUi ui;
        const int n = ui.addEvent("Fair", at(2024, 3, 5, 14, 30));
        ui.doc.Events[n].e_category = stored;
        // The size gets the same number but its box is never touched, so a dialog that mixes up
        // the two fields, or rewrites both when one is picked, fails the last check.
        ui.doc.Events[n].e_size = stored;
        ui.onDialog = [&](frmAddEvent &d) {
            QCOMPARE(d.categoryBox()->currentText(), shown);
            // A click flips the tick, so it is made just when the state differs from what the row
            // asks for.
            if (d.advancedBox()->isChecked() != advanced)
                d.advancedBox()->click();
            if (!picked.isEmpty())
                d.categoryBox()->setEditText(picked);
            d.cmdAdd_Click();
        };
        ui.events->dialogs().editEvents("Fair");
        QCOMPARE(ui.doc.Events[n].e_category, result);
        QCOMPARE(ui.doc.Events[n].e_size, stored);  // its box untouched
    }

    void cancelAndCloseBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Escape") << "Escape";
    }
    // Three ways out must end alike: addEvent returns false, CancelEventEdit is set, nothing is
    // stored and no message appears. The title is filled in first, so the dialog really has
    // something to throw away.
    void cancelAndCloseBox()
    {
        QFETCH(QString, how);
        EventsUi ui;
        ui.onDialog = [how](frmAddEvent &d) {
            d.titleBox()->setText("Party");
            if (how == "close box")
                d.close();
            else if (how == "Escape")
                QTest::keyClick(d.titleBox(), Qt::Key_Escape);
            else
                d.cancelButton()->click();
        };
        QVERIFY(!ui.events->dialogs().addEvent());
        QVERIFY(ui.events->dialogs().CancelEventEdit());
        QCOMPARE(ui.doc.EventCount, 0);
        QVERIFY(ui.platform.messages().isEmpty());
    }

    // Tab walks the boxes as they stand: the "Event" frame row by row (one
    // stop for the two date options, the arrows move between them), the
    // date boxes left to right, the buttons beside them, then "Advanced".
    void tabFollowsTheLayout_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QStringList>("order");
        const QStringList top{"txtTitle", "txtFocalPoint", "txtDescription", "optNow", "cmbPlace",
                              "cmbDay",   "cmbMonth",      "cmbYear",        "cmbHour",      "cmbMinute",
                              "chkAdvanced", "chkUrgent",  "cmdAdd",         "cmdCancel"};
        QTest::newRow("plain") << false << top;
        // With Advanced ticked its three drop-downs follow "Cancel" at the end, making 17 stops
        // instead of 14.
        QTest::newRow("advanced") << true << (top + QStringList{"cmbCategory", "cmbSize", "cmbMood"});
    }
    void tabFollowsTheLayout()
    {
        QFETCH(bool, advanced);
        QFETCH(QStringList, order);
        EventsUi ui;
        QStringList walked;
        ui.onDialog = [&](frmAddEvent &d) {
            if (advanced)
                d.advancedBox()->click();
            // Without an active window QApplication has no focus widget, and the walk would record
            // nothing but empty names.
            QApplication::setActiveWindow(&d);
            d.titleBox()->setFocus();
            for (int i = 0; i < order.size(); ++i) {
                // The focus is read before Tab is pressed, so the first name is the title box
                // itself. A missing focus is noted as an empty name, which then shows up as a
                // difference in the final comparison.
                QWidget *focus = QApplication::focusWidget();
                walked << (focus ? focus->objectName() : QString());
                QTest::keyClick(focus ? focus : &d, Qt::Key_Tab);
            }
            d.close();
        };
        ui.events->dialogs().addEvent();
        QCOMPARE(walked, order);
    }

    // The dialog is hidden after use, not destroyed, so ticks and options stay as they were left.
    // The place is stored without its outer blanks: "  Harbour " comes back as "Harbour" in both
    // the buffer and the event.
    void keptBetweenUses()
    {
        EventsUi ui;
        ui.answer("First", [](frmAddEvent &d) {
            d.advancedBox()->click();
            d.nowOption()->click();
            d.urgentBox()->setChecked(true);
            d.placeBox()->setEditText("  Harbour ");
            d.focalPointBox()->setText("Stage");
        });
        QVERIFY(ui.events->dialogs().addEvent());
        frmAddEvent *d = ui.dialog();
        QVERIFY(!d->isVisible());
        ui.onDialog = [&](frmAddEvent &again) {
            QCOMPARE(&again, d);
            QVERIFY(again.advancedBox()->isChecked());
            QVERIFY(again.nowOption()->isChecked());
            // The buffer carries place and urgency, not title or focal point.
            QVERIFY(again.urgentBox()->isChecked());
            QCOMPARE(again.placeBox()->currentText(), QString("Harbour"));
            QCOMPARE(again.titleBox()->text(), QString());
            QCOMPARE(again.focalPointBox()->text(), QString());
            again.cmdCancel_Click();
        };
        // Cancelling the second use must not disturb the event stored by the first, which is
        // checked right after.
        QVERIFY(!ui.events->dialogs().addEvent());
        QCOMPARE(ui.doc.Events[1].e_place, QString("Harbour"));
        QCOMPARE(ui.doc.Events[1].e_focalpoint, QString("Stage"));
    }

    // The sort ignores case: by character code "beta" would come after "Gamma", as capitals sort
    // before small letters. Objects with a blank name are left out.
    void placeListSorted()
    {
        EventsUi ui;
        ui.addObject("beta", 50, 50);
        ui.addObject("Alpha", 90, 50);
        ui.addObject("  ", 130, 50);
        const int gone = ui.addObject("Deleted", 170, 50);
        // An emptied text is how a removed object looks here: its record keeps its number but must
        // not appear among the places.
        ui.doc.Objects[gone].text.clear();
        ui.addObject("Gamma", 210, 50);
        QStringList places;
        ui.onDialog = [&](frmAddEvent &d) {
            for (int i = 0; i < d.placeBox()->count(); ++i)
                places << d.placeBox()->itemText(i);
            d.cmdCancel_Click();
        };
        ui.events->dialogs().addEvent();
        // The extra parentheses keep the commas of the list from being read as separate arguments
        // of the macro.
        QCOMPARE(places, (QStringList{"Alpha", "beta", "Gamma"}));
    }

    void setNewEvent()
    {
        EventsUi ui;
        ui.addObject("Town Hall", 50, 50);
        const int market = ui.addObject("Central Market", 120, 80);
        QString place;
        // Reads the place while the dialog is open, to show that it was filled in beforehand from
        // the object and not added later when storing.
        ui.answer("Opening", [&](frmAddEvent &d) { place = d.placeBox()->currentText(); });
        ui.events->mnSetNewEvent_Click(market);
        QCOMPARE(ui.shown, QStringList{"Add Event in Central Market"});
        QCOMPARE(place, QString("Central Market"));
        QCOMPARE(ui.doc.EventCount, 1);
        QCOMPARE(ui.doc.Events[1].e_place, QString("Central Market"));
        QCOMPARE(ui.doc.Events[1].e_title, QString("Opening"));
    }

    // A title already in use is turned down by the event rules, not by the dialog's own checks,
    // and this caller has to show the message itself.
    void setNewEventRefusalShown()
    {
        EventsUi ui;
        const int market = ui.addObject("Central Market", 120, 80);
        ui.addEvent("Opening", at(2024, 1, 1));
        ui.answer("Opening");
        ui.events->mnSetNewEvent_Click(market);
        QCOMPARE(ui.platform.messages(), QStringList{EventRules::titleExistsText()});
        QCOMPARE(ui.doc.EventCount, 1);
    }

    // Editing leaves the event's map point in the shared buffer. A new event made afterwards, from
    // the list or from the map, must start at 0, 0 and not inherit 300, 200.
    void mapPointResetWhenNewKeptOnEdit()
    {
        EventsUi ui;
        const int market = ui.addObject("Central Market", 120, 80);
        const int n = ui.addEvent("Parade", at(2024, 3, 5, 14, 30));
        ui.doc.Events[n].e_x = 300;
        ui.doc.Events[n].e_y = 200;
        ui.onDialog = [](frmAddEvent &d) { d.cmdAdd_Click(); };
        ui.events->dialogs().editEvents("Parade");
        QCOMPARE(ui.doc.Events[n].e_x, 300.0f);
        QCOMPARE(ui.doc.Events[n].e_y, 200.0f);
        // Confirms that the old point really is in the buffer; without it the checks below could
        // pass with nothing to reset.
        QCOMPARE(ui.events->dialogs().EventBuffer().e_x, 300.0f);

        ui.answer("From the list");
        QVERIFY(ui.events->dialogs().addEvent());
        ui.answer("From the map");
        ui.events->mnSetNewEvent_Click(market);
        QCOMPARE(ui.doc.EventCount, 3);
        for (int i : {2, 3}) {
            QCOMPARE(ui.doc.Events[i].e_x, 0.0f);
            QCOMPARE(ui.doc.Events[i].e_y, 0.0f);
        }
    }

    // The rule against a used title holds for new events, not for edits: renaming "Fair" to
    // "Concert" goes through without a message and leaves two events of that name.
    void renamingToAnotherEventsTitle()
    {
        EventsUi ui;
        ui.addEvent("Fair", at(2024, 3, 5, 10));
        ui.addEvent("Concert", at(2024, 3, 6, 10));
        ui.answer("Concert");
        ui.events->dialogs().editEvents("Fair");
        QCOMPARE(ui.eventTitles(), (QStringList{"Concert", "Concert"}));
        QVERIFY(ui.platform.messages().isEmpty());
    }

    // One call opens the dialog for each event whose title matches exactly, here the first and
    // third. "fair" differs in case and is passed over.
    void editTakesEachExactMatchInTurn()
    {
        EventsUi ui;
        ui.addEvent("Fair", at(2024, 3, 5, 10));
        ui.addEvent("fair", at(2024, 3, 6, 10));
        ui.addEvent("Fair", at(2024, 3, 7, 10));  // a twin a file brought
        int round = 0;
        ui.onDialog = [&round](frmAddEvent &d) {
            // Counts the openings, so the final titles show both how often the dialog came up and
            // in which order the events were taken.
            d.titleBox()->setText(QStringLiteral("Fair %1").arg(++round));
            d.cmdAdd_Click();
        };
        ui.events->dialogs().editEvents("Fair");
        QCOMPARE(ui.eventTitles(), (QStringList{"Fair 1", "fair", "Fair 2"}));
    }
};

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEventDialog)
#include "tst_eventdialog.moc"
