// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

class CityData;
class Platform;
struct Street;

// The rules of streets: the queries other windows ask (by name, as the
// phone lookup and the titles do, or by number, as the street list does),
// the name rules, and the edits of the street list. Names are compared
// lower-cased; a name is taken trimmed only where a rule says so.
class StreetRules
{
public:
    StreetRules(CityData &doc, Platform &platform);

    // The first street (lowest number) whose name, lower-cased, equals the
    // text lower-cased; 0 when none. No trimming.
    static int FindStreet(const CityData &doc, const QString &text);
    static bool StreetExists(const CityData &doc, const QString &text);
    // The first street whose name equals the text exactly; 0 when none.
    static int StreetNumber(const CityData &doc, const QString &text);
    // Length in map pixels of FindStreet(text); entries that are no dot
    // add nothing.
    static double StreetLength(const CityData &doc, const QString &text);
    static double streetLength(const CityData &doc, int street);
    // The entry at position Int(n / 2) of FindStreet(text); 0 when there is
    // none or it names no dot.
    static int MiddleDot(const CityData &doc, const QString &text);
    static int middleDot(const CityData &doc, int street);
    // Runs west to east: reversed when the first dot lies strictly east of
    // the last.
    static void OrientStreet(const CityData &doc, Street &street);

    // A new street's name (already trimmed) against every street's name
    // trimmed, lower-cased.
    static bool nameTaken(const CityData &doc, const QString &trimmedName);
    // The data file writes names as they are: these would reload renamed,
    // without their dots, or stop the load.
    static bool nameBreaksFile(const QString &name);
    static QString badNameMessage(const QString &name);

    // "A -  1 km  235 m": the name and the length as whole kilometres and
    // metres, each number with a blank before it.
    static QString lengthLabel(const QString &name, double pixels);

    // Asks for every street whose trimmed, lower-cased name equals `old`
    // trimmed and lower-cased (skipping them all when `newName` is in use):
    // Yes renames that street (its number into `renamed`), No goes on,
    // Cancel gives false.
    bool RenameStreet(const QString &old, const QString &newName, int *renamed = nullptr);
    // Removes street n; the only record becomes the empty record a file
    // without streets loads as. False when n is no street.
    bool deleteStreet(int street);
    // The list's thickness box: a numeric text from 0 to 5 (to the nearest
    // whole number, halves to even) sets street n's thickness. Returns the
    // thickness the box shows afterwards; CommitChange in any case.
    int setThickness(int street, const QString &text);

private:
    CityData &m_doc;
    Platform &m_platform;
};

} // namespace moravel
