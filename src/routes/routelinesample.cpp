// SPDX-License-Identifier: GPL-3.0-or-later
#include "routelinesample.h"

#include "mapview/mapcanvas.h"

#include <QPainter>

namespace moravel {

// Paints a line halfway down the widget in the colour and width last set; each setter stores its
// value and schedules a repaint.
RouteLineSample::RouteLineSample(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Line1"));
    setMinimumSize(sizeHint());
}

void RouteLineSample::setColour(BgrColor colour)
{
    m_colour = colour;
    update();
}

void RouteLineSample::setLineWidth(int width)
{
    m_width = width;
    update();
}

void RouteLineSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(MapCanvas::fromBgr(m_colour), m_width, Qt::SolidLine, Qt::FlatCap));
    const int y = height() / 2;
    // Four pixels stay free at either end: 120 wide gives 4 to 116.
    p.drawLine(4, y, width() - 4, y);
}

} // namespace moravel
