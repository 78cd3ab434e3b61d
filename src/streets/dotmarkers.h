// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dotindex.h"

#include "mapview/mapoverlay.h"

#include <QColor>
#include <QImage>
#include <QObject>

namespace moravel {

class CityData;

// The dot markers while the matrix is shown: one small picture centred on
// every dot, above the canvas and the icons and never part of the canvas
// bitmap (a rebuild leaves them alone, printing does not see them), and the
// hover ring `Shape1` around the marker under the pointer. One overlay for
// all dots, found through a bucket index; the matrix window side owns it and
// decides what a press, release, double-click or hover does.
class DotMarkers : public QObject, public MapOverlay
{
    Q_OBJECT
public:
    explicit DotMarkers(const CityData &doc, QObject *parent = nullptr);

    // The marker picture; `:/moravel/dot.png` when the program carries it,
    // else a small red square.
    static QImage defaultPicture();

    // ShowMatrix: markers for every dot of the matrix, or none.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // The markers again from the matrix (after dots were added or removed,
    // or another file was read). Hides the ring.
    void rebuild();
    const DotIndex &index() const { return m_index; }
    // The marker's rectangle on the map; null when dot n has no marker.
    QRect markerRect(int n) const;
    // The centre of marker n, where links and the ring are drawn from.
    QPoint markerCentre(int n) const { return m_index.centre(n); }
    bool hasMarker(int n) const { return m_shown && m_index.placed(n); }
    int markerAt(QPointF map) const { return m_shown ? m_index.dotAt(map) : 0; }

    // `Shape1`: a ring 12 pixels across, line width 2, centred on marker n.
    void showRing(int n, QColor colour);
    void hideRing() { m_ringShown = false; }
    bool ringShown() const { return m_ringShown; }
    QColor ringColour() const { return m_ringColour; }
    int ringDot() const { return m_ringDot; }
    // Map rectangle the ring covers (for a partial repaint).
    QRect ringRect() const;

    // MapOverlay
    void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) override;
    bool contains(QPointF map) const override { return markerAt(map) != 0; }
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    void release(Qt::MouseButton button, QPointF map) override;
    bool hover(QPointF map) override;
    void doubleClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;

signals:
    void markerPressed(int dot, Qt::MouseButton button);
    // The release of a press on marker `dot`, wherever the pointer is now;
    // `over` tells whether it is still over that marker (a click).
    void markerReleased(int dot, Qt::MouseButton button, bool over);
    void markerDoubleClicked(int dot);
    void markerHovered(int dot);

private:
    const CityData &m_doc;
    DotIndex m_index;
    QImage m_picture;
    bool m_shown = false;
    int m_pressed = 0;

    bool m_ringShown = false;
    int m_ringDot = 0;
    QPoint m_ringCentre;
    QColor m_ringColour;
};

} // namespace moravel
