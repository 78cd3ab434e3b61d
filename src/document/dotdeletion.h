// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records.h"

#include <QList>

#include <utility>

namespace moravel {

// Deleting a dot renumbers every later dot in the slots and street entries.
// What the deletion takes away besides that renumbering is kept here, so
// that the deletion can be reversed from the records it left, and done
// again, without a copy of the arrays.
struct DotDeletion
{
    int dot = 0;
    int lastDot = 0;                          // the matrix's last dot before
    MatrixDot removed;                        // dot `dot` as it was
    QList<std::pair<int, int>> emptied;       // dot (numbered before) and slot that linked to `dot`
    QList<std::pair<int, Street>> lost;       // streets (numbered before) that lost an entry, as they were
    QList<int> removedStreets;                // those of them that went, ascending
    bool streetsCleared = false;              // every street went (or there was none)
    OneBased<Street> streetsBefore;           // then: the array as it was
    bool streetsChanged = false;              // an entry was renumbered or dropped, or a street removed

    // Removes dot d (a dot of `matrix`) and renumbers every slot and street
    // entry behind it. Streets that lost an entry and are left with fewer
    // than two are removed; an array left with no record gets the one empty
    // record a file holding none loads as. Records that need no change are
    // only read, so that they stay shared with other copies.
    static DotDeletion apply(OneBased<MatrixDot> &matrix, OneBased<Street> &streets, int d);
    // Puts the records back as they were before `apply` made them what they
    // are now.
    void revert(OneBased<MatrixDot> &matrix, OneBased<Street> &streets) const;
    // What this keeps beyond the records.
    qint64 bytes() const;
};

} // namespace moravel
