// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

namespace moravel {

// Where a picture goes on a printed page: as large as the printable area
// allows with its proportions kept, at the area's top left corner, whether
// that makes it smaller or larger than it is.
class PageFit
{
public:
    // Null when the picture or the area is empty.
    static QRect fitted(QSize picture, const QRect &printable);
};

} // namespace moravel
