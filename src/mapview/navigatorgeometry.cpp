// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigatorgeometry.h"

#include <algorithm>
#include <cmath>

namespace moravel {

// Converts between picture pixels and canvas pixels with one scale factor per axis, so picture and
// map may differ in proportion. The factors are worked out from the two stored sizes on each call;
// a changed size needs a new object. viewRect finds the marked area in fractions of a pixel, and
// shownRect rounds that for painting.
NavigatorGeometry::NavigatorGeometry(QSize picture, QSize canvas) : m_picture(picture), m_canvas(canvas) {}

double NavigatorGeometry::kx() const
{
    return m_picture.width() > 0 ? double(m_canvas.width()) / m_picture.width() : 0.0;
}

double NavigatorGeometry::ky() const
{
    return m_picture.height() > 0 ? double(m_canvas.height()) / m_picture.height() : 0.0;
}

QPointF NavigatorGeometry::toMap(QPointF p) const
{
    return QPointF(kx() * p.x(), ky() * p.y());
}

QPointF NavigatorGeometry::toPicture(QPointF p) const
{
    const double x = kx(), y = ky();
    // An empty canvas or picture gives a factor of 0, so the point becomes 0 on that axis instead
    // of a division by zero.
    return QPointF(x > 0 ? p.x() / x : 0.0, y > 0 ? p.y() / y : 0.0);
}

QRectF NavigatorGeometry::viewRect(QSize viewport, double canvasLeft, double canvasTop, double zoom) const
{
    if (viewport.width() <= 0 || viewport.height() <= 0 || m_canvas.isEmpty() || m_picture.isEmpty() || zoom <= 0)
        return QRectF();
    // Dividing by zoom gives canvas pixels, dividing by kx picture pixels: with kx 10 and zoom 2,
    // a viewport 600 wide covers 300 canvas pixels, so w is 30.
    const double pw = m_picture.width(), ph = m_picture.height();
    // A map smaller than the viewport is shown whole: the rectangle is the picture.
    const double w = std::min(pw, viewport.width() / zoom / kx());
    const double h = std::min(ph, viewport.height() / zoom / ky());
    // std::clamp needs its upper bound not below 0, which capping w at pw ensures.
    const double left = std::clamp(-canvasLeft / zoom / kx(), 0.0, pw - w);
    const double top = std::clamp(-canvasTop / zoom / ky(), 0.0, ph - h);
    return QRectF(left, top, w, h);
}

QRect NavigatorGeometry::shownRect(QSize viewport, double canvasLeft, double canvasTop, double zoom) const
{
    const QRectF r = viewRect(viewport, canvasLeft, canvasTop, zoom);
    if (r.isNull())
        return QRect();
    // Rounding the edges rather than the size keeps the far edge inside.
    const int right = int(std::lround(r.left() + r.width())), bottom = int(std::lround(r.top() + r.height()));
    // At least a pixel, so that even a tiny viewport shows where it is.
    const int left = std::min(int(std::lround(r.left())), m_picture.width() - 1);
    // A top of 171.6 in a picture 172 high rounds to 172, one row too far.
    const int top = std::min(int(std::lround(r.top())), m_picture.height() - 1);
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

bool NavigatorGeometry::fitsAround(QPointF p, QSizeF size) const
{
    // Touching an edge still fits: 30 wide in 200 allows x from 15 to 185.
    return p.x() - size.width() / 2 >= 0 && p.x() + size.width() / 2 <= m_picture.width()
           && p.y() - size.height() / 2 >= 0 && p.y() + size.height() / 2 <= m_picture.height();
}

} // namespace moravel
