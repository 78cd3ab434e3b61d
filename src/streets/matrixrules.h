// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace moravel {

class CityData;
class Platform;

// The edits of the node matrix: linking dots, adding and deleting them with
// every number that refers to them, and writing a dot's slots back from the
// dot dialog. Owned by the matrix window side; needs no window. Dots are
// numbered from 1, 0 means no dot, and an edit that names a dot outside the
// matrix is skipped.
class MatrixRules
{
public:
    // What DeleteDot did, for the windows that hold dot or street numbers.
    struct Deleted
    {
        bool done = false;            // a dot was removed (d named a dot)
        bool streetsChanged = false;  // an entry was renumbered or dropped, or a street removed
        int streetsRemoved = 0;
    };

    static constexpr int MaxDots = MaxRecords;

    MatrixRules(CityData &doc, Platform &platform) : m_doc(doc), m_platform(platform) {}

    // The first empty slot of dot d, 1..6; 6 when all six are in use (the
    // new link then replaces the sixth). 1 for a dot outside the matrix.
    int FreeLinkSlot(int d) const;
    static int FreeLinkSlot(const MatrixDot &dot);

    // Links a and b both ways; a link held by one side only is completed.
    // True when a slot changed (the change is committed).
    bool LinkDots(int a, int b);

    // Appends a dot at the map point, with no links and no photographs, and
    // commits. Returns its number, or 0 when the matrix is full (the user is
    // told the limit): the file format counts dots in 16 bits.
    int AddDot(double x, double y);

    // Removes dot d and renumbers every slot and street entry behind it.
    // Streets that lost an entry and are left with fewer than two are
    // removed; an array left with no record gets the one empty record a file
    // holding none loads as. Commits; the caller redraws the map.
    Deleted DeleteDot(int d);
    // What a number held elsewhere (a dialog, a chain) becomes when dot
    // `deleted` is removed: 0 for the deleted dot itself.
    static int renumbered(int n, int deleted);

    // Writes the dot dialog's rows into dot d: photograph i from photos[i],
    // link i from related[i] where it converts to a dot number (0..last dot,
    // the nearest whole number, halves to even); other rows leave their slot
    // as it was. Commits even when nothing changed. False when d is no dot.
    bool writeDot(int d, const QStringList &related, const QStringList &photos);
    // The slot value a row of the dialog gives, or none when the slot must
    // stay unchanged.
    static std::optional<qint16> slotValue(const QString &row, int lastDot);

    // The numeric value a text starts with (0 when it starts with none):
    // blanks, a sign, digits, a fraction and an exponent.
    static double leadingNumber(const QString &text);
    // A value written as a plain number ("12", "1.5", "-3").
    static QString plainNumber(double value);

    static QString limitMessage();

private:
    CityData &m_doc;
    Platform &m_platform;
};

} // namespace moravel
