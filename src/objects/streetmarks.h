// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QString>

namespace moravel {

// The map operations the phone lookup marks an address with: the street
// highlight and centring the map. The objects window library implements it
// over the map view; tests record the calls.
class StreetMarks
{
public:
    virtual ~StreetMarks() = default;

    // The street FindStreet(name) finds, drawn with the street highlight
    // pen (not-xor, width 5, solid lines) in `colour`; the canvas keeps its
    // usual pen afterwards.
    virtual void HighlightStreet(const QString &name, BgrColor colour) = 0;
    // Centres the map on a map point.
    virtual void Enlarge(double x, double y) = 0;
};

} // namespace moravel
