// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendarimport.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "document/textfields.h"
#include "events/eventdates.h"
#include "events/eventrules.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace moravel {

namespace {

// Brings the events of an iCalendar file into a city in two stages: planning only reads the city
// and gathers new events and refusals, and applying appends what was planned. Planning joins
// folded lines, splits each into name, parameters and value, and collects the properties of one
// VEVENT until its END, where the checks choose between the plan and a refusal. Titles and the
// record limit are checked against the city as it stood then, so a plan belongs to that city and
// should be applied before its events change.
struct Property
{
    QString name;        // upper case
    QString parameters;  // ";TZID=Europe/Moscow" without the first ";"
    QString value;
};

// NAME;PARAM=a;PARAM="b:c":value — the value starts at the first colon
// outside quotes.
Property split(const QString &line)
{
    Property p;
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    // For DTSTART;TZID="A:B":20240305T120000 the colon inside the quotes is passed over, which
    // leaves the name DTSTART, the parameters TZID="A:B" and the value 20240305T120000. Without a
    // colon the whole line is head and the value is empty.
    const QString head = colon < 0 ? line : line.left(colon);
    p.value = colon < 0 ? QString() : line.mid(colon + 1);
    const qsizetype semicolon = head.indexOf(u';');
    p.name = (semicolon < 0 ? head : head.left(semicolon)).trimmed().toUpper();
    p.parameters = semicolon < 0 ? QString() : head.mid(semicolon + 1);
    return p;
}

// Gives the first match, without its surrounding quotes. A missing parameter and one with an empty
// value both come back empty, so callers can't tell them apart.
QString parameter(const QString &parameters, const QString &name)
{
    for (const QString &part : parameters.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            QString value = part.mid(eq + 1);
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QString();
}

} // namespace

QStringList CalendarImport::unfold(const QByteArray &calendar)
{
    QByteArray bytes = calendar;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Folding may split a UTF-8 character, so the bytes are joined first.
    QList<QByteArray> lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Only one leading blank belongs to the fold; any further one is text. "SUMMARY:Town"
        // followed by " fair" joins to "Townfair", while two blanks before "fair" give "Town
        // fair".
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.last() += line.mid(1);
        else
            lines.append(line);
    }
    QStringList out;
    for (const QByteArray &line : std::as_const(lines)) {
        if (!line.isEmpty())
            out.append(QString::fromUtf8(line));
    }
    return out;
}

QString CalendarImport::unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // Stepping over the escaped character keeps it from being read again: two backslashes and
        // an n give one backslash and an n, not a line break.
        const QChar next = text[++i];
        out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    }
    return out;
}

// Returns an invalid QDateTime when the value can't be read, which plan() turns into a refusal. A
// date without a time starts at local midnight.
QDateTime CalendarImport::localStart(const QString &parameters, const QString &value, bool *allDay)
{
    const QString v = value.trimmed();
    // Eight characters are taken as a bare yyyyMMdd even when VALUE=DATE is missing.
    const bool dateOnly = parameter(parameters, QStringLiteral("VALUE")).compare(u"DATE", Qt::CaseInsensitive) == 0
                          || v.size() == 8;
    if (allDay)
        *allDay = dateOnly;
    if (dateOnly) {
        const QDate date = QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const bool utc = v.endsWith(u'Z') || v.endsWith(u'z');
    const QDateTime stamp = QDateTime::fromString(utc ? v.chopped(1) : v, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!stamp.isValid())
        return QDateTime();
    // The Z is tested before TZID, so a UTC value ignores any zone named beside it. On a machine
    // three hours ahead of UTC, 20240305T120000Z becomes 15:00 local time.
    if (utc)
        return QDateTime(stamp.date(), stamp.time(), QTimeZone::utc()).toLocalTime();
    const QString zone = parameter(parameters, QStringLiteral("TZID"));
    // Without a zone the clock time is taken as local, which is how the export writes its starts.
    if (zone.isEmpty())
        return stamp;
    const QTimeZone tz(zone.toUtf8());
    if (!tz.isValid())
        return QDateTime();
    return QDateTime(stamp.date(), stamp.time(), tz).toLocalTime();
}

CalendarImport::Plan CalendarImport::plan(const CityData &doc, const QByteArray &calendar)
{
    Plan plan;
    plan.summary.events = true;
    QSet<QString> titles;
    const int existing = doc.EventCount;
    for (int i = 1; i <= existing && i <= doc.Events.upper(); ++i)
        titles.insert(doc.Events[i].e_title);
    // Maps a name's key to the spelling on the map, so that a LOCATION differing only in case
    // takes the object's own text. When several icons share a key, the last one wins.
    QHash<QString, QString> places;
    for (int n = 1; n <= doc.Objects.upper(); ++n) {
        const CityObject &o = doc.Objects[n];
        if (o.hasIcon && !o.text.trimmed().isEmpty())
            places.insert(nameKey(o.text), o.text);
    }

    bool inEvent = false;
    int depth = 0;  // components inside the VEVENT (VALARM)
    int number = 0;
    CityEvent event;
    QString startParameters, startValue;
    bool repeats = false;
    const auto refuse = [&](const QString &why) {
        plan.summary.refusals.append(QStringLiteral("Event %1 (\"%2\"): %3").arg(number).arg(event.e_title, why));
    };
    for (const QString &line : unfold(calendar)) {
        const Property p = split(line);
        if (p.name == u"BEGIN") {
            if (inEvent) {
                ++depth;
            } else if (p.value.trimmed().compare(u"VEVENT", Qt::CaseInsensitive) == 0) {
                // Everything gathered for the previous event is reset here, or an event without
                // its own DTSTART would inherit the one before. The number also counts events
                // refused later, so a refusal names the event's position in the file.
                inEvent = true;
                event = CityEvent();
                startParameters.clear();
                startValue.clear();
                repeats = false;
                ++number;
            }
            continue;
        }
        // Skips properties outside an event, such as the DTSTART and RRULE lines within a
        // VTIMEZONE.
        if (!inEvent)
            continue;
        if (p.name == u"END") {
            if (depth > 0) {
                --depth;
                continue;
            }
            inEvent = false;
            // The checks run in order and stop at the first failure, so a refused event gets a
            // single reason.
            if (event.e_title.trimmed().isEmpty()) {
                refuse(QStringLiteral("it has no SUMMARY, the event's title."));
                continue;
            }
            if (titles.contains(event.e_title)) {
                refuse(QStringLiteral("an event with this title exists."));
                continue;
            }
            // Planned events count towards the limit too, because the city doesn't grow until
            // apply().
            if (existing + plan.events.size() >= MaxRecords) {
                refuse(QStringLiteral("the city holds %1 events, the most it can.").arg(MaxRecords));
                continue;
            }
            if (startValue.isEmpty()) {
                refuse(QStringLiteral("it has no DTSTART."));
                continue;
            }
            const QDateTime start = localStart(startParameters, startValue);
            if (!start.isValid()) {
                refuse(QStringLiteral("DTSTART \"%1\" is no date (or names an unknown time zone).").arg(startValue));
                continue;
            }
            event.e_date = EventDates::dayCount(start.date(), start.time());
            const QString refusal = TextFields::firstRefusal({{TextFields::EventTitle, event.e_title},
                                                              {TextFields::EventDescription, event.e_description},
                                                              {TextFields::EventPlace, event.e_place}});
            if (!refusal.isEmpty()) {
                refuse(refusal);
                continue;
            }
            // Only accepted titles are added, so a later event in the same calendar with this
            // title is refused, while a refused event doesn't block its title.
            titles.insert(event.e_title);
            // A repeating event is still planned once, at its DTSTART; the summary counts how many
            // were reduced this way.
            if (repeats)
                ++plan.summary.recurring;
            plan.events.append(event);
            continue;
        }
        // An alarm may carry its own DESCRIPTION, which would otherwise overwrite the event's.
        if (depth > 0)
            continue;
        if (p.name == u"SUMMARY") {
            event.e_title = unescape(p.value);
        } else if (p.name == u"DESCRIPTION") {
            event.e_description = unescape(p.value);
        } else if (p.name == u"LOCATION") {
            const QString place = unescape(p.value).trimmed();
            event.e_place = places.value(nameKey(place), place);
        } else if (p.name == u"DTSTART") {
            startParameters = p.parameters;
            startValue = p.value;
        } else if (p.name == u"RRULE" || p.name == u"RDATE") {
            repeats = true;
        } else if (p.name == u"CATEGORIES") {
            // The first category that is one of the city's, as the export
            // writes it.
            const QStringList &known = EventRules::categoryNames();
            for (const QString &name : unescape(p.value).split(u',')) {
                const auto it = std::find_if(known.begin(), known.end(), [&](const QString &k) {
                    return k.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
                });
                if (it != known.end()) {
                    // The category is stored as its index in the list of names; with no match the
                    // field keeps its earlier value.
                    event.e_category = qint32(it - known.begin());
                    break;
                }
            }
        } else if (p.name == u"PRIORITY") {
            // The export writes PRIORITY:1 for an urgent event.
            event.e_urgent = p.value.trimmed() == u'1';
        }
    }
    plan.summary.objects = int(plan.events.size());
    return plan;
}

// Checks neither titles nor the limit again, so applying one plan twice would add its events
// twice.
void CalendarImport::apply(CityData &doc, const Plan &plan)
{
    for (const CityEvent &e : plan.events) {
        const int n = doc.EventCount + 1;
        // Events count from 1, so slot n must exist before it is written, and EventCount moves on
        // only once it is filled.
        doc.Events.resize(n);
        doc.Events[n] = e;
        doc.EventCount = n;
    }
}

} // namespace moravel
