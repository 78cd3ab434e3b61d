// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace moravel {

// The larger pictures the program embeds: the splash window and the paper
// tile of the Strategic map.
class ResourcePainter
{
public:
    // 299 x 416, with a piece of the city map behind the program's name.
    static QImage splash(const QImage &map, const QString &version);
    // 123 x 123 brownish paper that tiles without seams.
    static QImage strategicTile();
};

} // namespace moravel
