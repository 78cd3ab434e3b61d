// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace moravel {

class CityData;

// The city's events as an RFC 5545 calendar for calendar programs: one
// VEVENT per event in list order, its start in local time without a zone,
// its UID made from its title (which identifies an event) so that a second
// export updates the events a calendar already holds. An event's GEO is
// its place's icon centre, left out where the calibration puts that centre
// off the globe.
class IcsExport
{
public:
    // `stamp` is the moment of the export, written in UTC as DTSTAMP.
    static QByteArray write(const CityData &doc, const QDateTime &stamp);

    // The pieces, for callers and tests: text with backslash, semicolon,
    // comma and line breaks escaped and every other control character but
    // the tab dropped (U+0000 to U+001F and U+007F have no escape in a
    // calendar's text); a content line folded at 75 octets without
    // splitting a UTF-8 character, each piece ended by CR LF.
    static QString escapeText(const QString &text);
    static QByteArray foldLine(const QByteArray &line);
    // "<40 hex digits>@moravel": SHA-1 of the title trimmed and lower-cased;
    // the n-th repeat of a title (n > 1) gets "-n" before the "@".
    static QString uidFor(const QString &title, int repeat = 1);
};

} // namespace moravel
