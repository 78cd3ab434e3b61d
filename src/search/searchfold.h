// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

namespace moravel {

// The one form in which the city search compares texts: lower-cased (Latin
// and Cyrillic alike) and with every Cyrillic letter written in the Latin
// letters of the transliteration table, so that "сад", "Сад" and "sad" are
// the same text. Unlike Transliterate it keeps what the table has no entry
// for (digits, blanks, punctuation, other letters, UTF-8 encoded), so words
// stay apart; the soft sign still gives nothing. Character by character,
// so a text that holds another holds it folded too.
class SearchFold
{
public:
    static void append(QStringView text, QByteArray &out);
    static QByteArray fold(QStringView text);
    // The query's words folded, longest first; blanks part them.
    static QList<QByteArray> words(QStringView query);
    // Whether a folded byte belongs to a word (letters, digits and every
    // byte of a non-ASCII character): a match after one that does not
    // starts a word.
    static bool isWordByte(unsigned char b)
    {
        return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z');
    }
};

} // namespace moravel
