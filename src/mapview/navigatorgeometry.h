// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace moravel {

// The arithmetic between the Navigator's reduced picture and the map: the
// scale factors, the rectangle that marks what the viewport shows and the
// test that keeps a drag of that rectangle inside the picture. A picture
// point (px, py) stands for the map point (kx * px, ky * py).
class NavigatorGeometry
{
public:
    NavigatorGeometry(QSize picture, QSize canvas);

    QSize picture() const { return m_picture; }
    QSize canvas() const { return m_canvas; }
    // Canvas width / picture width and height / height; 0 for an empty picture.
    double kx() const;
    double ky() const;
    QPointF toMap(QPointF picturePoint) const;
    QPointF toPicture(QPointF mapPoint) const;

    // The part of the map the viewport shows (canvas at `canvasLeft`,
    // `canvasTop`, both zero or negative), in picture pixels and clamped to
    // the picture; null when the viewport, the map or the picture has no
    // size. Computed from the view, so it follows drags, keys, Enlarge and
    // the zoom (zoomed out, the viewport shows more of the map).
    QRectF viewRect(QSize viewport, double canvasLeft, double canvasTop, double zoom = 1.0) const;
    // The same in whole pixels, edges rounded, still inside the picture.
    QRect shownRect(QSize viewport, double canvasLeft, double canvasTop, double zoom = 1.0) const;

    // Whether a rectangle of `size` centred on `p` lies wholly inside the
    // picture (a drag stops following the pointer once it would not).
    bool fitsAround(QPointF p, QSizeF size) const;

private:
    QSize m_picture;
    QSize m_canvas;
};

} // namespace moravel
