// SPDX-License-Identifier: GPL-3.0-or-later
// Loads and saves a city at the limits of the data format, timed against
// wc -l and cp on the same file; runs moravel-data check, resave and
// geojson on the largest city, timed against wc -l, cp followed by sync and
// cp, with the peak memory of resave and geojson; then the
// data tool's queries and open formats against its own check and export
// of that file. Run on demand:
//   cmake --build build --target bench-document && build/bench/bench-document
#include "benchcity.h"
#include "benchgoals.h"
#include "phonedirectory.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"
#include "document/records.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

using namespace moravel;

namespace {

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

struct Command
{
    QString program;
    QStringList args;
};

// One run of the commands one after another, in ms; negative when one fails.
double runMs(const QList<Command> &commands)
{
    QElapsedTimer t;
    t.start();
    for (const Command &c : commands) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(c.program, c.args);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// The best of a few runs; `before` runs ahead of each, untimed.
double bestMs(const QList<Command> &commands, const std::function<void()> &before = {}, int runs = 5)
{
    double best = 1e99;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        const double ms = runMs(commands);
        if (ms < 0)
            return -1;
        best = std::min(best, ms);
    }
    return best;
}

double commandMs(const QString &program, const QStringList &args, int runs = 5)
{
    return bestMs({{program, args}}, {}, runs);
}

// The largest city the generator makes: every count at the format's limit.
BenchCity::Shape largest()
{
    BenchCity::Shape s = BenchCity::large();
    s.plan.objects = s.plan.dots = s.plan.streets = MaxRecords;
    s.plan.regions = s.plan.routes = s.plan.events = MaxRecords;
    return s;
}

struct ToolRatios
{
    double check = -1, wc = -1, resave = -1, copySync = -1, geojson = -1, copy = -1;
    qint64 resavePeakKb = -1, geojsonPeakKb = -1;
    bool failed = false;
};

// Child mode: runs the command and prints the peak resident memory of that
// process alone (the only child this one waits for), in KB.
int peakOnce(const QStringList &command)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return 1;
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    QTextStream(stdout) << qint64(usage.ru_maxrss) << '\n';
    return 0;
}

// The peak memory of one run of the command, measured by a child of this
// program so that no earlier child counts; -1 when it failed.
qint64 peakKb(const Command &command, const std::function<void()> &before = {})
{
    if (before)
        before();
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peak-once"), command.program} + command.args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toLongLong();
}

// moravel-data on the largest city's file, beside what the same file costs
// the system's own tools: check against wc -l, resave (load, write, sync,
// replace) against cp followed by sync of the copy, geojson against cp.
// Every output is a new file, as the resave's is. Also the peak memory of a
// resave and of a geojson run.
ToolRatios toolRatios(const QString &file, const QString &scratch, QTextStream &out)
{
    ToolRatios r;
    const QString tool = QStringLiteral(MORAVEL_DATA_TOOL);
    const QString resaved = scratch + QStringLiteral("/resaved.morv");
    const QString copy = scratch + QStringLiteral("/copy.morv");
    // Warm the page cache for every reader alike.
    runMs({{QStringLiteral("cat"), {file}}});
    r.check = bestMs({{tool, {QStringLiteral("check"), file}}});
    r.wc = commandMs(QStringLiteral("wc"), {QStringLiteral("-l"), file});
    r.resave = bestMs({{tool, {QStringLiteral("resave"), file, resaved}}}, [&] { QFile::remove(resaved); });
    r.copySync = bestMs({{QStringLiteral("cp"), {file, copy}}, {QStringLiteral("sync"), {copy}}},
                        [&] { QFile::remove(copy); });
    const QString geojson = scratch + QStringLiteral("/largest.geojson");
    r.geojson = bestMs({{tool, {QStringLiteral("geojson"), file, geojson}}}, [&] { QFile::remove(geojson); });
    r.copy = bestMs({{QStringLiteral("cp"), {file, copy}}}, [&] { QFile::remove(copy); });
    r.resavePeakKb = peakKb({tool, {QStringLiteral("resave"), file, resaved}}, [&] { QFile::remove(resaved); });
    r.geojsonPeakKb = peakKb({tool, {QStringLiteral("geojson"), file, geojson}}, [&] { QFile::remove(geojson); });
    QFile::remove(geojson);
    QFile::remove(copy);
    if (r.check < 0 || r.resave < 0 || r.wc < 0 || r.copySync < 0 || r.geojson < 0 || r.copy < 0
        || r.resavePeakKb < 0 || r.geojsonPeakKb < 0) {
        out << "a command failed on " << file << '\n';
        r.failed = true;
    } else if (!sameContent(file, resaved)) {
        out << "the resaved file differs from the one read\n";
        r.failed = true;
    }
    return r;
}

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Child mode: one load in a fresh process, so its peak memory is its own.
int loadOnce(const QString &path)
{
    const qint64 before = statusKb("VmHWM:");
    CityData doc;
    doc.DataFile = path;
    QElapsedTimer t;
    t.start();
    const LoadResult r = doc.LoadData();
    const double ms = t.nsecsElapsed() / 1e6;
    QTextStream(stdout) << ms << ' ' << (statusKb("VmHWM:") - before) << ' ' << (r.ok ? 1 : 0) << '\n';
    return r.ok ? 0 : 1;
}

// The data tool's subcommands, each run as the whole process a script runs.
// A subcommand this build does not have yet is reported and left out.
struct ToolTime
{
    enum Outcome { Ran, NotBuilt, Failed } outcome = Ran;
    double ms = 1e99;
};

ToolTime toolMs(const QStringList &args, int runs = 5)
{
    ToolTime time;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(MORAVEL_DATA_TOOL), args);
        p.waitForFinished(-1);
        const double ms = t.nsecsElapsed() / 1e6;
        if (p.exitCode() != 0) {
            const QString err = QString::fromUtf8(p.readAllStandardError());
            time.outcome = err.contains(QLatin1String("unknown command")) ? ToolTime::NotBuilt : ToolTime::Failed;
            if (time.outcome == ToolTime::Failed)
                QTextStream(stdout) << "moravel-data " << args.join(u' ') << " failed: " << err;
            return time;
        }
        time.ms = std::min(time.ms, ms);
    }
    return time;
}

// One row: the subcommand against its baseline, with the goal on the ratio.
void toolRow(QTextStream &out, BenchGoals &goals, const QString &name, const ToolTime &time,
             const QString &baseName, double baseMs, double goal)
{
    if (time.outcome == ToolTime::NotBuilt) {
        out << "  " << name << ": not built (the tool has no such subcommand yet)\n";
        return;
    }
    if (time.outcome == ToolTime::Failed) {
        goals.atMost(QStringLiteral("moravel-data %1 runs").arg(name), 1, 0, QString());
        return;
    }
    const double ratio = time.ms / baseMs;
    out << "  " << name << ": " << time.ms << " ms   (" << baseName << " " << baseMs << " ms, ratio " << ratio
        << ", goal <= " << goal << ")\n";
    goals.atMost(QStringLiteral("moravel-data %1 / %2").arg(name, baseName), ratio, goal, QStringLiteral("x"));
}

void toolRows(QTextStream &out, BenchGoals &goals, const BenchCity &model, const QString &city,
              const QTemporaryDir &dir)
{
    const auto file = [&dir](const char *name) { return dir.filePath(QLatin1String(name)); };
    // The phone directory find falls back to, beside the data file: the
    // city's objects and firms, then residents up to as many lines as the
    // city has objects.
    QFile directory(file("msvcrt_.dll"));
    if (!directory.open(QIODevice::WriteOnly)
        || directory.write(PhoneDirectory::encode(PhoneDirectory::lines(model.model(), MaxRecords))) < 0) {
        goals.atMost(QStringLiteral("phone directory written"), 1, 0, QString());
        return;
    }
    directory.close();
    const ToolTime check = toolMs({QStringLiteral("check"), city});
    const ToolTime exported = toolMs({QStringLiteral("export"), city, file("tool.xml")});
    if (check.outcome != ToolTime::Ran || exported.outcome != ToolTime::Ran) {
        goals.atMost(QStringLiteral("moravel-data check and export run"), 1, 0, QString());
        return;
    }
    out << "moravel-data on the same file:\n";
    toolRow(out, goals, QStringLiteral("geojson"), toolMs({QStringLiteral("geojson"), city, file("tool.geojson")}),
            QStringLiteral("export"), exported.ms, 2);
    toolRow(out, goals, QStringLiteral("ics"), toolMs({QStringLiteral("ics"), city, file("tool.ics")}),
            QStringLiteral("export"), exported.ms, 2);
    toolRow(out, goals, QStringLiteral("csv"), toolMs({QStringLiteral("csv"), city, file("tool.csv")}),
            QStringLiteral("export"), exported.ms, 2);
    toolRow(out, goals, QStringLiteral("csv --units"),
            toolMs({QStringLiteral("csv"), QStringLiteral("--units"), city, file("tool-units.csv")}),
            QStringLiteral("export"), exported.ms, 2);
    // A text found nowhere walks every object and then the phone directory.
    toolRow(out, goals, QStringLiteral("find (nothing found)"),
            toolMs({QStringLiteral("find"), city, QStringLiteral("zq-nowhere-qz")}), QStringLiteral("check"),
            check.ms, 1.5);
    toolRow(out, goals, QStringLiteral("measure"), toolMs({QStringLiteral("measure"), city}),
            QStringLiteral("check"), check.ms, 1.5);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--load-once"))
        return loadOnce(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("--peak-once"))
        return peakOnce(args.mid(2));

    QTextStream out(stdout);
    QTemporaryDir dir;
    // --keep FILE writes the generated city there too, for profiling.
    const QString path = dir.filePath(QStringLiteral("limits.morv"));
    const QString keep = args.size() == 3 && args[1] == QLatin1String("--keep") ? args[2] : QString();
    // The largest city, written and let go before the tools run on it, so
    // that this process is small while they do.
    const QString largestFile = dir.filePath(QStringLiteral("largest.morv"));
    qint64 largestSize = 0;
    {
        const BenchCity big(largest());
        CityData bigDoc;
        big.fill(bigDoc);
        if (!big.error().isEmpty() || !DataWriter::write(bigDoc, largestFile, false).ok()) {
            out << "cannot write the largest city: " << big.error() << '\n';
            return 1;
        }
        largestSize = QFileInfo(largestFile).size();
    }
    const ToolRatios tools = toolRatios(largestFile, dir.path(), out);
    if (tools.failed)
        return 1;

    const BenchCity city(BenchCity::limits());
    if (!city.error().isEmpty()) {
        out << "cannot build the city: " << city.error() << '\n';
        return 1;
    }
    CityData doc;
    city.fill(doc);
    doc.DataFile = path;

    double saveBest = 1e99;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        if (!doc.SaveData(false).ok()) {
            out << "save failed\n";
            return 1;
        }
        saveBest = std::min(saveBest, t.nsecsElapsed() / 1e6);
    }
    const qint64 size = QFileInfo(path).size();
    if (!keep.isEmpty())
        QFile::copy(path, keep);
    double serializeBest = 1e99;
    double plainWriteBest = 1e99;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = DataWriter::serialize(doc, false);
        serializeBest = std::min(serializeBest, t.nsecsElapsed() / 1e6);
        // The same bytes written without the temporary file and the sync.
        t.restart();
        QFile plain(dir.filePath(QStringLiteral("plain.morv")));
        if (plain.open(QIODevice::WriteOnly))
            plain.write(bytes);
        plain.close();
        plainWriteBest = std::min(plainWriteBest, t.nsecsElapsed() / 1e6);
    }

    double loadBest = 1e99;
    qint64 peakKb = 0;
    for (int i = 0; i < 5; ++i) {
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("--load-once"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 3 || f[2] != "1") {
            out << "load failed\n";
            return 1;
        }
        loadBest = std::min(loadBest, f[0].toDouble());
        peakKb = std::max(peakKb, f[1].toLongLong());
    }

    const double wc = commandMs(QStringLiteral("wc"), {QStringLiteral("-l"), path});
    const double cp = commandMs(QStringLiteral("cp"), {path, dir.filePath(QStringLiteral("copy.morv"))});

    const double loadRatio = loadBest / wc, saveRatio = saveBest / cp, memoryRatio = (peakKb * 1024.0) / size;
    const double checkRatio = tools.check / tools.wc, resaveRatio = tools.resave / tools.copySync;
    const double geojsonRatio = tools.geojson / tools.copy;
    const double resavePeak = tools.resavePeakKb * 1024.0 / largestSize;
    const double geojsonPeak = tools.geojsonPeakKb * 1024.0 / largestSize;
    out << "city: " << doc.ObjectCount << " objects, " << doc.Matrix.upper() << " dots, " << doc.Streets.upper()
        << " streets, " << doc.RegionCount << " regions, " << doc.RouteCount << " routes, " << doc.EventCount
        << " events, every field set\n";
    out << "file: " << size / 1e6 << " MB\n";
    out << "load: " << loadBest << " ms   (wc -l " << wc << " ms, ratio " << loadRatio << ", goal <= 20)\n";
    out << "save: " << saveBest << " ms   (cp " << cp << " ms, ratio " << saveRatio << ", goal <= 5)\n";
    out << "  of which building the text: " << serializeBest << " ms; a plain unsynced write of it takes "
        << plainWriteBest << " ms\n";
    out << "peak memory of a load: " << peakKb / 1024.0 << " MB (" << memoryRatio << " x file size, goal <= 6)\n";

    out << "largest city (every count at " << MaxRecords << "): " << largestSize / 1e6 << " MB\n";
    out << "moravel-data check: " << tools.check << " ms   (wc -l " << tools.wc << " ms, ratio " << checkRatio
        << ", goal <= 8)\n";
    out << "moravel-data resave: " << tools.resave << " ms   (cp and sync " << tools.copySync << " ms, ratio "
        << resaveRatio << ", goal <= 2.5); peak memory " << tools.resavePeakKb / 1024.0 << " MiB (" << resavePeak
        << " x file size, goal <= 1)\n";
    out << "moravel-data geojson: " << tools.geojson << " ms   (cp " << tools.copy << " ms, ratio " << geojsonRatio
        << ", goal <= 5); peak memory " << tools.geojsonPeakKb / 1024.0 << " MiB (" << geojsonPeak
        << " x file size, goal <= 1)\n";

    BenchGoals goals;
    goals.atMost(QStringLiteral("load time / wc -l"), loadRatio, 20, QStringLiteral("x"));
    goals.atMost(QStringLiteral("save time / cp"), saveRatio, 5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("peak memory of a load / file size"), memoryRatio, 6, QStringLiteral("x"));
    goals.atMost(QStringLiteral("moravel-data check / wc -l"), checkRatio, 8, QStringLiteral("x"));
    goals.atMost(QStringLiteral("moravel-data resave / cp and sync"), resaveRatio, 2.5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("moravel-data resave peak memory / file size"), resavePeak, 1, QStringLiteral("x"));
    goals.atMost(QStringLiteral("moravel-data geojson / cp"), geojsonRatio, 5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("moravel-data geojson peak memory / file size"), geojsonPeak, 1, QStringLiteral("x"));
    toolRows(out, goals, city, path, dir);
    return goals.finish(out);
}
