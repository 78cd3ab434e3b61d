// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

namespace moravel {

class CityData;

// Which object an event's place names: the first object, from 1 up, whose
// title trimmed and lower-cased equals the place trimmed and lower-cased.
// The clock asks for every announced event every second, so the titles are
// indexed once and the index is rebuilt lazily after the objects changed
// (invalidate) or a file was read. A hit whose object no longer bears the
// title rebuilds it too, so a rename the index was not told of is caught.
class EventPlaceIndex
{
public:
    void invalidate() { m_valid = false; }
    bool valid() const { return m_valid; }
    // The index made now rather than at the first place asked for, so that
    // copies made next share it.
    void prepare(const CityData &doc)
    {
        if (!m_valid)
            rebuild(doc);
    }

    // 0 when no object bears the place's title (a blank place names none).
    int objectOf(const CityData &doc, const QString &place);

private:
    void rebuild(const CityData &doc);
    int lookup(const CityData &doc, const QString &key) const;

    QHash<QString, int> m_first;
    bool m_valid = false;
};

} // namespace moravel
