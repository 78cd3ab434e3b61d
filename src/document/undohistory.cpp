#include "undohistory.h"

namespace moravel {

namespace {

template <typename T>
bool sameArray(const OneBased<T> &a, const OneBased<T> &b)
{
    return a.sharesStorage(b) || a == b;
}

template <typename T, typename Nested>
qint64 arrayBytes(const OneBased<T> &array, Nested nested)
{
    qint64 bytes = array.storageBytes();
    for (int i = 1; i <= array.upper(); ++i)
        bytes += nested(array[i]);
    return bytes;
}

template <typename T>
qint64 arrayBytes(const OneBased<T> &array)
{
    return array.storageBytes();
}

// Which arrays differ between two states, and the cost of keeping them.
struct Difference
{
    bool types = false, objects = false, matrix = false, streets = false, events = false, regions = false,
         routes = false, counters = false;

    Difference(const CityRecords &a, const CityRecords &b)
        : types(!sameArray(a.ObjectTypes, b.ObjectTypes)), objects(!sameArray(a.Objects, b.Objects)),
          matrix(!sameArray(a.Matrix, b.Matrix)), streets(!sameArray(a.Streets, b.Streets)),
          events(!sameArray(a.Events, b.Events)), regions(!sameArray(a.Regions, b.Regions)),
          routes(!sameArray(a.Routes, b.Routes)),
          counters(a.ObjectCount != b.ObjectCount || a.EventCount != b.EventCount || a.RegionCount != b.RegionCount
                   || a.RouteCount != b.RouteCount)
    {
    }
    bool any() const { return types || objects || matrix || streets || events || regions || routes || counters; }
};

qint64 objectsBytes(const OneBased<CityObject> &a)
{
    return arrayBytes(a, [](const CityObject &o) { return o.units.storageBytes(); });
}
qint64 streetsBytes(const OneBased<Street> &a)
{
    return arrayBytes(a, [](const Street &s) { return s.dots.storageBytes(); });
}
qint64 regionsBytes(const OneBased<Region> &a)
{
    return arrayBytes(a, [](const Region &r) { return r.rPoints.storageBytes(); });
}
qint64 routesBytes(const OneBased<Route> &a)
{
    return arrayBytes(a, [](const Route &r) { return r.Coordinates.storageBytes(); });
}

// The changed arrays of one side of a step.
qint64 changedBytes(const CityRecords &r, const Difference &d)
{
    qint64 bytes = 0;
    if (d.types)
        bytes += arrayBytes(r.ObjectTypes);
    if (d.objects)
        bytes += objectsBytes(r.Objects);
    if (d.matrix)
        bytes += arrayBytes(r.Matrix);
    if (d.streets)
        bytes += streetsBytes(r.Streets);
    if (d.events)
        bytes += arrayBytes(r.Events);
    if (d.regions)
        bytes += regionsBytes(r.Regions);
    if (d.routes)
        bytes += routesBytes(r.Routes);
    return bytes;
}

} // namespace

void UndoHistory::setLimits(int steps, qint64 bytes)
{
    m_maxSteps = qMax(1, steps);
    m_maxBytes = qMax<qint64>(0, bytes);
    while (count() > m_maxSteps || (count() > 1 && m_bytes > m_maxBytes))
        dropOldest();
}

void UndoHistory::reset(const CityRecords &now)
{
    m_steps.clear();
    m_position = 0;
    m_bytes = 0;
    m_current = now;
}

bool UndoHistory::record(const CityRecords &now, const QString &name)
{
    const Difference d(m_current, now);
    if (!d.any())
        return false;
    while (count() > m_position) {
        m_bytes -= m_steps.last().bytes;
        m_steps.removeLast();
    }
    Step step;
    step.name = name;
    step.before = m_current;
    // An array equal to the one kept but no longer sharing its storage (read
    // through a writable reference) stays the kept one, so that no step
    // holds a second copy of it.
    step.after = m_current;
    if (d.types)
        step.after.ObjectTypes = now.ObjectTypes;
    if (d.objects)
        step.after.Objects = now.Objects;
    if (d.matrix)
        step.after.Matrix = now.Matrix;
    if (d.streets)
        step.after.Streets = now.Streets;
    if (d.events)
        step.after.Events = now.Events;
    if (d.regions)
        step.after.Regions = now.Regions;
    if (d.routes)
        step.after.Routes = now.Routes;
    step.after.ObjectCount = now.ObjectCount;
    step.after.EventCount = now.EventCount;
    step.after.RegionCount = now.RegionCount;
    step.after.RouteCount = now.RouteCount;
    step.bytes = qint64(sizeof(Step)) + name.size() * qint64(sizeof(QChar)) + changedBytes(step.before, d)
                 + changedBytes(step.after, d);
    m_current = step.after;
    m_bytes += step.bytes;
    m_steps.append(std::move(step));
    m_position = count();
    while (count() > m_maxSteps || (count() > 1 && m_bytes > m_maxBytes))
        dropOldest();
    return true;
}

void UndoHistory::dropOldest()
{
    m_bytes -= m_steps.first().bytes;
    m_steps.removeFirst();
    m_position = qMax(0, m_position - 1);
}

const CityRecords &UndoHistory::moveTo(int position)
{
    position = qBound(0, position, count());
    if (position != m_position) {
        m_current = position == 0 ? m_steps.first().before : m_steps.at(position - 1).after;
        m_position = position;
    }
    return m_current;
}

qint64 UndoHistory::estimateBytes(const CityRecords &r)
{
    return arrayBytes(r.ObjectTypes) + objectsBytes(r.Objects) + arrayBytes(r.Matrix) + streetsBytes(r.Streets)
           + arrayBytes(r.Events) + regionsBytes(r.Regions) + routesBytes(r.Routes);
}

} // namespace moravel
