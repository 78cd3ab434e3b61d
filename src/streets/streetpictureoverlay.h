// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapoverlay.h"

#include <QImage>
#include <QRect>

#include <functional>

namespace moravel {

// The large street photograph (`Pictur`), the size of its picture, in
// front of everything on the map. Presses on it go to its owner.
class StreetPictureOverlay : public MapOverlay
{
public:
    explicit StreetPictureOverlay(std::function<void(Qt::MouseButton, QPointF)> pressed);

    OverlayLayer layer() const override { return OverlayLayer::Front; }
    // In front of the other items there too.
    int order() const override { return 1000; }

    // False, and the picture unchanged, when the file cannot be read.
    bool load(const QString &file);
    void showAt(QPoint topLeft);
    void hide();
    bool isShown() const { return m_shown; }
    QRect rect() const { return QRect(m_topLeft, m_picture.size()); }
    const QImage &picture() const { return m_picture; }

    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override;
    bool contains(QPointF map) const override;
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    // The pointer over the photograph is not over the bare map.
    bool hover(QPointF map) override { return contains(map); }

private:
    QImage m_picture;
    QPoint m_topLeft;
    bool m_shown = false;
    std::function<void(Qt::MouseButton, QPointF)> m_pressed;
};

} // namespace moravel
