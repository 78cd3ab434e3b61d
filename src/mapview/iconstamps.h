// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QImage;
class QPainter;
class QRect;

namespace moravel {

class IconLayer;

// The visible object icons stamped with AND at their shown size into a
// picture of the map that is not the canvas (a printed page, a band of the
// whole-map bitmap), so that the canvas keeps no stamps and its not-xor
// marks can still be erased. White leaves the map, the rest darkens it.
class IconStamps
{
public:
    // `target` (32 bits a pixel) shows the map from `origin` on at natural
    // size; icons outside it are passed over.
    static void stamp(IconLayer &icons, QImage &target, QPoint origin);
    // The same stamps as pictures over what a painter in map pixels has
    // drawn of the part `mapRect`: white left out, so that over a light map
    // they come out as the AND would make them.
    static void paint(IconLayer &icons, QPainter &painter, const QRect &mapRect);
};

} // namespace moravel
