// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventplaceindex.h"

#include "document/citydata.h"
#include "document/namekey.h"

namespace moravel {

// Answers objectOf from a hash of normalised titles to object numbers, built on first use after
// invalidate. A hit is checked against the live object, and a stale one causes one rebuild before
// the answer is given.
void EventPlaceIndex::rebuild(const CityData &doc)
{
    m_first.clear();
    m_first.reserve(doc.Objects.upper());
    // From the top down, so that the first object of a title is the one kept.
    for (int i = doc.Objects.upper(); i >= 1; --i) {
        QString key = nameKey(doc.Objects[i].text);
        if (!key.isEmpty())
            m_first.insert(std::move(key), i);
    }
    m_valid = true;
}

int EventPlaceIndex::lookup(const CityData &doc, const QString &key) const
{
    const int n = m_first.value(key);
    if (n < 1 || n > doc.Objects.upper() || nameKey(doc.Objects[n].text) != key)
        return -1;  // stale
    return n;
}

int EventPlaceIndex::objectOf(const CityData &doc, const QString &place)
{
    const QString key = nameKey(place);
    if (key.isEmpty())
        return 0;
    if (!m_valid)
        rebuild(doc);
    // An absent key returns 0 without a rebuild, so new titles are found only after invalidate.
    if (!m_first.contains(key))
        return 0;
    int n = lookup(doc, key);
    if (n < 0) {
        rebuild(doc);
        // The rebuilt index may lack the key too; lookup's -1 then becomes 0.
        n = qMax(0, lookup(doc, key));
    }
    return n;
}

} // namespace moravel
