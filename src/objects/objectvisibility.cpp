/*
 * Decides whether an object's icon is shown by looking up the type its tag names in a table of
 * name keys filled by the constructor, and then reading that type's visible flag from the document
 * at the time of the question.
 */
#include "objectvisibility.h"

#include "document/citydata.h"
#include "document/namekey.h"

namespace moravel {

ObjectVisibility::ObjectVisibility(const CityData &doc) : m_doc(doc)
{
    // A later type of the same name replaces an earlier one.
    for (int t = 1; t <= doc.ObjectTypes.upper(); ++t)
        m_typeOf.insert(nameKey(doc.ObjectTypes[t].ObjName), t);
}

std::optional<bool> ObjectVisibility::byTypes(const CityObject &object, const QString &key, bool specialOnly) const
{
    // Types count from 1, so 0 means the key names no type. That gives an empty answer, distinct
    // from "hidden".
    const int t = typeOf(key);
    if (!t)
        return std::nullopt;
    const bool typeVisible = m_doc.ObjectTypes[t].ObjVisible;
    // With specialOnly set, an object needs both its own special flag and a visible type.
    return specialOnly ? object.special && typeVisible : typeVisible;
}

bool ObjectVisibility::shownAfterLoad(int n) const
{
    if (n < 1 || !m_doc.Objects.has(n) || !m_doc.Objects[n].hasIcon)
        return false;
    const CityObject &o = m_doc.Objects[n];
    // A tag without a type counts as hidden here.
    return byTypes(o, nameKey(o.tag), m_doc.Options.special).value_or(false);
}

} // namespace moravel
