// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace moravel {

class MapScene;

// The map part of a layout: the scene's layers rendered for a part of the
// map (never the screen's canvas with its temporary marks), the visible
// icons stamped in as the printed page has them. A picture smaller than
// the part is made band by band, each band scaled down as it is rendered,
// so the whole map never needs a second full-size copy.
class LayoutMapPicture
{
public:
    // `mapRect` in map pixels; `size` the picture wanted, at most the part's
    // own size (larger gives the part at natural size).
    // `withoutVectorLayers`: the picture under the scene's vector layers,
    // which leaves them out and the icons too (they go over the vectors).
    static QImage render(MapScene &scene, const QRect &mapRect, QSize size, bool withoutVectorLayers = false);
    static constexpr int BandRows = 512;
};

} // namespace moravel
