// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventdialogs.h"

#include "eventdates.h"
#include "eventrules.h"
#include "frmaddevent.h"

#include "document/citydata.h"
#include "platform/platform.h"

namespace moravel {

// Takes events through one modal dialog and into the document. The callers first fill m_buffer,
// showDialog() lets the user edit it, and only an accepted buffer goes on, either through
// addBuffer() to the rules for a new event or straight back to its place in the list for an edited
// one.
EventDialogs::EventDialogs(CityData &doc, Platform &platform, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform)
{
}

EventDialogs::~EventDialogs()
{
    // If the dialog was destroyed earlier, the QPointer is null and the delete does nothing.
    delete m_dialog;
}

frmAddEvent *EventDialogs::existingDialog() const
{
    return m_dialog;
}

bool EventDialogs::CancelEventEdit() const
{
    // Before the dialog is first made, this counts as cancelled.
    return !m_dialog || m_dialog->CancelEventEdit();
}

frmAddEvent *EventDialogs::dialog()
{
    if (!m_dialog) {
        m_dialog = new frmAddEvent(m_doc, m_platform, m_buffer, m_window);
        m_platform.KeepOnTop(m_dialog, true);
    }
    return m_dialog;
}

bool EventDialogs::showDialog(const QString &caption)
{
    frmAddEvent *d = dialog();
    d->setWindowTitle(caption);
    m_modal.run(*d);
    // The pointer is tested again because the dialog may be destroyed while it runs modally.
    return m_dialog && !m_dialog->CancelEventEdit();
}

void EventDialogs::startNewEvent()
{
    m_buffer.e_title.clear();
    m_buffer.e_description.clear();
    m_buffer.e_focalpoint.clear();
    m_buffer.e_date = EventDates::dayCount(m_platform.now());
    // The dialog neither shows nor sets a map point: one left from the
    // event last shown would centre the map on it every second of its minute.
    m_buffer.e_x = 0;
    m_buffer.e_y = 0;
}

bool EventDialogs::addBuffer()
{
    // The result is the text of the refusal; an empty one means the event was added.
    const QString refused = EventRules::AddEvent(m_doc, m_buffer, m_platform.now());
    if (refused.isEmpty())
        return true;
    m_platform.message(refused, Platform::Buttons::Ok, Platform::Icon::Exclamation);
    return false;
}

bool EventDialogs::addEvent()
{
    startNewEvent();
    if (!showDialog(QStringLiteral("Add Event")))
        return false;
    return addBuffer();
}

bool EventDialogs::setNewEvent(int n)
{
    if (!m_doc.Objects.has(n))
        return false;
    startNewEvent();
    const QString title = m_doc.Objects[n].text;
    // The event refers to its object by title, not by number; the indicator looks the object up by
    // this title when the event is due.
    m_buffer.e_place = title;
    if (!showDialog(QStringLiteral("Add Event in ") + title))
        return false;
    return addBuffer();
}

void EventDialogs::editEvents(const QString &title)
{
    for (int i = 1; i <= EventRules::eventCount(m_doc); ++i) {
        if (m_doc.Events[i].e_title != title)
            continue;
        // The dialog works on a copy, so cancelling leaves this event as it was and ends the loop.
        // Events accepted earlier in the loop stay changed, each committed as its own step.
        m_buffer = m_doc.Events[i];
        if (!showDialog(QStringLiteral("Edit Event")))
            return;
        // The edited title is not tested against the others.
        if (i <= EventRules::eventCount(m_doc)) {
            m_doc.Events[i] = m_buffer;
            m_doc.CommitChange(QStringLiteral("Change Event \"%1\"").arg(m_buffer.e_title));
        }
    }
}

} // namespace moravel
