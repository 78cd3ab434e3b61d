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
    m_deleting = false;
    m_deleted.reset();
    m_steps.clear();
    m_position = 0;
    m_bytes = 0;
    m_current = m_maxSteps > 0 ? now : CityRecords();
}

void UndoHistory::dropUndone()
{
    while (count() > m_position) {
        m_bytes -= m_steps.last().bytes;
        m_steps.removeLast();
    }
}

bool UndoHistory::beginDotDeletion(const OneBased<MatrixDot> &matrix, const OneBased<Street> &streets)
{
    if (m_maxSteps == 0 || !sameArray(m_current.Matrix, matrix) || !sameArray(m_current.Streets, streets))
        return false;
    // The steps undone hold blocks of the records here on their sides.
    dropUndone();
    m_current.Matrix = OneBased<MatrixDot>();
    m_current.Streets = OneBased<Street>();
    m_deleting = true;
    return true;
}

void UndoHistory::dotDeleted(const DotDeletion &done)
{
    if (m_deleting)
        m_deleted = std::make_shared<const DotDeletion>(done);
}

bool UndoHistory::record(const CityRecords &now, const QString &name)
{
    const std::shared_ptr<const DotDeletion> deletion = m_deleting ? m_deleted : nullptr;
    m_deleting = false;
    m_deleted.reset();
    if (m_maxSteps == 0)
        return false;
    Difference d(m_current, now);
    if (deletion)
        d.matrix = d.streets = false;  // the deletion stands for them
    else if (!d.any())
        return false;
    dropUndone();
    Step step;
    step.name = name;
    // An array or block equal to the one kept but no longer sharing its
    // storage (read through a writable reference) stays the kept one, so
    // that no step holds a second copy of it.
    CityRecords after = m_current;
    if (d.types)
        takeChanged(after.ObjectTypes, now.ObjectTypes);
    if (d.objects)
        takeChanged(after.Objects, now.Objects);
    if (d.matrix)
        takeChanged(after.Matrix, now.Matrix);
    if (d.streets)
        takeChanged(after.Streets, now.Streets);
    if (d.events)
        takeChanged(after.Events, now.Events);
    if (d.regions)
        takeChanged(after.Regions, now.Regions);
    if (d.routes)
        takeChanged(after.Routes, now.Routes);
    after.ObjectCount = now.ObjectCount;
    after.EventCount = now.EventCount;
    after.RegionCount = now.RegionCount;
    after.RouteCount = now.RouteCount;
    step.bytes = qint64(sizeof(Step)) + name.size() * qint64(sizeof(QChar)) + changedBytes(m_current, after, d);
    if (deletion) {
        step.deletion = deletion;
        step.bytes += deletion->bytes();
        after.Matrix = now.Matrix;
        after.Streets = now.Streets;
    } else {
        step.matrixBack = OneBased<MatrixDot>::patch(after.Matrix, m_current.Matrix);
        step.matrixForth = OneBased<MatrixDot>::patch(m_current.Matrix, after.Matrix);
        step.streetsBack = OneBased<Street>::patch(after.Streets, m_current.Streets);
        step.streetsForth = OneBased<Street>::patch(m_current.Streets, after.Streets);
    }
    step.before = m_current;
    step.after = after;
    for (CityRecords *side : {&step.before, &step.after}) {
        side->Matrix = OneBased<MatrixDot>();
        side->Streets = OneBased<Street>();
    }
    m_current = std::move(after);
    m_bytes += step.bytes;
    m_steps.append(std::move(step));
    m_position = count();
    while (count() > m_maxSteps || (count() > 1 && m_bytes > m_maxBytes))
        dropOldest();
    return true;
}

void UndoHistory::dropOldest()
{
    // The records here are the ones before the oldest step: they become
    // the ones after it, where the next step starts.
    if (m_position == 0)
        stepForth(m_steps.first());
    m_bytes -= m_steps.first().bytes;
    m_steps.removeFirst();
    m_position = qMax(0, m_position - 1);
}

void UndoHistory::stepBack(const Step &step)
{
    OneBased<MatrixDot> matrix = std::move(m_current.Matrix);
    OneBased<Street> streets = std::move(m_current.Streets);
    m_current = step.before;
    if (step.deletion) {
        step.deletion->revert(matrix, streets);
    } else {
        matrix.apply(step.matrixBack);
        streets.apply(step.streetsBack);
    }
    m_current.Matrix = std::move(matrix);
    m_current.Streets = std::move(streets);
}

void UndoHistory::stepForth(const Step &step)
{
    OneBased<MatrixDot> matrix = std::move(m_current.Matrix);
    OneBased<Street> streets = std::move(m_current.Streets);
    m_current = step.after;
    if (step.deletion) {
        DotDeletion::apply(matrix, streets, step.deletion->dot);
    } else {
        matrix.apply(step.matrixForth);
        streets.apply(step.streetsForth);
    }
    m_current.Matrix = std::move(matrix);
    m_current.Streets = std::move(streets);
}

const CityRecords &UndoHistory::moveTo(int position)
{
    position = qBound(0, position, count());
    while (m_position > position)
        stepBack(m_steps.at(--m_position));
    while (m_position < position)
        stepForth(m_steps.at(m_position++));
    return m_current;
}

qint64 UndoHistory::estimateBytes(const CityRecords &r)
{
    return arrayBytes(r.ObjectTypes) + arrayBytes(r.Objects) + arrayBytes(r.Matrix) + arrayBytes(r.Streets)
           + arrayBytes(r.Events) + arrayBytes(r.Regions) + arrayBytes(r.Routes);
}

} // namespace moravel
