// SPDX-License-Identifier: GPL-3.0-or-later
// Subcommands that ask the city what the windows would show: Find's matches
// and the phone directory, the lengths and areas of the lists, and the
// event list under a day filter. Each calls the rule its window calls.
#include "datatool.h"

#include "document/objectvisibility.h"
#include "events/eventdates.h"
#include "events/eventrules.h"
#include "objects/objectfinder.h"
#include "objects/phonelookup.h"
#include "objects/streetmarks.h"
#include "regions/regionrules.h"
#include "routes/routerules.h"
#include "streets/mapscale.h"
#include "streets/streetrules.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>

namespace moravel::datatool {

namespace {

// The arguments with the options taken out: "--name VALUE" or "--name".
struct Parsed
{
    // The positional arguments keep their order. The other two members are keyed by the option as
    // typed, dashes included, such as "--now".
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;
};

// `withValue` and `flags` are the options the command knows; anything else
// beginning with "--" is wrong use, said here (nullopt).
std::optional<Parsed> parse(const QStringList &args, const QStringList &withValue, const QStringList &flags,
                            const char *command)
{
    Parsed parsed;
    bool optionsEnd = false;  // after "--" every argument is a plain one
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Only the first "--" is dropped; a second one counts as a plain argument. "find FILE --
        // --x" therefore searches for "--x".
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (optionsEnd || !a.startsWith(QLatin1String("--"))) {
            parsed.positional.append(a);
        } else if (withValue.contains(a)) {
            if (i + 1 >= args.size()) {
                usage(QStringLiteral("%1 needs a value").arg(a), command);
                return std::nullopt;
            }
            // The value is taken unexamined, even if it begins with "--". insert replaces an
            // earlier value, so the last one counts when an option is repeated.
            parsed.values.insert(a, args[++i]);
        } else if (flags.contains(a)) {
            parsed.flags.insert(a);
        } else {
            // The status from usage is dropped here: the message is already out, and a caller that
            // gets nullopt returns kUsage without adding another.
            usage(QStringLiteral("unknown option: %1").arg(a), command);
            return std::nullopt;
        }
    }
    return parsed;
}

// All of the output at once, so that a failed write is seen and reported.
int print(const QString &text)
{
    return writeOutput(QStringLiteral("-"), text.toUtf8());
}

// An area with three decimals as the region tooltip reads it: the shortest
// decimal that gives the same float. Past 16,384 km2 the float's exact value
// would round to another third decimal.
QString tooltipDecimals(float value)
{
    // Take the float 16384.029296875. Its exact value would round to 16384.029, but the shortest
    // text that still reads back as this float is "16384.03", which is then printed as 16384.030.
    // to_chars must be given the float itself: widened to double first, it would keep the extra
    // digits. The buffer has ample room for the shortest form of a float.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shown = 0;
    std::from_chars(text, end, shown);
    return fixed(shown);
}

// Builds one output record. Every field passes through tsvField, so the tabs and the line end
// added here are the only ones, and a record has as many columns as there are fields.
QString line(std::initializer_list<QString> fields)
{
    QString text;
    bool first = true;
    for (const QString &f : fields) {
        if (!first)
            text += u'\t';
        text += tsvField(f);
        first = false;
    }
    return text + u'\n';
}

// The streets the phone lookup marks, by number: the highlight draws the
// street FindStreet finds by the name. The tool has no map to centre.
class MarkedStreets : public StreetMarks
{
public:
    // Only a reference is kept, so the city must outlive this object.
    explicit MarkedStreets(const CityData &doc) : m_doc(doc) {}

    void HighlightStreet(const QString &name, BgrColor) override
    {
        // FindStreet gives 0 when it finds no street, and such a name is dropped. The contains
        // test keeps a street that is highlighted twice from being listed twice.
        const int s = StreetRules::FindStreet(m_doc, name);
        if (s != 0 && !streets.contains(s))
            streets.append(s);
    }
    void Enlarge(double, double) override {}

    QList<int> streets;

private:
    const CityData &m_doc;
};

// Links are followed; a folder or a missing path gives false.
bool readableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// The phone directory is asked only when no object matched, so the output holds either object
// lines or one phone line followed by its streets, not a mix. Finding nothing prints nothing and
// still returns kDone.
int find(const QStringList &args)
{
    const auto parsed = parse(args, {QStringLiteral("--directory")}, {}, "find");
    if (!parsed)
        return kUsage;
    if (parsed->positional.size() != 2)
        return usage(QStringLiteral("find takes a file and a text"), "find");
    const QString directory = parsed->values.value(QStringLiteral("--directory"));
    // Checked only when the option was given, and before the load, so a mistyped name is reported
    // even if an object would have matched and the directory would not have been needed.
    if (parsed->values.contains(QStringLiteral("--directory")) && !readableFile(directory))
        return usage(QStringLiteral("cannot read: %1").arg(directory), "find");
    CityData &doc = keptCity();
    if (const int status = load(doc, parsed->positional[0]))
        return status;
    const QString text = parsed->positional[1];
    // Find does nothing for an empty box.
    if (text.isEmpty())
        return kDone;

    // Find pressed again and again from a fresh start, until it would wrap.
    const ObjectVisibility visibility(doc);
    const auto shown = [&visibility](int n) { return visibility.shownAfterLoad(n); };
    QString output;
    FindState state;
    QString description;
    // A result of 0 ends the loop. The state set at the end of each round records the match and
    // its text, so that the next call goes on from there instead of starting afresh.
    while (const int n = ObjectFinder::nextMatch(doc, doc.Objects.upper(), shown, state, text, description)) {
        output += line({QStringLiteral("object"), QString::number(n), doc.Objects[n].text, description});
        state = {n, text};
    }
    if (!output.isEmpty())
        return print(output);

    MarkedStreets marks(doc);
    PhoneLookup phone(doc, marks);
    phone.setDirectoryFile(directory);
    // The streets reach marks through HighlightStreet during this call, so marks.streets must not
    // be read before it.
    const PhoneEntry entry = phone.LookupPhone(text);
    if (entry.telephone.isEmpty() && entry.name.isEmpty())
        return kDone;
    output += line({QStringLiteral("phone"), entry.telephone, entry.name, entry.address});
    // The list is in the order of marking; sorting it prints the streets by rising number.
    std::sort(marks.streets.begin(), marks.streets.end());
    for (int s : std::as_const(marks.streets))
        output += line({QStringLiteral("street"), QString::number(s), doc.Streets[s].name});
    return print(output);
}

int measure(const QStringList &args)
{
    const auto parsed = parse(args, {}, {}, "measure");
    if (!parsed)
        return kUsage;
    if (parsed->positional.size() != 1)
        return usage(QStringLiteral("measure takes one file"), "measure");
    CityData &doc = keptCity();
    if (const int status = load(doc, parsed->positional[0]))
        return status;
    QString output;
    // Street and route lengths as their lists take metres from them: the
    // float's own value to three decimals.
    for (int s = 1; s <= doc.Streets.upper(); ++s) {
        // Unnamed streets are skipped but the numbering is not closed up: the number printed is
        // still the index in doc.Streets, which starts at 1.
        const QString &name = doc.Streets[s].name;
        if (name.isEmpty())
            continue;
        // Only the street length is converted here; RegionArea and RouteLength go into the output
        // without a conversion.
        const float km = MapScale::ToKilometres(StreetRules::streetLength(doc, s));
        output += line({QStringLiteral("street"), QString::number(s), name, fixed(km)});
    }
    // Stopping at the smaller of the count and the array's upper index keeps a count larger than
    // the array from indexing past its end. The routes below are bounded in the same way.
    for (int r = 1; r <= qMin(doc.RegionCount, doc.Regions.upper()); ++r) {
        const Region &region = doc.Regions[r];
        output += line({QStringLiteral("region"), QString::number(r), region.rTitle,
                        tooltipDecimals(RegionRules::RegionArea(region))});
    }
    for (int r = 1; r <= qMin(doc.RouteCount, doc.Routes.upper()); ++r)
        output += line({QStringLiteral("route"), QString::number(r), doc.Routes[r].RouteTitle,
                        fixed(RouteRules::RouteLength(doc, r))});
    return print(output);
}

// Each name starts with its own line break, because the list is appended straight after the colon
// of the message in events.
QString filterList()
{
    QString names;
    for (const QString &name : EventRules::filterNames())
        names += QStringLiteral("\n  ") + name;
    return names;
}

int events(const QStringList &args)
{
    const auto parsed =
        parse(args, {QStringLiteral("--filter"), QStringLiteral("--now")}, {QStringLiteral("--due")}, "events");
    if (!parsed)
        return kUsage;
    if (parsed->positional.size() != 1)
        return usage(QStringLiteral("events takes one file"), "events");
    // Without --filter the first entry of filterNames is used, so the order of that list decides
    // the default.
    const QString filterName = parsed->values.value(QStringLiteral("--filter"), EventRules::filterNames().first());
    const EventRules::Filter filter = EventRules::filterOf(filterName);
    if (filter == EventRules::Filter::None)
        return usage(QStringLiteral("unknown filter: %1; the filters are:%2").arg(filterName, filterList()),
                     "events");
    // The clock is read once, so every event is compared with one moment.
    QDateTime now = QDateTime::currentDateTime();
    if (parsed->values.contains(QStringLiteral("--now"))) {
        const QString text = parsed->values.value(QStringLiteral("--now"));
        // The text must match the whole format: a day without a time, or a time with seconds,
        // gives an invalid value and is refused. No zone is read, so the result is local time.
        now = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!now.isValid())
            return usage(QStringLiteral("--now takes a local time as \"YYYY-MM-DD HH:MM\": %1").arg(text), "events");
    }
    const bool dueOnly = parsed->flags.contains(QStringLiteral("--due"));
    CityData &doc = keptCity();
    if (const int status = load(doc, parsed->positional[0]))
        return status;

    QString output;
    // DayFilter yields event numbers, and its order is the order printed. --due narrows this
    // result and does not replace the filter: an event has to pass both tests, each against the
    // same now.
    for (int i : EventRules::DayFilter(doc, filter, now)) {
        const CityEvent &e = doc.Events[i];
        if (dueOnly && !EventRules::isDue(e.e_date, now))
            continue;
        // Day and time are joined by a space into the form that --now accepts, so a printed moment
        // can be passed back as that option's value.
        const QString date = EventDates::dateOf(e.e_date).toString(QStringLiteral("yyyy-MM-dd")) + u' '
                           + EventDates::timeOf(e.e_date).toString(QStringLiteral("HH:mm"));
        output += line({QStringLiteral("event"), QString::number(i), date, e.e_title, e.e_place,
                        EventRules::CategoryName(e.e_category), EventRules::SizeName(e.e_size),
                        EventRules::MoodName(e.e_mood), e.e_urgent ? QStringLiteral("1") : QStringLiteral("0")});
    }
    return print(output);
}

} // namespace

std::vector<Command> queryCommands()
{
    // The help texts spell out the columns that find, measure and events hand to line(), so a
    // column added or moved there has to be changed here too.
    return {
        {"find", "find FILE TEXT [--directory DIRFILE]", "the objects Find steps through, or the phone directory",
         "Prints the objects the Find box steps through for TEXT from a fresh start,\n"
         "in that order, until it would start again; objects the file's view hides\n"
         "(hidden types, \"Special Objects Only\") are skipped:\n"
         "  object<TAB>number<TAB>title<TAB>description\n"
         "where the description tells the field TEXT was found in. When no object\n"
         "matches, the phone directory DIRFILE (default: msvcrt_.dll beside FILE)\n"
         "is asked; the entry found and the streets its address marks are printed:\n"
         "  phone<TAB>telephone<TAB>name<TAB>address\n"
         "  street<TAB>number<TAB>name\n"
         "Nothing found prints nothing. A TEXT beginning with \"--\" follows \"--\".\n",
         find},
        {"measure", "measure FILE", "lengths of streets and routes, areas of regions",
         "Prints, in kilometres and square kilometres with three decimals, what\n"
         "the street list, the region tooltip and the route list show:\n"
         "  street<TAB>number<TAB>name<TAB>km      (every street with a name)\n"
         "  region<TAB>number<TAB>title<TAB>km2\n"
         "  route<TAB>number<TAB>title<TAB>km\n",
         measure},
        {"events", "events FILE [--filter NAME] [--now \"YYYY-MM-DD HH:MM\"] [--due]",
         "the event list under a day filter",
         "Prints the events that pass the event list's day filter NAME, in list\n"
         "order, one a line:\n"
         "  event<TAB>number<TAB>YYYY-MM-DD HH:MM<TAB>title<TAB>place<TAB>category\n"
         "  <TAB>size<TAB>mood<TAB>urgent (1 or 0)\n"
         "The filters: \"All Events\" (the default), \"Today's Events\", \"Comming Events\",\n"
         "\"Tomorrow's Events\", \"Yesterday's Events\", \"All Past Events\".\n"
         "--now sets the moment the filter compares with, as local time (default:\n"
         "the clock, read once); with --due only those of them due at that\n"
         "minute are listed.\n",
         events},
    };
}

} // namespace moravel::datatool
