// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QPointF>
#include <QSize>
#include <QString>

namespace moravel {

class CityData;
struct CityObject;

// Where object icons lie at their pictures' natural size, the way the map
// places them after a load, worked out from the picture headers alone so
// that code without a display agrees with the map. Sizes are looked up once
// per type name; the document must outlive the object.
class NaturalIcons
{
public:
    // An icon whose type has no readable picture keeps the template's size.
    static QSize templateSize() { return QSize(32, 32); }

    explicit NaturalIcons(const CityData &doc) : m_doc(doc) {}

    // The natural size of the picture an object of this type name shows.
    QSize naturalSize(const QString &tag);
    // The icon's centre with its top left corner on (objx, objy).
    QPointF centre(const CityObject &object);

private:
    const CityData &m_doc;
    QHash<QString, QSize> m_sizes;
};

} // namespace moravel
