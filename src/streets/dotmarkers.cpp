// SPDX-License-Identifier: GPL-3.0-or-later
#include "dotmarkers.h"

#include "document/citydata.h"

#include <QPainter>

namespace moravel {

namespace {

// Draws the dot markers and the hover ring, and turns pointer events on the markers into signals.
// Positions come from a bucket index that setShown and rebuild fill from the document's matrix;
// painting and hit tests read that index and not the matrix, so a changed matrix shows after the
// next rebuild. A press is remembered by dot number until its release, a double-click or a fresh
// index. The ring keeps its own copy of the centre it was given.
constexpr int kRingRadius = 5;  // 12 pixels across with a pen of 2

} // namespace

DotMarkers::DotMarkers(const CityData &doc, QObject *parent)
    : QObject(parent), m_doc(doc), m_picture(defaultPicture())
{
}

QImage DotMarkers::defaultPicture()
{
    // A picture that fails to load is null and so has the wrong size, which leads to the drawn
    // square as well.
    QImage picture(QStringLiteral(":/moravel/dot.png"));
    if (picture.size() != QSize(DotIndex::Side, DotIndex::Side)) {
        picture = QImage(DotIndex::Side, DotIndex::Side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(230, 30, 30));
        QPainter p(&picture);
        p.setPen(QColor(90, 0, 0));
        // The outline of drawRect reaches one pixel past the given size, so 4 by 4 fills pixels 0
        // to 4.
        p.drawRect(0, 0, DotIndex::Side - 1, DotIndex::Side - 1);
    }
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void DotMarkers::setShown(bool shown)
{
    m_shown = shown;
    m_pressed = 0;
    m_ringShown = false;
    if (shown)
        m_index.build(m_doc.Matrix);
    else
        m_index.clear();
}

// A remembered press is dropped because its number may now mean another dot. While the markers are
// hidden the index stays empty; setShown(true) fills it.
void DotMarkers::rebuild()
{
    m_ringShown = false;
    m_pressed = 0;
    if (m_shown)
        m_index.build(m_doc.Matrix);
}

QRect DotMarkers::markerRect(int n) const
{
    return hasMarker(n) ? m_index.markerRect(n) : QRect();
}

void DotMarkers::showRing(int n, QColor colour)
{
    if (!hasMarker(n)) {
        m_ringShown = false;
        return;
    }
    m_ringShown = true;
    m_ringDot = n;
    m_ringCentre = m_index.centre(n);
    m_ringColour = colour;
}

// The margin of 2 takes in the pen's width: 15 pixels a side around a ring 12 across.
QRect DotMarkers::ringRect() const
{
    const int r = kRingRadius + 2;
    return QRect(m_ringCentre.x() - r, m_ringCentre.y() - r, 2 * r + 1, 2 * r + 1);
}

void DotMarkers::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    if (!m_shown)
        return;
    // The ring is painted before the markers, so they lie on top of it.
    if (m_ringShown && mapRect.intersects(ringRect())) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(m_ringColour, 2);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPoint c = m_ringCentre + offset;
        painter.drawEllipse(QRect(c.x() - kRingRadius, c.y() - kRingRadius, 2 * kRingRadius + 1, 2 * kRingRadius + 1));
        painter.restore();
    }
    const QPoint half(DotIndex::Half, DotIndex::Half);
    for (const int n : m_index.dotsIn(mapRect))
        painter.drawImage(m_index.centre(n) - half + offset, m_picture);
}

bool DotMarkers::press(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF map)
{
    const int n = markerAt(map);
    if (n == 0)
        return false;
    // Stored before the signal goes out, so a slot that calls rebuild() can cancel the release
    // that would follow.
    m_pressed = n;
    emit markerPressed(n, button);
    return true;
}

void DotMarkers::release(Qt::MouseButton button, QPointF map)
{
    // Taken and cleared first, so the state is already settled when a slot changes the markers.
    const int n = m_pressed;
    m_pressed = 0;
    if (n == 0)
        return;
    // The marker that took the press gets its release wherever it happens.
    emit markerReleased(n, button, markerAt(map) == n);
}

bool DotMarkers::hover(QPointF map)
{
    const int n = markerAt(map);
    if (n == 0)
        return false;
    emit markerHovered(n);
    return true;
}

void DotMarkers::doubleClick(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map)
{
    // Forgetting the press keeps the release that ends the double-click from being reported as
    // another click.
    m_pressed = 0;
    if (const int n = markerAt(map))
        emit markerDoubleClicked(n);
}

} // namespace moravel
