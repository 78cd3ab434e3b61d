// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace moravel {

class CityData;

// Which street photographs of a dot show beside its links, and where. A
// photograph named N lies twice under the application folder: the
// thumbnail street/thumb/N and the large picture street/image/N.
namespace StreetImageStrip {

// One photograph of the strip: slot `slot` (1..6) of the dot looks toward
// the linked dot.
struct Entry
{
    int slot = 0;
    int linkedDot = 0;
    QPointF linked;  // where the thumbnail goes
    QPointF dot;     // the dot the photograph was taken at
    QString thumbnail;  // the thumbnail's file
};

QString thumbnailFile(const QString &appFolder, const QString &name);
QString imageFile(const QString &appFolder, const QString &name);

// The slots of `dot` with a linked dot, a photograph name and a thumbnail
// file; none for 0 or no such dot. Slots naming no dot of the matrix
// (negative or past the last) are passed over.
QList<Entry> entries(const CityData &doc, int dot);
// The large picture of slot `slot` of `dot`; empty when there is no such
// dot or the slot names no photograph.
QString largePicture(const CityData &doc, int dot, int slot);

// Top-left corner of a thumbnail of `size` beside the linked dot `linked`,
// on the side away from `dot`. The vertical rule wins at 45 degrees.
QPointF thumbnailTopLeft(QPointF linked, QPointF dot, QSizeF size);

} // namespace StreetImageStrip
} // namespace moravel
