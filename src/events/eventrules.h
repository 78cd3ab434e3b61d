// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace moravel {

class CityData;

// The rules on the city's event list: the name tables, adding, finding and
// deleting events, the day filters of the event list and the rule that makes
// an event due. Events live at 1..EventCount of CityData::Events in the order
// they were added or read; position 0 is never used. No window needed.
class EventRules
{
public:
    // Names of the fixed tables; empty outside them.
    static QString CategoryName(int value);
    static QString SizeName(int value);
    static QString MoodName(int value);
    static QString MonthName(int month);
    static const QStringList &categoryNames();
    static const QStringList &sizeNames();
    static const QStringList &moodNames();
    static const QStringList &monthNames();
    // The month a box names, by its name (any case) or its number; 0 when
    // it names none.
    static int monthFromText(const QString &text);

    // The events there are: EventCount, within the array.
    static int eventCount(const CityData &doc);

    // Appends the event and applies CommitChange; returns why it was refused,
    // empty on success. A date of 0 becomes `now`. A failed Auto Save is
    // reported by whoever writes the file for CommitChange; the event stays.
    static QString AddEvent(CityData &doc, CityEvent event, const QDateTime &now);
    static QString titleRequiredText() { return QStringLiteral("Title is required for the event"); }
    static QString titleExistsText() { return QStringLiteral("Event with such title exists! Please enter another title"); }
    static QString limitText();

    // The last event whose trimmed title equals `title` trimmed, ignoring
    // case; 0 when none.
    static int FindEvent(const CityData &doc, const QString &title);
    // Removes what FindEvent finds; nothing when it finds nothing.
    static void DeleteEvent(CityData &doc, const QString &title);
    // Removes event n and applies CommitChange; false when there is none.
    static bool DeleteEventAt(CityData &doc, int n);

    // The day filters, in the order the event list offers them.
    enum class Filter { All, Today, Coming, Tomorrow, Yesterday, Past, None };
    static const QStringList &filterNames();
    // The filter a name stands for; any other text passes nothing.
    static Filter filterOf(const QString &name);
    static bool passes(Filter filter, double eventDate, const QDateTime &now);
    // The positions of the events the filter passes, in list order.
    static QList<int> DayFilter(const CityData &doc, const QString &name, const QDateTime &now);
    static QList<int> DayFilter(const CityData &doc, Filter filter, const QDateTime &now);
    // Their titles, in the same order.
    static QStringList titlesAt(const CityData &doc, const QList<int> &positions);

    // Due when the year, month, day, hour and minute of its date are those
    // of the moment.
    static bool isDue(double eventDate, const QDateTime &moment);
};

} // namespace moravel
