// Loads and saves a city at the limits of the data format, timed against
// wc -l and cp on the same file. Run on demand:
//   cmake --build build --target bench-document && build/bench/bench-document
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "document/datareader.h"
#include "document/datawriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace moravel;

namespace {

double commandMs(const QString &program, const QStringList &args, int runs = 5)
{
    double best = 1e99;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args);
        p.waitForFinished(-1);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--load-once"))
        return loadOnce(args[2]);

    QTextStream out(stdout);
    QTemporaryDir dir;
    // --keep FILE writes the generated city there too, for profiling.
    const QString path = dir.filePath(QStringLiteral("limits.morv"));
    const QString keep = args.size() == 3 && args[1] == QLatin1String("--keep") ? args[2] : QString();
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
    out << "city: " << doc.ObjectCount << " objects, " << doc.Matrix.upper() << " dots, " << doc.Streets.upper()
        << " streets, " << doc.RegionCount << " regions, " << doc.RouteCount << " routes, " << doc.EventCount
        << " events, every field set\n";
    out << "file: " << size / 1e6 << " MB\n";
    out << "load: " << loadBest << " ms   (wc -l " << wc << " ms, ratio " << loadRatio << ", goal <= 20)\n";
    out << "save: " << saveBest << " ms   (cp " << cp << " ms, ratio " << saveRatio << ", goal <= 5)\n";
    out << "  of which building the text: " << serializeBest << " ms; a plain unsynced write of it takes "
        << plainWriteBest << " ms\n";
    out << "peak memory of a load: " << peakKb / 1024.0 << " MB (" << memoryRatio << " x file size, goal <= 6)\n";

    BenchGoals goals;
    goals.atMost(QStringLiteral("load time / wc -l"), loadRatio, 20, QStringLiteral("x"));
    goals.atMost(QStringLiteral("save time / cp"), saveRatio, 5, QStringLiteral("x"));
    goals.atMost(QStringLiteral("peak memory of a load / file size"), memoryRatio, 6, QStringLiteral("x"));
    return goals.finish(out);
}
