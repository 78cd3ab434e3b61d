// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

namespace moravel {

// Where the image viewer puts a picture in its picture area: as large as
// fits with its proportions kept, centred along the other direction.
class ImageFit
{
public:
    // `picture` is the picture's natural size, `area` the window less the
    // bottom bar. Empty for an empty picture or area.
    static QRect pictureRect(QSize picture, QSize area);
};

} // namespace moravel
