// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on the largest city, every count at 32,767: what
// recording a step adds to an edit (the edit with CommitChange against the
// same edit that only marks the document modified, the copies the next edit
// of shared records makes included), on fresh memory and on memory reused,
// what a step holds, and what undoing and redoing a step costs in the
// document; how many object moves the memory bound keeps; then, in the
// composed program on the large city, undoing a deleted object with its
// redraw against the deletion with its own. Run on demand:
//   cmake --build build --target bench-undo && QT_QPA_PLATFORM=offscreen build/bench/bench-undo
#include "benchcity.h"
#include "benchgoals.h"
#include "noicons.h"

#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "document/undohistory.h"
#include "edit/editsubsystem.h"
#include "objects/objectmenus.h"
#include "objects/objectssubsystem.h"
#include "objects/objectsui.h"
#include "objects/objecteditor.h"
#include "objects/objecticons.h"
#include "streets/matrixrules.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace moravel;

namespace {

// Where the copies of a row's steps land. Fresh: each run starts with the
// free memory given back to the system, so the copies fault in pages never
// touched, as the first edits after a load do. Reused: the program keeps
// memory it touched and freed, as a session that has been editing a while.
enum class Memory { Fresh, Reused };

// Touches and frees `bytes` in pieces of the size of records' blocks, and
// keeps the freed memory in the program.
void warmMemory(qint64 bytes)
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const qint64 piece = 16 << 10;
    QList<char *> pieces;
    for (qint64 done = 0; done < bytes; done += piece) {
        char *p = static_cast<char *>(malloc(std::size_t(piece)));
        std::fill(p, p + piece, char(1));
        pieces << p;
    }
    for (char *p : pieces)
        free(p);
#else
    Q_UNUSED(bytes);
#endif
}

void giveBackMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Runs `edit` `runs` times in a row, each after the last one's step, and
// gives the median time of one.
double perEdit(int runs, Memory memory, const std::function<void(int)> &edit)
{
    // Room for every copy the runs make, touched before.
    if (memory == Memory::Reused)
        warmMemory(qint64(runs) * (16 << 20));
    QList<double> times;
    for (int r = 0; r < runs; ++r) {
        if (memory == Memory::Fresh)
            giveBackMemory();
        QElapsedTimer t;
        t.start();
        edit(r);
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

constexpr double kRecordMs = 2;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    BenchCity::Shape shape = BenchCity::limits();
    shape.plan.streets = MaxRecords;
    shape.plan.regions = MaxRecords;
    shape.plan.routes = MaxRecords;
    shape.plan.events = MaxRecords;
    const BenchCity city(shape);
    if (!city.error().isEmpty()) {
        out << "cannot build the city: " << city.error() << '\n';
        return 1;
    }

    ScriptedPlatform platform;
    NoIcons icons;
    BenchGoals goals;
    const int runs = 15;

    struct Edit
    {
        QString name;
        std::function<void(CityData &, int)> run;  // ends in CommitChange
    };
    QList<Edit> edits = {
        {QStringLiteral("move object"),
         [&](CityData &doc, int r) {
             ObjectEditor editor(doc, platform, icons);
             doc.ActiveObject = 1 + r;
             editor.StartMoveObject();
             editor.MoveActiveObjectTo(100.f + r, 200.f);
         }},
        {QStringLiteral("delete object"),
         [&](CityData &doc, int r) {
             ObjectEditor editor(doc, platform, icons);
             doc.ActiveObject = 100 + r;
             platform.queueAnswer(Platform::Answer::Yes);
             editor.DeleteActiveObject();
         }},
        {QStringLiteral("delete dot"),
         [&](CityData &doc, int r) { MatrixRules(doc, platform).DeleteDot(1000 + r); }},
        {QStringLiteral("new street"),
         [&](CityData &doc, int r) {
             Street s;
             s.name = QStringLiteral("Bench street %1").arg(r);
             s.dots.reset(2);
             s.dots[1] = 1;
             s.dots[2] = 2;
             doc.Streets.append(s);
             doc.CommitChange(QStringLiteral("New Street"));
         }},
    };

    for (const Edit &e : edits) {
        for (Memory memory : {Memory::Fresh, Memory::Reused}) {
            const QString row = e.name + (memory == Memory::Fresh ? QStringLiteral(" (fresh memory)")
                                                                  : QStringLiteral(" (memory reused)"));
            // The same edits, once recorded as steps, once with the history
            // off: the difference is the comparison and the copies the next
            // write of shared records makes.
            CityData withHistory;
            city.fill(withHistory);
            withHistory.CommitChange();  // the filled records are the history's start
            const qint64 startBytes = withHistory.history().bytes();
            const double recorded = perEdit(runs, memory, [&](int r) { e.run(withHistory, r); });
            const qint64 stepBytes = (withHistory.history().bytes() - startBytes) / runs;

            CityData bare;
            bare.setHistoryLimits(0, 0);
            city.fill(bare);
            const double plain = perEdit(runs, memory, [&](int r) { e.run(bare, r); });
            const double extra = recorded - plain;
            out << row << ": " << recorded << " ms with the step, " << plain << " ms without; the step costs "
                << extra << " ms (goal <= " << kRecordMs << " ms) and holds " << stepBytes / 1024 << " KiB\n";
            goals.atMost(row + QStringLiteral(": recording the step"), extra, kRecordMs, QStringLiteral(" ms"));
            if (memory == Memory::Fresh)
                continue;

            QList<double> undo, redo;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                t.start();
                withHistory.Undo();
                undo << t.nsecsElapsed() / 1e6;
            }
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                t.start();
                withHistory.Redo();
                redo << t.nsecsElapsed() / 1e6;
            }
            out << e.name << ": undo " << median(undo) << " ms, redo " << median(redo)
                << " ms in the document (the redraw comes on top)\n";
        }
    }

    // Moves of objects all over the city, until the memory bound drops the
    // oldest: the step limit, not the memory, should end a history of them.
    {
        CityData doc;
        city.fill(doc);
        doc.setHistoryLimits(1 << 20, UndoHistory::kMaxBytes);
        doc.CommitChange();
        int fit = doc.history().count();
        for (int r = 0; r < 100000; ++r) {
            edits.at(0).run(doc, (r * 7919) % (MaxRecords - 100));
            const bool full = doc.history().bytes() > UndoHistory::kMaxBytes / 2;
            if (doc.history().count() <= fit && full)
                break;  // the oldest went for the newest
            fit = qMax(fit, doc.history().count());
        }
        out << "move object: " << fit << " steps fit in " << (UndoHistory::kMaxBytes >> 20)
            << " MB on the largest city (" << doc.history().bytes() / qMax(1, doc.history().count()) / 1024
            << " KiB each)\n";
        goals.atLeast(QStringLiteral("move object: steps that fit in the memory bound"), fit,
                      UndoHistory::kMaxSteps, QString());
    }

    // The program: Object > Delete, then Undo, each with what it redraws.
    {
        const BenchCity large(BenchCity::large());
        QTemporaryDir dir;
        const QString problem = large.error().isEmpty() ? large.writeFolder(dir.path(), true) : large.error();
        if (!problem.isEmpty()) {
            out << "cannot build the large city: " << problem << '\n';
            return 1;
        }
        CityData doc;
        ScriptedPlatform ui;
        Main main(doc, ui);
        auto *composition = new Composition(doc, ui, main);
        main.startUp({dir.path(), QString(), {}});
        QAction *del = nullptr;
        for (QAction *a : composition->find<ObjectsSubsystem>()->ui().menus().objectMenu()->actions())
            if (a->text() == QStringLiteral("Delete"))
                del = a;
        QAction *undo = composition->find<EditSubsystem>()->undoAction();
        QList<double> deleting, undoing;
        for (int r = 0; r < runs; ++r) {
            doc.ActiveObject = 1 + r;
            ui.queueAnswer(Platform::Answer::Yes);
            QElapsedTimer t;
            t.start();
            del->trigger();
            deleting << t.nsecsElapsed() / 1e6;
            t.start();
            undo->trigger();
            undoing << t.nsecsElapsed() / 1e6;
        }
        const double ratio = median(undoing) / median(deleting);
        out << "program, delete object: " << median(deleting) << " ms; undoing it: " << median(undoing)
            << " ms, " << ratio << "x (goal <= 2x)\n";
        goals.atMost(QStringLiteral("undo of a deletion against the deletion"), ratio, 2, QStringLiteral("x"));
    }
    return goals.finish(out);
}
