// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcedevents.h"

#include "eventdates.h"
#include "document/namekey.h"

namespace moravel {

// Holds one entry per title key: adding is refused when the key is present or the list is full,
// and expire() drops the entries of other minutes. An event offered again within its minute
// therefore keeps its first entry and label.
bool AnnouncedEvents::AnnounceEvent(const CityEvent &event)
{
    QString key = nameKey(event.e_title);
    for (const Entry &e : std::as_const(m_entries))
        if (e.key == key)
            return false;
    if (m_entries.size() >= MaxRecords)
        return false;
    Entry entry;
    entry.event = event;
    entry.key = std::move(key);
    entry.minute = EventDates::minuteOf(event.e_date);
    entry.labelText = EventDates::dateAndTime(event.e_date) + QLatin1Char('\n') + event.e_title;
    m_entries.append(std::move(entry));
    return true;
}

QList<QRect> AnnouncedEvents::expire(qint64 minute)
{
    QList<QRect> gone;
    for (qsizetype i = 0; i < m_entries.size();) {
        if (m_entries.at(i).minute == minute) {
            ++i;
            continue;
        }
        gone.append(m_entries.at(i).labelShown ? m_entries.at(i).labelRect : QRect());
        // The index stays, since the next entry has moved into this place.
        m_entries.removeAt(i);
    }
    return gone;
}

} // namespace moravel
