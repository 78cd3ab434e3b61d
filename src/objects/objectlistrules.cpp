// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectlistrules.h"

#include "objectmatch.h"

#include "document/citydata.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace moravel {

namespace {

// An empty string counts as blank too.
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
    // The titles case-folded once, one after another in one buffer: sorting
    // then compares small neighbouring keys instead of folding or chasing
    // thousands of strings at every step.
    struct Keyed
    {
        // An index rather than a pointer, because the arena may move in memory while it grows.
        qsizetype offset;
        qsizetype size;
        int number;
    };
    std::vector<char16_t> arena;
    std::vector<Keyed> keyed;
    for (int i = 1; i <= doc.Objects.upper(); ++i) {
        const CityObject &o = doc.Objects[i];
        if (!o.hasIcon || blank(o.text) || (!all && o.tag != typeText))
            continue;
        const qsizetype offset = qsizetype(arena.size());
        const QString &t = o.text;
        for (qsizetype k = 0; k < t.size(); ++k) {
            const char16_t c = t[k].unicode();
            if (c < 0x80) {
                arena.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c);
            } else if (QChar::isHighSurrogate(c) && k + 1 < t.size() && t[k + 1].isLowSurrogate()) {
                // A surrogate pair is folded as one character, since its halves have no case of
                // their own.
                const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, t[k + 1].unicode()));
                arena.push_back(QChar::highSurrogate(folded));
                arena.push_back(QChar::lowSurrogate(folded));
                ++k;
            } else {
                arena.push_back(QChar(c).toCaseFolded().unicode());
            }
        }
        // "Mill" as object 1 and "Oak" as object 2 give the arena "milloak" with {0, 4, 1} and {4,
        // 3, 2}.
        keyed.push_back({offset, qsizetype(arena.size()) - offset, i});
    }
    // Taken only now that the arena is complete; a later push_back could leave it dangling.
    const char16_t *keys = arena.data();
    // Identical titles compare equal both ways, and the stable sort then leaves them in ascending
    // object number, the order they were collected in.
    std::stable_sort(keyed.begin(), keyed.end(), [&doc, keys](const Keyed &a, const Keyed &b) {
        const std::u16string_view ka(keys + a.offset, size_t(a.size)), kb(keys + b.offset, size_t(b.size));
        if (const int c = ka.compare(kb))
            return c < 0;
        // Titles differing only in case: capitals first, as a reader expects.
        return QStringView(doc.Objects[a.number].text).compare(QStringView(doc.Objects[b.number].text)) < 0;
    });
    QList<ObjectListEntry> entries;
    entries.reserve(qsizetype(keyed.size()));
    for (const Keyed &k : keyed)
        entries.append({doc.Objects[k.number].text, k.number});
    return entries;
}

QList<ObjectListEntry> ObjectListRules::textFilter(const CityData &doc, const QList<ObjectListEntry> &entries,
                                                   const QString &text)
{
    // The objects are matched in their own order, not the list's: the
    // records then come one after another in memory, several times faster
    // than in title order.
    const int upper = doc.Objects.upper();
    // One flag per object number, with slot 0 unused so that numbers index it directly.
    std::vector<char> listed(size_t(upper) + 1, 0);
    for (const ObjectListEntry &e : entries)
        if (e.number >= 1 && e.number <= upper)
            listed[size_t(e.number)] = 1;
    const QString lowered = text.toLower();
    QString description;
    for (int n = 1; n <= upper; ++n)
        if (listed[size_t(n)] && !ObjectMatch::matchLowered(doc, n, lowered, description))
            listed[size_t(n)] = 0;
    // Walking the entries again restores the title order: rows 5, 2, 9 with 2 and 5 matching give
    // 5, 2. The range test is repeated because the number indexes the flags.
    QList<ObjectListEntry> kept;
    for (const ObjectListEntry &e : entries)
        if (e.number >= 1 && e.number <= upper && listed[size_t(e.number)])
            kept.append(e);
    return kept;
}

} // namespace moravel
