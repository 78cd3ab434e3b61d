// SPDX-License-Identifier: GPL-3.0-or-later
// Subcommands that check and rewrite the data file itself.
#include "datatool.h"

#include "document/datareader.h"
#include "document/datawriter.h"

namespace moravel::datatool {

namespace {

int check(const QStringList &args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("check takes one file"), "check");
    CityData &doc = keptCity();
    LoadResult result;
    if (const int status = load(doc, args[0], &result))
        return status;
    out() << "types=" << doc.ObjectTypes.upper() << " objects=" << doc.ObjectCount << " dots=" << result.dotsRead
          << " streets=" << result.streetsRead << " regions=" << doc.RegionCount << " routes=" << doc.RouteCount
          << " events=" << doc.EventCount << "\n";
    return kDone;
}

// The normal form may rewrite its own input: the file is replaced only once
// its new content is complete. The export form is another file.
int rewrite(const QStringList &args, bool forExport, const char *name)
{
    if (args.size() != 2)
        return usage(QStringLiteral("%1 takes an input and an output file").arg(QLatin1String(name)), name);
    if (forExport) {
        if (const int status = refuseInputAsOutput(args[0], args[1], name))
            return status;
    }
    // Replacing a file whose in-place write did not finish would drop the
    // copy that write kept: that is the program's question to ask.
    if (const int status = refuseInterrupted(args[1]))
        return status;
    CityData &doc = keptCity();
    if (const int status = load(doc, args[0]))
        return status;
    doc.DataFile = args[1];
    const SaveResult saved = doc.SaveData(forExport);
    if (!saved.ok()) {
        err() << "moravel-data: " << saved.message << "\n";
        return kUsage;
    }
    return kDone;
}

int resave(const QStringList &args)
{
    return rewrite(args, false, "resave");
}

int exportForm(const QStringList &args)
{
    return rewrite(args, true, "export");
}

} // namespace

std::vector<Command> fileCommands()
{
    return {
        {"check", "check FILE", "load FILE and print its record counts",
         "Loads FILE as the program does and prints the number of types, objects,\n"
         "dots, streets, regions, routes and events on one line. When an in-place\n"
         "write of FILE was interrupted, says so, names the copy kept of its\n"
         "previous version and exits 1, as every command that reads FILE does.\n",
         check},
        {"resave", "resave IN OUT", "load IN and write it to OUT in the normal form",
         "Loads IN and writes it to OUT as the program saves. OUT is replaced only\n"
         "when it was written completely. OUT may be IN itself (also through a\n"
         "link): that rewrites the file in place, and a failure leaves it as it was.\n"
         "Exits 1 without writing when an in-place write of IN or OUT was\n"
         "interrupted, naming the copy kept of its previous version.\n",
         resave},
        {"export", "export IN OUT", "load IN and write it to OUT in the export form",
         "Loads IN and writes it to OUT in the export form, as the program's Export\n"
         "command does. OUT may not be IN itself, under any name. Exits 1 without\n"
         "writing when an in-place write of IN or OUT was interrupted.\n",
         exportForm},
    };
}

} // namespace moravel::datatool
