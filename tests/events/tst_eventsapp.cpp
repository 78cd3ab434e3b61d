// SPDX-License-Identifier: GPL-3.0-or-later
// The events inside the main window: Window > "Events" and its mark, the
// list's place in the data file, "Set New Event" on an object's pop-up and
// a due event of a file announced beside its object. The composition's
// connections are made here as the program makes them.
#include "document/documentcommands.h"
#include "events/eventdates.h"
#include "events/eventdialogs.h"
#include "events/eventindicator.h"
#include "events/eventssubsystem.h"
#include "events/eventv.h"
#include "events/frmaddevent.h"
#include "mapview/mapview.h"
#include "objects/objecteditor.h"
#include "objects/objectmenus.h"
#include "objects/objectssubsystem.h"
#include "objects/objectsui.h"
#include "support/mainfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace moravel;
using namespace moravel::test;

namespace {

// A time left out means midnight, so at(2024, 6, 10) is the first moment of that day.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// Builds one event as the data file holds it, with the date as a count of days and its fraction. A
// second is about 0.0000116 of a day, so ten decimals keep it with room to spare. Title and place
// go in as they are, so callers pass text without markup characters.
QByteArray eventLines(const QByteArray &title, const QDateTime &when, const QByteArray &place)
{
    const QByteArray date = QByteArray::number(EventDates::dayCount(when), 'f', 10);
    return "    <event>\r\n        <e_date>" + date + "</e_date>\r\n        <e_title>" + title
           + "</e_title>\r\n        <e_place>" + place + "</e_place>\r\n    </event>\r\n";
}

// A city with the objects given and an events section.
QByteArray withEvents(const QList<QByteArray> &objects, const QByteArray &events, const QList<QByteArray> &options = {})
{
    QByteArray file = city("Events", objects, options);
    // The section is put in front of the closing tag. The text replaced includes its CR LF, so the
    // file from city() has to end that line the same way, or the events would be left out without
    // a word.
    file.replace("</Urbexa>\r\n", "<Events>\r\n" + events + "</Events>\r\n</Urbexa>\r\n");
    return file;
}

} // namespace

class TestEventsApp : public QObject
{
    Q_OBJECT

    struct App : MainFixture
    {
        // Members are initialised in this order, so the objects are added before the events and
        // both exist when the constructor body connects them.
        ObjectsSubsystem *objects = &add<ObjectsSubsystem>();
        EventsSubsystem *events = &add<EventsSubsystem>();
        // What a test does in the Add Event dialog. It is looked up when the dialog comes, so a
        // test may set it after start(); while it is empty the dialog is left untouched.
        std::function<void(frmAddEvent &)> onDialog;

        App()
        {
            QObject::connect(&objects->ui().menus(), &ObjectMenus::newEventRequested, events,
                             &EventsSubsystem::mnSetNewEvent_Click);
            QObject::connect(&objects->ui().editor(), &ObjectEditor::objectListChanged, events,
                             &EventsSubsystem::objectListChanged);
            // The handler receives the dialogs the events would run modally, so no test waits for
            // a user. Other kinds of dialog fail the cast and are passed over.
            events->dialogs().modalRunner().setHandler([this](QDialog &d) {
                if (auto *f = qobject_cast<frmAddEvent *>(&d); f && onDialog)
                    onDialog(*f);
            });
        }
        void start(const QByteArray &file) { QVERIFY(startUp(file)); }
        // Asked anew at each call, because a closed list is deleted and the next one is another
        // object.
        EventV *list() const { return events->listWindow(); }
    };

private slots:
    // The file has no p_events option here: the list is made and filled but stays hidden, while
    // the event timer already runs.
    void madeHiddenAtStartUp()
    {
        App app;
        app.start(withEvents({}, eventLines("Fair", at(2024, 6, 10, 9), "")));
        QCOMPARE(app.main.toolWindow(ViewOptions::EventList), &app.events->listTool());
        QVERIFY(app.main.windowMenu()->actions().contains(app.events->eventsAction()));
        QVERIFY(app.list());
        QVERIFY(!app.list()->isVisible());
        QVERIFY(!app.events->eventsAction()->isChecked());
        QCOMPARE(app.list()->titles(), QStringList{"Fair"});
        QVERIFY(app.events->tmrEvent().isActive());
    }

    void ctrlEAndItsMark()
    {
        App app;
        app.start(withEvents({}, eventLines("Fair", at(2024, 6, 10, 9), "")));
        app.main.show();
        QVERIFY(QTest::qWaitForWindowActive(&app.main));
        QTest::keyClick(&app.main, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(app.list()->isVisible());
        QVERIFY(app.events->eventsAction()->isChecked());
        // The list shown by the first key press may have become the active window. The shortcut
        // belongs to the main window, so that one is made active again before the second press.
        app.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.main));
        QTest::keyClick(&app.main, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!app.list()->isVisible());
        QVERIFY(!app.events->eventsAction()->isChecked());
    }

    void listTravelsInTheFile()
    {
        App app;
        // The position is stored in twips: 1500 / 15 = 100 and 1200 / 15 = 80 pixels.
        app.start(withEvents({}, eventLines("Fair", at(2024, 6, 10, 9), ""), {"p_events=1", "p_e_x=1500", "p_e_y=1200"}));
        EventV *list = app.list();
        QVERIFY(list->isVisible());
        QVERIFY(app.events->eventsAction()->isChecked());
        QCOMPARE(list->pos(), QPoint(100, 80));  // 15 twips to the pixel
        QCOMPARE(list->titles(), QStringList{"Fair"});
        // On saving, the way back gives 130 * 15 = 1950 and 90 * 15 = 1350.
        list->move(QPoint(130, 90));
        QVERIFY(app.main.commands().Save());
        const QByteArray saved = get(app.path("default.morv"));
        QVERIFY(saved.contains("<option>p_events=1</option>"));
        QVERIFY(saved.contains("<option>p_e_x=1950</option>"));
        QVERIFY(saved.contains("<option>p_e_y=1350</option>"));
    }

    void recreatedWindowsOptionsWritten()
    {
        App app;
        app.start(withEvents({}, eventLines("Fair", at(2024, 6, 10, 9), "")));
        app.events->eventsAction()->trigger();
        // A QPointer turns null when its window is deleted, which lets the test see the deletion
        // without touching a dangling pointer.
        QPointer<EventV> first(app.list());
        QVERIFY(first->isVisible());
        first->close();
        // The deletion comes later, from the event loop, so the check is repeated while events are
        // processed.
        QTRY_VERIFY(!first);
        QVERIFY(!app.events->eventsAction()->isChecked());
        QVERIFY(app.main.commands().Save());
        QVERIFY(get(app.path("default.morv")).contains("<option>p_events=0</option>"));

        // The action makes a second window. The options saved below must come from it: 200 * 15 =
        // 3000 and 60 * 15 = 900.
        app.events->eventsAction()->trigger();
        EventV *second = app.list();
        QVERIFY(second && second->isVisible());
        QCOMPARE(second->filterBox()->currentText(), QString("All Events"));
        second->move(QPoint(200, 60));
        QVERIFY(app.main.commands().Save());
        const QByteArray saved = get(app.path("default.morv"));
        QVERIFY(saved.contains("<option>p_events=1</option>"));
        QVERIFY(saved.contains("<option>p_e_x=3000</option>"));
        QVERIFY(saved.contains("<option>p_e_y=900</option>"));
    }

    void setNewEventOnTheIconPopUp()
    {
        App app;
        app.start(withEvents({"Town Hall", "Central Market"}, ""));
        app.platform.setNow(at(2024, 6, 10, 11, 15, 20));
        QString caption, place;
        // The dialog is only lent to the handler, so caption and place are copied out for the
        // checks after the pop-up's action returns.
        app.onDialog = [&](frmAddEvent &d) {
            caption = d.windowTitle();
            place = d.placeBox()->currentText();
            d.titleBox()->setText("Opening");
            d.nowOption()->click();
            d.cmdAdd_Click();
        };
        ObjectMenus &menus = app.objects->ui().menus();
        // Objects are numbered from 1, so icon 2 is Central Market.
        QVERIFY(menus.prepareIconPopUp(2));
        menus.mnSetNewEvent->trigger();
        QCOMPARE(caption, QString("Add Event in Central Market"));
        QCOMPARE(place, QString("Central Market"));
        QCOMPARE(app.doc.EventCount, 1);
        // Adding the event marks the document as changed; nothing reaches the file before Save
        // below.
        QVERIFY(!app.doc.Saved);
        QVERIFY(app.main.commands().Save());
        const QByteArray saved = get(app.path("default.morv"));
        QVERIFY(saved.contains("<e_title>Opening</e_title>"));
        QVERIFY(saved.contains("<e_place>Central Market</e_place>"));
    }

    void failedAutoSaveReportedOnce()
    {
        App app;
        app.start(withEvents({"Central Market"}, ""));
        app.doc.AutoSave = true;
        app.doc.DataFile = app.path("gone/default.morv");  // a folder that is not there
        app.onDialog = [](frmAddEvent &d) {
            d.titleBox()->setText("Opening");
            d.cmdAdd_Click();
        };
        // Drops what start-up may have reported, so that the count below covers the failed save
        // alone.
        app.platform.clear();
        // Called with the object's number, as the menu's signal would do it.
        app.events->mnSetNewEvent_Click(1);
        QCOMPARE(app.platform.messages().size(), 1);
        QVERIFY(app.platform.messages().at(0).startsWith("The data file was not saved!"));
        // The failed save does not take the event back out of the document.
        QCOMPARE(app.doc.EventCount, 1);
    }

    void dueEventOfTheFileAnnounced()
    {
        App app;
        app.start(withEvents({"Town Hall", "Central Market"}, eventLines("Fair", at(2024, 6, 10, 0, 1), "Central Market")));
        const QRectF icon = app.map.view().scene().icons().icon(2).rect;
        // The clock is set to the very minute of the event and the timer's slot is called by hand,
        // so the test does not wait for real time.
        app.platform.setNow(at(2024, 6, 10, 0, 1));
        app.events->tmrEvent_Timer();
        // Held by reference: the check after the renaming reads the same list in its new state.
        const AnnouncedEvents &a = app.events->indicator().announced();
        QCOMPARE(a.count(), 1);
        QVERIFY(a.at(1).labelShown);
        QCOMPARE(a.at(1).labelRect.top(), int(icon.top()));
        QCOMPARE(a.at(1).labelRect.left(), int(icon.right()) + 5);

        // Renamed through the properties: the objects tell the clock.
        app.doc.Objects[2].text = "Market Hall";
        // The event's place still reads "Central Market", which neither object is called now, so
        // at the next tick its label has to go.
        emit app.objects->ui().editor().objectListChanged();
        app.platform.advance(1);
        app.events->tmrEvent_Timer();
        QVERIFY(!a.at(1).labelShown);
    }
};

// Windows and menus need a full QApplication, which this macro creates.
QTEST_MAIN(TestEventsApp)
#include "tst_eventsapp.moc"
