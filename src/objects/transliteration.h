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
};

} // namespace moravel
