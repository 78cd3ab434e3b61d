// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventdates.h"

#include <cmath>

namespace moravel {

namespace {

// Converts local dates and times to day counts and back, and formats them for display. The minute,
// day, date and time are all derived from secondsOf(), so one rounding decides them together and
// they cannot disagree near midnight.
const QDate kDayZero(1899, 12, 30);

// Integer division cuts towards zero, which would put moments before day zero in the wrong minute
// or day: -30 / 60 is 0, while this gives -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The user's long time format without the zone name it may carry.
QString timeWithSeconds(QTime time, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

} // namespace

double EventDates::dayCount(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    return dayCount(local.date(), local.time());
}

double EventDates::dayCount(QDate date, QTime time)
{
    const qint64 days = kDayZero.daysTo(date);
    // An invalid time counts as midnight, and milliseconds are dropped.
    const int seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
    return double(days) + double(seconds) / double(SecondsPerDay);
}

qint64 EventDates::secondsOf(double dayCount)
{
    // Day counts a file can hold are far inside this range.
    if (!std::isfinite(dayCount) || std::fabs(dayCount) > 1e12)
        return 0;
    // The bound above keeps the product within qint64: 1e12 days are 8.64e16 seconds.
    return std::llround(dayCount * double(SecondsPerDay));
}

qint64 EventDates::minuteOf(double dayCount)
{
    return floorDiv(secondsOf(dayCount), 60);
}

qint64 EventDates::dayOf(double dayCount)
{
    return floorDiv(secondsOf(dayCount), SecondsPerDay);
}

QDate EventDates::dateOf(double dayCount)
{
    return kDayZero.addDays(dayOf(dayCount));
}

QTime EventDates::timeOf(double dayCount)
{
    // Because dayOf() rounds down, the rest is not negative even before day zero: -0.25 is -21600
    // seconds on day -1, which leaves 64800, or 18:00.
    const qint64 s = secondsOf(dayCount) - dayOf(dayCount) * SecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(s * 1000));
}

QString EventDates::GeneralDate(double dayCount, const QLocale &locale)
{
    const QString date = locale.toString(dateOf(dayCount), QLocale::ShortFormat);
    const QTime time = timeOf(dayCount);
    // The time is already rounded, so a value less than half a second off midnight also shows the
    // date alone.
    if (time == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + timeWithSeconds(time, locale);
}

QString EventDates::dateAndTime(double dayCount, const QLocale &locale)
{
    return locale.toString(dateOf(dayCount), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(timeOf(dayCount), QLocale::ShortFormat);
}

QString EventDates::clockText(const QDateTime &now)
{
    const QTime t = now.toLocalTime().time();
    return QString::number(t.hour()) + QLatin1Char(':') + QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
}

} // namespace moravel
