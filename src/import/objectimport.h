// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importsummary.h"

#include "document/records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace moravel {

class CityData;
class CsvTable;

// Objects, and the units they house, read from spreadsheet tables into a
// city by the same rules as objects typed into the properties dialog: a
// title, a type the city has, a position the data file keeps, texts that
// read back as they were, and a title no other object holds (a title in use
// gets "_copy" once, as the reader does). Nothing changes until apply().
class ObjectImport
{
public:
    enum Field { None = -1, Title, Type, Description, Contacts, Link, Thumbnail, Special, Images, X, Y, Longitude, Latitude };
    static constexpr int FieldCount = Latitude + 1;

    // The name of a field as the CSV export heads its column ("title",
    // "tel", "x"), used by the command line's --map.
    static QString fieldName(Field field);
    // The field as the dialog names it: "Title", "Contacts (phones)".
    static QString fieldLabel(Field field);
    static Field fieldByName(const QString &name);

    // For each field the column that holds it, -1 for none.
    using Mapping = QList<int>;
    // By the header names the CSV export writes, and a few other common
    // ones, so that an exported table imports back untouched.
    static Mapping guess(const CsvTable &table);

    using Summary = ImportSummary;

    struct Plan
    {
        QList<CityObject> objects;                // appended in this order
        QList<std::pair<int, Unit>> ownedUnits;   // units for objects the city has
        Summary summary;
    };

    // `units` may be null: no units.
    static Plan plan(const CityData &doc, const CsvTable &objects, const Mapping &mapping,
                     const CsvTable *units = nullptr);
    // Adds the planned records to the document; the caller commits the
    // change.
    static void apply(CityData &doc, const Plan &plan);
};

} // namespace moravel
