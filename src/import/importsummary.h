// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace moravel {

// What an import will do, told before anything changes.
struct ImportSummary
{
    bool events = false;   // a calendar: `objects` counts events
    int objects = 0;       // objects, or events, to be added
    int units = 0;         // units to be added
    int renamed = 0;       // titles in use that got "_copy"
    int recurring = 0;     // repeating events taken as their first date
    QStringList refusals;  // one reason a refused record
    int refused() const { return int(refusals.size()); }
    // "3 object(s) and 5 unit(s) will be added; 2 refused:" and the first
    // ten reasons, one a line.
    QString text() const;
};

} // namespace moravel
