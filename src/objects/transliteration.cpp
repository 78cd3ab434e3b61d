// SPDX-License-Identifier: GPL-3.0-or-later
#include "transliteration.h"

#include <array>

namespace moravel {

namespace {

// Latin text of U+0430..U+044F (а..я); null where a letter has no entry
// (ь). ё (U+0451) lies outside the run.
constexpr std::array<const char *, 32> kLetters = {
    "a",  "b",  "v", "g", "d", "e", "j",   "z",  // а б в г д е ж з
    "i",  "iy", "k", "l", "m", "n", "o",   "p",  // и й к л м н о п
    "r",  "s",  "t", "u", "f", "h", "ts",  "ch", // р с т у ф х ц ч
    "sh", "sch", "", "i", nullptr, "e", "yu", "ya", // ш щ ъ ы ь э ю я
};

} // namespace

const char *Transliteration::latinOf(char16_t lowered)
{
    if (lowered == 0x0451)
        return "yo";
    if (lowered >= 0x0430 && lowered <= 0x044F)
        return kLetters[lowered - 0x0430];
    return nullptr;
}

QString Transliteration::Transliterate(QStringView text)
{
    const QString lowered = text.toString().toLower();
    QString out;
    out.reserve(lowered.size() * 2);
    for (QChar c : lowered)
        if (const char *latin = latinOf(c.unicode()))
            out += QLatin1String(latin);
    return out;
}

} // namespace moravel
