// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapoverlay.h"

#include <QColor>
#include <QLineF>

#include <array>

namespace moravel {

// The connectors of the street photograph strip (`Line1`(1..6)): lines from
// a linked dot to the shown dot, above the canvas and below every other
// item on it. They take no presses.
class StreetLineOverlay : public MapOverlay
{
public:
    static constexpr int Count = 6;
    static constexpr int Width = 3;
    static QColor colour() { return QColor(192, 192, 255); }

    OverlayLayer layer() const override { return OverlayLayer::UnderIcons; }

    // Element i (1..6) belongs to slot i of the shown dot.
    void show(int i, QLineF line);
    void hideAll();
    bool isShown(int i) const { return i >= 1 && i <= Count && m_shown[i - 1]; }
    QLineF line(int i) const { return i >= 1 && i <= Count ? m_lines[i - 1] : QLineF(); }

    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override;

private:
    std::array<QLineF, Count> m_lines;
    std::array<bool, Count> m_shown{};
};

} // namespace moravel
