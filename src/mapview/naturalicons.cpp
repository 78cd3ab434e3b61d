// SPDX-License-Identifier: GPL-3.0-or-later
#include "naturalicons.h"

#include "pictureheader.h"

#include "document/citydata.h"

namespace moravel {

QSize NaturalIcons::naturalSize(const QString &tag)
{
    const auto known = m_sizes.constFind(tag);
    if (known != m_sizes.constEnd())
        return *known;
    // The type named exactly by the tag gives the picture, as for the map.
    QSize size;
    if (const int type = m_doc.iconTypeOf(tag))
        size = PictureHeader::size(m_doc.AppFolder + QLatin1String("/icons/") + m_doc.ObjectTypes[type].ObjIcon);
    if (!size.isValid())
        size = templateSize();
    m_sizes.insert(tag, size);
    return size;
}

QPointF NaturalIcons::centre(const CityObject &object)
{
    const QSize size = naturalSize(object.tag);
    return QPointF(double(object.objx) + size.width() / 2.0, double(object.objy) + size.height() / 2.0);
}

} // namespace moravel
