// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetimagestrip.h"

#include "document/citydata.h"

#include <QFileInfo>

#include <cmath>

namespace moravel::StreetImageStrip {

// Works out which photographs belong beside a dot's links, which files they come from and where
// each thumbnail goes. Slot numbers run from 1 to 6 outside, while the arrays r and s are indexed
// from 0, so entries adds 1 and largePicture takes it off again.
QString thumbnailFile(const QString &appFolder, const QString &name)
{
    return appFolder + QLatin1String("/street/thumb/") + name;
}

QString imageFile(const QString &appFolder, const QString &name)
{
    return appFolder + QLatin1String("/street/image/") + name;
}

QList<Entry> entries(const CityData &doc, int dot)
{
    QList<Entry> result;
    if (!doc.Matrix.has(dot))
        return result;
    const MatrixDot &d = doc.Matrix[dot];
    for (int i = 0; i < 6; ++i) {
        const int c = d.r[i];
        const QString &name = d.s[i];
        if (!doc.Matrix.has(c) || name.isEmpty())
            continue;
        const QString file = thumbnailFile(doc.AppFolder, name);
        if (!QFileInfo(file).isFile())
            continue;
        const MatrixDot &linked = doc.Matrix[c];
        result.append(Entry{i + 1, c, QPointF(linked.dx, linked.dy), QPointF(d.dx, d.dy), file});
    }
    return result;
}

// Only the name is checked, not the file, so the caller must expect that loading the result can
// fail.
QString largePicture(const CityData &doc, int dot, int slot)
{
    if (!doc.Matrix.has(dot) || slot < 1 || slot > 6)
        return QString();
    const QString &name = doc.Matrix[dot].s[slot - 1];
    return name.isEmpty() ? QString() : imageFile(doc.AppFolder, name);
}

QPointF thumbnailTopLeft(QPointF linked, QPointF dot, QSizeF size)
{
    const double vx = dot.x() - linked.x();
    const double vy = dot.y() - linked.y();
    const double w = size.width(), h = size.height();
    // With the link at (100, 100), the dot at (110, 160) and a size of 40 x 30, vy = 60 outweighs
    // vx = 10 and the corner is (80, 70), above the link. Two dots at the same place give the
    // position below.
    if (std::abs(vy) >= std::abs(vx))
        return vy > 0 ? QPointF(linked.x() - w / 2, linked.y() - h)  // the dot is below: above the link
                      : QPointF(linked.x() - w / 2, linked.y());
    return vx > 0 ? QPointF(linked.x() - w, linked.y() - h / 2)  // the dot is to the right: left of it
                  : QPointF(linked.x(), linked.y() - h / 2);
}

} // namespace moravel::StreetImageStrip
