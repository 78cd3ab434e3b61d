// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "announcedevents.h"
#include "edesc.h"
#include "eventnavigator.h"
#include "eventplaceindex.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace moravel {

class CityData;
class MapView;
class Platform;

// The event clock: every second it writes the Navigator's time label,
// announces the events due in the current minute and runs the indication
// step, which ends the announcements whose minute is over and shows the
// others (a label beside the place's icon and a ripple in the Navigator, or
// the map centred on the event's map point when it has no place). Owned by
// the events subsystem.
class EventIndicator : public QObject
{
    Q_OBJECT
public:
    EventIndicator(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~EventIndicator() override;

    // `tmrEvent`, 1000 ms; runs from start() to exit.
    QTimer &tmrEvent() { return m_timer; }
    void start() { m_timer.start(); }
    // One tick, public so that tests drive it with a scripted clock.
    void tmrEvent_Timer();

    bool AnnounceEvent(const CityEvent &event);
    void IndicateEvent();

    const AnnouncedEvents &announced() const { return m_announced; }
    EDesc &labels() { return m_labels; }
    EventPlaceIndex &places() { return m_places; }
    void setNavigator(EventNavigator navigator) { m_navigator = std::move(navigator); }

    // Every announcement ends at once (another file was read).
    void clearAnnouncements();

private:
    void repaint(const QRect &mapRect);

    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    QPointer<MapView> m_mapAlive;  // the map may go first when the main window closes
    QTimer m_timer;
    AnnouncedEvents m_announced;
    EDesc m_labels;
    EventPlaceIndex m_places;
    EventNavigator m_navigator;
};

} // namespace moravel
