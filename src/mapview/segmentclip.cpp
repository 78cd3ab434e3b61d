// SPDX-License-Identifier: GPL-3.0-or-later
#include "segmentclip.h"

#include <algorithm>

namespace moravel::SegmentClip {

// Narrows the range 0 to 1 along the segment against one side of the box after another; clip()
// turns what is left into points. On false the caller's values stay as they were.
bool parameters(QPointF a, QPointF b, const QRectF &box, double *t0, double *t1)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    double lo = 0, hi = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters across this side, a positive one leaves: from x = -10 to 10 in a box
        // from 0 to 5, lo becomes 0.5 and hi 0.75.
        if (p[i] < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        if (lo > hi)
            return false;
    }
    *t0 = lo;
    *t1 = hi;
    return true;
}

bool clip(QPointF &a, QPointF &b, const QRectF &box)
{
    double t0 = 0, t1 = 1;
    if (!parameters(a, b, box, &t0, &t1))
        return false;
    const QPointF from = a;
    const double dx = b.x() - from.x(), dy = b.y() - from.y();
    a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    return true;
}

} // namespace moravel::SegmentClip
