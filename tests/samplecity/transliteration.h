// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

// The phone lookup's Cyrillic-to-Latin table, written out for the tests
// independently of the program's own lookup.
inline QString transliterate(const QString &text)
{
    // A lambda called on the spot fills the table on the first call, and later calls share it.
    // Keys are single lower-case letters.
    static const QHash<QChar, QString> table = [] {
        const char16_t *const pairs[][2] = {
            {u"ё", u"yo"}, {u"й", u"iy"}, {u"ц", u"ts"}, {u"у", u"u"}, {u"к", u"k"},   {u"е", u"e"},  {u"н", u"n"},
            {u"г", u"g"},  {u"ш", u"sh"}, {u"щ", u"sch"}, {u"з", u"z"}, {u"х", u"h"},  {u"ъ", u""},   {u"ф", u"f"},
            {u"ы", u"i"},  {u"в", u"v"},  {u"а", u"a"},  {u"п", u"p"}, {u"р", u"r"},   {u"о", u"o"},  {u"л", u"l"},
            {u"д", u"d"},  {u"ж", u"j"},  {u"э", u"e"},  {u"я", u"ya"}, {u"ч", u"ch"}, {u"с", u"s"},  {u"м", u"m"},
            {u"и", u"i"},  {u"т", u"t"},  {u"б", u"b"},  {u"ю", u"yu"},
        };
        QHash<QChar, QString> t;
        for (const auto &p : pairs)
            t.insert(QString::fromUtf16(p[0]).at(0), QString::fromUtf16(p[1]));
        return t;
    }();
    QString out;
    // Lower-casing comes first because the table has no capitals. A character without an entry,
    // such as a space, digit, comma or soft sign, gives an empty string and so drops out: "Щука,
    // 5" becomes "schuka".
    for (const QChar c : text.toLower())
        out += table.value(c);
    return out;
}
