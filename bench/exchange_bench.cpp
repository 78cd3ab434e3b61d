// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export on the largest city, headless, from the menu entry with the
// file dialog scripted, against the same export by the data tool. The tool
// loads the file first; its share of writing is its run less a run that
// only loads ("check"), at least the spread of those loads. The menu may
// cost at most a fifth more than that.
// Run on demand:
//   cmake --build build --target bench-exchange && QT_QPA_PLATFORM=offscreen build/bench/bench-exchange
#include "benchcity.h"
#include "benchgoals.h"

#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace moravel;

namespace {

// The largest city the generator makes: every count at the format's limit.
BenchCity::Shape largest()
{
    BenchCity::Shape s = BenchCity::large();
    s.plan.objects = s.plan.dots = s.plan.streets = MaxRecords;
    s.plan.regions = s.plan.routes = s.plan.events = MaxRecords;
    return s;
}

// One run of the data tool as a script runs it, in ms; negative when it fails.
double toolMs(const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

QAction *entry(QMenu *menu, const QString &text)
{
    if (!menu)
        return nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

struct Export
{
    const char *entry;
    QStringList toolArgs;  // after the command's FILE OUT
    const char *command;
    const char *extension;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchCity city(largest());
    QTemporaryDir dir;
    const QString problem = city.error().isEmpty() ? city.writeFolder(dir.path(), false) : city.error();
    if (!problem.isEmpty()) {
        out << "cannot build the city: " << problem << '\n';
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("default.morv"));

    CityData doc;
    ScriptedPlatform platform;
    Main main(doc, platform);
    new Composition(doc, platform, main);
    main.startUp({dir.path(), QString(), {}});
    QMenu *exportMenu = nullptr;
    if (QAction *a = entry(main.fileMenu(), QStringLiteral("Export")))
        exportMenu = a->menu();
    out << "city: " << doc.ObjectCount << " objects, " << doc.RegionCount << " regions, " << doc.EventCount
        << " events, " << QFile(file).size() / 1024 << " KiB\n";

    const int runs = 5;
    QList<double> loads;
    for (int i = 0; i < runs; ++i)
        loads << toolMs({QStringLiteral("check"), file});
    const double load = median(loads);
    // A write shorter than the load's spread is lost in it: it counts as that.
    const double noise = *std::max_element(loads.begin(), loads.end()) - *std::min_element(loads.begin(), loads.end());
    out << "moravel-data check (start and load): " << load << " ms, spread " << noise << " ms\n";

    const QList<Export> exports = {
        {"City as GeoJSON...", {}, "geojson", "geojson"},
        {"Events as iCalendar...", {}, "ics", "ics"},
        {"Objects as CSV...", {}, "csv", "csv"},
        {"Units of the Objects as CSV...", {QStringLiteral("--units")}, "csv", "csv"},
    };
    BenchGoals goals;
    bool failed = load < 0;
    for (const Export &e : exports) {
        const QString target = dir.filePath(QStringLiteral("out.") + QLatin1String(e.extension));
        QAction *action = entry(exportMenu, QLatin1String(e.entry));
        if (!action) {
            out << "no entry " << e.entry << '\n';
            failed = true;
            continue;
        }
        const double menu = medianMs(
            runs,
            [&] {
                QFile::remove(target);
                platform.queueSaveFile(target);
            },
            [&] { action->trigger(); });
        const qint64 menuBytes = QFile(target).size();
        QList<double> tool;
        for (int i = 0; i < runs; ++i) {
            QFile::remove(target);
            tool << toolMs(QStringList{QLatin1String(e.command), file, target} + e.toolArgs);
        }
        const double toolRun = median(tool);
        const qint64 toolBytes = QFile(target).size();
        // Both write the same file (the calendar's stamp aside, which has
        // the same length).
        if (toolRun < 0 || menuBytes <= 0 || menuBytes != toolBytes || !platform.messages().isEmpty()) {
            out << e.entry << ": the exports failed or differ (" << menuBytes << " and " << toolBytes << " bytes)\n";
            failed = true;
            continue;
        }
        const double toolWrite = toolRun - load;
        out << e.entry << " " << menuBytes / 1024 << " KiB: menu " << menu << " ms, moravel-data " << toolRun
            << " ms, of which writing " << toolWrite << " ms\n";
        goals.atMost(QStringLiteral("%1 menu / moravel-data").arg(QLatin1String(e.command) + e.toolArgs.join(u' ')),
                     menu / std::max({toolWrite, noise, 1.0}), 1.2, QStringLiteral("x"));
    }
    if (failed)
        return 1;
    return goals.finish(out);
}
