// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace moravel {

class CityData;
struct CityObject;

// Which object icons the map shows: the type named by the object's tag
// (trimmed, any case; the last type of that name decides) and the "Special
// Objects Only" view. The one owner of that rule: the document's per-tag
// question, the icon layer's build and filter at every redraw and
// moravel-data's freshly loaded file all ask it.
class ObjectVisibility
{
public:
    explicit ObjectVisibility(const CityData &doc);

    // The type that decides for a tag's key (its nameKey); 0 when no type
    // has that name.
    int typeOf(const QString &key) const { return m_typeOf.value(key); }

    // The visibility of the type that decides for `key`; none when no type
    // has that name.
    std::optional<bool> typeVisibility(const QString &key) const;

    // The visibility the types give the object whose tag has `key`; none
    // when no type has that name (the icon keeps what it had).
    std::optional<bool> byTypes(const CityObject &object, const QString &key, bool specialOnly) const;

    // Object n's icon as the map shows it once the file is loaded and
    // drawn: it has an icon and a type of its tag shows it. A tag of no
    // type leaves the icon hidden, as the load creates it.
    bool shownAfterLoad(int n) const;

private:
    const CityData &m_doc;
    QHash<QString, int> m_typeOf;
};

} // namespace moravel
