// SPDX-License-Identifier: GPL-3.0-or-later
#include "undohistory.h"

namespace moravel {

namespace {

template <typename T>
bool sameArray(const OneBased<T> &a, const OneBased<T> &b)
{
    return a.sharesStorage(b) || a == b;
}

// A copied array shares every record's strings and inner arrays with the
// original until one record changes, so an array's own storage is what a
// step keeps of it.
template <typename T>
qint64 arrayBytes(const OneBased<T> &array)
{
    return array.storageBytes();
}

// What keeping both sides of a step costs beyond one of them: the blocks
// each side holds that the other does not. The rest each side shares with
// a neighbour (the side before is the previous step's side after, the side
// after the next step's side before), so the sum over the steps bounds
// what the history holds beyond the records at its position.
template <typename T>
qint64 stepBytes(const OneBased<T> &before, const OneBased<T> &after)
{
    return before.bytesNotSharedWith(after) + after.bytesNotSharedWith(before);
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

// The changed arrays of a step, both sides.
qint64 changedBytes(const CityRecords &before, const CityRecords &after, const Difference &d)
{
    qint64 bytes = 0;
    if (d.types)
        bytes += stepBytes(before.ObjectTypes, after.ObjectTypes);
    if (d.objects)
        bytes += stepBytes(before.Objects, after.Objects);
    if (d.matrix)
        bytes += stepBytes(before.Matrix, after.Matrix);
    if (d.streets)
        bytes += stepBytes(before.Streets, after.Streets);
    if (d.events)
        bytes += stepBytes(before.Events, after.Events);
    if (d.regions)
        bytes += stepBytes(before.Regions, after.Regions);
    if (d.routes)
        bytes += stepBytes(before.Routes, after.Routes);
    return bytes;
}

// A changed array of the step after: the new records, holding the blocks
// of the one kept that came out the same.
template <typename T>
void takeChanged(OneBased<T> &after, const OneBased<T> &now)
{
    OneBased<T> kept = std::move(after);
    after = now;
    after.shareEqualBlocks(kept);
}

} // namespace

void UndoHistory::setLimits(int steps, qint64 bytes)
{
    m_maxSteps = qMax(0, steps);
    m_maxBytes = qMax<qint64>(0, bytes);
    while (count() > m_maxSteps || (count() > 1 && m_bytes > m_maxBytes))
        dropOldest();
    if (m_maxSteps == 0)
        m_current = CityRecords();  // no reference that would make the next edit copy an array
}

void UndoHistory::reset(const CityRecords &now)
{
    m_steps.clear();
    m_position = 0;
    m_bytes = 0;
    m_current = m_maxSteps > 0 ? now : CityRecords();
}

bool UndoHistory::record(const CityRecords &now, const QString &name)
{
    if (m_maxSteps == 0)
        return false;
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
    // An array or block equal to the one kept but no longer sharing its
    // storage (read through a writable reference) stays the kept one, so
    // that no step holds a second copy of it.
    step.after = m_current;
    if (d.types)
        takeChanged(step.after.ObjectTypes, now.ObjectTypes);
    if (d.objects)
        takeChanged(step.after.Objects, now.Objects);
    if (d.matrix)
        takeChanged(step.after.Matrix, now.Matrix);
    if (d.streets)
        takeChanged(step.after.Streets, now.Streets);
    if (d.events)
        takeChanged(step.after.Events, now.Events);
    if (d.regions)
        takeChanged(step.after.Regions, now.Regions);
    if (d.routes)
        takeChanged(step.after.Routes, now.Routes);
    step.after.ObjectCount = now.ObjectCount;
    step.after.EventCount = now.EventCount;
    step.after.RegionCount = now.RegionCount;
    step.after.RouteCount = now.RouteCount;
    step.bytes = qint64(sizeof(Step)) + name.size() * qint64(sizeof(QChar)) + changedBytes(step.before, step.after, d);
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
    return arrayBytes(r.ObjectTypes) + arrayBytes(r.Objects) + arrayBytes(r.Matrix) + arrayBytes(r.Streets)
           + arrayBytes(r.Events) + arrayBytes(r.Regions) + arrayBytes(r.Routes);
}

} // namespace moravel
