// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkpages.h"

#include "samplecityplaces.h"

namespace moravel {

namespace {

// Turns the objects of a city model into the small documents their links lead to. The entry point
// goes through the places, keeps those whose link is a path inside the folder, and has each
// rendered as an HTML page or as plain text according to the path's ending. Both renderers only
// read the model and return UTF-8 bytes; writing the files is left to the caller. Model text has
// to pass through this function before it enters HTML, while the plain text is left as it is.
QString escaped(const QString &s)
{
    return s.toHtmlEscaped();
}

QByteArray html(const CityModel &model, const PlanPlace &p)
{
    QString body;
    body += QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n").arg(escaped(p.title), escaped(p.desc));
    body += QStringLiteral("<p>Telephone: %1</p>\n").arg(escaped(p.tel));
    if (!p.units.isEmpty()) {
        body += QStringLiteral("<h2>In the building</h2>\n<ul>\n");
        for (const PlanUnit &u : p.units)
            body += QStringLiteral("<li>%1, %2, tel. %3</li>\n").arg(escaped(u.title), escaped(u.appt), escaped(u.tel));
        body += QStringLiteral("</ul>\n");
    }
    QString events;
    // A negative place means that the event has none, and it is tested before the lookup. Events
    // are matched by title, so places with the same title show the same events. Minute 605 of the
    // day is printed as 10:05.
    for (const PlanEvent &e : model.events)
        if (e.place >= 0 && model.places.at(e.place).title == p.title)
            events += QStringLiteral("<li>%1 at %2:%3 - %4</li>\n")
                          .arg(escaped(e.title))
                          .arg(e.minuteOfDay / 60)
                          .arg(e.minuteOfDay % 60, 2, 10, QLatin1Char('0'))
                          .arg(escaped(e.description));
    if (!events.isEmpty())
        body += QStringLiteral("<h2>Coming up</h2>\n<ul>\n%1</ul>\n").arg(events);
    // Only the welcome page also lists the special places of the whole city.
    if (p.html.endsWith(QLatin1String("welcome.html"))) {
        body += QStringLiteral("<h2>Places to see</h2>\n<ul>\n");
        for (const PlanPlace &q : model.places)
            if (q.special)
                body += QStringLiteral("<li>%1 - %2</li>\n").arg(escaped(q.title), escaped(SampleCityPlaces::address(q)));
        body += QStringLiteral("</ul>\n");
    }
    // The body goes in unescaped, because its parts were escaped when they were added. All three
    // arguments are filled in by one call, so percent signs in the body are not taken for
    // placeholders.
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>%1 - %2</title>\n"
                                        "<style>body{font-family:sans-serif;max-width:40em;margin:2em auto}</style>\n"
                                        "</head><body>\n%3<p><small>%2, sample city of Moravel</small></p>\n</body></html>\n")
                             .arg(escaped(p.title), escaped(model.title), body);
    return page.toUtf8();
}

QByteArray text(const CityModel &model, const PlanPlace &p)
{
    QStringList lines = {p.title.toUpper(), QString(), p.desc, QStringLiteral("Telephone: %1").arg(p.tel), QString()};
    if (p.type == QLatin1String("Transport")) {
        lines << QStringLiteral("Departures") << QString();
        const char *const towns[] = {"Ozyorsk-on-Velna", "Lipki", "Staraya Pristan", "Borovoye", "Krutoyar"};
        // The two formulas keep the times rising through the day: i = 0 gives 06:00, i = 1 gives
        // 07:25 and i = 9 gives 21:45. Each town appears twice.
        for (int i = 0; i < 10; ++i)
            lines << QStringLiteral("  %1:%2  %3  platform %4")
                         .arg(6 + i * 17 / 10, 2, 10, QLatin1Char('0'))
                         .arg((i * 25) % 60, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(towns[i % 5]), -18)
                         .arg(1 + i % 3);
        lines << QString() << QStringLiteral("City routes from the station square:");
        for (const PlanRoute &r : model.routes)
            lines << QStringLiteral("  %1 - %2").arg(r.title, r.description);
    } else {
        lines << QStringLiteral("Opening hours") << QStringLiteral("  Monday to Friday  8:00 - 20:00")
              << QStringLiteral("  Saturday          9:00 - 15:00") << QStringLiteral("  Sunday            closed");
        for (const PlanUnit &u : p.units)
            lines << QStringLiteral("  %1: %2, tel. %3").arg(u.title, u.appt, u.tel);
    }
    // Lines end in CR LF, the last one included.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

QList<QPair<QString, QByteArray>> LinkPages::pages(const CityModel &model)
{
    QList<QPair<QString, QByteArray>> out;
    for (const PlanPlace &p : model.places) {
        // Other links, and places without one, get no page.
        if (!p.html.startsWith(u'/'))
            continue;
        // Without its slash the path is relative to the application folder. Places that share a
        // link each add an entry, in the order of the model.
        const QString path = p.html.mid(1);
        out.append({path, path.endsWith(QLatin1String(".html")) ? html(model, p) : text(model, p)});
    }
    return out;
}

} // namespace moravel
