// Loads and saves a city at the limits of the data format, timed against
// wc -l and cp on the same file. Run on demand:
//   cmake --build build --target bench-document && build/bench/bench-document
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

void fill(CityData &doc)
{
    const int objects = MaxRecords, dots = MaxRecords;
    for (int t = 1; t <= 20; ++t)
        doc.ObjectTypes.append({QStringLiteral("Type %1").arg(t), QStringLiteral("type%1.ico").arg(t), true});
    doc.Objects.reset(objects);
    doc.ObjectCount = objects;
    for (int i = 1; i <= objects; ++i) {
        CityObject &o = doc.Objects[i];
        o.text = QStringLiteral("Object number %1 on Садовая").arg(i);
        o.tag = QStringLiteral("Type %1").arg(i % 20 + 1);
        o.desc = QStringLiteral("A building with a long description of what it holds, number %1").arg(i);
        o.tel = QStringLiteral("21-%1").arg(i);
        o.html = QStringLiteral("https://example.org/%1").arg(i);
        o.thum = QStringLiteral("t%1.jpg").arg(i);
        o.objx = float(1 + i % 6000);
        o.objy = float(1 + i / 6);
        o.hasIcon = true;
        o.units.resize(2);
        for (int u = 1; u <= 2; ++u)
            o.units[u] = {QStringLiteral("Firm %1-%2").arg(i).arg(u), QStringLiteral("Room %1").arg(u),
                          QStringLiteral("22-%1").arg(i), QStringLiteral("firm%1@example.org").arg(i), QString()};
        o.images = {QStringLiteral("p%1a.jpg").arg(i), QStringLiteral("p%1b.jpg").arg(i)};
    }
    doc.Matrix.reset(dots);
    for (int i = 1; i <= dots; ++i) {
        MatrixDot &d = doc.Matrix[i];
        d.dx = float(i % 6000);
        d.dy = float(i / 6);
        d.r[0] = qint16(i > 1 ? i - 1 : 0);
        d.r[1] = qint16(i < dots ? i + 1 : 0);
        d.s[0] = QStringLiteral("s%1.jpg").arg(i);
        d.s[1] = QStringLiteral("s%1b.jpg").arg(i);
    }
    doc.Streets.reset(5000);
    for (int i = 1; i <= 5000; ++i) {
        Street &s = doc.Streets[i];
        s.name = QStringLiteral("Street %1").arg(i);
        s.thickness = qint16(i % 6);
        s.dots.reset(12);
        for (int k = 1; k <= 12; ++k)
            s.dots[k] = qint16((i * 12 + k) % dots + 1);
    }
    doc.Regions.reset(1000);
    doc.RegionCount = 1000;
    for (int i = 1; i <= 1000; ++i) {
        Region &r = doc.Regions[i];
        r.rTitle = QStringLiteral("Region %1").arg(i);
        r.rColor = i * 977;
        r.rFillStyle = qint16(i % 8);
        r.rVisible = true;
        r.rPoints.reset(20);
        for (int k = 1; k <= 20; ++k)
            r.rPoints[k] = {i + k * 10, i + k * 7};
    }
    doc.Routes.reset(1000);
    doc.RouteCount = 1000;
    for (int i = 1; i <= 1000; ++i) {
        Route &r = doc.Routes[i];
        r.RouteTitle = QStringLiteral("Route %1").arg(i);
        r.RouteNumber = qint16(i);
        r.RouteType = i % 4;
        r.RouteWidth = 2;
        r.RouteColor = i;
        r.RouteSpeed = 18.5f;
        r.Coordinates.reset(30);
        for (int k = 1; k <= 30; ++k)
            r.Coordinates[k] = {i + k, i + 2 * k};
    }
    doc.Events.reset(10000);
    doc.EventCount = 10000;
    for (int i = 1; i <= 10000; ++i) {
        CityEvent &e = doc.Events[i];
        e.e_date = 46000 + i / 10.0;
        e.e_title = QStringLiteral("Event %1").arg(i);
        e.e_place = QStringLiteral("Object number %1 on Садовая").arg(i);
        e.e_x = float(i);
        e.e_y = float(i);
    }
}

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
    CityData doc;
    fill(doc);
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

    out << "file: " << size / 1e6 << " MB\n";
    out << "load: " << loadBest << " ms   (wc -l " << wc << " ms, ratio " << loadBest / wc << ", bar 20)\n";
    out << "save: " << saveBest << " ms   (cp " << cp << " ms, ratio " << saveBest / cp << ", bar 5)\n";
    out << "  of which building the text: " << serializeBest << " ms; a plain unsynced write of it takes "
        << plainWriteBest << " ms\n";
    out << "peak memory of a load: " << peakKb / 1024.0 << " MB (" << (peakKb * 1024.0) / size << " x file size, bar 6)\n";
    return 0;
}
