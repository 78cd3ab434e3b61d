// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectmatch.h"

#include "textmatch.h"

#include "document/citydata.h"
#include "document/namekey.h"

namespace moravel {

// Tests an object's text fields one by one for a search text and reports the first that holds it,
// and looks an object up by title. MatchObject lower-cases the text and hands over to
// matchLowered, so a walk over many objects can do that step once and call matchLowered directly.
// The records are only read.
bool ObjectMatch::MatchObject(const CityData &doc, int number, const QString &text, QString &description)
{
    return matchLowered(doc, number, text.toLower(), description);
}

bool ObjectMatch::matchLowered(const CityData &doc, int number, const QString &lowered, QString &description)
{
    if (!doc.Objects.has(number))
        return false;
    const CityObject &o = doc.Objects[number];
    // A deleted object keeps its fields but has no icon.
    if (!o.hasIcon)
        return false;
    const QString &t = o.text;
    auto in = [&lowered](const QString &field) { return TextMatch::containsLowered(field, lowered); };
    // Puts the title before the field that matched: title Mill with contacts 555 gives "Mill,
    // Contacts: 555".
    auto found = [&](const char *label, const QString &field) {
        description = t + QLatin1String(label) + field;
        return true;
    };

    if (in(t)) {
        description = QStringLiteral("Title: ") + t;
        return true;
    }
    if (in(o.desc))
        return found(", Description: ", o.desc);
    if (in(o.tel))
        return found(", Contacts: ", o.tel);
    // Units count from 1, and the fields of one unit are tried before the next unit.
    for (int u = 1; u <= CityData::UnitCount(o); ++u) {
        const Unit &unit = o.units[u];
        if (in(unit.u_title))
            return found(", Unit Title: ", unit.u_title);
        if (in(unit.u_appt))
            return found(", Unit Appartment: ", unit.u_appt);
        if (in(unit.u_email))
            return found(", Unit Email: ", unit.u_email);
        if (in(unit.u_tel))
            return found(", Unit Telephone: ", unit.u_tel);
        if (in(unit.u_fax))
            return found(", Unit Fax: ", unit.u_fax);
    }
    return false;
}

int ObjectMatch::ObjectByTitle(const CityData &doc, const QString &Title)
{
    const QString wanted = nameKey(Title);
    // A blank title asks for nothing, so the walk over the objects is skipped.
    if (wanted.isEmpty())
        return 0;
    for (int i = 1; i <= doc.Objects.upper(); ++i) {
        const QStringView title = QStringView(doc.Objects[i].text).trimmed();
        if (!title.isEmpty() && TextMatch::equalsLowered(title, wanted))
            return i;
    }
    return 0;
}

} // namespace moravel
