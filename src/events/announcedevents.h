// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QList>
#include <QRect>
#include <QString>

namespace moravel {

// The events being announced on the map: copies of the events that fell due,
// positions 1..count() in the order announced, their titles unique under a
// trimmed, case-insensitive comparison. Each owns one label beside its
// place's icon; the label's text, place and visibility live here so that the
// rules can be tested without a window. Kept in memory only, never saved.
class AnnouncedEvents
{
public:
    struct Entry
    {
        CityEvent event;
        QString key;         // the title trimmed and lower-cased
        qint64 minute = 0;   // the minute of its date (EventDates::minuteOf)
        QString labelText;   // date and time, a line break, the title
        QRect labelRect;     // on the map
        bool labelShown = false;
    };

    // The label every announcement copies: its size and background colour.
    static QSize labelSize() { return QSize(145, 33); }

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // 1..count()
    const Entry &at(int i) const { return m_entries.at(i - 1); }
    Entry &at(int i) { return m_entries[i - 1]; }
    const QList<Entry> &entries() const { return m_entries; }

    // Appends a copy with a hidden label; false (nothing changes) when an
    // announced event bears the same title.
    bool AnnounceEvent(const CityEvent &event);
    // Removes those whose minute is not `minute`, the others keeping their
    // order; returns the map rectangles of the shown labels removed (null
    // rectangles for hidden ones), one per removed event.
    QList<QRect> expire(qint64 minute);
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
};

} // namespace moravel
