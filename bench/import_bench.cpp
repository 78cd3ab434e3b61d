// SPDX-License-Identifier: GPL-3.0-or-later
// Objects from CSV on the largest city: the table of its 32,767 objects
// read back into the city without them, against reading the table alone.
// The rules (titles, types, texts) may cost at most twice the parse on top.
// Run on demand:
//   cmake --build build --target bench-import && build/bench/bench-import
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "export/csvexport.h"
#include "import/csvtable.h"
#include "import/objectimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

using namespace moravel;

namespace {


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchCity city(BenchCity::limits());
    if (!city.error().isEmpty()) {
        out << "cannot build the city: " << city.error() << '\n';
        return 1;
    }
    CityData doc;
    city.fill(doc);
    const QByteArray table = CsvExport::objects(doc);
    doc.Objects.reset(0);
    doc.ObjectCount = 0;

    const int runs = 5;
    CsvTable parsed;
    // Freeing what the last run made is untimed, before each run.
    const double parse = medianMs(runs, [&] { parsed = CsvTable(); }, [&] { parsed = CsvTable::read(table); });
    // What the import makes outlives the clock: freeing it is no part of an
    // import.
    int added = 0;
    ObjectImport::Plan plan;
    std::unique_ptr<CityData> copy;
    const double import = medianMs(runs, [&] {
        parsed = CsvTable();
        plan = ObjectImport::Plan();
        copy.reset();
    }, [&] {
        parsed = CsvTable::read(table);
        plan = ObjectImport::plan(doc, parsed, ObjectImport::guess(parsed));
        added = plan.summary.objects;
        copy = std::make_unique<CityData>();
        copy->ObjectTypes = doc.ObjectTypes;
        ObjectImport::apply(*copy, plan);
    });
    out << "CSV of " << added << " objects, " << table.size() / 1024 << " KiB\n";
    out << "parse alone: " << parse << " ms\n";
    out << "parse, rules and apply: " << import << " ms\n";
    BenchGoals goals;
    goals.atMost(QStringLiteral("import / parse"), import / parse, 3, QStringLiteral("x"));
    goals.atMost(QStringLiteral("objects added"), MaxRecords - added, 0, QString());
    return goals.finish(out);
}
