// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventssubsystem.h"

#include "eventdialogs.h"
#include "eventindicator.h"
#include "eventv.h"

#include "document/citydata.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QKeySequence>

namespace moravel {

// Joins the event dialogs, the list tool window and the event clock, and passes calls from the
// program on to them. attach must supply the main window, afterLoad resets what belonged to the
// previous document, and afterStartUp sets the clock running. The list window can be absent, so
// code that uses it asks listWindow each time and copes with null. The list's callbacks read
// m_window and m_moveToObject when they run, so values set after construction take effect.
EventsSubsystem::EventsSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent),
      m_doc(doc),
      m_platform(platform),
      m_map(map),
      m_dialogs(new EventDialogs(doc, platform, this)),
      m_indicator(new EventIndicator(doc, platform, map, this))
{
    m_mnEvents = new QAction(QStringLiteral("Events"), this);
    m_mnEvents->setObjectName(QStringLiteral("mnEvents"));
    m_mnEvents->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_listTool = new ToolWindow(
        platform, m_mnEvents,
        [this] {
            return new EventV(
                m_doc, m_platform, *m_dialogs,
                [this](const QString &place, bool prop) {
                    if (m_moveToObject)
                        m_moveToObject(place, prop);
                },
                m_window);
        },
        this);
}

EventsSubsystem::~EventsSubsystem()
{
    // Child objects are otherwise deleted by the QObject base, after this class's members are
    // gone. Deleting the tool here keeps m_moveToObject and m_window alive while it goes.
    delete m_listTool;
}

void EventsSubsystem::attach(Shell &shell)
{
    m_window = shell.window();
    m_dialogs->setWindow(shell.window());
    // The list's place travels in the data file, so it exists (hidden) from
    // the start.
    shell.addToolWindow(ViewOptions::EventList, *m_listTool, [this] {
        if (EventV *list = listWindow())
            list->Refill();
    });
}

void EventsSubsystem::afterLoad(const LoadResult &)
{
    m_indicator->places().invalidate();
    // The announcements belong to the document that is gone.
    m_indicator->clearAnnouncements();
    if (EventV *list = listWindow())
        list->Refill();
}

void EventsSubsystem::afterStartUp()
{
    m_indicator->start();
}

void EventsSubsystem::setNavigator(EventNavigator navigator)
{
    m_indicator->setNavigator(std::move(navigator));
}

EventV *EventsSubsystem::listWindow() const
{
    return qobject_cast<EventV *>(m_listTool->window());
}

QTimer &EventsSubsystem::tmrEvent() const
{
    return m_indicator->tmrEvent();
}

void EventsSubsystem::tmrEvent_Timer()
{
    m_indicator->tmrEvent_Timer();
}

void EventsSubsystem::showEvent(int n)
{
    if (n < 1 || !m_doc.Events.has(n))
        return;
    m_listTool->show();
    EventV *list = listWindow();
    if (!list)
        return;
    // All events are listed first, since the chosen day filter might leave out event n and its row
    // would not be found.
    list->RefillAll();
    const int row = int(list->positions().indexOf(n));
    if (row < 0)
        return;
    list->setCurrentRow(row);
    // Setting the row alone shows no details, because the list reacts to a changed current entry
    // only while a key is down.
    list->List1_Click();
}

void EventsSubsystem::mnSetNewEvent_Click(int n)
{
    // The list is not refilled: it follows when it becomes active again.
    m_dialogs->setNewEvent(n);
}

void EventsSubsystem::eventsAdded()
{
    m_indicator->places().invalidate();
    if (EventV *list = listWindow())
        list->Refill();
}

void EventsSubsystem::objectListChanged()
{
    m_indicator->places().invalidate();
}

} // namespace moravel
