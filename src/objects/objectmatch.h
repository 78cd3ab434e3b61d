// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

class CityData;

// The one matching rule of the Find box and the object list: which field of
// an object holds a text, and the title lookup the event list shares.
class ObjectMatch
{
public:
    // Whether object `number` holds `text` in its title, description,
    // contacts or a unit's title, apartment, e-mail, telephone or fax, tried
    // in that order, the lower-cased text inside the lower-cased field with
    // nothing trimmed. The first field that holds it gives `description`
    // ("Title: Mill", "Mill, Unit Email: a@b"); without a match it is left
    // as it was. Number 0, a number outside the objects and a deleted object
    // never match.
    static bool MatchObject(const CityData &doc, int number, const QString &text, QString &description);
    // The same with the text lower-cased already, for walks over many
    // objects.
    static bool matchLowered(const CityData &doc, int number, const QString &lowered, QString &description);

    // The first object whose title, trimmed and lower-cased, equals `Title`
    // trimmed and lower-cased; 0 when none. Blank titles are never found.
    static int ObjectByTitle(const CityData &doc, const QString &Title);
};

} // namespace moravel
