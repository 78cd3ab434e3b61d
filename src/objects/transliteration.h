// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace moravel {

// The phone directory's Cyrillic addresses in the Latin letters of the
// map's street names: a fixed table of 32 lower-case letters. The hard sign
// gives nothing; the soft sign and every character without an entry
// (Latin letters, digits, blanks, punctuation) are dropped.
class Transliteration
{
public:
    static QString Transliterate(QStringView text);
    // The Latin text of one lower-case letter of the table; null for a
    // character without an entry (the hard sign's entry is empty, not null).
    static const char *latinOf(char16_t lowered);
};

} // namespace moravel
