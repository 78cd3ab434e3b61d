#include "objectlistrules.h"

#include "objectmatch.h"

#include "document/citydata.h"

#include <algorithm>

namespace moravel {

namespace {

bool blank(const QString &s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

QStringList ObjectListRules::typeBoxEntries(const CityData &doc)
{
    QStringList entries{allObjects()};
    for (int t = 1; t <= doc.ObjectTypes.upper(); ++t)
        if (!blank(doc.ObjectTypes[t].ObjName))
            entries.append(doc.ObjectTypes[t].ObjName);
    return entries;
}

QList<ObjectListEntry> ObjectListRules::typeFilter(const CityData &doc, const QString &typeText)
{
    const bool all = typeText == allObjects();
    // Sorting on folded keys made once is several times faster than
    // comparing titles without regard to case at every step.
    struct Keyed
    {
        QString key;
        int number;
    };
    QList<Keyed> keyed;
    for (int i = 1; i <= doc.Objects.upper(); ++i) {
        const CityObject &o = doc.Objects[i];
        if (!o.hasIcon || blank(o.text) || (!all && o.tag != typeText))
            continue;
        keyed.append({o.text.toCaseFolded(), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&doc](const Keyed &a, const Keyed &b) {
        if (const int c = QStringView(a.key).compare(QStringView(b.key)))
            return c < 0;
        // Titles differing only in case: capitals first, as a reader expects.
        return QStringView(doc.Objects[a.number].text).compare(QStringView(doc.Objects[b.number].text)) < 0;
    });
    QList<ObjectListEntry> entries;
    entries.reserve(keyed.size());
    for (const Keyed &k : std::as_const(keyed))
        entries.append({doc.Objects[k.number].text, k.number});
    return entries;
}

QList<ObjectListEntry> ObjectListRules::textFilter(const CityData &doc, const QList<ObjectListEntry> &entries,
                                                   const QString &text)
{
    const QString lowered = text.toLower();
    QList<ObjectListEntry> kept;
    QString description;
    for (const ObjectListEntry &e : entries)
        if (ObjectMatch::matchLowered(doc, e.number, lowered, description))
            kept.append(e);
    return kept;
}

} // namespace moravel
