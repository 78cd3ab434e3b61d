// SPDX-License-Identifier: GPL-3.0-or-later
#include "icsexport.h"

#include "cityexportfields.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "events/eventdates.h"
#include "events/eventplaceindex.h"
#include "events/eventrules.h"
#include "mapview/geocalibration.h"
#include "mapview/naturalicons.h"
#include "moravel/version.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPointF>

#include <optional>

namespace moravel {

namespace {

constexpr int kLineOctets = 75;

class Calendar
{
public:
    explicit Calendar(QByteArray &out) : m_out(out) {}

    void line(const QByteArray &text) { m_out.append(IcsExport::foldLine(text)); }
    void line(const char *name, const QString &value) { line(QByteArray(name) + ':' + value.toUtf8()); }
    // A text left blank once its control characters are gone is left out.
    void text(const char *name, const QString &value)
    {
        const QString escaped = IcsExport::escapeText(value);
        if (!escaped.trimmed().isEmpty())
            line(name, escaped);
    }

private:
    QByteArray &m_out;
};

QString localStart(double dayCount)
{
    return EventDates::dateOf(dayCount).toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('T')
        + EventDates::timeOf(dayCount).toString(QStringLiteral("HHmmss"));
}

} // namespace

QString IcsExport::escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            out += QLatin1String("\\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;  // CR LF is one line break
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f) {
            // No escape exists for the other controls, and a calendar
            // program refuses a line that carries one.
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray IcsExport::foldLine(const QByteArray &line)
{
    QByteArray out;
    out.reserve(line.size() + line.size() / 70 * 3 + 2);
    qsizetype at = 0;
    int room = kLineOctets;
    while (line.size() - at > room) {
        qsizetype cut = at + room;
        // Back off continuation bytes (10xxxxxx) so a character stays whole.
        while (cut > at && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == at)
            cut = at + room;  // not UTF-8 at all: cut where the octets end
        out.append(line.constData() + at, cut - at);
        out.append("\r\n ");
        at = cut;
        room = kLineOctets - 1;  // the leading blank counts
    }
    out.append(line.constData() + at, line.size() - at);
    out.append("\r\n");
    return out;
}

QString IcsExport::uidFor(const QString &title, int repeat)
{
    const QByteArray hash =
        QCryptographicHash::hash(nameKey(title).toUtf8(), QCryptographicHash::Sha1).toHex();
    QString uid = QString::fromLatin1(hash);
    if (repeat > 1)
        uid += QLatin1Char('-') + QString::number(repeat);
    return uid + QLatin1String("@moravel");
}

QByteArray IcsExport::write(const CityData &doc, const QDateTime &stamp)
{
    QByteArray out;
    Calendar cal(out);
    cal.line("BEGIN:VCALENDAR");
    cal.line("VERSION:2.0");
    cal.line(QByteArray("PRODID:-//") + product::kName + "//moravel-data " + product::kVersion + "//EN");
    cal.line("CALSCALE:GREGORIAN");
    cal.text("X-WR-CALNAME", doc.CityTitle);
    const QString dtstamp = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const GeoCalibration calibration = GeoCalibration::city();
    NaturalIcons icons(doc);
    EventPlaceIndex places;
    QHash<QString, int> seen;
    for (int n = 1; n <= EventRules::eventCount(doc); ++n) {
        const CityEvent &e = doc.Events[n];
        if (e.e_title.trimmed().isEmpty())
            continue;  // never saved
        cal.line("BEGIN:VEVENT");
        cal.line("UID", uidFor(e.e_title, ++seen[nameKey(e.e_title)]));
        cal.line("DTSTAMP", dtstamp);
        cal.line("DTSTART", localStart(e.e_date));
        cal.text("SUMMARY", e.e_title);
        cal.text("DESCRIPTION", e.e_description);
        cal.text("LOCATION", e.e_place);
        cal.text("CATEGORIES", EventRules::CategoryName(e.e_category));
        if (e.e_urgent)
            cal.line("PRIORITY:1");
        // The place's object, where the map announces the event.
        const int place = places.objectOf(doc, e.e_place);
        // A place the calibration puts off the globe has no GEO at all.
        const std::optional<QPointF> geo = place && doc.Objects[place].hasIcon
            ? CityExportFields::lonLat(calibration, icons.centre(doc.Objects[place]))
            : std::nullopt;
        if (geo)
            cal.line("GEO", CityExportFields::degrees(geo->y()) + QLatin1Char(';') + CityExportFields::degrees(geo->x()));
        // The fields no standard property holds, for a reader that wants them.
        cal.text("X-MORAVEL-FOCALPOINT", e.e_focalpoint);
        cal.text("X-MORAVEL-SIZE", EventRules::SizeName(e.e_size));
        cal.text("X-MORAVEL-MOOD", EventRules::MoodName(e.e_mood));
        cal.line("END:VEVENT");
    }
    cal.line("END:VCALENDAR");
    return out;
}

} // namespace moravel
