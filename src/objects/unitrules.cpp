// SPDX-License-Identifier: GPL-3.0-or-later
#include "unitrules.h"

#include "document/citydata.h"
#include "document/textfields.h"
#include "document/namekey.h"
#include "platform/platform.h"

namespace moravel {

// Finds, appends, removes and saves the units kept in an object's list inside CityData. AddUnit
// puts an empty unit at the end and returns its position, and SaveUnit fills a unit by position
// once its texts pass the checks. AddUnit and RemoveUnit change the list without committing;
// SaveUnit calls CommitChange itself.
int UnitRules::UnitByTitle(const CityData &data, int objectIndex, const QString &title)
{
    if (!data.Objects.has(objectIndex))
        return 0;
    const OneBased<Unit> &units = data.Objects[objectIndex].units;
    const QString wanted = nameKey(title);
    // Counts down so that the last of several equal titles wins: with matches at 2 and 5 the
    // result is 5.
    for (int u = units.upper(); u >= 1; --u)
        if (nameKey(units[u].u_title) == wanted)
            return u;
    return 0;
}

int UnitRules::AddUnit(CityData &data, Platform &platform, int objectIndex)
{
    if (objectIndex == 0 || !data.Objects.has(objectIndex))
        return 0;
    OneBased<Unit> &units = data.Objects[objectIndex].units;
    if (units.upper() >= MaxRecords) {
        platform.message(QStringLiteral("No more units can be added: an object holds at most %1 units.")
                             .arg(MaxRecords),
                         Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return 0;
    }
    units.resize(units.upper() + 1);
    return units.upper();
}

void UnitRules::RemoveUnit(CityData &data, int objectIndex, int unitIndex)
{
    if (objectIndex == 0 || unitIndex == 0 || !data.Objects.has(objectIndex))
        return;
    OneBased<Unit> &units = data.Objects[objectIndex].units;
    // Later positions shift, so a position kept from before may now mean another unit: after
    // removing 2 of 4, the old 3 is at 2.
    if (units.has(unitIndex))
        units.removeAt(unitIndex);
}

bool UnitRules::SaveUnit(CityData &data, Platform &platform, int objectIndex, int unitIndex, const Unit &fields)
{
    if (fields.u_title.trimmed().isEmpty()) {
        platform.message(QStringLiteral("Enter title for the unit!"), Platform::Buttons::Ok,
                         Platform::Icon::Exclamation);
        return false;
    }
    // Checked before anything is stored, so a refused text leaves the unit as it was.
    const QString why = TextFields::firstRefusal({
        {TextFields::UnitTitle, fields.u_title},
        {TextFields::UnitSection, fields.u_appt},
        {TextFields::UnitTelephones, fields.u_tel},
        {TextFields::UnitEmails, fields.u_email},
        {TextFields::UnitFaxes, fields.u_fax},
    });
    if (!why.isEmpty()) {
        platform.message(why, Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return false;
    }
    // When the numbers lead to no unit, nothing is stored or committed, yet the result is still
    // true.
    if (objectIndex != 0 && unitIndex != 0 && data.Objects.has(objectIndex)
        && data.Objects[objectIndex].units.has(unitIndex)) {
        // Only a unit just added is without a title (one is never written).
        const bool added = data.Objects[objectIndex].units[unitIndex].u_title.isEmpty();
        // The old title has to be read before this assignment, or an added unit would be committed
        // as a change.
        data.Objects[objectIndex].units[unitIndex] = fields;
        data.CommitChange((added ? QStringLiteral("Add Unit \"%1\"") : QStringLiteral("Change Unit \"%1\"")).arg(fields.u_title));
    }
    return true;
}

const Unit *UnitRules::unitAt(const CityData &data, int objectIndex, int unitIndex)
{
    if (!data.Objects.has(objectIndex) || !data.Objects[objectIndex].units.has(unitIndex))
        return nullptr;
    // Points into the document's own list, so fetch it again after units are added or removed.
    return &data.Objects[objectIndex].units[unitIndex];
}

} // namespace moravel
