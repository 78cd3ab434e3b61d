// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigatorimage.h"

#include "navigatorpicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace moravel {

// Shows a picture owned elsewhere, paints the rectangle over it and passes mouse events on to
// callbacks. The picture is held by reference, so it must outlive this widget, and whoever draws
// into it must call update() to make the change visible. The widget's size is taken from the
// picture once, here.
NavigatorImage::NavigatorImage(const NavigatorPicture &picture, Handlers handlers, QWidget *parent)
    : QWidget(parent), m_picture(picture), m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(picture.size());
}

void NavigatorImage::setShp(const QRect &rect)
{
    if (rect == m_shp)
        return;
    m_shp = rect;
    update();
}

void NavigatorImage::setShpVisible(bool visible)
{
    if (visible == m_shpVisible)
        return;
    m_shpVisible = visible;
    update();
}

void NavigatorImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture.image());
    if (!m_shpVisible || m_shp.isNull())
        return;
    // The border lies inside the shape's bounds, as a shape's does.
    p.setPen(QPen(shpColour(), ShpWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the path is inset by half the width: a 30 by 20 shape gets a
    // 28 by 18 path.
    p.drawRect(QRectF(m_shp).adjusted(ShpWidth / 2.0, ShpWidth / 2.0, -ShpWidth / 2.0, -ShpWidth / 2.0));
}

void NavigatorImage::mousePressEvent(QMouseEvent *event)
{
    // Calling an empty std::function throws, so each handler is optional only through this test.
    if (m_handlers.press)
        m_handlers.press(event->position().toPoint());
}

void NavigatorImage::mouseMoveEvent(QMouseEvent *event)
{
    if (m_handlers.move)
        m_handlers.move(event->position().toPoint());
}

void NavigatorImage::mouseReleaseEvent(QMouseEvent *)
{
    if (m_handlers.release)
        m_handlers.release();
}

// Qt sends a double-click's second press here instead of to mousePressEvent; a release still
// follows.
void NavigatorImage::mouseDoubleClickEvent(QMouseEvent *)
{
    if (m_handlers.doubleClick)
        m_handlers.doubleClick();
}

} // namespace moravel
