// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/composition.h"

#include "app/mainwindow.h"
#include "edit/editsubsystem.h"
#include "events/eventssubsystem.h"
#include "import/exchangesubsystem.h"
#include "mapview/mapview.h"
#include "mapview/mapviewsubsystem.h"
#include "mapview/navigatorsubsystem.h"
#include "mapview/zoomer.h"
#include "mapview/findbox.h"
#include "objects/objectsearchui.h"
#include "objects/objectssubsystem.h"
#include "regions/regionssubsystem.h"
#include "routes/routessubsystem.h"
#include "search/searchsubsystem.h"
#include "streets/streetssubsystem.h"
#include "streets/streetsui.h"

#include <QLineEdit>

namespace moravel {

// Builds the subsystems, registers them with the main window and then joins them to one another.
// The map view has to exist first, because most of the others take its view in their constructors.
// Linking comes last, since it looks the subsystems up by type in the finished list. From then on
// they reach each other through signals and small lambdas: objects and events call each other,
// events drives the navigator, an import refreshes map, objects and events, and search sends each
// kind of hit to the subsystem that shows it.
Composition::Composition(CityData &doc, Platform &platform, Main &main) : QObject(&main)
{
    // Held by its own type until the view is taken, as the list knows it only as a Subsystem.
    // Moving the pointer leaves the subsystem where it is, so the reference stays good.
    auto map = std::make_unique<MapViewSubsystem>(doc, platform, main.commands());
    MapView &view = map->view();
    m_subsystems.push_back(std::move(map));
    // One line a subsystem, in the order they attach and hear of loads.
    m_subsystems.push_back(std::make_unique<StreetsSubsystem>(doc, platform, view));
    m_subsystems.push_back(std::make_unique<RegionsSubsystem>(doc, platform, view));
    m_subsystems.push_back(std::make_unique<RoutesSubsystem>(doc, platform, view));
    m_subsystems.push_back(std::make_unique<ObjectsSubsystem>(doc, platform, view));
    m_subsystems.push_back(std::make_unique<NavigatorSubsystem>(doc, platform, view));
    m_subsystems.push_back(std::make_unique<EventsSubsystem>(doc, platform, view));
    m_subsystems.push_back(std::make_unique<SearchSubsystem>(doc, view));
    m_subsystems.push_back(std::make_unique<EditSubsystem>(doc, platform, view));
    m_subsystems.push_back(std::make_unique<ExchangeSubsystem>(doc, platform, main.commands()));

    // Passed by reference; m_subsystems keeps the ownership.
    for (const auto &s : m_subsystems)
        main.addSubsystem(*s);
    linkSubsystems();
}

// Where one subsystem serves another, through the few public calls each
// offers for it.
void Composition::linkSubsystems()
{
    // find gives null for a subsystem that is not in the list, and the results are used here
    // without a test. Whoever takes one out of the constructor must take out its links too.
    auto *objects = find<ObjectsSubsystem>();
    auto *events = find<EventsSubsystem>();
    auto *navigator = find<NavigatorSubsystem>();

    connect(objects, &ObjectsSubsystem::newEventRequested, events, &EventsSubsystem::mnSetNewEvent_Click);
    connect(objects, &ObjectsSubsystem::objectsChanged, events, &EventsSubsystem::objectListChanged);
    events->setMoveToObject([objects](const QString &title, bool properties) { objects->moveToObject(title, properties); });

    EventNavigator overview;
    // These lambdas hold the navigator's pointer by value, so they outlive this function but need
    // the subsystem itself to stay alive.
    overview.setTimeLabel = [navigator](const QString &time) { navigator->setNavigatorTime(time); };
    overview.SpreadWave = [navigator](double x, double y) { navigator->SpreadWave(x, y); };
    overview.clear = [navigator] { navigator->clearNavigator(); };
    overview.pictureSize = [navigator] { return navigator->navigatorPictureSize(); };
    events->setNavigator(overview);

    auto *exchange = find<ExchangeSubsystem>();
    connect(exchange, &ExchangeSubsystem::recordsAdded, this, [this, objects, events] {
        // Icons are rebuilt before the redraw, so the map is drawn with the new set; only then do
        // objects and events hear of the added records.
        mapView().rebuildIcons();
        mapView().reDraw();
        objects->objectsAdded();
        events->eventsAdded();
    });

    linkSearch();
}

// The city search types in the Find box, and each row it offers goes
// where that record's own list or click goes.
void Composition::linkSearch()
{
    auto *search = find<SearchSubsystem>();
    auto *objects = find<ObjectsSubsystem>();
    auto *streets = find<StreetsSubsystem>();
    auto *regions = find<RegionsSubsystem>();
    auto *routes = find<RoutesSubsystem>();
    auto *events = find<EventsSubsystem>();

    // The box belongs to the objects' search window, but the city search works in it.
    search->setField(objects->search().findBox());
    // Given as a function, so the path is read at the time of asking and not fixed at start-up.
    search->setDirectoryFile([objects] { return objects->search().phone().directoryPath(); });
    search->setGoTo(SearchKind::Object, [objects](const SearchHit &h) { objects->goToObject(h.id); });
    // A unit needs two numbers: h.id and, within it, h.sub.
    search->setGoTo(SearchKind::Unit, [objects](const SearchHit &h) { objects->showUnit(h.id, h.sub); });
    search->setGoTo(SearchKind::ObjectType, [objects](const SearchHit &h) { objects->showType(h.id); });
    search->setGoTo(SearchKind::Street, [streets](const SearchHit &h) { streets->streets().showStreet(h.id); });
    search->setGoTo(SearchKind::Region, [regions](const SearchHit &h) { regions->showRegion(h.id); });
    search->setGoTo(SearchKind::Route, [routes](const SearchHit &h) { routes->showRoute(h.id); });
    search->setGoTo(SearchKind::Event, [events](const SearchHit &h) { events->showEvent(h.id); });
    // A directory row goes by the address in its entry, not by an id.
    search->setGoTo(SearchKind::Directory, [objects](const SearchHit &h) {
        objects->search().phone().HighlightStreets(h.entry.address);
    });
}

// Defined here because the header only declares Subsystem, and deleting through unique_ptr needs
// the complete type.
Composition::~Composition() = default;

// Relies on the constructor putting the map view subsystem at the front: the cast is not checked
// at run time, so the order must be kept.
MapView &Composition::mapView() const
{
    return static_cast<MapViewSubsystem *>(m_subsystems.front().get())->view();
}

} // namespace moravel
