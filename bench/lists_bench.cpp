// SPDX-License-Identifier: GPL-3.0-or-later
// The list windows and view switches as the user meets them: the whole
// program, composed and started on the largest city (every count 32,767,
// the 8,000 x 6,000 Default Map), headless. Each row is the time from the
// command to the settled screen (the map view painted again), in the state
// after start-up: the canvas drawn only where it was shown. The baseline is
// one plain copy of the map picture, measured in the same run.
//   cmake --build build --target bench-lists && QT_QPA_PLATFORM=offscreen build/bench/bench-lists
#include "benchcity.h"
#include "benchgoals.h"

#include "app/composition.h"
#include "app/mainwindow.h"
#include "document/citydata.h"
#include "events/eventv.h"
#include "mapview/mapview.h"
#include "mapview/mapviewactions.h"
#include "objects/frmobjtypes.h"
#include "regions/frmallregions.h"
#include "regions/regionrules.h"
#include "regions/regionssubsystem.h"
#include "routes/frmroutes.h"
#include "streets/mstreets.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QRandomGenerator>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace moravel;

namespace {

constexpr double kInstantMs = 16;  // one frame
constexpr int kRuns = 15;

// A tool window opened from its menu entry, as the user opens it.
template <class W>
W *openTool(Main &main, const char *action)
{
    QList<QAction *> actions;
    for (QMenu *menu : main.findChildren<QMenu *>())
        actions += menu->actions();
    for (QAction *a : std::as_const(actions))
        if (a->objectName() == QLatin1String(action)) {
            if (!a->isChecked())
                a->trigger();
            break;
        }
    QApplication::processEvents();
    return main.findChild<W *>();
}

struct Row
{
    QString what;
    QList<double> ms;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    BenchCity::Shape shape = BenchCity::large();
    shape.plan.objects = shape.plan.dots = shape.plan.streets = MaxRecords;
    shape.plan.regions = shape.plan.routes = shape.plan.events = MaxRecords;
    const BenchCity city(shape);
    QTemporaryDir dir;
    const QString problem = city.error().isEmpty() ? city.writeFolder(dir.path(), true) : city.error();
    if (!problem.isEmpty()) {
        out << "cannot build the city: " << problem << '\n';
        return 1;
    }

    CityData doc;
    ScriptedPlatform platform;
    Main main(doc, platform);
    auto *composition = new Composition(doc, platform, main);
    if (!main.startUp({dir.path(), QString(), {}})) {
        out << "the program did not start\n";
        return 1;
    }
    main.resize(1600, 1000);
    main.show();
    QApplication::processEvents();
    MapView &view = composition->mapView();
    MapScene &scene = view.scene();
    view.repaint();
    out << "city: " << doc.Objects.upper() << " objects, " << doc.RegionCount << " regions, " << doc.Routes.upper()
        << " routes, " << doc.Events.upper() << " events on " << scene.mapSize().width() << " x "
        << scene.mapSize().height() << '\n';

    // The first street click after start-up, while the canvas is still the
    // picture with the shown parts laid over it: once a run.
    auto *streets = openTool<mStreets>(main, "mnStreets");
    if (!streets) {
        out << "the street list did not open\n";
        return 1;
    }
    QListWidget *streetList = streets->List1();
    QListWidgetItem *firstStreet = streetList->item(streetList->count() / 2);
    const double firstClick = timesMs(1, [&] {
                                  streetList->setCurrentItem(firstStreet);
                                  streets->List1_Click(firstStreet);
                                  view.repaint();
                              }).first();
    const qint64 heldAfterClick = scene.heldImageBytes();

    // The first command after start-up that wants the whole canvas: the
    // parts not shown yet are drawn, and the canvas gets pixels of its own
    // instead of sharing the picture's.
    const qint64 heldAtStart = scene.heldImageBytes();
    QElapsedTimer first;
    first.start();
    scene.canvasImage();
    const double firstWhole = first.nsecsElapsed() / 1e6;
    const qint64 heldAfter = scene.heldImageBytes();
    const double rebuild = median(timesMs(5, [&] { scene.reDraw(); }));

    const double copy = plainCopyMs(scene.canvas().picture());
    const auto startUp = [&] {
        scene.reDrawLazily();
        view.repaint();
    };
    QRandomGenerator random(31);
    QList<Row> rows;
    const auto measure = [&](const QString &what, const std::function<void()> &command) {
        Row row{what, {}};
        for (int i = 0; i < kRuns; ++i)
            row.ms.append(timesMs(1, [&] {
                              command();
                              view.repaint();
                          }, startUp).first());
        rows.append(row);
    };

    auto *regions = openTool<frmAllRegions>(main, "mnShowRegions");
    auto *routes = openTool<frmRoutes>(main, "mnShowRoutes");
    auto *events = openTool<EventV>(main, "mnEvents");
    auto *types = openTool<frmObjTypes>(main, "mnNewObjectType");
    if (!regions || !routes || !events || !types) {
        out << "a list window did not open\n";
        return 1;
    }
    // Filled as the user finds them: a list fills when it is first shown
    // or read, before anyone can click in it.
    for (QListWidget *list : {regions->list(), routes->List1(), types->list(), streets->List1()})
        list->count();
    QListWidget *regionList = regions->list();
    const auto anyItem = [&](QListWidget *list) { return list->item(int(random.bounded(list->count()))); };
    measure(QStringLiteral("Regions list click"), [&] {
        QListWidgetItem *item = anyItem(regionList);
        regionList->setCurrentItem(item);
        emit regionList->itemClicked(item);
    });
    measure(QStringLiteral("Regions list check box"), [&] {
        QListWidgetItem *item = anyItem(regionList);
        regionList->setCurrentItem(item);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    measure(QStringLiteral("Routes list click"), [&] {
        routes->List1()->setCurrentItem(anyItem(routes->List1()));
        routes->List1_Click();
    });
    const int eventRows = int(events->titles().size());
    measure(QStringLiteral("Events list click"), [&] {
        events->setCurrentRow(int(random.bounded(eventRows)));
        events->List1_Click();
    });
    auto *regionsSubsystem = composition->find<RegionsSubsystem>();
    measure(QStringLiteral("region tooltip"), [&] {
        // Over a region's title point, where one answers.
        const Region &r = doc.Regions[1 + int(random.bounded(doc.RegionCount))];
        qint32 x = 0, y = 0;
        RegionRules::TitlePoint(r, &x, &y);
        regionsSubsystem->RegionTooltip(x, y);
    });
    measure(QStringLiteral("\"Special Objects Only\""), [&] { view.actions().special()->trigger(); });
    QListWidget *typeList = types->list();
    measure(QStringLiteral("a type's visibility"), [&] {
        QListWidgetItem *item = anyItem(typeList);
        typeList->setCurrentItem(item);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    const auto streetClick = [&] {
        QListWidgetItem *item = anyItem(streets->List1());
        streets->List1()->setCurrentItem(item);
        streets->List1_Click(item);
    };
    measure(QStringLiteral("Streets list click"), streetClick);
    measure(QStringLiteral("\"Grid\""), [&] { view.actions().grid()->trigger(); });
    Row captions{QStringLiteral("\"Object Captions\" after a street click"), {}};
    for (int i = 0; i < kRuns; ++i)
        captions.ms.append(timesMs(1, [&] {
                               view.actions().captions()->trigger();
                               view.repaint();
                           }, [&] {
                               startUp();
                               streetClick();
                               view.repaint();
                           }).first());
    rows.append(captions);

    out << "plain copy of the map picture: " << copy << " ms\n";
    out << "first read of the whole canvas after start-up: " << firstWhole << " ms = " << firstWhole / copy
        << "x the copy; full-size images held " << heldAtStart / 1048576.0 << " MB before, "
        << heldAfter / 1048576.0 << " MB after\n";
    out << "full rebuild (reDraw): " << rebuild << " ms = " << rebuild / copy << "x the copy\n";
    out << "first street click after start-up: " << firstClick << " ms = " << firstClick / copy
        << "x the copy, full-size images held after it " << heldAfterClick / 1048576.0 << " MB (goal < "
        << kInstantMs << " ms)\n";
    BenchGoals goals;
    goals.below(QStringLiteral("first street click after start-up"), firstClick, kInstantMs, QStringLiteral(" ms"));
    for (const Row &row : std::as_const(rows)) {
        const double mid = median(row.ms), most = *std::max_element(row.ms.begin(), row.ms.end());
        out << row.what << ": " << mid << " ms median, " << most << " ms max = " << mid / copy << "x / "
            << most / copy << "x the copy (goal < " << kInstantMs << " ms)\n";
        goals.below(row.what + QStringLiteral(", median"), mid, kInstantMs, QStringLiteral(" ms"));
        goals.below(row.what + QStringLiteral(", max"), most, kInstantMs, QStringLiteral(" ms"));
    }
    out.flush();
    return goals.finish(out);
}
