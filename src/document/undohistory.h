// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dotdeletion.h"
#include "records.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace moravel {

// Everything of the document that the data file keeps and the user edits:
// the record arrays and their counters. View options, the background and
// the map choice are not part of it, so they are never undone.
struct CityRecords
{
    OneBased<ObjectType> ObjectTypes;
    OneBased<CityObject> Objects;
    int ObjectCount = 0;
    OneBased<MatrixDot> Matrix;
    OneBased<Street> Streets;
    OneBased<CityEvent> Events;
    int EventCount = 0;
    OneBased<Region> Regions;
    int RegionCount = 0;
    OneBased<Route> Routes;
    int RouteCount = 0;

    bool operator==(const CityRecords &) const = default;
};

// The steps the user can go back and forth over. A step keeps the records
// before and after one committed change; the arrays' blocks are implicitly
// shared, so what the change did not touch costs nothing and is compared by
// its storage first. The matrix and the streets, which a dot's deletion
// renumbers all through, are kept as the blocks each step changed on both
// sides, and a deletion of a dot as what it took away: so only the records
// at the current position hold those arrays whole, and a deletion that the
// history is told of beforehand renumbers them in place. The oldest steps
// go once there are more than the step limit or their estimated size
// passes the memory limit; the newest step always stays.
class UndoHistory
{
public:
    static constexpr int kMaxSteps = 100;
    static constexpr qint64 kMaxBytes = qint64(256) << 20;

    // No steps at all (0) keeps no history and no reference to the records.
    void setLimits(int steps, qint64 bytes);

    // Forgets every step; `now` is the state the next step starts from.
    void reset(const CityRecords &now);
    // A step from the last recorded state to `now`, named `name`; the steps
    // that were undone are dropped. False, and nothing recorded, when no
    // record changed.
    bool record(const CityRecords &now, const QString &name);
    // The next change deletes a dot from `matrix` and `streets`, the
    // document's: when they are the records recorded last, the history lets
    // go of its own (the steps that were undone go), so that the deletion
    // renumbers them without a copy, and true; dotDeleted then says what it
    // did, and the record that follows makes the step of it. False when the
    // history keeps no steps or they hold a change not yet recorded, which
    // the next step takes in as any other.
    bool beginDotDeletion(const OneBased<MatrixDot> &matrix, const OneBased<Street> &streets);
    void dotDeleted(const DotDeletion &done);

    int count() const { return int(m_steps.size()); }
    // Steps 1..position() are done, the rest undone.
    int position() const { return m_position; }
    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < count(); }
    QString name(int step) const { return m_steps.at(step - 1).name; }  // 1-based
    QString undoName() const { return canUndo() ? name(m_position) : QString(); }
    QString redoName() const { return canRedo() ? name(m_position + 1) : QString(); }

    // Moves to `position` (0 = before the oldest step kept) and returns the
    // records the document has there; the history's own copy.
    const CityRecords &moveTo(int position);
    // The records as of the current position.
    const CityRecords &current() const { return m_current; }

    // The estimated memory of every step together: per step, the blocks
    // where its two sides differ, on both sides.
    qint64 bytes() const { return m_bytes; }
    // What keeping `records`' arrays costs: their own storage (the records'
    // strings and inner arrays are shared with other copies).
    static qint64 estimateBytes(const CityRecords &records);

private:
    struct Step
    {
        QString name;
        // The matrix and the streets are left empty on both sides: the
        // patches, or the deletion, stand for them.
        CityRecords before;
        CityRecords after;
        OneBased<MatrixDot>::Patch matrixBack, matrixForth;
        OneBased<Street>::Patch streetsBack, streetsForth;
        std::shared_ptr<const DotDeletion> deletion;
        qint64 bytes = 0;
    };
    void dropOldest();
    void dropUndone();
    void stepBack(const Step &step);
    void stepForth(const Step &step);

    QList<Step> m_steps;
    int m_position = 0;
    CityRecords m_current;
    qint64 m_bytes = 0;
    bool m_deleting = false;  // between beginDotDeletion and the record
    std::shared_ptr<const DotDeletion> m_deleted;
    int m_maxSteps = kMaxSteps;
    qint64 m_maxBytes = kMaxBytes;
};

} // namespace moravel
