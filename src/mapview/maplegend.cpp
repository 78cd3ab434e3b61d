// SPDX-License-Identifier: GPL-3.0-or-later
#include "maplegend.h"

#include "iconlayer.h"

#include "document/citydata.h"
#include "document/objectvisibility.h"

#include <QSet>

#include <algorithm>

namespace moravel {

// Collects the object types behind the icons visible in the given rectangle and turns each into
// one legend entry, in ascending type number.
QList<MapLegend::Entry> MapLegend::entries(const CityData &doc, IconLayer &icons, const QRect &mapRect)
{
    // The type that decides for an icon's tag is the one whose rule showed it.
    const ObjectVisibility visibility(doc);
    QSet<int> types;
    QSet<QString> seenKeys;
    for (int n : icons.visibleIn(QRectF(mapRect))) {
        const QString &key = icons.icon(n).tagKey;
        // Icons can share a tag key, so each key is resolved once; the set of types then merges
        // different keys of one type.
        if (seenKeys.contains(key))
            continue;
        seenKeys.insert(key);
        if (const int type = visibility.typeOf(key))
            types.insert(type);
    }
    // A QSet has no dependable order, hence the sort.
    QList<int> ordered(types.begin(), types.end());
    std::sort(ordered.begin(), ordered.end());

    QList<Entry> entries;
    for (int type : ordered) {
        Entry entry;
        entry.name = doc.ObjectTypes[type].ObjName.trimmed();
        const int picture = icons.pictures().pictureFor(IconLayer::iconFile(doc, type));
        // Without a picture the entry keeps its name and a null icon.
        if (picture >= 0)
            entry.icon = icons.pictures().scaled(picture, icons.pictures().naturalSize(picture));
        entries << entry;
    }
    return entries;
}

} // namespace moravel
