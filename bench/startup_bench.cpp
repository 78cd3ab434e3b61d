// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a user feels it: the real program, started as a process, from
// the start to its first painted splash and to its first painted map, beside
// a bare Qt window that decodes and shows the same map picture, in the same
// run. The splash holds the map back for its 100 ms on purpose, so on the
// sample city the map is measured beyond those. On the largest city the
// data file allows (every count at 32,767, an 8000 x 6000 map) and on the
// sample city. Also the program's peak resident size at that moment against
// the bare window's, and against the document's own peak in
// `moravel-data check`.
// Run on demand (offscreen, or under an X server with QT_QPA_PLATFORM=xcb):
//   cmake --build build --target bench-startup && QT_QPA_PLATFORM=offscreen build/bench/bench-startup
// A folder made before (moravel-samplecity --large DIR --map --streets 32767
// --regions 32767 --routes 32767 --events 32767) saves building the city;
// another build of the program (one that knows MORAVEL_FIRST_PAINT) can be
// timed for a before and after:
//   build/bench/bench-startup [--folder DIR] [--runs N] [--program PATH]
#include "benchcity.h"
#include "benchgoals.h"

#include "document/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace moravel;

namespace {

constexpr int kTimeoutMs = 120000;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Run
{
    double ms = -1;          // start to first painted map
    double splashMs = -1;    // start to first painted splash, for the program
    qint64 peakKb = -1;      // VmHWM at the first paint, or the whole run's peak
    qint64 imageBytes = -1;  // full-size image buffers held at the first paint
    QString error;
};

qint64 field(const QByteArray &line, const QByteArray &name)
{
    const qsizetype at = line.indexOf(name + '=');
    if (at < 0)
        return -1;
    const qsizetype from = at + name.size() + 1;
    qsizetype to = line.indexOf(' ', from);
    if (to < 0)
        to = line.size();
    return line.mid(from, to - from).toLongLong();
}

// The helper mode: runs argv[0] with its arguments and writes its peak
// resident size to stderr. A child started straight from the benchmark
// would count the benchmark's own memory as its peak: the kernel takes the
// peak of the memory a process had before its exec too.
int reportPeakOf(char *argv[])
{
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0)
        return 127;
    std::fprintf(stderr, "moravel-peak peak-kb=%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

// Runs `program` with MORAVEL_FIRST_PAINT=quit and reads its stderr for the
// first-paint line; without `probe`, times the whole run and takes its peak
// resident size through the helper mode.
Run spawn(QString program, QStringList args, bool probe)
{
    if (!probe) {
        args.prepend(program);
        args.prepend(QStringLiteral("--peak-of"));
        program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    }
    Run run;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.error = QStringLiteral("pipe failed");
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    if (!probe)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    QList<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString &a : args)
        argBytes << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> envBytes;
    for (char **e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("MORAVEL_FIRST_PAINT="))
            envBytes << QByteArray(*e);
    if (probe)
        envBytes << QByteArray("MORAVEL_FIRST_PAINT=quit");
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const qint64 start = monotonicNs();
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed) {
        close(pipeFds[0]);
        run.error = QStringLiteral("cannot start %1").arg(program);
        return run;
    }

    QByteArray output;
    qint64 paintedAt = -1, splashAt = -1;
    bool timedOut = false;
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = poll(&p, 1, kTimeoutMs);
        if (ready == 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, got);
        if (const qsizetype peak = output.indexOf("moravel-peak "); peak >= 0 && output.indexOf('\n', peak) >= 0)
            run.peakKb = field(output.mid(peak, output.indexOf('\n', peak) - peak), "peak-kb");
        if (const qsizetype splash = output.indexOf("moravel-splash-paint ");
            splashAt < 0 && splash >= 0 && output.indexOf('\n', splash) >= 0)
            splashAt = field(output.mid(splash, output.indexOf('\n', splash) - splash), "clock-ns");
        const qsizetype line = output.indexOf("moravel-first-paint ");
        if (paintedAt < 0 && line >= 0 && output.indexOf('\n', line) >= 0) {
            const QByteArray report = output.mid(line, output.indexOf('\n', line) - line);
            paintedAt = field(report, "clock-ns");
            run.peakKb = field(report, "vmhwm-kb");
            run.imageBytes = field(report, "images-bytes");
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const qint64 end = monotonicNs();
    if (timedOut) {
        run.error = QStringLiteral("%1 did not finish within %2 s").arg(program).arg(kTimeoutMs / 1000);
    } else if (probe && paintedAt < 0) {
        run.error = QStringLiteral("%1 reported no first paint:\n%2").arg(program, QString::fromLocal8Bit(output));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = QStringLiteral("%1 failed:\n%2").arg(program, QString::fromLocal8Bit(output));
    } else if (probe) {
        run.ms = (paintedAt - start) / 1e6;
        if (splashAt >= 0)
            run.splashMs = (splashAt - start) / 1e6;
    } else if (run.peakKb < 0) {
        run.error = QStringLiteral("%1 reported no peak:\n%2").arg(program, QString::fromLocal8Bit(output));
    } else {
        run.ms = (end - start) / 1e6;
    }
    return run;
}

struct Series
{
    QString name;
    QString program;
    QStringList args;
    bool probe = true;
    QList<Run> runs = {};

    Run median() const
    {
        QList<Run> sorted = runs;
        std::sort(sorted.begin(), sorted.end(), [](const Run &a, const Run &b) { return a.ms < b.ms; });
        return sorted.value(sorted.size() / 2);
    }
    double medianSplashMs() const
    {
        QList<double> ms;
        for (const Run &run : runs)
            ms << run.splashMs;
        return moravel::median(ms);
    }
};

// The program finds its map and icons next to itself: a copy of it goes
// into the city's folder.
QString programIn(const QString &program, const QString &folder, QString *error)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("moravel"));
    QFile::remove(copy);
    if (!QFile::copy(program, copy) || !QFile::setPermissions(copy, QFile::permissions(program)))
        *error = QStringLiteral("cannot copy %1 into %2").arg(program, folder);
    return copy;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--peak-of") == 0)
        return reportPeakOf(argv + 2);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QString folder;
    QString program = QStringLiteral(MORAVEL_PROGRAM);
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--program"))
            program = QFileInfo(args[i + 1]).absoluteFilePath();
    }

    QTemporaryDir made;
    if (folder.isEmpty()) {
        BenchCity::Shape shape = BenchCity::large();
        shape.plan.streets = shape.plan.regions = shape.plan.routes = shape.plan.events = MaxRecords;
        out << "building the largest city..." << Qt::endl;
        const BenchCity city(shape);
        const QString problem = city.error().isEmpty() ? city.writeFolder(made.path(), true) : city.error();
        if (!problem.isEmpty()) {
            out << "cannot build the city: " << problem << '\n';
            return 1;
        }
        folder = made.path();
    }
    QString error;
    const QString largeProgram = programIn(program, folder, &error);
    if (!error.isEmpty()) {
        out << error << '\n';
        return 1;
    }
    // The sample city is the build's application folder.
    const QString sampleFolder = QFileInfo(program).absolutePath();
    const QString largeData = QDir(folder).filePath(QStringLiteral("default.morv"));
    const QString largeMap = QDir(folder).filePath(QStringLiteral("msfrag.vxd"));
    const QString sampleMap = QDir(sampleFolder).filePath(QStringLiteral("msfrag.vxd"));
    const QSize largeSize = QImageReader(largeMap).size();
    out << "largest city: " << QFileInfo(largeData).size() << " bytes, map " << largeSize.width() << " x "
        << largeSize.height() << "; sample city: map " << QImageReader(sampleMap).size().width() << " x "
        << QImageReader(sampleMap).size().height() << "; platform " << qEnvironmentVariable("QT_QPA_PLATFORM")
        << ", " << runs << " runs each, interleaved\n";

    QList<Series> series{
        {QStringLiteral("bare window, sample map"), QStringLiteral(MORAVEL_BARE_WINDOW), {sampleMap}},
        {QStringLiteral("program, sample city"), program, {}},
        {QStringLiteral("bare window, largest map"), QStringLiteral(MORAVEL_BARE_WINDOW), {largeMap}},
        {QStringLiteral("program, largest city"), largeProgram, {}},
        {QStringLiteral("moravel-data check, largest city"), QStringLiteral(MORAVEL_DATA_TOOL),
         {QStringLiteral("check"), largeData}, false},
    };
    for (int r = 0; r < runs; ++r) {
        for (Series &s : series) {
            const Run run = spawn(s.program, s.args, s.probe);
            if (!run.error.isEmpty()) {
                out << s.name << ": " << run.error << '\n';
                return 1;
            }
            s.runs << run;
        }
    }
    for (const Series &s : series) {
        QStringList all;
        for (const Run &run : s.runs)
            all << QString::number(run.ms, 'f', 0);
        const Run m = s.median();
        out << s.name << ": " << QString::number(m.ms, 'f', 1) << " ms (runs " << all.join(QLatin1Char(' '))
            << "), peak resident " << m.peakKb / 1024 << " MB";
        if (m.splashMs >= 0)
            out << ", splash on screen " << QString::number(s.medianSplashMs(), 'f', 1) << " ms";
        if (m.imageBytes >= 0)
            out << ", full-size images " << m.imageBytes / (1024 * 1024) << " MB";
        out << '\n';
    }

    // The splash's timer holds the map back by its 100 ms on purpose: the
    // map is measured beyond that, the splash against the bare window.
    constexpr double kSplashTimerMs = 100;
    const double sampleBare = series[0].median().ms;
    // A build that reports no splash misses its goal.
    const double sampleSplashRatio = series[1].medianSplashMs() >= 0 ? series[1].medianSplashMs() / sampleBare
                                                                      : std::numeric_limits<double>::infinity();
    const double sampleMapRatio = (series[1].median().ms - kSplashTimerMs) / sampleBare;
    const double largeRatio = series[3].median().ms / series[2].median().ms;
    out << "largest city: start to painted map / bare window " << QString::number(largeRatio, 'f', 2) << "x\n";
    out << "sample city: start to painted splash / bare window " << QString::number(sampleSplashRatio, 'f', 2)
        << "x\n";
    out << "sample city: start to painted map less the splash's 100 ms / bare window "
        << QString::number(sampleMapRatio, 'f', 2) << "x\n";

    // Memory: the full-size images are at most the picture and the canvas;
    // the rest of the peak is the document's own, as the data tool holds it.
    const qint64 fullSize = qint64(largeSize.width()) * largeSize.height() * 4;
    qint64 images = 0, peakKb = 0;
    for (const Run &run : series[3].runs) {
        images = std::max(images, run.imageBytes);
        peakKb = std::max(peakKb, run.peakKb);
    }
    qint64 checkKb = 0;
    for (const Run &run : series[4].runs)
        checkKb = std::max(checkKb, run.peakKb);
    const double rest = double(peakKb * 1024 - images) / double(checkKb * 1024);
    // For comparison only: the rest beyond what a bare Qt window holds besides its picture.
    const Run bare = series[2].median();
    const double beyondWindow = double(peakKb * 1024 - images - (bare.peakKb * 1024 - bare.imageBytes))
                                / double(checkKb * 1024);
    out << "largest city: peak resident " << peakKb / 1024 << " MB at first paint, full-size images held "
        << images / (1024 * 1024) << " MB (one is " << fullSize / (1024 * 1024) << " MB), the rest "
        << QString::number(rest, 'f', 2) << "x the data tool's peak of " << checkKb / 1024 << " MB ("
        << QString::number(beyondWindow, 'f', 2) << "x beyond a bare window's own)\n";

    // Peak resident size at the first paint, against the bare window's with
    // the same picture.
    const double peakRatio = double(series[3].median().peakKb) / double(bare.peakKb);
    out << "largest city: peak resident at first paint / bare window's " << QString::number(peakRatio, 'f', 2)
        << "x\n";

    BenchGoals goals;
    goals.atMost(QStringLiteral("largest city: start to painted map / bare window"), largeRatio, 1.4,
                 QStringLiteral("x"));
    goals.atMost(QStringLiteral("sample city: start to painted splash / bare window"), sampleSplashRatio, 1.3,
                 QStringLiteral("x"));
    goals.atMost(QStringLiteral("sample city: start to painted map less 100 ms / bare window"), sampleMapRatio,
                 1.3, QStringLiteral("x"));
    goals.atMost(QStringLiteral("largest city: peak resident at first paint / bare window's"), peakRatio, 1.6,
                 QStringLiteral("x"));
    goals.atMost(QStringLiteral("largest city: full-size images / (picture + canvas)"),
                 double(images) / double(fullSize), 2, QStringLiteral("x"));
    goals.atMost(QStringLiteral("largest city: the rest of the peak / the data tool's peak"), rest, 1.2,
                 QStringLiteral("x"));
    return goals.finish(out);
}
