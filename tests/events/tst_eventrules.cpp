// SPDX-License-Identifier: GPL-3.0-or-later
// The event rules without a window: the name tables, adding, finding and
// deleting, the day filters, the due rule, dates through the data file, the
// announced events and the place lookup. Also run under time zones far from
// UTC (see CMakeLists.txt): "today" is the local date there too.
#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "events/announcedevents.h"
#include "events/eventdates.h"
#include "events/eventplaceindex.h"
#include "events/eventrules.h"
#include "support/testcity.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace moravel;

namespace {

using T = QDateTime;

// The QDateTime built here is in local time, so the same numbers name a different instant under
// each time zone the tests run in, while the calendar date and clock time stay as written.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// The title is stored as given, neither trimmed nor checked, so a test can plant blanks and case
// variants. The date passes through EventDates::dayCount, which keeps whole seconds only. Without
// a date the event falls at noon on 10 June 2024.
CityEvent ev(const QString &title, const QDateTime &when = at(2024, 6, 10, 12), const QString &place = {})
{
    CityEvent e;
    e.e_title = title;
    e.e_date = EventDates::dayCount(when);
    e.e_place = place;
    return e;
}

// Events put straight into the document, as the reader leaves them.
void put(CityData &doc, const QList<CityEvent> &events)
{
    // Events are numbered from 1, so entry i of the list lands at i + 1. Nothing here goes through
    // AddEvent: twins are let in, and neither Saved nor the auto-saver is involved.
    doc.Events.reset(int(events.size()));
    for (int i = 0; i < events.size(); ++i)
        doc.Events[i + 1] = events.at(i);
    // The count is held apart from the array's own bounds and has to be set to match. titles()
    // walks up to EventCount, not to Events.upper().
    doc.EventCount = int(events.size());
}

QStringList titles(const CityData &doc)
{
    QStringList out;
    for (int i = 1; i <= doc.EventCount; ++i)
        out << doc.Events[i].e_title;
    return out;
}

} // namespace

// QtTest runs the private slots as separate tests, and a slot named like a test with _data
// appended fills the rows that test is repeated for. No state is shared between them: each test
// builds the document, list or index it needs, so one can be added, moved or run alone.
class TestEventRules : public QObject
{
    Q_OBJECT

private slots:
    void zoneInEffect()
    {
        // The runs under another zone must really be under it, or their
        // rows prove nothing.
        const QByteArray zone = qgetenv("TZ");
        // With TZ unset the test simply passes, so an ordinary run works in whatever zone the
        // machine has.
        if (zone.isEmpty())
            return;
        // A zone name the system has no data for usually falls back to UTC without an error, so
        // the zone file is looked for before the offset is measured.
        QVERIFY2(QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)), zone.constData());
        // The offset is in seconds and may be to either side of UTC, hence qAbs; the limit is
        // 36000. A TZ set to a nearer zone, UTC included, fails here.
        QVERIFY(qAbs(at(2024, 3, 1, 9).offsetFromUtc()) >= 10 * 3600);
    }

    // Categories, sizes and moods count from 0 and months from 1, so 0 is a valid value for the
    // first three tables and an invalid month. A value outside its table gives an empty name.
    void names_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("category 0") << "category" << 0 << "Private";
        QTest::newRow("category last") << "category" << 5 << "National";
        QTest::newRow("category 7") << "category" << 7 << "";
        QTest::newRow("category -1") << "category" << -1 << "";
        QTest::newRow("size 0") << "size" << 0 << "Very Small";
        QTest::newRow("size last") << "size" << 4 << "Very Big";
        QTest::newRow("size 7") << "size" << 7 << "";
        QTest::newRow("mood 0") << "mood" << 0 << "VeryGood";
        QTest::newRow("mood last") << "mood" << 4 << "VeryBad";
        QTest::newRow("mood 7") << "mood" << 7 << "";
        QTest::newRow("month 1") << "month" << 1 << "January";
        QTest::newRow("month last") << "month" << 12 << "December";
        QTest::newRow("month 0") << "month" << 0 << "";
        QTest::newRow("month 13") << "month" << 13 << "";
    }
    void names()
    {
        QFETCH(QString, table);
        QFETCH(int, value);
        QFETCH(QString, name);
        // The last branch takes every other table text, so a misspelt table in a row would be
        // tested against the month names.
        const QString got = table == "category" ? EventRules::CategoryName(value)
                            : table == "size"   ? EventRules::SizeName(value)
                            : table == "mood"   ? EventRules::MoodName(value)
                                                : EventRules::MonthName(value);
        QCOMPARE(got, name);
    }

    // Zero stands for "no month". Names match whole, so "Marc" is not taken for March, and a
    // number has to lie in the range of months: "11" gives 11, "13" gives 0.
    void monthFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("month");
        QTest::newRow("name") << "March" << 3;
        QTest::newRow("any case, blanks") << " march " << 3;
        QTest::newRow("number") << "11" << 11;
        QTest::newRow("number 13") << "13" << 0;
        QTest::newRow("no month") << "Marc" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void monthFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, month);
        QCOMPARE(EventRules::monthFromText(text), month);
    }

    // An empty refusal means the event is accepted. Only a twin equal to the letter is refused
    // here, so "Party" may join "party", although FindEvent treats the two as the same title.
    void addEvent_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << QStringList{"Party"} << "" << EventRules::titleRequiredText();
        QTest::newRow("blank") << QStringList{} << "   " << EventRules::titleRequiredText();
        QTest::newRow("exact twin") << QStringList{"Fair", "Party"} << "Party" << EventRules::titleExistsText();
        QTest::newRow("Party beside party") << QStringList{"party"} << "Party" << "";
        QTest::newRow("first") << QStringList{} << "Party" << "";
    }
    void addEvent()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, title);
        QFETCH(QString, refusal);
        CityData doc;
        QList<CityEvent> events;
        for (const QString &t : existing)
            events << ev(t);
        put(doc, events);
        // Set beforehand so that both outcomes show: a refused event must leave the document
        // marked as saved, an accepted one must clear the mark.
        doc.Saved = true;
        // The date lies in the year before the "now" handed to AddEvent, so a date wrongly
        // replaced by the current moment would fail the comparison of the whole event below.
        CityEvent e = ev(title, at(2023, 5, 1, 8, 30));
        e.e_urgent = true;
        e.e_place = "Central Market";

        QCOMPARE(EventRules::AddEvent(doc, e, at(2024, 1, 1)), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(titles(doc), existing);
            QVERIFY(doc.Saved);
            return;
        }
        QCOMPARE(titles(doc), existing + QStringList{title});
        // The array has to grow by exactly the one entry, keeping its upper bound equal to the
        // count.
        QCOMPARE(doc.Events.upper(), doc.EventCount);
        QCOMPARE(doc.Events[doc.EventCount], e);  // every field, the date kept
        QVERIFY(!doc.Saved);                       // CommitChange marked it
    }

    void addEventDatedZeroGetsNow()
    {
        CityData doc;
        CityEvent e = ev("Now");
        // Zero is taken as "no date given" and replaced by now. It is also the day count of
        // midnight on 30 December 1899, so that one moment cannot be given to a new event.
        e.e_date = 0;
        const QDateTime now = at(2024, 2, 29, 23, 59, 41);
        QCOMPARE(EventRules::AddEvent(doc, e, now), QString());
        QCOMPARE(doc.Events[1].e_date, EventDates::dayCount(now));
        QCOMPARE(EventDates::timeOf(doc.Events[1].e_date), QTime(23, 59, 41));
        QCOMPARE(EventDates::dateOf(doc.Events[1].e_date), QDate(2024, 2, 29));
    }

    void addEventAtTheLimit()
    {
        CityData doc;
        // The document is filled to the last allowed entry directly. The titles are plain numbers,
        // so "One more" has no twin and the refusal can come only from the limit.
        doc.Events.reset(MaxRecords);
        for (int i = 1; i <= MaxRecords; ++i)
            doc.Events[i].e_title = QString::number(i);
        doc.EventCount = MaxRecords;
        const QString refusal = EventRules::AddEvent(doc, ev("One more"), at(2024, 1, 1));
        QCOMPARE(refusal, EventRules::limitText());
        QVERIFY(refusal.contains("32767"));
        QCOMPARE(doc.EventCount, MaxRecords);

        // Deletion closes the gap: the events after 5 move down by one and the last place becomes
        // free. That is why the new event is then found at MaxRecords and not at 5.
        EventRules::DeleteEventAt(doc, 5);
        QCOMPARE(EventRules::AddEvent(doc, ev("One more"), at(2024, 1, 1)), QString());
        QCOMPARE(doc.Events[MaxRecords].e_title, QString("One more"));
    }

    void failedAutoSaveKeepsTheEvent()
    {
        // The writer bound to CommitChange reports its own failure; the rule
        // has nothing more to say and the event stays.
        CityData doc;
        doc.AutoSave = true;
        int writes = 0;
        // The callback returns nothing, so AddEvent gets no result from it to act on. It counts
        // its calls, and one added event must cause exactly one write.
        doc.setAutoSaver([&writes] { ++writes; });
        QCOMPARE(EventRules::AddEvent(doc, ev("Party"), at(2024, 1, 1)), QString());
        QCOMPARE(writes, 1);
        QCOMPARE(titles(doc), QStringList{"Party"});
    }

    // Zero means not found, which is unambiguous because events count from 1. Case and outer
    // blanks are ignored and the last match wins.
    void findEvent_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("found");
        QTest::newRow("last of the twins") << "Party" << 3;
        QTest::newRow("any case, blanks") << "  PARTY " << 3;
        QTest::newRow("single") << "fair" << 2;
        QTest::newRow("none") << "Parade" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void findEvent()
    {
        QFETCH(QString, title);
        QFETCH(int, found);
        CityData doc;
        // "party" at 1 and "Party " at 3 both match "Party", giving 3. The blank at the end of the
        // third title shows that the stored side is trimmed too, not just the text searched for.
        put(doc, {ev("party"), ev("Fair"), ev("Party "), ev("Concert")});
        QCOMPARE(EventRules::FindEvent(doc, title), found);
    }

    void deleteEvent()
    {
        CityData doc;
        put(doc, {ev("Party"), ev("Fair"), ev("party")});
        EventRules::DeleteEvent(doc, "Party");  // the last match, whatever its case
        QCOMPARE(titles(doc), (QStringList{"Party", "Fair"}));
        // A title that is not in the list is passed over quietly and the list stays as it was.
        EventRules::DeleteEvent(doc, "Parade");
        QCOMPARE(titles(doc), (QStringList{"Party", "Fair"}));
        QVERIFY(EventRules::DeleteEventAt(doc, 1));
        QCOMPARE(titles(doc), QStringList{"Fair"});
        // One event is left by now, so 2 lies just past the end: the call returns false and
        // changes nothing.
        QVERIFY(!EventRules::DeleteEventAt(doc, 2));
        QCOMPARE(doc.Events.upper(), 1);
    }

    void deletingTheOnlyEventWritesAnEmptySection()
    {
        QTemporaryDir dir;
        CityData doc;
        doc.DataFile = dir.filePath("city.morv");
        put(doc, {ev("Party")});
        doc.Saved = true;
        EventRules::DeleteEvent(doc, "party");
        QCOMPARE(doc.EventCount, 0);
        // An empty list has the upper bound 0, in step with the count.
        QCOMPARE(doc.Events.upper(), 0);
        QVERIFY(!doc.Saved);
        QVERIFY(doc.SaveData(false).ok());
        const QByteArray file = test::get(doc.DataFile);
        // The section is written even with no events in it, opening and closing line directly
        // after each other, with CRLF line ends.
        QVERIFY(file.contains("<Events>\r\n</Events>\r\n"));
        QVERIFY(!file.contains("Party"));
    }

    void dayFilter_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
        // A date stored with ten decimals can be off by half of 1e-10 day, about 4.3 microseconds.
        // The nudge of -4e-6 seconds stays within that, so it must not move an event to another
        // day or turn "now" into "past".
        QTest::addColumn<double>("nudge");  // seconds added to the stored date
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("passes");

        // The day filters compare calendar dates, while coming and past compare moments and leave
        // out the exact present. An event at 23:59 seen at 23:59:30 is therefore both one of
        // today's and a past one, and an event exactly now is neither coming nor past.
        const QDateTime noon = at(2024, 6, 10, 12);
        const QDateTime late = at(2024, 6, 10, 23, 59);
        QTest::newRow("23:59 today, before: today") << noon << late << 0.0 << "Today's Events" << true;
        QTest::newRow("23:59 today, before: coming") << noon << late << 0.0 << "Comming Events" << true;
        QTest::newRow("23:59 today, before: past") << noon << late << 0.0 << "All Past Events" << false;
        QTest::newRow("23:59 today, after: today") << at(2024, 6, 10, 23, 59, 30) << late << 0.0 << "Today's Events" << true;
        QTest::newRow("23:59 today, after: coming") << at(2024, 6, 10, 23, 59, 30) << late << 0.0 << "Comming Events" << false;
        QTest::newRow("23:59 today, after: past") << at(2024, 6, 10, 23, 59, 30) << late << 0.0 << "All Past Events" << true;
        QTest::newRow("exactly now: coming") << noon << noon << 0.0 << "Comming Events" << false;
        QTest::newRow("exactly now: past") << noon << noon << 0.0 << "All Past Events" << false;
        QTest::newRow("exactly now: today") << noon << noon << 0.0 << "Today's Events" << true;
        QTest::newRow("exactly now read back early: past") << noon << noon << -4e-6 << "All Past Events" << false;
        QTest::newRow("a second before now: past") << noon << at(2024, 6, 10, 11, 59, 59) << 0.0 << "All Past Events" << true;
        QTest::newRow("midnight tonight: today") << at(2024, 6, 10, 23, 59, 59) << at(2024, 6, 11) << 0.0 << "Today's Events" << false;
        QTest::newRow("midnight tonight: tomorrow") << at(2024, 6, 10, 23, 59, 59) << at(2024, 6, 11) << 0.0 << "Tomorrow's Events" << true;
        QTest::newRow("midnight read back early: tomorrow") << noon << at(2024, 6, 11) << -4e-6 << "Tomorrow's Events" << true;
        QTest::newRow("at midnight: today") << at(2024, 6, 10) << at(2024, 6, 10) << 0.0 << "Today's Events" << true;
        QTest::newRow("at midnight: yesterday") << at(2024, 6, 10) << at(2024, 6, 9, 23, 59) << 0.0 << "Yesterday's Events" << true;
        QTest::newRow("31 December: 1 January") << at(2023, 12, 31, 18) << at(2024, 1, 1, 9) << 0.0 << "Tomorrow's Events" << true;
        QTest::newRow("31 December: itself") << at(2023, 12, 31, 18) << at(2023, 12, 31, 19) << 0.0 << "Tomorrow's Events" << false;
        // Tomorrow is the next calendar date: after 28 February that is 1 March in 2023 but the
        // 29th in 2024, so the same pair of dates passes in one year and fails in the other.
        QTest::newRow("28 February 2023: 1 March") << at(2023, 2, 28, 10) << at(2023, 3, 1, 10) << 0.0 << "Tomorrow's Events" << true;
        QTest::newRow("28 February 2024: 1 March") << at(2024, 2, 28, 10) << at(2024, 3, 1, 10) << 0.0 << "Tomorrow's Events" << false;
        QTest::newRow("29 February 2024: 1 March") << at(2024, 2, 29, 10) << at(2024, 3, 1, 10) << 0.0 << "Tomorrow's Events" << true;
        QTest::newRow("1 March 2024: 29 February") << at(2024, 3, 1, 9) << at(2024, 2, 29, 22) << 0.0 << "Yesterday's Events" << true;
        QTest::newRow("1 March 2024: 28 February") << at(2024, 3, 1, 9) << at(2024, 2, 28, 22) << 0.0 << "Yesterday's Events" << false;
        QTest::newRow("1 January 2024: 31 December") << at(2024, 1, 1, 0, 0, 5) << at(2023, 12, 31, 23) << 0.0 << "Yesterday's Events" << true;
        QTest::newRow("all events: long ago") << noon << at(1998, 5, 1) << 0.0 << "All Events" << true;
        // The filter is chosen by its exact text, letter case included. A text that names no
        // filter lets no event through, instead of falling back to all of them.
        QTest::newRow("any other text") << noon << noon << 0.0 << "Someday" << false;
        QTest::newRow("a name in another case") << noon << noon << 0.0 << "today's events" << false;
    }
    void dayFilter()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, date);
        QFETCH(double, nudge);
        QFETCH(QString, filter);
        QFETCH(bool, passes);
        CityData doc;
        CityEvent e = ev("E", date);
        // The nudge is in seconds and the stored date in days, hence the division by 86400.
        e.e_date += nudge / 86400.0;
        // The event under test stands second, so the result has to be its place in the list,
        // counted from 1.
        put(doc, {ev("Elsewhere", at(2030, 1, 1)), e});
        const QList<int> passed = EventRules::DayFilter(doc, filter, now);
        // Only entry 2 is looked for, because the filler event in 2030 may pass as well, as it
        // does for all events.
        QCOMPARE(passed.contains(2), passes);
        // The rule for a single date has to agree with the filter over the whole list.
        QCOMPARE(EventRules::passes(EventRules::filterOf(filter), e.e_date, now), passes);
    }

    void dayFilterKeepsListOrder()
    {
        CityData doc;
        const QDateTime now = at(2024, 6, 10, 12);
        put(doc, {ev("Late", at(2024, 6, 10, 20)), ev("Tomorrow", at(2024, 6, 11, 8)),
                  ev("Early", at(2024, 6, 10, 7)), ev("Last year", at(2023, 6, 10, 12))});
        // "Late" at 20:00 comes before "Early" at 7:00 because the result follows the list and is
        // not sorted by time.
        QCOMPARE(EventRules::DayFilter(doc, "Today's Events", now), (QList<int>{1, 3}));
        QCOMPARE(EventRules::titlesAt(doc, EventRules::DayFilter(doc, "All Past Events", now)),
                 (QStringList{"Early", "Last year"}));
        QCOMPARE(EventRules::DayFilter(doc, "All Events", now), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(titles(doc), (QStringList{"Late", "Tomorrow", "Early", "Last year"}));  // only read
    }

    void dayCount_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<double>("dayCount");
        QTest::newRow("day zero") << at(1899, 12, 30) << 0.0;
        QTest::newRow("1900") << at(1900, 1, 1) << 2.0;
        QTest::newRow("noon") << at(2024, 1, 1, 12) << 45292.5;
        // The 900 milliseconds are cut off, not rounded up. QCOMPARE allows doubles a relative
        // difference of about 1e-12, some 4 milliseconds at this size, so a leftover 0.9 seconds
        // would still be noticed.
        QTest::newRow("to the second") << QDateTime(QDate(2024, 1, 1), QTime(12, 0, 0, 900)) << 45292.5;
        // Dates before day zero count straight back: 18:00 on 29 December is six hours short of
        // zero, -0.25. The date is found by going down to day -1; cutting off the fraction would
        // give the 30th.
        QTest::newRow("before day zero") << at(1899, 12, 29, 18) << -0.25;
    }
    void dayCount()
    {
        QFETCH(QDateTime, moment);
        QFETCH(double, dayCount);
        QCOMPARE(EventDates::dayCount(moment), dayCount);
        QCOMPARE(EventDates::dateOf(dayCount), moment.date());
        QCOMPARE(EventDates::timeOf(dayCount), QTime(moment.time().hour(), moment.time().minute()));
    }

    void partsRoundToTheSecond_data()
    {
        QTest::addColumn<double>("dayCount");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        const double oneMinute = 45292 + 1.0 / 1440;
        QTest::newRow("00:01, 4 microseconds early") << oneMinute - 4e-6 / 86400 << QDate(2024, 1, 1) << QTime(0, 1);
        QTest::newRow("00:01, 0.4 s late") << oneMinute + 0.4 / 86400 << QDate(2024, 1, 1) << QTime(0, 1);
        // Rounding gives 24:00:00, which has to carry into the next day. Date and time must
        // therefore come from the same rounded value, or this would read as midnight on 1 January,
        // a day early.
        QTest::newRow("23:59:59.6") << 45292 + (86399.6 / 86400) << QDate(2024, 1, 2) << QTime(0, 0);
        QTest::newRow("midnight, early") << 45293 - 1e-10 << QDate(2024, 1, 2) << QTime(0, 0);
    }
    void partsRoundToTheSecond()
    {
        QFETCH(double, dayCount);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QCOMPARE(EventDates::dateOf(dayCount), date);
        QCOMPARE(EventDates::timeOf(dayCount), time);
        // dayOf has to round as dateOf does: for both rows that reach 2 January it gives 45293,
        // not the 45292 that the bare whole part would give.
        QCOMPARE(EventDates::dayOf(dayCount), QDate(1899, 12, 30).daysTo(date));
    }

    void oneMinutePastMidnightThroughTheFile()
    {
        QTemporaryDir dir;
        CityData doc;
        doc.DataFile = dir.filePath("city.morv");
        // This moment is 45453 + 1/1440 days. With ten decimals it becomes 45453.0006944444,
        // almost 4 microseconds short of the minute.
        const QDateTime minuteOne = at(2024, 6, 10, 0, 1);
        put(doc, {ev("Early bird", minuteOne)});
        QVERIFY(doc.SaveData(false).ok());

        CityData read;
        read.DataFile = doc.DataFile;
        QVERIFY(read.LoadData().ok);
        QCOMPARE(read.EventCount, 1);
        const double d = read.Events[1].e_date;
        // The file's ten decimals put it just before its minute ...
        QVERIFY(d < EventDates::dayCount(minuteOne));
        // A plain split by floor puts the event in minute 0, which is the error the rounding in
        // EventDates and isDue has to prevent.
        QCOMPARE(int(std::floor((d - std::floor(d)) * 1440)), 0);
        // ... and every split still sees 00:01.
        QCOMPARE(EventDates::timeOf(d), QTime(0, 1));
        QVERIFY(EventRules::isDue(d, at(2024, 6, 10, 0, 1)));
        QVERIFY(EventRules::isDue(d, at(2024, 6, 10, 0, 1, 59)));
        QVERIFY(!EventRules::isDue(d, at(2024, 6, 10, 0, 0, 59)));
        // Looked for as a part of the text, so an hour written as "0" or "00" passes.
        QVERIFY(EventDates::GeneralDate(d).contains("0:01:00"));
    }

    // An event is due throughout its own clock minute and at no other time; a minute that was
    // missed is not made up for later. The rows an hour, a day and a year on share the minute 30,
    // so comparing only parts of the date would fail.
    void isDue_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<bool>("due");
        QTest::newRow("a second before") << at(2024, 6, 10, 14, 29, 59) << false;
        QTest::newRow("its first second") << at(2024, 6, 10, 14, 30) << true;
        QTest::newRow("its last second") << at(2024, 6, 10, 14, 30, 59) << true;
        QTest::newRow("the next minute") << at(2024, 6, 10, 14, 31) << false;
        QTest::newRow("an hour later") << at(2024, 6, 10, 15, 30) << false;
        QTest::newRow("the next day") << at(2024, 6, 11, 14, 30) << false;
        QTest::newRow("the next year") << at(2025, 6, 10, 14, 30) << false;
    }
    void isDue()
    {
        QFETCH(QDateTime, moment);
        QFETCH(bool, due);
        QCOMPARE(EventRules::isDue(EventDates::dayCount(at(2024, 6, 10, 14, 30)), moment), due);
    }

    void generalDate()
    {
        const QLocale locale;
        const double midnight = EventDates::dayCount(at(2024, 3, 5));
        // A time of exactly midnight is left out, so such an event shows its date alone.
        QCOMPARE(EventDates::GeneralDate(midnight), locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
        const QString withTime = EventDates::GeneralDate(EventDates::dayCount(at(2024, 3, 5, 14, 30, 25)));
        QVERIFY2(withTime.startsWith(locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat) + " "), qPrintable(withTime));
        // Only minutes and seconds are checked, because the way the hour is written depends on the
        // locale.
        QVERIFY2(withTime.contains(locale.toString(QTime(14, 30, 25), QStringLiteral("mm:ss"))), qPrintable(withTime));
    }

    // The hour has no leading zero and the minute always has two digits. Seconds are cut, not
    // rounded: 23:59:59 still reads 23:59.
    void clockText_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("five past nine") << at(2024, 6, 10, 9, 5, 7) << "9:05";
        QTest::newRow("half past two") << at(2024, 6, 10, 14, 30) << "14:30";
        QTest::newRow("midnight") << at(2024, 6, 10, 0, 0) << "0:00";
        QTest::newRow("last second") << at(2024, 6, 10, 23, 59, 59) << "23:59";
    }
    void clockText()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(EventDates::clockText(now), text);
    }

    // Titles are compared here without case or outer blanks, more strictly than in AddEvent. Two
    // events named "party" and "Party" can stand in the document, but only the first to be
    // announced is kept, and the second call returns false.
    void announcedTitlesAreUnique()
    {
        AnnouncedEvents a;
        QVERIFY(a.AnnounceEvent(ev("Party")));
        QVERIFY(!a.AnnounceEvent(ev(" PARTY ")));
        QVERIFY(a.AnnounceEvent(ev("Fair")));
        QCOMPARE(a.count(), 2);
        QCOMPARE(a.at(1).event.e_title, QString("Party"));
        QVERIFY(!a.at(1).labelShown);  // made hidden
        QVERIFY(a.at(1).labelText.endsWith("\nParty"));
        QCOMPARE(AnnouncedEvents::labelSize(), QSize(145, 33));
    }

    void expiryKeepsTheOthersInOrder()
    {
        AnnouncedEvents a;
        a.AnnounceEvent(ev("First", at(2024, 6, 10, 14, 30)));
        a.AnnounceEvent(ev("Gone", at(2024, 6, 10, 14, 29)));
        // Ten seconds into the minute this event still lies ahead, but it shares the whole minute
        // 14:30 with "First". Expiry compares minutes, so both stay.
        a.AnnounceEvent(ev("Last", at(2024, 6, 10, 14, 30, 40)));
        a.at(2).labelShown = true;
        a.at(2).labelRect = QRect(10, 20, 145, 33);
        const qint64 minute = EventDates::minuteOf(EventDates::dayCount(at(2024, 6, 10, 14, 30, 10)));
        // The result holds the label rectangle of each event removed. "Gone" belongs to 14:29, a
        // minute before the one given, and is the only one to go.
        QCOMPARE(a.expire(minute), QList<QRect>{QRect(10, 20, 145, 33)});
        QCOMPARE(a.count(), 2);
        QCOMPARE(a.at(1).event.e_title, QString("First"));
        QCOMPARE(a.at(2).event.e_title, QString("Last"));
        // One minute on, both remaining events expire. Their labels were never shown, yet each
        // still adds a rectangle to the result.
        QCOMPARE(a.expire(minute + 1).size(), 2);
        QVERIFY(a.isEmpty());
    }

    void placeLookup()
    {
        CityData doc;
        test::addObject(doc, "Shop", "Central Market", 10, 10);
        test::addObject(doc, "Shop", "School", 20, 20);
        test::addObject(doc, "Shop", " central market", 30, 30);  // a twin the reader let in
        EventPlaceIndex places;
        // Of two objects with the same title the first one wins, the opposite of FindEvent, where
        // the last does.
        QCOMPARE(places.objectOf(doc, "  CENTRAL Market "), 1);
        QCOMPARE(places.objectOf(doc, "school"), 2);
        QCOMPARE(places.objectOf(doc, "Nowhere"), 0);
        // A blank place matches no object, and 0 says so because objects count from 1.
        QCOMPARE(places.objectOf(doc, "  "), 0);

        // Deleting an object empties its title: the index sees it at once.
        doc.Objects[1].text.clear();
        // With object 1 emptied, the lookup must go on to the twin at 3 without a call to
        // invalidate(); a remembered answer of 1 would be wrong.
        QCOMPARE(places.objectOf(doc, "Central Market"), 3);
        // A new title is found once the index is told the objects changed.
        doc.Objects[2].text = "Town Hall";
        places.invalidate();
        QCOMPARE(places.objectOf(doc, "town hall"), 2);
        QCOMPARE(places.objectOf(doc, "School"), 0);
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display, and nothing called
// from them may depend on a GUI application. The moc file is included below because the Q_OBJECT
// class is declared in a source file.
QTEST_GUILESS_MAIN(TestEventRules)
#include "tst_eventrules.moc"
