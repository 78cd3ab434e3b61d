// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

class QIODevice;

namespace moravel {

// The size a picture file has, read from its header without decoding it, so
// that code without a display (the data tool) can place icons as the map
// does. Knows the icon formats: GIF, ICO, bitmap, JPEG and PNG; for anything
// else, or a file that cannot be read, the size is invalid.
class PictureHeader
{
public:
    static QSize size(const QString &fileName);
    static QSize size(QIODevice &device);
};

} // namespace moravel
