// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>

namespace moravel {

// Clipping a segment to a box (Liang-Barsky), for the painters that keep
// far-off corners away from QPainter: region outlines and routes.
namespace SegmentClip {

// The part of segment a-b inside `box` as parameters t0 <= t1 along it
// (a + t (b - a), 0 <= t <= 1); false when no part lies inside.
bool parameters(QPointF a, QPointF b, const QRectF &box, double *t0, double *t1);
// The same part as its ends: a and b become a + t0 (b - a) and a + t1 (b - a).
bool clip(QPointF &a, QPointF &b, const QRectF &box);

} // namespace SegmentClip
} // namespace moravel
