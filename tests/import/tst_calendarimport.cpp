// SPDX-License-Identifier: GPL-3.0-or-later
// Events from iCalendar files: folding and escapes undone, start times
// turned into local time, places matched to objects, and the event rules.
#include "document/citydata.h"
#include "document/textfields.h"
#include "events/eventdates.h"
#include "export/icsexport.h"
#include "import/calendarimport.h"
#include "support/testcity.h"

#include <QTest>
#include <QTimeZone>

using namespace moravel;
using namespace moravel::test;

namespace {

// The events go in unchanged between the calendar's header and its END line, so each piece passed
// in must bring its own CRLF line ends. Several events are given by joining the results of
// vevent().
QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// The last property in the argument needs its own CRLF, or END:VEVENT would run on in the same
// line and the event would never be closed.
QByteArray vevent(const QByteArray &lines)
{
    return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
}

} // namespace

// The start time rows call CalendarImport::localStart directly, while the other tests build a
// whole calendar text and hand it to CalendarImport::plan, then look at the planned events and the
// summary. Only readsFields goes on to apply a plan to the document.
class TestCalendarImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startTimes_data();
    void startTimes();
    void readsFields();
    void refuses_data();
    void refuses();
    void countsRepeating();
    void roundTrip();
};

// Qt Test runs this once before the other tests and their data functions, so the zone is set
// before a local time is worked out. The expected times in startTimes_data hold for this zone
// only.
void TestCalendarImport::initTestCase()
{
    // A zone of its own, so that UTC and TZID times must really move.
    qputenv("TZ", "Asia/Yekaterinburg");
}

void TestCalendarImport::startTimes_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("value");
    // An invalid QDateTime stands for a value that must give no start time; the allDay column is
    // not looked at in such a row.
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<bool>("allDay");

    QTest::newRow("floating") << "" << "20261222T143000" << QDateTime(QDate(2026, 12, 22), QTime(14, 30)) << false;
    // Yekaterinburg is five hours ahead of UTC, Moscow three.
    QTest::newRow("UTC") << "" << "20261222T143000Z" << QDateTime(QDate(2026, 12, 22), QTime(19, 30)) << false;
    // 14:30 in Moscow is 11:30 UTC, which is 16:30 local time.
    QTest::newRow("TZID") << "TZID=Europe/Moscow" << "20261222T143000"
                          << QDateTime(QDate(2026, 12, 22), QTime(16, 30)) << false;
    // The quotes belong to the parameter and must be taken off before the zone is looked up. The
    // July date brings in summer time: New York is then four hours behind UTC, so 08:00 is 12:00
    // UTC and 17:00 local; with the winter offset it would be 18:00.
    QTest::newRow("TZID quoted") << "TZID=\"America/New_York\"" << "20260701T080000"
                                 << QDateTime(QDate(2026, 7, 1), QTime(17, 0)) << false;
    QTest::newRow("all day") << "VALUE=DATE" << "20261231" << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << true;
    // A zone that can't be found makes the start invalid; the time is not taken as floating
    // instead.
    QTest::newRow("unknown zone") << "TZID=Nowhere/Atlantis" << "20261222T143000" << QDateTime() << false;
    QTest::newRow("no date") << "" << "tomorrow" << QDateTime() << false;
}

void TestCalendarImport::startTimes()
{
    QFETCH(QString, parameters);
    QFETCH(QString, value);
    QFETCH(QDateTime, local);
    QFETCH(bool, allDay);
    // Starts as the opposite of the expected answer, so the comparison below passes only if
    // localStart really sets the flag.
    bool day = !allDay;
    const QDateTime start = CalendarImport::localStart(parameters, value, &day);
    QCOMPARE(start.isValid(), local.isValid());
    if (local.isValid()) {
        QCOMPARE(start.date(), local.date());
        QCOMPARE(start.time(), local.time());
        QCOMPARE(day, allDay);
    }
}

void TestCalendarImport::readsFields()
{
    CityData doc;
    addType(doc, QStringLiteral("Shop"), QStringLiteral("shop.gif"));
    addObject(doc, QStringLiteral("Shop"), QStringLiteral("Bakery \"Morning\""), 100, 100);
    // A folded line that splits a two-byte character between its pieces.
    const QByteArray summary = QString::fromUtf8("SUMMARY:Ярмарка\\, большая").toUtf8();
    const QByteArray folded = summary.left(12) + "\r\n " + summary.mid(12) + "\r\n";
    // The alarm inside the first event has a DESCRIPTION of its own, after the event's; it must
    // not replace the event's text.
    const CalendarImport::Plan plan = CalendarImport::plan(
        doc, calendar(vevent(folded + "DTSTART:20261222T143000\r\nDESCRIPTION:Bread\\; milk\\, cakes\r\n"
                                     "LOCATION:bakery \"morning\"\r\nPRIORITY:1\r\n"
                                     "BEGIN:VALARM\r\nDESCRIPTION:alarm\r\nEND:VALARM\r\n")
                      + vevent("SUMMARY:Concert\r\nDTSTART;VALUE=DATE:20270101\r\nLOCATION:Town hall\r\n")));
    QCOMPARE(plan.summary.refusals, QStringList());
    QCOMPARE(plan.events.size(), 2);
    const CityEvent &fair = plan.events[0];
    QCOMPARE(fair.e_title, QString::fromUtf8("Ярмарка, большая"));
    QCOMPARE(fair.e_description, QStringLiteral("Bread; milk, cakes"));
    // The file has the place in small letters; the event gets the object's own spelling, so the
    // match ignores case.
    QCOMPARE(fair.e_place, QStringLiteral("Bakery \"Morning\""));
    QVERIFY(fair.e_urgent);
    QCOMPARE(fair.e_date, EventDates::dayCount(QDate(2026, 12, 22), QTime(14, 30)));
    const CityEvent &concert = plan.events[1];
    // A place that matches no object is kept as the file has it, and the event is not refused for
    // it.
    QCOMPARE(concert.e_place, QStringLiteral("Town hall"));
    QCOMPARE(concert.e_date, EventDates::dayCount(QDate(2027, 1, 1), QTime(0, 0)));
    QVERIFY(!concert.e_urgent);

    CalendarImport::apply(doc, plan);
    QCOMPARE(doc.EventCount, 2);
    // Records in the document count from 1 and those in the plan from 0, so plan.events[1] ends up
    // as Events[2].
    QCOMPARE(doc.Events[2].e_title, QStringLiteral("Concert"));
}

// Each reason is compared as a whole text. It opens with the event's place in the file, counted
// from 1, and its title in quotes, which is empty when there is no SUMMARY.
void TestCalendarImport::refuses_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no summary") << QByteArray("DTSTART:20261222T143000\r\n")
                                << "Event 1 (\"\"): it has no SUMMARY, the event's title.";
    QTest::newRow("title in use") << QByteArray("SUMMARY:Parade\r\nDTSTART:20261222T143000\r\n")
                                  << "Event 1 (\"Parade\"): an event with this title exists.";
    QTest::newRow("no start") << QByteArray("SUMMARY:Fair\r\n") << "Event 1 (\"Fair\"): it has no DTSTART.";
    QTest::newRow("unknown zone")
        << QByteArray("SUMMARY:Fair\r\nDTSTART;TZID=Mars/Olympus:20261222T143000\r\n")
        << "Event 1 (\"Fair\"): DTSTART \"20261222T143000\" is no date (or names an unknown time zone).";
    // The file holds a backslash and an n, which become a real line break once the escapes are
    // undone; the refusal is for that unescaped text. Its wording comes from TextFields, so the
    // row follows a change there.
    QTest::newRow("line break in the description")
        << QByteArray("SUMMARY:Fair\r\nDTSTART:20261222T143000\r\nDESCRIPTION:one\\ntwo\r\n")
        << QStringLiteral("Event 1 (\"Fair\"): ") + TextFields::refusal(TextFields::EventDescription, u"one\ntwo");
}

void TestCalendarImport::refuses()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, reason);
    CityData doc;
    // The count and the size of the array are set together by hand. Parade is there for the "title
    // in use" row; the titles in the other rows differ from it.
    doc.EventCount = 1;
    doc.Events.resize(1);
    doc.Events[1].e_title = QStringLiteral("Parade");
    const CalendarImport::Plan plan = CalendarImport::plan(doc, calendar(vevent(lines)));
    QCOMPARE(plan.events.size(), 0);
    // Comparing the whole list also makes sure that one bad event gives one refusal, not several.
    QCOMPARE(plan.summary.refusals, QStringList{reason});
}

void TestCalendarImport::countsRepeating()
{
    CityData doc;
    const CalendarImport::Plan plan = CalendarImport::plan(
        doc, calendar(vevent("SUMMARY:Market\r\nDTSTART:20261205T090000\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\n")
                      + vevent("SUMMARY:Once\r\nDTSTART:20261205T090000\r\n")));
    // The weekly rule with COUNT=10 is not spread out into ten events: Market gives one, on 5
    // December, and Once the other.
    QCOMPARE(plan.events.size(), 2);
    QCOMPARE(plan.summary.recurring, 1);
    QCOMPARE(plan.events[0].e_date, EventDates::dayCount(QDate(2026, 12, 5), QTime(9, 0)));
    QCOMPARE(plan.summary.text(),
             QStringLiteral("2 event(s) will be added, 1 of them repeating (taken as their first date); 0 refused."));
}

// The program's own calendar export reads back as the same events.
void TestCalendarImport::roundTrip()
{
    CityData doc;
    addType(doc, QStringLiteral("Shop"), QStringLiteral("shop.gif"));
    addObject(doc, QStringLiteral("Shop"), QStringLiteral("Bakery"), 100, 100);
    doc.EventCount = 2;
    doc.Events.resize(2);
    // The separators ; and , need escapes in iCalendar, and the Cyrillic letters take two bytes
    // each, which brings the title well over the 75 bytes a line should hold.
    doc.Events[1].e_title = QString::fromUtf8("Праздник хлеба; ярмарка, с песнями — и долгим названием, что свернётся");
    doc.Events[1].e_date = EventDates::dayCount(QDate(2026, 12, 22), QTime(14, 30));
    doc.Events[1].e_place = QStringLiteral("Bakery");
    // The text holds a single backslash, the escape sign itself, which must come back as one.
    doc.Events[1].e_description = QStringLiteral("Bread\\cakes");
    doc.Events[1].e_urgent = true;
    doc.Events[1].e_category = 3;
    // Place, description, urgency and category are left as they are in a new record, so the round
    // trip covers unset fields too.
    doc.Events[2].e_title = QStringLiteral("Concert");
    doc.Events[2].e_date = EventDates::dayCount(QDate(2027, 1, 1), QTime(19, 0));
    const QByteArray ics = IcsExport::write(doc, QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()));

    // The events are read into a second city, as their titles are in use in the first and would be
    // refused there. It has the same object, so that the place finds its match.
    CityData empty;
    addType(empty, QStringLiteral("Shop"), QStringLiteral("shop.gif"));
    addObject(empty, QStringLiteral("Shop"), QStringLiteral("Bakery"), 100, 100);
    const CalendarImport::Plan plan = CalendarImport::plan(empty, ics);
    QCOMPARE(plan.summary.refusals, QStringList());
    QCOMPARE(plan.events.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(plan.events[i].e_title, doc.Events[i + 1].e_title);
        QCOMPARE(plan.events[i].e_date, doc.Events[i + 1].e_date);
        QCOMPARE(plan.events[i].e_place, doc.Events[i + 1].e_place);
        QCOMPARE(plan.events[i].e_description, doc.Events[i + 1].e_description);
        QCOMPARE(plan.events[i].e_urgent, doc.Events[i + 1].e_urgent);
        QCOMPARE(plan.events[i].e_category, doc.Events[i + 1].e_category);
    }
}

QTEST_GUILESS_MAIN(TestCalendarImport)
#include "tst_calendarimport.moc"
