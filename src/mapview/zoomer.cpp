// SPDX-License-Identifier: GPL-3.0-or-later
// Zoomer: the magnifier window ("Map View"), the neighbourhood of a map point enlarged.
#include "zoomer.h"

#include "mapcanvas.h"
#include "mapview.h"
#include "zoomergeometry.h"
#include "zoomerpicture.h"
#include "platform/taborder.h"

#include <QComboBox>
#include <QPainter>
#include <QResizeEvent>

namespace moravel {

Zoomer::Zoomer(MapView &map, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_map(&map), m_combo1(new QComboBox(this))
{
    setObjectName(QStringLiteral("Zoomer"));
    setWindowTitle(QStringLiteral("Map View"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setEditable(true);
    // A typed zoom is read at the next View; it does not become an entry.
    m_combo1->setInsertPolicy(QComboBox::NoInsert);
    m_combo1->addItems({QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                        QStringLiteral("400")});
    m_combo1->setCurrentIndex(0);
    m_combo1->setMinimumContentsLength(4);
    m_combo1->move(0, 0);
    m_combo1->resize(m_combo1->sizeHint());
    connect(m_combo1, &QComboBox::activated, this, &Zoomer::Combo1_Click);
    resize(defaultSize());
    orderTabsByLayout(*this);
}

void Zoomer::View(double x, double y)
{
    // m_map is a QPointer and turns null when the map view is destroyed before this window.
    if (!m_map)
        return;
    const std::optional<double> z = ZoomerGeometry::zoom(m_combo1->currentText());
    if (!z)
        return;
    m_last = QPointF(x, y);
    const QSize client = size();
    // An empty client area still gets a picture of one pixel, so there is something to draw into.
    if (m_picture.size() != client)
        m_picture = QImage(client.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const QRect source = ZoomerGeometry::sourceRect(QPointF(x, y), m_picture.size(), *z);
    MapScene &scene = m_map->scene();
    ZoomerPicture::View(m_picture, scene.canvas().image(), scene.icons(), source);
    update();
}

void Zoomer::Combo1_Click(int index)
{
    // A chosen zoom centres on the map's current reference point, not on m_last as a resize does.
    if (m_map && ZoomerGeometry::zoom(m_combo1->itemText(index)))
        View(m_map->referencePoint().x(), m_map->referencePoint().y());
}

void Zoomer::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), MapCanvas::canvasColour());
    // Before the first View() the picture is null and only the canvas colour shows.
    p.drawImage(0, 0, m_picture);
}

void Zoomer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // More or less of the map at the same zoom, around the same point.
    if (m_last)
        View(m_last->x(), m_last->y());
}

} // namespace moravel
