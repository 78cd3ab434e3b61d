// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

namespace moravel {

class CityData;
class Platform;

// Building a street with the mouse: the name asked first, then one press
// per dot along the links, then the street appended. Owns the working copy
// until it is appended; drawing the marks is the caller's.
class StreetBuilder
{
public:
    StreetBuilder(CityData &doc, Platform &platform);

    // bNewStreet.
    bool isBuilding() const { return m_building; }
    const Street &street() const { return m_street; }
    int count() const { return m_street.dots.upper(); }
    int previousDot() const { return m_previous; }

    // Whether another street fits; says why not when it does not.
    bool mayStart();
    // Asks for the name until it is free and fits the file; false (and
    // nothing changed) when the answer is empty or cancelled.
    bool start();

    struct Click
    {
        bool added = false;
        int dot = 0;       // the dot entered
        int previous = 0;  // the one before it, 0 for the first
    };
    // A press at the map point: the nearest dot is entered when it differs
    // from the last entry and is linked toward it.
    Click StreetClick(double x, double y);

    // Ends building: the street, oriented west to east, becomes the last
    // street, and the change is committed. A street without entries is not
    // appended. Returns the new street's number, or 0.
    int finish();
    // Ends building without appending (a data file was read meanwhile).
    void cancel();

    static QString streetLimitMessage();
    static QString entryLimitMessage();

private:
    CityData &m_doc;
    Platform &m_platform;
    bool m_building = false;
    Street m_street;
    int m_previous = 0;  // PrevStreetDot
};

} // namespace moravel
