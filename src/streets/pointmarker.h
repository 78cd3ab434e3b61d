// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapoverlay.h"

#include <QImage>
#include <QRect>

#include <functional>

namespace moravel {

// A 32 x 32 marker above the icons with its top-left corner at a map point
// (`Image4`, `Image5` of the distance); its picture points with its top-left
// pixel, so what it marks is that point. A click on it hides it.
class PointMarker : public MapOverlay
{
public:
    static constexpr int Size = 32;

    // `changed` runs whenever the marker shows or hides, so the view repaints.
    PointMarker(const QString &picturePath, std::function<void()> changed);

    void showAt(QPointF point);
    void hide();
    bool isShown() const { return m_shown; }
    // Where it stands on the map, in whole pixels; it keeps its place while
    // hidden.
    QRect rect() const { return m_rect; }

    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override;
    bool contains(QPointF map) const override;
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    void release(Qt::MouseButton button, QPointF map) override;
    // The pointer over the marker is not over the bare map.
    bool hover(QPointF map) override { return contains(map); }

private:
    QImage m_picture;
    QRect m_rect{0, 0, Size, Size};
    bool m_shown = false;
    std::function<void()> m_changed;
};

} // namespace moravel
