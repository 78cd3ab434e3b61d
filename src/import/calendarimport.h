// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importsummary.h"

#include "document/records.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace moravel {

class CityData;

// Events read from an RFC 5545 calendar by the rules of the event dialog:
// each VEVENT's SUMMARY is the title (one no other event has), DTSTART the
// date in local time (a floating time as it is, a UTC or TZID time turned
// into local time, an all-day date at midnight), DESCRIPTION the
// description, LOCATION the place, spelt as the object whose title it
// matches when one does, CATEGORIES the category it names. A repeating event is taken as its first occurrence
// and counted. Nothing changes until apply().
class CalendarImport
{
public:
    struct Plan
    {
        QList<CityEvent> events;
        ImportSummary summary;
    };

    static Plan plan(const CityData &doc, const QByteArray &calendar);
    // Appends the planned events; the caller commits the change.
    static void apply(CityData &doc, const Plan &plan);

    // The pieces, for tests: the content lines with folding undone; a
    // TEXT value with its escapes undone; a DTSTART (its parameters and
    // value) as a local time, invalid when it is none.
    static QStringList unfold(const QByteArray &calendar);
    static QString unescape(const QString &text);
    static QDateTime localStart(const QString &parameters, const QString &value, bool *allDay = nullptr);
};

} // namespace moravel
