// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rows a list window shows, for comparing with the rows a test expects.
#include <QStringList>

class QAbstractItemView;

namespace moravel::test {

// The text of each row, top to bottom.
QStringList rows(const QAbstractItemView *list);
// Each row as "text#data", the data under `role` as a string (what the row
// stands for, when the list keeps it in the row).
QStringList rows(const QAbstractItemView *list, int role);
// Each row with its check box: "text [x]" ticked, "text [ ]" not.
QStringList rowsWithChecks(const QAbstractItemView *list);

} // namespace moravel::test
