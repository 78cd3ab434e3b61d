// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace moravel {

class CityData;

// One row of the object list: the title as stored and the object it stands
// for, so that two objects sharing a title stay two rows.
struct ObjectListEntry
{
    QString title;
    int number = 0;
    bool operator==(const ObjectListEntry &) const = default;
};

// What the object list window shows: its type box entries, the objects of a
// type sorted by title, and the text filter over them.
class ObjectListRules
{
public:
    static QString allObjects() { return QStringLiteral("All Objects"); }

    // "All Objects", then every type name that is not blank, in type order.
    static QStringList typeBoxEntries(const CityData &doc);
    // Objects with a non-blank title: all of them for "All Objects" (exactly
    // that text), else those whose type name equals `typeText` exactly.
    // Sorted by title without regard to case; equal titles keep their
    // object order.
    static QList<ObjectListEntry> typeFilter(const CityData &doc, const QString &typeText);
    // The entries whose object holds `text` (as the Find box matches).
    static QList<ObjectListEntry> textFilter(const CityData &doc, const QList<ObjectListEntry> &entries,
                                            const QString &text);
};

} // namespace moravel
