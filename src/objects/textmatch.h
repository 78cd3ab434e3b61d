// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace moravel {

// Case-blind substring tests as the search rules define them: the needle,
// lower-cased (or upper-cased) once, inside the field cased the same way.
// Fields of ASCII and basic Cyrillic letters are cased character by
// character without a copy; any other character sends the field through
// QString's own casing, so the answer is always that of
// field.toLower().contains(needle).
class TextMatch
{
public:
    // `loweredNeedle` must come from QString::toLower().
    static bool containsLowered(QStringView field, QStringView loweredNeedle);
    // Whether the lower-cased field equals `lowered` (from QString::toLower()).
    static bool equalsLowered(QStringView field, QStringView lowered);
    // `upperedNeedle` must come from QString::toUpper().
    static bool containsUppered(QStringView field, QStringView upperedNeedle);
};

} // namespace moravel
