// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace moravel {

// The Zoomer's arithmetic: the zoom its box asks for and the part of the
// canvas that fills its client area at that zoom.
class ZoomerGeometry
{
public:
    // The box's text in percent as a factor ("150" is 1.5); nothing when the
    // text is not a number or not above 0, and then the window stays as it is.
    static std::optional<double> zoom(const QString &text);
    // The canvas rectangle of client size / zoom (at least a pixel each way)
    // centred on the map point, each value rounded to a whole pixel.
    static QRect sourceRect(QPointF centre, QSize client, double zoom);
};

} // namespace moravel
