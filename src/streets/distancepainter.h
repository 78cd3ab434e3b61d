// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QImage;

namespace moravel {

// Draws a measured distance into the canvas: the text at the first point,
// a red line to the second and the text again there. It is part of the
// canvas picture only until the next rebuild.
class DistancePainter
{
public:
    static QColor colour() { return QColor(255, 0, 0); }
    static constexpr int LineWidth = 3;
    // The canvas face at 12 point, hard-edged so the pixels are exact.
    static QFont font();

    // `canvas` shows the map from (0, 0) on. The texts are placed by the
    // top left of their cell.
    static void draw(QImage &canvas, QPointF first, QPointF second, const QString &text);
};

} // namespace moravel
