// SPDX-License-Identifier: GPL-3.0-or-later
// List5: the one-item "Delete" pop-up of a dot marker, drawn on the map, not a window.
#pragma once

#include "mapview/mapoverlay.h"

#include <QObject>
#include <QRect>

namespace moravel {

// The one-item "Delete" pop-up of a dot marker. An item on the map in front
// of everything, not a window: it takes no hold of the mouse, so the press
// on the map that hides it still does what that press does. Owned by the
// matrix window side.
class List5 : public QObject, public MapOverlay
{
    Q_OBJECT
public:
    explicit List5(QObject *parent = nullptr);

    static QString itemText() { return QStringLiteral("Delete"); }

    // Shown with its top-left corner at the map point.
    void showAt(QPoint topLeft);
    void hide();
    bool isShown() const { return m_shown; }
    // Where it lies on the map; null while hidden.
    QRect rect() const { return m_shown ? QRect(m_topLeft, m_size) : QRect(); }

    OverlayLayer layer() const override { return OverlayLayer::Front; }
    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override;
    bool contains(QPointF map) const override;
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    void release(Qt::MouseButton button, QPointF map) override;
    bool hover(QPointF map) override { return contains(map); }
    void doubleClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;

signals:
    // The item was clicked: pressed and released on it.
    void activated();

private:
    bool m_shown = false;
    bool m_pressed = false;
    QPoint m_topLeft;
    QSize m_size;
};

} // namespace moravel
