// SPDX-License-Identifier: GPL-3.0-or-later
// Event costs on the large city (32,767 objects on an 8,000 x 6,000 map):
// the clock with 10,000 events, 100 of them due in one minute at 100
// objects and the rest spread over two years, ticked by the scripted clock
// a second at a time over three minutes; the day filters and the list
// refill with 32,767 events; the event dialog shown with 32,767 places.
//   cmake --build build --target bench-events && QT_QPA_PLATFORM=offscreen build/bench/bench-events
#include "benchcity.h"
#include "benchgoals.h"

#include "document/citydata.h"
#include "events/eventdates.h"
#include "events/eventdialogs.h"
#include "events/eventindicator.h"
#include "events/eventrules.h"
#include "events/eventssubsystem.h"
#include "events/eventv.h"
#include "events/frmaddevent.h"
#include "mapview/mapview.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace moravel;

namespace {

constexpr int kClockEvents = 10000;
constexpr int kDue = 100;
constexpr int kListEvents = MaxRecords;

// Stands in for the main window. Whatever MenuPlace is asked for, the answer is the same menu, and
// calls that only change the window's look do nothing.
class BenchShell : public Shell
{
public:
    QWidget main;
    QMenu menuBar;
    QWidget *window() override { return &main; }
    QMenu *menu(MenuPlace) override { return &menuBar; }
    void addMenuAction(MenuPlace, QAction *action) override { menuBar.addAction(action); }
    void addMenu(QMenu *) override {}
    void setCentralView(QWidget *) override {}
    void addStatusWidget(QWidget *) override {}
    void setStatusText(const QString &) override {}
    void setCaption(const QString &) override {}
    // The callback is dropped, and the tool window is ensured at once, at registration.
    void addToolWindow(ViewOptions::Tool, ToolWindow &tool, std::function<void()>) override { tool.ensure(); }
};

// The tick times of one phase of the clock run, in milliseconds.
struct Figures
{
    QList<double> ms;
    // The qualified name is needed: inside the struct a plain median finds this member, which
    // takes no argument.
    double median() const { return moravel::median(ms); }
    // An empty list gives 0, since max_element would return end() and that must not be
    // dereferenced.
    double max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Second zero of the minute; the due events' dates and the scripted clock are both reckoned from
// here.
const QDateTime kDueMinute(QDate(2024, 6, 10), QTime(14, 30));

// `count` events: `due` of them in kDueMinute at the first objects, the
// rest every so often over two years from 1 January 2024, at the others.
void fillEvents(CityData &doc, int count, int due)
{
    // Records count from 1, so the loop below runs from 1 to count inclusive.
    doc.Events.reset(count);
    doc.EventCount = count;
    const double start = EventDates::dayCount(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // In days. The last event gets the full span: 2024 has 366 days, so it falls on 31 December
    // 2025 at midnight.
    const double span = 730;
    for (int i = 1; i <= count; ++i) {
        CityEvent &e = doc.Events[i];
        e.e_title = QStringLiteral("Event %1").arg(i);
        // Wraps round when there are more events than objects. With 32,767 objects neither fill
        // gets that far, so event 100 is at object 100 and no two due events share a place.
        const int object = 1 + (i - 1) % doc.ObjectCount;
        e.e_place = doc.Objects[object].text;
        if (i <= due) {
            // The remainder keeps the seconds inside the minute: event 59 is at 14:30:59, event 60
            // back at 14:30:00.
            e.e_date = EventDates::dayCount(kDueMinute.addSecs(i % 60));
        } else {
            // With 10,000 events and 100 due the step is 730 / 9,900 days, about 106 minutes; with
            // 32,767 it is about 32 minutes. When count equals due this branch is not reached, so
            // the divisor is never zero.
            e.e_date = start + span * (i - due) / (count - due);
            // None of the others falls in the due minute.
            if (EventDates::minuteOf(e.e_date) == EventDates::minuteOf(EventDates::dayCount(kDueMinute)))
                e.e_date += 1.0 / 24;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const BenchCity city(BenchCity::large());
    QTemporaryDir dir;
    // An empty text means success. The icons are written only when the city itself was built, and
    // either error ends the run.
    const QString problem = city.error().isEmpty() ? city.writeIcons(dir.path()) : city.error();
    if (!problem.isEmpty()) {
        std::printf("cannot build the city: %s\n", qPrintable(problem));
        return 1;
    }

    CityData doc;
    city.fill(doc);
    // The folder that writeIcons has just filled, set before the view rebuilds its icons.
    doc.AppFolder = dir.path();
    ScriptedPlatform platform;
    MapView view(doc, platform);
    view.resize(1600, 1000);
    view.rebuildIcons();

    BenchShell shell;
    auto events = std::make_unique<EventsSubsystem>(doc, platform, view);
    events->attach(shell);
    int waves = 0;
    int clears = 0;
    // Only counts what the clock asks of the map: the second callback a wave, the third a clear.
    // The lambdas hold references to the two counters, so these must outlive the last call.
    events->setNavigator(EventNavigator{[](const QString &) {}, [&waves](double, double) { ++waves; },
                                        [&clears] { ++clears; }, [] { return QSize(200, 172); }});

    // The clock: three minutes around the due one, a tick a second.
    fillEvents(doc, kClockEvents, kDue);
    EventIndicator &clock = events->indicator();
    QElapsedTimer indexTimer;
    indexTimer.start();
    // The answer is not used. Asking here times the building of the index by itself and keeps it
    // out of the first tick below.
    clock.places().objectOf(doc, doc.Objects[1].text);  // the index, as after a load
    const double indexMs = indexTimer.nsecsElapsed() / 1e6;

    Figures before, first, steady, expiry, after;
    int shownAtFirst = 0;
    // Starts at 14:29:00, so s = 60 is 14:30:00, the first tick of the due minute, and s = 120 is
    // 14:31:00, the first one past it.
    platform.setNow(kDueMinute.addSecs(-60));
    for (int s = 0; s < 180; ++s) {
        QElapsedTimer timer;
        timer.start();
        events->tmrEvent_Timer();
        // Read before the sorting into phases and the counting of labels, so neither is part of
        // the tick's time.
        const double ms = timer.nsecsElapsed() / 1e6;
        if (s < 60)
            before.ms << ms;
        else if (s == 60) {
            first.ms << ms;
            for (const AnnouncedEvents::Entry &e : clock.announced().entries())
                shownAtFirst += e.labelShown ? 1 : 0;
        } else if (s < 120)
            steady.ms << ms;
        else if (s == 120)
            expiry.ms << ms;
        else
            after.ms << ms;
        // Moves on after the tick, so that the tick for s = 0 still runs at 14:29:00.
        platform.advance(1);
    }
    // Kept now because the repeated first ticks below go on using the same counters.
    const int minuteWaves = waves, minuteClears = clears;
    // One wave per label at each of the 60 ticks makes 6,000, then one clear per label, with
    // nothing left announced. A run that is fast but announces wrongly fails by this.
    const bool clockRight =
        shownAtFirst == kDue && minuteWaves == 60 * kDue && minuteClears == kDue && clock.announced().isEmpty();
    // A first tick of the minute again, a few times, for a median.
    first.ms << timesMs(8, [&] { events->tmrEvent_Timer(); }, [&] {
        // Without this a repeat would find its labels already announced and measure a steady tick
        // instead of a first one.
        clock.clearAnnouncements();
        platform.setNow(kDueMinute);
    });
    // These announcements were made from the events that the next fill replaces.
    clock.clearAnnouncements();

    // The day filters and the list with 32,767 events.
    fillEvents(doc, kListEvents, kDue);
    platform.setNow(kDueMinute);
    // The yardstick for the filters: the least work that yields a list of all titles. Reserving
    // first keeps the list's growth out of it.
    const double copy = medianMs(15, {}, [&] {
        QStringList titles;
        titles.reserve(doc.EventCount);
        for (int i = 1; i <= doc.EventCount; ++i)
            titles.append(doc.Events[i].e_title);
    });
    QList<double> filterMs;
    QList<int> filterHits;
    for (const QString &name : EventRules::filterNames()) {
        int hits = 0;
        filterMs << medianMs(15, {}, [&] {
            // The filter is built inside the timed part, so its preparation counts as well as the
            // pass over the events.
            const QStringList titles = EventRules::titlesAt(doc, EventRules::DayFilter(doc, name, platform.now()));
            hits = int(titles.size());
        });
        filterHits << hits;
    }

    // Opened through its action, with the first layout and paint processed before any refill is
    // timed.
    events->eventsAction()->trigger();
    EventV *list = events->listWindow();
    QApplication::processEvents();
    const double refill = medianMs(
        7,
        [&] {
            // Untimed: goes to another filter and paints that, then sets the box back to the first
            // entry, so that the timed Refill has a changed list to fill.
            list->filterBox()->setCurrentIndex(1);
            list->Combo1_Click();
            QApplication::processEvents();
            list->filterBox()->setCurrentIndex(0);
        },
        [&] {
            list->Refill();
            QApplication::processEvents();  // the view's layout and paint
        });
    const int listed = int(list->titles().size());

    // The dialog with every object a place.
    frmAddEvent *dialog = events->dialogs().dialog();
    // Hiding is untimed and makes each timed run a real show from the hidden state.
    const double dialogMs = medianMs(
        7, [&] { dialog->hide(); },
        [&] {
            dialog->show();
            QApplication::processEvents();
        });
    const int places = dialog->placeBox()->count();
    dialog->hide();

    std::printf("%d objects; clock: %d events, %d due in one minute at %d objects, a tick a second over three "
                "minutes\n",
                doc.ObjectCount, kClockEvents, kDue, kDue);
    std::printf("place index, built once after a load or an object change: %7.2f ms\n", indexMs);
    auto tick = [](const char *what, const Figures &f) {
        std::printf("tick, %-34s median %6.3f ms, max %6.3f ms (goal < 2 ms)\n", what, f.median(), f.max());
    };
    tick("before the minute (nothing due):", before);
    tick("first of the minute (100 announced):", first);
    tick("steady (100 labels, 100 waves):", steady);
    tick("expiry (100 ended):", expiry);
    tick("after the minute:", after);
    std::printf("  labels shown at the first tick: %d, waves in the minute %d, clears at its end %d%s\n", shownAtFirst,
                minuteWaves, minuteClears,
                clockRight ? "" : "  (wrong!)");
    std::printf("%d events: plain copy of their titles %6.3f ms\n", kListEvents, copy);
    // The times, the hits and filterNames() run in the same order, so one index serves all three.
    for (int i = 0; i < filterMs.size(); ++i)
        std::printf("  %-20s %6.3f ms = %4.2fx the copy, %5d passed (goal < 2 ms and <= 2x)\n",
                    qPrintable(EventRules::filterNames().at(i)), filterMs.at(i), filterMs.at(i) / copy,
                    filterHits.at(i));
    std::printf("list refilled with %d titles, laid out and painted: %6.2f ms (goal < 30 ms)\n", listed, refill);
    std::printf("event dialog shown with %d places, sorted: %6.2f ms (goal < 50 ms)\n", places, dialogMs);
    // The goals go to the same stdout through a QTextStream with a buffer of its own; flushing
    // here keeps the figures ahead of them.
    std::fflush(stdout);

    BenchGoals goals;
    // The ticks are judged by their maximum, not the median printed beside it, so one slow tick
    // counts.
    goals.below(QStringLiteral("tick before the minute, max"), before.max(), 2, QStringLiteral(" ms"));
    goals.below(QStringLiteral("first tick of the minute, max"), first.max(), 2, QStringLiteral(" ms"));
    goals.below(QStringLiteral("steady tick, max"), steady.max(), 2, QStringLiteral(" ms"));
    goals.below(QStringLiteral("expiry tick, max"), expiry.max(), 2, QStringLiteral(" ms"));
    goals.below(QStringLiteral("tick after the minute, max"), after.max(), 2, QStringLiteral(" ms"));
    for (int i = 0; i < filterMs.size(); ++i) {
        const QString name = EventRules::filterNames().at(i);
        goals.below(name, filterMs.at(i), 2, QStringLiteral(" ms"));
        goals.atMost(name + QStringLiteral(" / copy"), filterMs.at(i) / copy, 2, QStringLiteral("x"));
    }
    goals.below(QStringLiteral("list refill"), refill, 30, QStringLiteral(" ms"));
    goals.below(QStringLiteral("dialog shown"), dialogMs, 50, QStringLiteral(" ms"));
    QTextStream out(stdout);
    const int result = goals.finish(out);
    // Ended by hand because the navigator's lambdas refer to waves and clears, which are declared
    // after events and would go out of scope before it. What the return needs has already been
    // copied into plain values.
    events.reset();
    // Meeting the time goals is not enough: a wrong clock run, a list short of events or a dialog
    // short of places returns 1 whatever the goals say.
    return clockRight && listed == kListEvents && places == doc.ObjectCount ? result : 1;
}
