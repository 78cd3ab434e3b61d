// SPDX-License-Identifier: GPL-3.0-or-later
#include "importsummary.h"

namespace moravel {

// Builds the summary sentence piece by piece, swapping in the calendar wording for events and
// adding the renamed titles only when there are some, then lists the first refusals below it.
QString ImportSummary::text() const
{
    QString text = QStringLiteral("%1 object(s) and %2 unit(s) will be added").arg(objects).arg(units);
    if (events)
        text = QStringLiteral("%1 event(s) will be added, %2 of them repeating (taken as their first date)")
                   .arg(objects)
                   .arg(recurring);
    if (renamed)
        text += QStringLiteral("; %1 title(s) in use get \"_copy\"").arg(renamed);
    text += QStringLiteral("; %1 refused").arg(refused());
    if (refusals.isEmpty())
        return text + u'.';
    text += u':';
    for (qsizetype i = 0; i < refusals.size() && i < 10; ++i)
        text += u'\n' + refusals[i];
    // With 13 refusals, ten are listed and this line says 3 more.
    if (refusals.size() > 10)
        text += QStringLiteral("\n... and %1 more.").arg(refusals.size() - 10);
    return text;
}

} // namespace moravel
