// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on the largest city, every count at 32,767: what
// recording a step adds to an edit (the edit with CommitChange against the
// same edit that only marks the document modified, the copy the next edit
// of a shared array makes included), and what undoing and redoing a step
// costs in the document; then, in the composed program on the large city,
// undoing a deleted object with its redraw against the deletion with its
// own. Run on demand:
//   cmake --build build --target bench-undo && QT_QPA_PLATFORM=offscreen build/bench/bench-undo
#include "benchcity.h"
#include "benchgoals.h"
#include "noicons.h"

#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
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

using namespace moravel;

namespace {

// Runs `edit` `runs` times in a row, each after the last one's step, and
// gives the median time of one.
double perEdit(int runs, const std::function<void(int)> &edit)
{
    QList<double> times;
    for (int r = 0; r < runs; ++r) {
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

    // The first steps of a run copy into pages fresh from the system; once
    // older copies have been freed their memory is reused. Moving objects
    // is measured both ways.
    edits.prepend({QStringLiteral("move object (fresh memory)"), edits.first().run});
    for (const Edit &e : edits) {
        // The same edits, once recorded as steps, once with the history off:
        // the difference is the comparison and the copy the next write of a
        // shared array makes.
        CityData withHistory;
        city.fill(withHistory);
        withHistory.CommitChange();  // the filled records are the history's start
        const double recorded = perEdit(runs, [&](int r) { e.run(withHistory, r); });

        CityData bare;
        bare.setHistoryLimits(0, 0);
        city.fill(bare);
        const double plain = perEdit(runs, [&](int r) { e.run(bare, r); });
        const double extra = recorded - plain;
        out << e.name << ": " << recorded << " ms with the step, " << plain << " ms without; the step costs "
            << extra << " ms (goal <= " << kRecordMs << " ms)\n";
        goals.atMost(e.name + QStringLiteral(": recording the step"), extra, kRecordMs, QStringLiteral(" ms"));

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
