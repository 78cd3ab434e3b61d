// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapoverlay.h"

#include <QImage>
#include <QRect>

#include <array>
#include <functional>

namespace moravel {

// The thumbnails of the street photograph strip (`Thumb`(1..6)), each the
// size of its picture, above the icons. A click on one reports its number;
// a later element lies above an earlier one.
class StreetThumbOverlay : public MapOverlay
{
public:
    static constexpr int Count = 6;

    explicit StreetThumbOverlay(std::function<void(int)> clicked);

    // Element i (1..6). A picture that cannot be read leaves the element
    // with the picture it had (false).
    bool load(int i, const QString &file);
    QSize pictureSize(int i) const;
    void showAt(int i, QPointF topLeft);
    void hideAll();
    bool isShown(int i) const;
    // In whole map pixels.
    QRect rect(int i) const;
    // The visible element under the map point, 0 when none.
    int thumbAt(QPointF map) const;

    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override;
    bool contains(QPointF map) const override { return thumbAt(map) != 0; }
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    void release(Qt::MouseButton button, QPointF map) override;
    // The pointer over a thumbnail is not over the bare map.
    bool hover(QPointF map) override { return contains(map); }

private:
    struct Thumb
    {
        QImage picture;
        QPoint topLeft;
        bool shown = false;
    };
    std::array<Thumb, Count> m_thumbs;
    int m_pressed = 0;
    std::function<void(int)> m_clicked;
};

} // namespace moravel
