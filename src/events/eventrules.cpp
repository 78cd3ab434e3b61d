// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventrules.h"

#include "eventdates.h"

#include "document/citydata.h"
#include "document/namekey.h"

namespace moravel {

namespace {

// Holds the fixed name tables, the rules for adding, finding and deleting a city's events, and the
// day filters. It keeps no changing state: callers pass in the document and, where time matters,
// the current moment. AddEvent and DeleteEventAt update Events and EventCount together and then
// call CommitChange. DayFilter turns a filter into positions and titlesAt turns those into text;
// the positions hold only until the list next changes.
QString nameIn(const QStringList &table, int value)
{
    return value >= 0 && value < table.size() ? table.at(value) : QString();
}

} // namespace

const QStringList &EventRules::categoryNames()
{
    static const QStringList names{QStringLiteral("Private"),  QStringLiteral("Family"),
                                   QStringLiteral("Group"),    QStringLiteral("Official"),
                                   QStringLiteral("Corporative"), QStringLiteral("National")};
    return names;
}

const QStringList &EventRules::sizeNames()
{
    static const QStringList names{QStringLiteral("Very Small"), QStringLiteral("Small"), QStringLiteral("Medium"),
                                   QStringLiteral("Big"), QStringLiteral("Very Big")};
    return names;
}

const QStringList &EventRules::moodNames()
{
    static const QStringList names{QStringLiteral("VeryGood"), QStringLiteral("Positive"), QStringLiteral("Normal"),
                                   QStringLiteral("Negative"), QStringLiteral("VeryBad")};
    return names;
}

const QStringList &EventRules::monthNames()
{
    static const QStringList names{
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

QString EventRules::CategoryName(int value)
{
    return nameIn(categoryNames(), value);
}

QString EventRules::SizeName(int value)
{
    return nameIn(sizeNames(), value);
}

QString EventRules::MoodName(int value)
{
    return nameIn(moodNames(), value);
}

QString EventRules::MonthName(int month)
{
    // Months count from 1 and the table from 0: 1 gives January, while 0 and 13 fall outside and
    // give an empty string.
    return nameIn(monthNames(), month - 1);
}

int EventRules::monthFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (int m = 0; m < monthNames().size(); ++m)
        if (monthNames().at(m).compare(t, Qt::CaseInsensitive) == 0)
            return m + 1;
    bool ok = false;
    // Reached only when no name matched. "3" gives 3; "13" parses but is out of range, and "abc"
    // fails to parse, so both give 0.
    const int number = t.toInt(&ok);
    return ok && number >= 1 && number <= 12 ? number : 0;
}

int EventRules::eventCount(const CityData &doc)
{
    // An EventCount of 7 over an array that ends at 5 gives 5, and a negative one gives 0, so
    // loops up to this count stay inside the array.
    return qBound(0, doc.EventCount, doc.Events.upper());
}

QString EventRules::limitText()
{
    return QStringLiteral("No more events can be added: a city holds at most %1 events.").arg(MaxRecords);
}

QString EventRules::AddEvent(CityData &doc, CityEvent event, const QDateTime &now)
{
    if (event.e_title.trimmed().isEmpty())
        return titleRequiredText();
    const int count = eventCount(doc);
    for (int i = 1; i <= count; ++i)
        if (doc.Events[i].e_title == event.e_title)
            return titleExistsText();
    if (count >= MaxRecords)
        return limitText();
    if (event.e_date == 0)
        event.e_date = EventDates::dayCount(now);
    doc.Events.resize(count + 1);
    doc.Events[count + 1] = std::move(event);
    doc.EventCount = count + 1;
    // The title is read back from the stored record because event has already been moved from.
    doc.CommitChange(QStringLiteral("Add Event \"%1\"").arg(doc.Events[count + 1].e_title));
    return QString();
}

int EventRules::FindEvent(const CityData &doc, const QString &title)
{
    const QString wanted = nameKey(title);
    // Walking down from the end makes the last match win. The 0 returned for no match is never a
    // valid position, so DeleteEvent can test it as false.
    for (int i = eventCount(doc); i >= 1; --i)
        if (nameKey(doc.Events[i].e_title) == wanted)
            return i;
    return 0;
}

void EventRules::DeleteEvent(CityData &doc, const QString &title)
{
    if (const int n = FindEvent(doc, title))
        DeleteEventAt(doc, n);
}

bool EventRules::DeleteEventAt(CityData &doc, int n)
{
    const int count = eventCount(doc);
    if (n < 1 || n > count)
        return false;
    // The title must be read before removeAt takes the record away.
    doc.nameNextStep(QStringLiteral("Delete Event \"%1\"").arg(doc.Events[n].e_title));
    doc.Events.removeAt(n);
    // Derived from the bounded count: with EventCount 7 over 5 records the result is 4, not 6, and
    // the array is then cut to match.
    doc.EventCount = count - 1;
    doc.Events.resize(doc.EventCount);
    doc.CommitChange();
    return true;
}

const QStringList &EventRules::filterNames()
{
    static const QStringList names{QStringLiteral("All Events"),        QStringLiteral("Today's Events"),
                                   QStringLiteral("Comming Events"),    QStringLiteral("Tomorrow's Events"),
                                   QStringLiteral("Yesterday's Events"), QStringLiteral("All Past Events")};
    return names;
}

EventRules::Filter EventRules::filterOf(const QString &name)
{
    const int i = filterNames().indexOf(name);
    // The index in filterNames is cast straight to the enum, so both must keep the same order:
    // "Tomorrow's Events" is at 3, as is Filter::Tomorrow. A new filter needs an entry in each,
    // before None.
    return i < 0 ? Filter::None : Filter(i);
}

namespace {

// One filter against precomputed seconds of now.
struct FilterTest
{
    EventRules::Filter filter;
    qint64 nowSeconds;
    qint64 nowDay;

    // Today, Tomorrow and Yesterday compare whole days, Coming and Past compare seconds strictly.
    // At noon an event from 9:00 the same day passes both Today and Past; one at exactly the
    // current second passes neither Coming nor Past.
    bool operator()(double eventDate) const
    {
        using F = EventRules::Filter;
        switch (filter) {
        case F::All:
            return true;
        case F::Today:
            return EventDates::dayOf(eventDate) == nowDay;
        case F::Coming:
            return EventDates::secondsOf(eventDate) > nowSeconds;
        case F::Tomorrow:
            return EventDates::dayOf(eventDate) == nowDay + 1;
        case F::Yesterday:
            return EventDates::dayOf(eventDate) == nowDay - 1;
        case F::Past:
            return EventDates::secondsOf(eventDate) < nowSeconds;
        case F::None:
            break;
        }
        return false;
    }
};

FilterTest filterTest(EventRules::Filter filter, const QDateTime &now)
{
    const double n = EventDates::dayCount(now);
    return FilterTest{filter, EventDates::secondsOf(n), EventDates::dayOf(n)};
}

} // namespace

bool EventRules::passes(Filter filter, double eventDate, const QDateTime &now)
{
    return filterTest(filter, now)(eventDate);
}

QList<int> EventRules::DayFilter(const CityData &doc, const QString &name, const QDateTime &now)
{
    return DayFilter(doc, filterOf(name), now);
}

QList<int> EventRules::DayFilter(const CityData &doc, Filter filter, const QDateTime &now)
{
    QList<int> out;
    if (filter == Filter::None)
        return out;
    // The moment is converted once, so the whole list is judged against the same second.
    const FilterTest test = filterTest(filter, now);
    const int count = eventCount(doc);
    out.reserve(filter == Filter::All ? count : 0);
    for (int i = 1; i <= count; ++i)
        if (test(doc.Events[i].e_date))
            out.append(i);
    return out;
}

// Positions are used unchecked, so they must come from the document as it is now.
QStringList EventRules::titlesAt(const CityData &doc, const QList<int> &positions)
{
    QStringList out;
    out.reserve(positions.size());
    for (int i : positions)
        out.append(doc.Events[i].e_title);
    return out;
}

bool EventRules::isDue(double eventDate, const QDateTime &moment)
{
    // Seconds are ignored: an event at 14:05:40 is due from 14:05:00 through 14:05:59, so a clock
    // ticking each second sees it as due repeatedly.
    return EventDates::minuteOf(eventDate) == EventDates::minuteOf(EventDates::dayCount(moment));
}

} // namespace moravel
