// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventindicator.h"

#include "eventdates.h"
#include "eventrules.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/platform.h"

namespace moravel {

// Announces due events on each timer tick and keeps their labels beside the right icons. The tick
// offers the events of the current minute to m_announced, then IndicateEvent() drops those of
// other minutes, sends waves to the navigator and places or hides each label. m_labels is the
// overlay that draws m_announced, so a changed entry shows once its map rectangle is repainted.
EventIndicator::EventIndicator(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform), m_map(map), m_mapAlive(&map), m_labels(m_announced)
{
    m_timer.setObjectName(QStringLiteral("tmrEvent"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &EventIndicator::tmrEvent_Timer);
    m_map.addOverlay(&m_labels);
}

EventIndicator::~EventIndicator()
{
    // The overlay is a member of this object, so the map must let go of it before it is destroyed.
    // If the map went first, m_mapAlive is null and m_map may not be touched.
    if (m_mapAlive)
        m_map.removeOverlay(&m_labels);
}

void EventIndicator::tmrEvent_Timer()
{
    const QDateTime now = m_platform.now();
    if (m_navigator.setTimeLabel)
        m_navigator.setTimeLabel(EventDates::clockText(now));
    // The due check compares whole minutes; one indication step follows,
    // also with an empty list, so an announcement whose event was deleted
    // still ends with its minute.
    const qint64 minute = EventDates::minuteOf(EventDates::dayCount(now));
    const int count = EventRules::eventCount(m_doc);
    // An event dated 9:05:30 is offered on every tick from 9:05:00 to 9:05:59; the title test in
    // m_announced turns the repeats away.
    for (int i = 1; i <= count; ++i)
        if (EventDates::minuteOf(m_doc.Events[i].e_date) == minute)
            AnnounceEvent(m_doc.Events[i]);
    IndicateEvent();
}

bool EventIndicator::AnnounceEvent(const CityEvent &event)
{
    return m_announced.AnnounceEvent(event);
}

void EventIndicator::IndicateEvent()
{
    if (!m_mapAlive)
        return;
    const qint64 minute = EventDates::minuteOf(EventDates::dayCount(m_platform.now()));
    const QList<QRect> gone = m_announced.expire(minute);
    // Hidden labels give null rectangles, so the navigator is cleared for them too, while
    // repaint() skips them.
    for (const QRect &r : gone) {
        if (m_navigator.clear)
            m_navigator.clear();
        repaint(r);
    }

    const IconLayer &icons = m_map.scene().icons();
    const QSize canvas = m_map.scene().mapSize();
    const QSize picture = m_navigator.pictureSize ? m_navigator.pictureSize() : QSize();
    // Both sizes must be non-empty, as the canvas size is the divisor when a position is scaled to
    // the picture.
    const bool waves = m_navigator.SpreadWave && !picture.isEmpty() && !canvas.isEmpty();
    for (int i = 1; i <= m_announced.count(); ++i) {
        AnnouncedEvents::Entry &e = m_announced.at(i);
        const QRect before = e.labelShown ? e.labelRect : QRect();
        if (!e.event.e_place.trimmed().isEmpty()) {
            const int n = m_places.objectOf(m_doc, e.event.e_place);
            if (n == 0 || !icons.exists(n)) {
                // No object of that title (any more), or one without an icon.
                e.labelShown = false;
            } else {
                const MapIcon &icon = icons.icon(n);
                // Scales the icon's corner from the canvas to the navigator's picture: a left edge
                // of 200 on a canvas 800 wide becomes 50 in a picture 200 wide.
                if (waves)
                    m_navigator.SpreadWave(icon.rect.left() * picture.width() / canvas.width(),
                                           icon.rect.top() * picture.height() / canvas.height());
                const QRect shown = icon.shownRect();
                // The label starts 5 to the right of the icon, level with its top: an icon at 100
                // and 32 wide puts it at 137. Working this out on each pass lets the label follow
                // an icon that moved.
                e.labelRect = QRect(QPoint(shown.left() + shown.width() + 5, shown.top()), AnnouncedEvents::labelSize());
                e.labelShown = true;
            }
        } else {
            e.labelShown = false;
            if (e.event.e_x > 0 && e.event.e_y > 0)
                m_map.Enlarge(e.event.e_x, e.event.e_y);
        }
        const QRect after = e.labelShown ? e.labelRect : QRect();
        // A label that moved needs both its old and its new area painted; one that stayed put
        // costs no repaint.
        if (before != after) {
            repaint(before);
            repaint(after);
        }
    }
}

void EventIndicator::clearAnnouncements()
{
    if (m_announced.isEmpty())
        return;
    // The rectangles are needed for the repaint, so this comes before the entries are cleared.
    for (const AnnouncedEvents::Entry &e : m_announced.entries())
        if (e.labelShown)
            repaint(e.labelRect);
    m_announced.clear();
    if (m_navigator.clear)
        m_navigator.clear();
}

void EventIndicator::repaint(const QRect &mapRect)
{
    // A null rectangle stands for a hidden label, so callers can pass the old and new areas
    // without testing them.
    if (mapRect.isNull() || !m_mapAlive)
        return;
    m_map.updateMap(mapRect);
}

} // namespace moravel
