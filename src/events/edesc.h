// SPDX-License-Identifier: GPL-3.0-or-later
// EDesc: the labels of announced events, drawn on the map beside their places.
#pragma once

#include "mapview/mapoverlay.h"

#include <QColor>

namespace moravel {

class AnnouncedEvents;

// The labels of the announced events on the map: light green, two lines
// (date and time, title), each beside its place's icon. An overlay in front
// of the icons and of every other overlay, so the labels move with the map
// but are never part of the canvas (a redraw or an inversion leaves them
// alone). Paints what AnnouncedEvents says; takes no presses.
class EDesc : public MapOverlay
{
public:
    explicit EDesc(const AnnouncedEvents &events) : m_events(events) {}

    static QColor background() { return QColor(192, 255, 192); }

    OverlayLayer layer() const override { return OverlayLayer::Front; }
    // Above the other overlays of the front layer.
    int order() const override { return 10000; }
    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override;

private:
    const AnnouncedEvents &m_events;
};

} // namespace moravel
