// SPDX-License-Identifier: GPL-3.0-or-later
// Subcommands that write the city in open formats other programs read.
#include "datatool.h"

#include "export/csvexport.h"
#include "export/geojsonexport.h"
#include "export/icsexport.h"

#include <QDateTime>

namespace moravel::datatool {

namespace {

// FILE [OUT]; `flags` are the options the command knows, each taken once.
// Returns kDone with the paths set, or kUsage (said why).
int parse(const QStringList &args, const char *name, QStringList flags, QString *in, QString *outPath,
          QStringList *given = nullptr)
{
    // Options may stand before, between or after the names; what is no option is gathered here in
    // order.
    QStringList files;
    for (const QString &a : args) {
        // The length test lets a bare "--" through as a file name. Words with a single dash are
        // names too, which is how "-" can be given as the output.
        if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            if (!flags.contains(a))
                return usage(QStringLiteral("%1: unknown option %2").arg(QLatin1String(name), a), name);
            // flags is this call's own copy, so taking the option out makes a second "--units"
            // fail as unknown.
            flags.removeOne(a);
            if (given)
                given->append(a);
            continue;
        }
        files.append(a);
    }
    // One or two names pass. With one, the output becomes "-", standard output.
    if (files.isEmpty() || files.size() > 2)
        return usage(QStringLiteral("%1 takes a data file and an output file").arg(QLatin1String(name)), name);
    *in = files[0];
    *outPath = files.value(1, QStringLiteral("-"));
    // kDone is 0, so the callers' "if (const int status = ...)" goes on only after success.
    return kDone;
}

// The common course of a command without options whose exporter returns all its bytes at once.
// Each step returns 0 or the exit status to end with, so the first failure stops the rest and
// nothing is written unless the load succeeded.
int writeWith(const QStringList &args, const char *name, QByteArray (*write)(const CityData &))
{
    QString in, outPath;
    if (const int status = parse(args, name, {}, &in, &outPath))
        return status;
    // Asked before the load, so a wrong pair of names is refused without loading the city.
    if (const int status = refuseInputAsOutput(in, outPath, name))
        return status;
    CityData &doc = keptCity();
    if (const int status = load(doc, in))
        return status;
    // The argument is evaluated first, so the whole export is in memory before writeOutput starts.
    return writeOutput(outPath, write(doc));
}

// Streamed: the largest city's GeoJSON is larger than its data file.
int geojson(const QStringList &args)
{
    QString in, outPath;
    if (const int status = parse(args, "geojson", {}, &in, &outPath))
        return status;
    if (const int status = refuseInputAsOutput(in, outPath, "geojson"))
        return status;
    CityData &doc = keptCity();
    if (const int status = load(doc, in))
        return status;
    // The exporter writes straight to the device it is handed, which is why this command does not
    // go through writeWith. The city is captured by reference, which holds because keptCity lasts
    // until the process ends.
    return writeOutput(outPath, [&doc](QIODevice &device, QString *) { return GeoJsonExport::write(doc, device); });
}

// Adds the clock reading that the exporter needs, giving it the one-argument form writeWith takes.
// Two exports of the same file can therefore differ in their time stamps.
QByteArray calendarNow(const CityData &doc)
{
    return IcsExport::write(doc, QDateTime::currentDateTimeUtc());
}

int ics(const QStringList &args)
{
    return writeWith(args, "ics", &calendarNow);
}

// Follows the same steps as writeWith, spelled out because it accepts an option and chooses
// between two exporters.
int csv(const QStringList &args)
{
    QString in, outPath;
    QStringList given;
    // The options listed here are the ones parse accepts, so a new one must be added here as well
    // as to the help text below.
    if (const int status = parse(args, "csv", {QStringLiteral("--units")}, &in, &outPath, &given))
        return status;
    if (const int status = refuseInputAsOutput(in, outPath, "csv"))
        return status;
    CityData &doc = keptCity();
    if (const int status = load(doc, in))
        return status;
    // Only the chosen table is built; without the option given stays empty and the objects are
    // written.
    return writeOutput(outPath, given.contains(QLatin1String("--units")) ? CsvExport::units(doc)
                                                                          : CsvExport::objects(doc));
}

} // namespace

// Each row gives name, synopsis, summary, help and function, in the order of Command's fields. The
// name is what the first argument is compared with, and the synopsis repeats it because it is
// printed straight after the program's name. In the command list a synopsis of 24 characters or
// more pushes its summary to the next line: "geojson FILE [OUT]" has 18 and fits, "csv FILE [OUT]
// [--units]" has exactly 24 and does not. Help texts end in a line break, so that the one printed
// after them leaves a blank line before the exit status.
std::vector<Command> exportCommands()
{
    return {
        {"geojson", "geojson FILE [OUT]", "write the city as GeoJSON for GIS tools",
         "Writes FILE's city to OUT (standard output when OUT is omitted or \"-\") as an\n"
         "RFC 7946 FeatureCollection in UTF-8: objects with an icon as Points at the\n"
         "icon's centre, streets and routes as LineStrings, regions as Polygons\n"
         "(ring closed, counter-clockwise; fewer than three corners as a Point or\n"
         "LineString), events as Points at their place's object (geometry null\n"
         "when the place names no object). Longitude and latitude by the map's\n"
         "calibration. Every feature has kind, number and title; then the record's\n"
         "fields under their data file names (objects: type, description, tel,\n"
         "html, thum, special, images, units and the pixel position x, y), colours\n"
         "as \"#rrggbb\", length_km and area_km2 with three decimals, event dates as\n"
         "local ISO 8601 times, category, size and mood by name.\n",
         geojson},
        {"ics", "ics FILE [OUT]", "write the events as an iCalendar file",
         "Writes FILE's events to OUT (standard output when OUT is omitted or \"-\")\n"
         "as an RFC 5545 calendar: one VEVENT per event with a UID made from its\n"
         "title (the same in every export), DTSTAMP in UTC, DTSTART in local time\n"
         "without a zone, SUMMARY, DESCRIPTION, LOCATION (the place), CATEGORIES\n"
         "(the category's name), PRIORITY:1 when urgent and GEO at the place's\n"
         "object. Lines end in CR LF and are folded at 75 octets.\n",
         ics},
        {"csv", "csv FILE [OUT] [--units]", "write the objects or their units as CSV",
         "Writes FILE's objects with an icon to OUT (standard output when OUT is\n"
         "omitted or \"-\") as RFC 4180 CSV in UTF-8 with a byte-order mark and a\n"
         "header row: number, type, title, description, tel, html, thum, special,\n"
         "images (one a line), x, y, longitude, latitude (the icon's centre) and\n"
         "the number of units.\n"
         "  --units  one row per unit instead: object, object_title, u_title,\n"
         "           u_appt, u_tel, u_email, u_fax.\n",
         csv},
    };
}

} // namespace moravel::datatool
