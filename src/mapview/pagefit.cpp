// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefit.h"

#include <algorithm>
#include <cmath>

namespace moravel {

QRect PageFit::fitted(QSize picture, const QRect &printable)
{
    if (picture.isEmpty() || printable.isEmpty())
        return QRect();
    const double scale =
        std::min(double(printable.width()) / picture.width(), double(printable.height()) / picture.height());
    // Rounded down, so the picture never pokes out of the printable area.
    const int w = std::clamp(int(std::floor(picture.width() * scale + 1e-9)), 1, printable.width());
    const int h = std::clamp(int(std::floor(picture.height() * scale + 1e-9)), 1, printable.height());
    return QRect(printable.topLeft(), QSize(w, h));
}

} // namespace moravel
