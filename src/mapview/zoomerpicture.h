// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QImage;

namespace moravel {

class IconLayer;

// What the Zoomer shows: a rectangle of the canvas scaled (nearest pixel)
// onto the whole of its picture, the visible icons in it stamped with AND
// at their shown size and scaled with the map. The stamps go into this
// picture only; the canvas stays as it is. Where the rectangle reaches past
// the canvas the picture shows the canvas colour, the map in place and scale.
class ZoomerPicture
{
public:
    static void View(QImage &target, const QImage &canvas, IconLayer &icons, const QRect &source);
};

} // namespace moravel
