#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

namespace moravel {

// Where the map canvas lies inside the viewport the user sees, and the
// reference point of the last press on the bare map. The canvas's left and
// top are zero or negative when clamped; map point (mx, my) shows at
// viewport position (left + mx, top + my). Scrolling only changes these
// numbers: nothing is redrawn.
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
    QPointF toViewport(QPointF map) const;

    // Scrolls so that map point (x, y) lies at the viewport's centre, clamped.
    void Enlarge(double x, double y);
    // Keeps the canvas covering the viewport; a map smaller than the
    // viewport is pinned to its left or top edge.
    void CorrectPicturePosition();

    QPointF referencePoint() const { return m_ref; }
    void setReferencePoint(QPointF p) { m_ref = p; }

    // A drag keeps the reference point under the pointer: the canvas moves
    // by the pointer's distance from it, in whole pixels, unclamped.
    void followPointer(QPointF map);
    // Arrow keys: the canvas moves by 10 pixels and the reference point with
    // it, even when clamping then holds the canvas at the edge.
    enum class Step { Left, Up, Right, Down };
    void scrollStep(Step step);

private:
    QSize m_viewport{0, 0};
    QSize m_canvas{551, 240};
    double m_left = 0;
    double m_top = 0;
    QPointF m_ref{0, 0};
};

} // namespace moravel
