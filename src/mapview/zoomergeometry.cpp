// SPDX-License-Identifier: GPL-3.0-or-later
#include "zoomergeometry.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace moravel {

// Turns a typed percentage into a zoom factor, and a factor into the whole-pixel canvas rectangle
// that fills a window.
std::optional<double> ZoomerGeometry::zoom(const QString &text)
{
    bool ok = false;
    const double percent = QLocale::c().toDouble(text.trimmed(), &ok);
    // Infinity and NaN can parse as numbers, hence the separate test.
    if (!ok || !std::isfinite(percent) || percent <= 0)
        return std::nullopt;
    return percent / 100.0;
}

QRect ZoomerGeometry::sourceRect(QPointF centre, QSize client, double zoom)
{
    // Kept within what a rectangle can hold, however far out the zoom goes.
    static constexpr double kLimit = std::numeric_limits<int>::max() / 4;
    const auto whole = [](double v) { return int(std::lround(std::clamp(v, -kLimit, kLimit))); };
    // `zoom` must be above 0. At 0.5, 399 client pixels take 798 canvas pixels, starting at 101
    // for centre 500.
    const double w = std::max(0, client.width()) / zoom;
    const double h = std::max(0, client.height()) / zoom;
    return QRect(whole(centre.x() - w / 2), whole(centre.y() - h / 2), std::max(1, whole(w)), std::max(1, whole(h)));
}

} // namespace moravel
