// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QtGlobal>

namespace moravel {

// Event dates as day counts: whole days since 30 December 1899 of the local
// calendar date, the local time of day as the fraction (0.5 is noon). Never
// epoch seconds / 86400, which would move "today" by the offset from UTC.
//
// The data file keeps ten decimals, so a time read back lies a few
// microseconds off its minute (00:01 reads back as 00:00:59.999996). Every
// split of a day count into its parts therefore rounds to the nearest second
// first; a floor would turn it into the minute before.
class EventDates
{
public:
    static constexpr qint64 SecondsPerDay = 86400;

    // The local clock as a day count, to the second.
    static double dayCount(const QDateTime &now);
    static double dayCount(QDate date, QTime time);

    // The day count rounded to the nearest second, counted from
    // 30 December 1899 00:00; 0 for a value that is not a number.
    static qint64 secondsOf(double dayCount);
    // Whole minutes and whole days of the rounded value (towards minus
    // infinity): equal minutes mean the same year, month, day, hour and
    // minute.
    static qint64 minuteOf(double dayCount);
    static qint64 dayOf(double dayCount);
    static qint64 secondsOf(const QDateTime &now) { return secondsOf(dayCount(now)); }

    static QDate dateOf(double dayCount);
    static QTime timeOf(double dayCount);

    // The general date: the short date and the time with seconds, the time
    // left out at midnight.
    static QString GeneralDate(double dayCount, const QLocale &locale = QLocale());
    // The short date and the short time, for the labels on the map.
    static QString dateAndTime(double dayCount, const QLocale &locale = QLocale());
    // The hour without a leading zero and the minute with two digits: "9:05".
    static QString clockText(const QDateTime &now);
};

} // namespace moravel
