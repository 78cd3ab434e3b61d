#include "textmatch.h"

namespace moravel {

namespace {

// A character's case in the one direction, or -1 when it lies outside the
// ranges whose casing is known to be one character for one: ASCII and the
// Cyrillic letters U+0400..U+045F.
inline int lowerOf(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    if (c >= 0x400 && c <= 0x45F) {
        if (c < 0x410)
            return c + 0x50;
        if (c < 0x430)
            return c + 0x20;
        return c;
    }
    return -1;
}

inline int upperOf(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? c - 0x20 : c;
    if (c >= 0x400 && c <= 0x45F) {
        if (c >= 0x450)
            return c - 0x50;
        if (c >= 0x430)
            return c - 0x20;
        return c;
    }
    return -1;
}

enum class Found { Yes, No, Unknown };

// Walks the field once, casing each character as it is compared. A match
// found before the first character outside the known ranges is a match of
// the fully cased field too, since casing is character by character.
template <int (*caseOf)(char16_t)>
Found scan(QStringView field, QStringView needle)
{
    const qsizetype n = field.size();
    const qsizetype m = needle.size();
    if (m == 0)
        return Found::Yes;
    const char16_t *f = field.utf16();
    const char16_t *w = needle.utf16();
    const int first = w[0];
    for (qsizetype i = 0; i < n; ++i) {
        const int c = caseOf(f[i]);
        if (c < 0)
            return Found::Unknown;
        if (c != first || n - i < m)
            continue;
        qsizetype k = 1;
        for (; k < m; ++k) {
            const int d = caseOf(f[i + k]);
            if (d != w[k])
                break;
        }
        if (k == m)
            return Found::Yes;
    }
    return Found::No;
}

} // namespace

bool TextMatch::containsLowered(QStringView field, QStringView loweredNeedle)
{
    switch (scan<lowerOf>(field, loweredNeedle)) {
    case Found::Yes: return true;
    case Found::No: return false;
    case Found::Unknown: break;
    }
    return field.toString().toLower().contains(loweredNeedle);
}

bool TextMatch::equalsLowered(QStringView field, QStringView lowered)
{
    // Known characters keep their place when cased, so the first known one
    // that differs decides; a length that differs decides once every
    // character is known.
    const qsizetype n = field.size();
    const bool sameLength = n == lowered.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int c = lowerOf(field[i].unicode());
        if (c < 0)
            return field.toString().toLower() == lowered;
        if (sameLength && c != lowered[i].unicode())
            return false;
    }
    return sameLength;
}

bool TextMatch::containsUppered(QStringView field, QStringView upperedNeedle)
{
    switch (scan<upperOf>(field, upperedNeedle)) {
    case Found::Yes: return true;
    case Found::No: return false;
    case Found::Unknown: break;
    }
    return field.toString().toUpper().contains(upperedNeedle);
}

} // namespace moravel
