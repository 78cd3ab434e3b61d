// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "eventnavigator.h"

#include "platform/subsystem.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QTimer;
class QWidget;

namespace moravel {

class CityData;
class EventDialogs;
class EventIndicator;
class EventV;
class MapView;
class Platform;
class ToolWindow;

// The events as the program composes them: the event list tool window
// (Window > "Events", Ctrl+E), the event dialog with its EventBuffer, "Set
// New Event" on an object's pop-up, and the one-second clock that announces
// due events on the map and in the Navigator.
//
// Two windows of other subsystems are reached through seams the
// composition binds; each does nothing while unset: the object list's
// moveToObject (a click on an event shows its place) and the Navigator
// (time label, ripples). The composition also connects the objects'
// signals to mnSetNewEvent_Click and objectListChanged.
class EventsSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    using MoveToObject = std::function<void(const QString &oName, bool Prop)>;

    EventsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~EventsSubsystem() override;

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;
    void afterStartUp() override;
    // Events came in from outside the windows (an import): the list refills.
    void eventsAdded();

    // The seams.
    void setMoveToObject(MoveToObject moveToObject) { m_moveToObject = std::move(moveToObject); }
    void setNavigator(EventNavigator navigator);

    // Window > "Events" (`mnEvents`, Ctrl+E).
    QAction *eventsAction() const { return m_mnEvents; }
    ToolWindow &listTool() const { return *m_listTool; }
    // The event list while it exists.
    EventV *listWindow() const;
    EventDialogs &dialogs() const { return *m_dialogs; }
    EventIndicator &indicator() const { return *m_indicator; }
    QTimer &tmrEvent() const;
    void tmrEvent_Timer();
    // The event list shown with event n current and its place shown, as a
    // click on its entry does.
    void showEvent(int n);

public slots:
    // "Set New Event" on the pop-up of object n (ObjectMenus::newEventRequested).
    void mnSetNewEvent_Click(int n);
    // Objects were added, renamed or deleted (ObjectEditor::objectListChanged):
    // the places are looked up anew.
    void objectListChanged();

private:
    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    QPointer<QWidget> m_window;
    MoveToObject m_moveToObject;
    EventDialogs *m_dialogs;
    EventIndicator *m_indicator;
    QAction *m_mnEvents;
    ToolWindow *m_listTool;
};

} // namespace moravel
