// SPDX-License-Identifier: GPL-3.0-or-later
// Subcommands that read records from other programs' files into a city.
#include "datatool.h"

#include "document/datawriter.h"
#include "document/textcodec.h"
#include "import/calendarimport.h"
#include "import/csvtable.h"
#include "import/objectimport.h"

#include <QFile>

namespace moravel::datatool {

namespace {

// Filled by parseOptions. After a successful parse, files holds exactly three paths in the order
// data file, input file, output file, and the callers index it without checking its size again.
struct Options
{
    QStringList files;
    QString units;
    QString map;
    bool skipRefused = false;
};

// Options with a value take it as the next argument.
int parseOptions(const QStringList &args, const char *name, bool objects, Options *options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // With objects false the two names are not known as options: import-events reports them as
        // unknown instead of taking the argument after them.
        const bool valued = objects && (a == QLatin1String("--units") || a == QLatin1String("--map"));
        if (valued) {
            // The value is the next argument whatever it looks like, even one beginning with "--".
            // The ++i steps over it, so it is not counted as a file, and a repeated option keeps
            // its last value.
            if (i + 1 == args.size())
                return usage(QStringLiteral("%1: %2 needs a value").arg(QLatin1String(name), a), name);
            (a == QLatin1String("--units") ? options->units : options->map) = args[++i];
        } else if (a == QLatin1String("--skip-refused")) {
            options->skipRefused = true;
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            return usage(QStringLiteral("%1: unknown option %2").arg(QLatin1String(name), a), name);
        } else {
            // Files may stand before, between or after the options. A bare "--" is too short for
            // the test above and is collected here as a file.
            options->files.append(a);
        }
    }
    if (options->files.size() != 3)
        return usage(QStringLiteral("%1 takes a data file, an input file and an output file").arg(QLatin1String(name)),
                     name);
    return kDone;
}

int readInput(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return usage(QStringLiteral("cannot read: %1 (%2)").arg(path, file.errorString()));
    *bytes = file.readAll();
    // readAll returns what it got and has no error result of its own, so only the file's error
    // state tells a partial read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return usage(QStringLiteral("cannot read: %1 (%2)").arg(path, file.errorString()));
    return kDone;
}

// "title=Name,x=3": a field by its export name, a column by its header or
// its number from 1.
int applyMap(const QString &map, const CsvTable &table, ObjectImport::Mapping *mapping)
{
    // An empty map yields no pairs, so the guessed mapping stands as it is. Pairs are applied in
    // order on top of the guess; for a field named twice the last pair wins.
    for (const QString &pair : map.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const ObjectImport::Field field = ObjectImport::fieldByName(eq < 0 ? pair : pair.left(eq));
        if (eq < 0 || field == ObjectImport::None)
            return usage(QStringLiteral("import-objects: --map takes field=column, not \"%1\"").arg(pair),
                         "import-objects");
        const QString column = pair.mid(eq + 1);
        bool isNumber = false;
        const int number = column.toInt(&isNumber);
        // "x=3" gives index 2. Text that parses as a number is taken as a position even if a
        // header reads the same. "x=0" gives -1 and is refused below as no such column, not taken
        // as "none".
        int index = isNumber ? number - 1 : table.column(column);
        // -1 means that the field has no column. This case comes before the range test, which
        // would refuse it, so "tel=" and "tel=none" both undo a guessed column.
        if (column.isEmpty() || column == QLatin1String("none"))
            index = -1;
        else if (index < 0 || index >= table.header.size())
            return usage(QStringLiteral("import-objects: no column \"%1\" in the table").arg(column), "import-objects");
        (*mapping)[field] = index;
    }
    return kDone;
}

// The last step of both imports. The city in memory already holds the applied records, but nothing
// is written before SaveData, so the early return for refused records leaves the output file
// untouched.
int finish(CityData &doc, const QString &outPath, const ImportSummary &summary, bool skipRefused, const char *name)
{
    out() << summary.text() << "\n";
    if (summary.refused() > 0 && !skipRefused) {
        err() << "moravel-data: " << name << ": records refused; nothing written (--skip-refused adds the rest)\n";
        return kUsage;
    }
    // SaveData takes no path and works from DataFile, which load set to the input path. Without
    // this line the save would go to the file the city was read from.
    doc.DataFile = outPath;
    const SaveResult saved = doc.SaveData(false);
    if (!saved.ok()) {
        err() << "moravel-data: " << saved.message << "\n";
        return kUsage;
    }
    return kDone;
}

// The arguments, the input files and the column map are dealt with before the city is loaded, so a
// mistake in them is reported first. The plan needs the loaded city, and apply carries it out
// before finish looks at its summary.
int importObjects(const QStringList &args)
{
    Options options;
    if (const int status = parseOptions(args, "import-objects", true, &options))
        return status;
    QByteArray bytes, unitBytes;
    if (const int status = readInput(options.files[1], &bytes))
        return status;
    if (!options.units.isEmpty()) {
        if (const int status = readInput(options.units, &unitBytes))
            return status;
    }
    const CsvTable table = CsvTable::read(bytes);
    ObjectImport::Mapping mapping = ObjectImport::guess(table);
    if (const int status = applyMap(options.map, table, &mapping))
        return status;
    // Without --units this reads an empty array and the table goes unused: plan gets a null
    // pointer instead, which keeps "no units asked for" apart from a units table without rows.
    const CsvTable units = CsvTable::read(unitBytes);
    CityData &doc = keptCity();
    if (const int status = load(doc, options.files[0]))
        return status;
    const ObjectImport::Plan plan = ObjectImport::plan(doc, table, mapping, options.units.isEmpty() ? nullptr : &units);
    ObjectImport::apply(doc, plan);
    return finish(doc, options.files[2], plan.summary, options.skipRefused, "import-objects");
}

int importEvents(const QStringList &args)
{
    Options options;
    if (const int status = parseOptions(args, "import-events", false, &options))
        return status;
    QByteArray bytes;
    if (const int status = readInput(options.files[1], &bytes))
        return status;
    CityData &doc = keptCity();
    if (const int status = load(doc, options.files[0]))
        return status;
    const CalendarImport::Plan plan = CalendarImport::plan(doc, bytes);
    CalendarImport::apply(doc, plan);
    return finish(doc, options.files[2], plan.summary, options.skipRefused, "import-events");
}

} // namespace

std::vector<Command> importCommands()
{
    // The handler closing each entry passes its arguments to parseOptions, so a new option needs a
    // change there as well as in the usage line and the help text here.
    return {
        {"import-objects", "import-objects FILE CSV OUT [--units UNITSCSV] [--map field=column,...] [--skip-refused]",
         "add objects from a CSV table and write the city to OUT",
         "Loads FILE, adds the objects of the RFC 4180 table CSV (UTF-8 with or\n"
         "without a byte-order mark, or Windows-1251) by the program's rules and\n"
         "writes the city to OUT as the program saves. Columns are found by the\n"
         "header names `csv` writes: title, type, description, tel, html, thum,\n"
         "special, images (one a line), x and y (map pixels of the icon's corner)\n"
         "or longitude and latitude (its centre). Each object needs a title, a\n"
         "type the city has and a position; a title in use gets \"_copy\". The\n"
         "summary (added, refused and the first ten reasons) goes to standard\n"
         "output.\n"
         "  --units UNITSCSV      units from a table as `csv --units` writes it,\n"
         "                        each added to the object named by object_title.\n"
         "  --map field=column,...  take a field from another column, named by its\n"
         "                        header or its number from 1; \"none\" for none.\n"
         "  --skip-refused        write OUT without the refused records; without\n"
         "                        it any refused record exits 2 and writes nothing.\n",
         importObjects},
        {"import-events", "import-events FILE ICS OUT [--skip-refused]", "add events from an iCalendar file",
         "Loads FILE, adds the VEVENTs of the RFC 5545 calendar ICS as events and\n"
         "writes the city to OUT: SUMMARY the title (one no event has), DTSTART the\n"
         "date in local time (UTC and TZID times converted, an all-day date at\n"
         "midnight), DESCRIPTION, LOCATION the place (an object's title when it\n"
         "matches one), CATEGORIES the category and PRIORITY 1 urgent. A\n"
         "repeating event is taken as its first occurrence and counted in the\n"
         "summary.\n"
         "  --skip-refused        write OUT without the refused events; without\n"
         "                        it any refused event exits 2 and writes nothing.\n",
         importEvents},
    };
}

} // namespace moravel::datatool
