// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace moravel {

// Where the map canvas lies inside the viewport the user sees, how much it
// is zoomed, and the reference point of the last press on the bare map. The
// canvas's left and top (viewport pixels) are zero or negative when clamped;
// map point (mx, my) shows at viewport position (left + zoom * mx,
// top + zoom * my). Scrolling and zooming only change these numbers: the
// canvas stays one full-size picture in map pixels and nothing is redrawn.
// Every conversion between viewport and map pixels is made here.
class Viewport
{
public:
    // The area the user actually sees (the map widget's own size).
    QSize viewportSize() const { return m_viewport; }
    void setViewportSize(QSize size) { m_viewport = size; }
    QSize canvasSize() const { return m_canvas; }
    void setCanvasSize(QSize size) { m_canvas = size; }

    double canvasLeft() const { return m_left; }
    double canvasTop() const { return m_top; }
    void setCanvasPosition(double left, double top);
    // Whole-pixel offset at which the canvas is painted and events are mapped.
    QPoint offset() const;
    QPointF toMap(QPoint viewportPos) const;
    QPointF toMap(QPointF viewportPos) const;
    QPointF toViewport(QPointF map) const;
    // The viewport pixels a map rectangle covers (whole pixels, rounded out),
    // and the map part a viewport rectangle shows.
    QRect toViewport(const QRectF &map) const;
    QRectF toMap(const QRect &viewportRect) const;
    // The canvas's size on screen.
    QSizeF shownCanvasSize() const;

    double zoom() const { return m_zoom; }
    // Zooms about a viewport position: the map point under it stays there
    // (as far as clamping lets it). The factor is kept within ZoomSteps.
    void setZoom(double zoom, QPointF anchor);
    // Zooms about the viewport's centre.
    void setZoom(double zoom);
    // The factor alone, the canvas left where it is (a file read sets both).
    void setZoomFactor(double zoom);
    // The factor that shows the whole map in the viewport.
    double fitZoom() const;

    // Scrolls so that map point (x, y) lies at the viewport's centre, clamped.
    void Enlarge(double x, double y);
    // Keeps the canvas covering the viewport; a map smaller than the
    // viewport is pinned to its left or top edge at natural size, and
    // centred in it when zoomed.
    void CorrectPicturePosition();

    QPointF referencePoint() const { return m_ref; }
    void setReferencePoint(QPointF p) { m_ref = p; }

    // A drag keeps the reference point under the pointer: the canvas moves
    // by the pointer's distance from it, in whole viewport pixels, unclamped.
    void followPointer(QPointF map);
    // Arrow keys: the canvas moves by 10 viewport pixels and the reference
    // point with it (10 map pixels at natural size), even when clamping then
    // holds the canvas at the edge.
    enum class Step { Left, Up, Right, Down };
    void scrollStep(Step step);
    // The mouse wheel: the canvas moves by `delta` viewport pixels (positive
    // shows what lies left and above), clamped as a drag ends; the reference
    // point stays where it was.
    void scrollBy(QPointF delta);

private:
    QSize m_viewport{0, 0};
    QSize m_canvas{551, 240};
    double m_left = 0;
    double m_top = 0;
    QPointF m_ref{0, 0};
    double m_zoom = 1.0;
};

} // namespace moravel
