// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagefit.h"

#include <cmath>

namespace moravel {

QRect ImageFit::pictureRect(QSize picture, QSize area)
{
    if (picture.isEmpty() || area.isEmpty())
        return QRect();
    const double W = area.width();
    const double H = area.height();
    const double r = double(picture.width()) / double(picture.height());
    // Wider than the area's own shape: the width is full. Comparing with 1
    // instead would cut off a wide picture in a low window.
    if (r > W / H) {
        const double height = W / r;
        return QRect(0, int(std::lround(H / 2 - height / 2)), int(W), int(std::lround(height)));
    }
    const double width = H * r;
    return QRect(int(std::lround(W / 2 - width / 2)), 0, int(std::lround(width)), int(H));
}

} // namespace moravel
