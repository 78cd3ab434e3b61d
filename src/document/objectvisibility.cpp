// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectvisibility.h"

#include "citydata.h"
#include "namekey.h"

namespace moravel {

// Indexes the types by name key once, then answers visibility questions from that index. Visible
// flags are read from the document at each call, but added or renamed types need a new object, and
// the document must outlive this one.
ObjectVisibility::ObjectVisibility(const CityData &doc) : m_doc(doc)
{
    // A later type of the same name replaces an earlier one.
    for (int t = 1; t <= doc.ObjectTypes.upper(); ++t)
        m_typeOf.insert(nameKey(doc.ObjectTypes[t].ObjName), t);
}

std::optional<bool> ObjectVisibility::typeVisibility(const QString &key) const
{
    // Types count from 1, so 0 can mean not found.
    if (const int t = typeOf(key))
        return m_doc.ObjectTypes[t].ObjVisible;
    return std::nullopt;
}

std::optional<bool> ObjectVisibility::byTypes(const CityObject &object, const QString &key, bool specialOnly) const
{
    const std::optional<bool> typeVisible = typeVisibility(key);
    if (!typeVisible)
        return std::nullopt;
    // With specialOnly, a special object of a hidden type still stays hidden.
    return specialOnly ? object.special && *typeVisible : *typeVisible;
}

bool ObjectVisibility::shownAfterLoad(int n) const
{
    if (n < 1 || !m_doc.Objects.has(n) || !m_doc.Objects[n].hasIcon)
        return false;
    const CityObject &o = m_doc.Objects[n];
    return byTypes(o, nameKey(o.tag), m_doc.Options.special).value_or(false);
}

} // namespace moravel
