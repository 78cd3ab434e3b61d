// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QString>

namespace moravel {

class CityData;
class Platform;

// The rules of an object's units: lookup by title, adding, saving and
// removing. Object numbers and unit positions are 1-based; 0 means none.
class UnitRules
{
public:
    // The last unit whose trimmed title matches, ignoring case; 0 when none.
    static int UnitByTitle(const CityData &data, int objectIndex, const QString &title);

    // Appends an empty unit and returns its position; 0 when there is no such
    // object or it already holds the most units a file can number (the user
    // is told).
    static int AddUnit(CityData &data, Platform &platform, int objectIndex);

    // The units behind `unitIndex` move forward by one. Nothing when either
    // number is 0 or out of range.
    static void RemoveUnit(CityData &data, int objectIndex, int unitIndex);

    // The unit dialog's "Save": refuses a blank title, or a text the data
    // file would not give back, with the user told; else stores the fields
    // as typed and commits. Returns whether the dialog may
    // close.
    static bool SaveUnit(CityData &data, Platform &platform, int objectIndex, int unitIndex, const Unit &fields);

    static const Unit *unitAt(const CityData &data, int objectIndex, int unitIndex);
};

} // namespace moravel
