// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file on the largest city the data format allows: how long
// the main thread is held per write (the windows' options collected, the
// snapshot taken, the writer started), what the first edit during a write
// costs (the arrays the writer still reads are copied then), and how long
// the write takes on its thread. Then the sample city: from an edit to the
// recovery file on disk, with the program's own delay. Run on demand:
//   cmake --build build --target bench-recovery && build/bench/bench-recovery
#include "benchcity.h"
#include "benchgoals.h"

#include "app/recoverysaver.h"
#include "document/citydata.h"
#include "document/datawriter.h"
#include "document/documentcommands.h"
#include "document/recovery.h"
#include "support/scriptedplatform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>

using namespace moravel;

namespace {

// Runs the event loop until the saver reports a write; its time in ms.
double waitForWrite(RecoverySaver &saver, bool *ok)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    *ok = false;
    const auto c = QObject::connect(&saver, &RecoverySaver::written, &loop, [&](const QString &, bool written) {
        *ok = written;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return t.nsecsElapsed() / 1e6;
}

// What the first change to each array costs while the writer holds them.
double detachAllMs(CityData &doc)
{
    QElapsedTimer t;
    t.start();
    doc.Objects[1].text += u'x';
    doc.Matrix[1].dx += 1;
    doc.Streets[1].name += u'x';
    doc.Events[1].e_title += u'x';
    doc.Regions[1].rTitle += u'x';
    doc.Routes[1].RouteTitle += u'x';
    doc.ObjectTypes[1].ObjName += u'x';
    return t.nsecsElapsed() / 1e6;
}

// The largest city the generator makes: every count at the format's limit.
BenchCity::Shape largest()
{
    BenchCity::Shape s = BenchCity::large();
    s.plan.objects = s.plan.dots = s.plan.streets = MaxRecords;
    s.plan.regions = s.plan.routes = s.plan.events = MaxRecords;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
    BenchGoals goals;

    {
        const BenchCity city(largest());
        if (!city.error().isEmpty()) {
            out << "cannot build the city: " << city.error() << '\n';
            return 1;
        }
        CityData doc;
        city.fill(doc);
        doc.DataFile = dir.filePath(QStringLiteral("largest.morv"));
        if (!DataWriter::write(doc, doc.DataFile, false).ok()) {
            out << "cannot write the largest city\n";
            return 1;
        }
        const qint64 size = QFileInfo(doc.DataFile).size();
        ScriptedPlatform platform;
        DocumentCommands commands(doc, platform);
        commands.guard().claim(doc.DataFile);
        RecoverySaver saver(doc, commands);
        saver.setDelay(60000);  // the bench starts each write itself

        double mainWorst = 0, mainBest = 1e99, detachWorst = 0, lateWorst = 0, writeBest = 1e99;
        for (int i = 0; i < 6; ++i) {
            doc.MarkModified();
            QElapsedTimer t;
            t.start();
            if (!saver.writeNow()) {
                out << "no recovery write started\n";
                return 1;
            }
            const double mainMs = t.nsecsElapsed() / 1e6;
            mainWorst = std::max(mainWorst, mainMs);
            mainBest = std::min(mainBest, mainMs);
            // Odd runs edit at once, racing the writer's own copy; even ones a
            // moment later, as a user's next edit comes.
            if (i % 2 == 0) {
                detachWorst = std::max(detachWorst, detachAllMs(doc));
            } else {
                QThread::msleep(60);
                lateWorst = std::max(lateWorst, detachAllMs(doc));
            }
            bool ok = false;
            const double writeMs = waitForWrite(saver, &ok) + mainMs;
            if (!ok) {
                out << "the recovery write failed\n";
                return 1;
            }
            writeBest = std::min(writeBest, writeMs);
        }
        const qint64 written = QFileInfo(commands.guard().recoveryFile()).size();
        out << "largest city: " << size / 1e6 << " MB data file, recovery file " << written / 1e6 << " MB\n";
        out << "  main thread per write (options, snapshot, start): best " << mainBest << " ms, worst " << mainWorst
            << " ms (goal <= 20)\n";
        // Racing the writer's copy (an edit in the very moment the timer
        // fires, two seconds after the last one) the edit pays for the
        // arrays it touches itself; told, not a goal.
        out << "  an edit of every array as the write starts: worst " << detachWorst << " ms\n";
        out << "  an edit of every array 60 ms into the write: worst " << lateWorst << " ms\n";
        out << "  main thread per write with the later edit: worst " << mainWorst + lateWorst << " ms (goal <= 20)\n";
        out << "  the write on its thread: best " << writeBest << " ms\n";
        goals.atMost(QStringLiteral("main thread per recovery write"), mainWorst, 20, QStringLiteral(" ms"));
        goals.atMost(QStringLiteral("main thread per recovery write, with an edit during it"), mainWorst + lateWorst,
                     20, QStringLiteral(" ms"));
    }

    // The sample city, as the program keeps it: the default delay after the
    // last change, then the write.
    const QString sample = QStringLiteral(MORAVEL_SAMPLE_CITY);
    if (!QFileInfo::exists(sample)) {
        out << "sample city: not built (" << sample << ")\n";
    } else {
        CityData doc;
        doc.DataFile = sample;
        ScriptedPlatform platform;
        DocumentCommands commands(doc, platform);
        commands.guard().claim(doc.DataFile);
        if (!commands.load().ok) {
            out << "cannot read the sample city\n";
            return 1;
        }
        RecoverySaver saver(doc, commands);
        double worst = 0;
        for (int i = 0; i < 3; ++i) {
            Recovery::remove(commands.guard().recoveryFile());
            doc.CityTitle += u'x';
            doc.MarkModified();
            bool ok = false;
            const double ms = waitForWrite(saver, &ok);
            if (!ok || !QFileInfo::exists(commands.guard().recoveryFile())) {
                out << "the recovery write failed\n";
                return 1;
            }
            worst = std::max(worst, ms);
        }
        Recovery::remove(commands.guard().recoveryFile());
        out << "sample city: edit to recovery file on disk, worst " << worst << " ms (delay "
            << RecoverySaver::kDelayMs << " ms; goal <= 3000)\n";
        goals.atMost(QStringLiteral("sample city: edit to recovery file"), worst, 3000, QStringLiteral(" ms"));
    }
    return goals.finish(out);
}
